#include "platform/storage/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform::storage {

std::optional<FileLock> FileLock::lock(const std::filesystem::path& lockFile, Mode mode, bool wait,
                                       std::error_code* error) {
  auto report = [&](int err) -> std::optional<FileLock> {
    if (error) *error = std::error_code(err, std::generic_category());
    return std::nullopt;
  };
  int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return report(errno);
  int op = (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | (wait ? 0 : LOCK_NB);
  int rc;
  do {
    rc = ::flock(fd, op);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    int err = errno;
    ::close(fd);
    return report(err);
  }
  if (error) error->clear();
  return FileLock(fd);
}

std::optional<FileLock> FileLock::acquire(const std::filesystem::path& lockFile, Mode mode, std::error_code* error) {
  return lock(lockFile, mode, true, error);
}

std::optional<FileLock> FileLock::tryAcquire(const std::filesystem::path& lockFile, Mode mode,
                                             std::error_code* error) {
  return lock(lockFile, mode, false, error);
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    unlock();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileLock::~FileLock() { unlock(); }

void FileLock::unlock() {
  if (fd_ < 0) return;
  // Closing the only descriptor of the open file releases the flock.
  ::close(fd_);
  fd_ = -1;
}

}  // namespace platform::storage
