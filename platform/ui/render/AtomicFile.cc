#include "platform/ui/render/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace platform::ui::render {

std::optional<std::string> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  std::string temp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return "cannot create a temporary file for " + path.string() + ": " + std::strerror(errno);
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string reason = std::strerror(errno);
      ::close(fd);
      ::unlink(temp.c_str());
      return "cannot write " + path.string() + ": " + reason;
    }
    written += static_cast<size_t>(n);
  }
  // Files made by mkstemp are private; snapshots are ordinary files.
  ::fchmod(fd, 0644);
  if (::close(fd) != 0) {
    const std::string reason = std::strerror(errno);
    ::unlink(temp.c_str());
    return "cannot write " + path.string() + ": " + reason;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    ::unlink(temp.c_str());
    return "cannot rename into " + path.string() + ": " + reason;
  }
  return std::nullopt;
}

std::optional<std::string> writePngAtomically(const std::filesystem::path& path, const Image& image) {
  const auto png = image.pngData();
  if (!png) return "no pixels to write to " + path.string();
  return writeFileAtomically(path, *png);
}

}  // namespace platform::ui::render
