#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/Async/Error.h"
#include "flags/Marrowick/Internal/ZAVMarrowickClock.h"

namespace experiments::marrowick::ios {
class BreakableLockData;
}

// A cross-process lock made of one file. Whoever creates the file holds the
// lock; a lock older than ten minutes of boot-time clock, or from before a
// restart (a later uptime than ours), may be broken. The holder is
// recognised by its uptime and a random nonce, so two holders that broke a
// stale lock in the same millisecond still tell each other apart. Used from
// one queue at a time.
class ZAVBreakableLock {
 public:
  static constexpr int64_t kStaleAfterMilliseconds = 600'000;

  ZAVBreakableLock(std::filesystem::path file, ZAVClockPtr clock);
  ~ZAVBreakableLock();

  // -1 when this object already holds the lock, -11 when another holder
  // does, a file error when the lock file cannot be written.
  bool lockWithError(std::optional<Error>* error);
  // Whether the file still holds our data; forgets the lock when not.
  bool haveLock();
  // Deletes the file when the lock is still ours.
  void unlock();
  // The lock file's data; a corrupt file is deleted and reads as none.
  std::unique_ptr<experiments::marrowick::ios::BreakableLockData> fileLockData();

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  ZAVClockPtr clock_;
  std::unique_ptr<experiments::marrowick::ios::BreakableLockData> lockData_;
};
