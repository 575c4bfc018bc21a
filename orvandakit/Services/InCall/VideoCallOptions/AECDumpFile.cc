#include "orvandakit/Services/InCall/VideoCallOptions/AECDumpFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "app/Logging/EUKLog.h"
#include "platform/storage/DataRoot.h"

namespace {
constexpr char kAECDumpFileName[] = "audio.aecdump";
std::atomic<uint64_t> newestGeneration{0};
}  // namespace

std::shared_ptr<AECDumpFile> AECDumpFile::create() {
  std::error_code ec;
  const std::filesystem::path caches = platform::storage::userCachesDirectory();
  std::filesystem::create_directories(caches, ec);
  if (ec || !std::filesystem::is_directory(caches, ec)) {
    EUK_LOG_ERROR("MeetingService: Could not create AEX dump file, no caches directory available.");
    return nullptr;
  }
  const std::string path = (caches / kAECDumpFileName).string();
  // A new file rather than a truncated old one: whatever was at the path
  // (another owner's file, a link) is not written through, and the mode is
  // ours.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    EUK_LOG_ERROR("MeetingService: Could not create file %@ for AEC dump.", path);
    return nullptr;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0 || ::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
    if (fd >= 0) {
      ::close(fd);
      ::unlink(path.c_str());
    }
    EUK_LOG_ERROR("MeetingService: Could not create file %@ for AEC dump.", path);
    return nullptr;
  }
  ::close(fd);
  return std::shared_ptr<AECDumpFile>(new AECDumpFile(path, ++newestGeneration));
}

AECDumpFile::~AECDumpFile() {
  if (newestGeneration.load() != generation_) return;  // a later call's dump is at the path now
  ::unlink(path_.c_str());
}
