#pragma once

#include <filesystem>
#include <optional>
#include <system_error>

namespace platform::storage {

// An advisory lock on a lock file (flock), shared between processes. Each
// FileLock opens the file itself, so two FileLocks on one path exclude each
// other within one process too. The lock is released when the object dies.
// The lock file is created (0600) if missing and is never removed, so that
// every holder always locks the same inode.
class FileLock {
 public:
  enum class Mode { Shared, Exclusive };

  // Waits for the lock. Empty on error (the error is stored in |error| when
  // given).
  static std::optional<FileLock> acquire(const std::filesystem::path& lockFile, Mode mode = Mode::Exclusive,
                                         std::error_code* error = nullptr);
  // Does not wait: empty when another holder has it or on error.
  static std::optional<FileLock> tryAcquire(const std::filesystem::path& lockFile, Mode mode = Mode::Exclusive,
                                            std::error_code* error = nullptr);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  void unlock();

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  static std::optional<FileLock> lock(const std::filesystem::path& lockFile, Mode mode, bool wait,
                                      std::error_code* error);
  int fd_ = -1;
};

}  // namespace platform::storage
