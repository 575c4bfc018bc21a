#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::storage {
namespace fs = std::filesystem;

namespace {

std::error_code lastError() { return std::error_code(errno, std::generic_category()); }

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now so the close error can be reported.
  std::error_code close() {
    int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0) return lastError();
    return {};
  }

 private:
  int fd_;
};

std::error_code writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

fs::path directoryOf(const fs::path& file) {
  fs::path dir = file.parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

}  // namespace

std::error_code syncDirectory(const fs::path& dir) {
  Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return lastError();
  if (::fsync(fd.get()) != 0 && errno != EINVAL) return lastError();
  return fd.close();
}

std::error_code writeFileAtomically(const fs::path& file, std::string_view contents, mode_t mode) {
  if (file.filename().empty()) return std::make_error_code(std::errc::invalid_argument);
  fs::path dir = directoryOf(file);
  std::string tmpl = (dir / ("." + file.filename().string() + ".tmp-XXXXXX")).string();
  int raw = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (raw < 0) return lastError();
  Fd fd(raw);
  auto fail = [&](std::error_code ec) {
    fd.close();
    ::unlink(tmpl.c_str());
    return ec;
  };
  if (auto ec = writeAll(fd.get(), contents)) return fail(ec);
  if (::fchmod(fd.get(), mode) != 0) return fail(lastError());
  if (::fsync(fd.get()) != 0) return fail(lastError());
  if (auto ec = fd.close()) {
    ::unlink(tmpl.c_str());
    return ec;
  }
  if (::rename(tmpl.c_str(), file.c_str()) != 0) {
    auto ec = lastError();
    ::unlink(tmpl.c_str());
    return ec;
  }
  return syncDirectory(dir);
}

std::error_code readFile(const fs::path& file, std::string& contents, std::size_t maxBytes) {
  contents.clear();
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return lastError();
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return lastError();
  if (!S_ISREG(st.st_mode)) return std::make_error_code(std::errc::invalid_argument);
  if (static_cast<std::size_t>(st.st_size) > maxBytes) return std::make_error_code(std::errc::file_too_large);
  contents.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      contents.clear();
      return lastError();
    }
    if (n == 0) break;
    if (contents.size() + static_cast<std::size_t>(n) > maxBytes) {
      contents.clear();
      return std::make_error_code(std::errc::file_too_large);
    }
    contents.append(buffer, static_cast<std::size_t>(n));
  }
  return {};
}

std::optional<std::string> readFile(const fs::path& file, std::size_t maxBytes) {
  std::string contents;
  if (readFile(file, contents, maxBytes)) return std::nullopt;
  return contents;
}

std::error_code setExcludedFromBackup(const fs::path& path) {
  static constexpr char kName[] = "user.xdg.robots.backup";
  static constexpr char kValue[] = "false";
  if (::setxattr(path.c_str(), kName, kValue, sizeof kValue - 1, 0) == 0) return {};
  if (errno == ENOTSUP || errno == EPERM) {
    // No user attributes here (or not on this kind of file): nothing to mark,
    // but the path itself must exist.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return lastError();
    return {};
  }
  return lastError();
}

}  // namespace platform::storage
