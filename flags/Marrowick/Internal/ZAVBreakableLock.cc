#include "flags/Marrowick/Internal/ZAVBreakableLock.h"

#include <errno.h>
#include <fcntl.h>
#include <openssl/rand.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <random>

#include "app/Logging/EUKLog.h"
#include "flags/Marrowick/Internal/ZAVMarrowickError.h"
#include "flags/Marrowick/Internal/ZAVMarrowickUtil.h"
#include "flags/Marrowick/Internal/ZAVSnapshot.h"
#include "flags/Marrowick/Internal/ZAVURL.h"
#include "platform/storage/AtomicFile.h"
#include "protos/marrowick/marrowick_store.pb.h"

namespace {

namespace fs = std::filesystem;
using experiments::marrowick::ios::BreakableLockData;

uint64_t randomNonce() {
  uint64_t nonce = 0;
  if (RAND_bytes(reinterpret_cast<unsigned char*>(&nonce), sizeof nonce) != 1) {
    std::random_device device;
    nonce = (static_cast<uint64_t>(device()) << 32) ^ device();
  }
  return nonce;
}

// Moves |from| to |to| only when |to| does not exist: exactly one of several
// racing movers succeeds. Falls back to link() where the file system lacks
// RENAME_NOREPLACE.
std::error_code moveWithoutReplacing(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  int error = errno;
  if (error != EINVAL && error != ENOSYS) return std::error_code(error, std::generic_category());
  if (::link(from.c_str(), to.c_str()) != 0) return std::error_code(errno, std::generic_category());
  ::unlink(from.c_str());
  return {};
}

bool sameHolder(const BreakableLockData& a, const BreakableLockData& b) {
  return a.lock_uptime_milliseconds() == b.lock_uptime_milliseconds() && a.has_lock_nonce() == b.has_lock_nonce() &&
         a.lock_nonce() == b.lock_nonce();
}

void logWithError(const char* format, const Error& error) {
  EUK_LOG_WITH_METADATA(EUKLogLevelError, ZAVMarrowickLogMetadata(), format, error.description());
}

// A private directory beside the lock file, on its volume, removed with
// everything in it when the object dies.
class TemporaryDirectory {
 public:
  explicit TemporaryDirectory(const fs::path& nextTo) {
    std::string pattern = (nextTo.parent_path() / ".marrowick-lock-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
    else error_ = std::error_code(errno, std::generic_category());
  }
  ~TemporaryDirectory() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
    if (ec) EUK_LOG_WITH_METADATA(EUKLogLevelError, ZAVMarrowickLogMetadata(), "Couldn't remove temporary directory");
  }
  const fs::path& path() const { return path_; }
  const std::error_code& error() const { return error_; }

 private:
  fs::path path_;
  std::error_code error_;
};

}  // namespace

ZAVBreakableLock::ZAVBreakableLock(std::filesystem::path file, ZAVClockPtr clock)
    : file_(std::move(file)), clock_(std::move(clock)) {}

ZAVBreakableLock::~ZAVBreakableLock() = default;

bool ZAVBreakableLock::lockWithError(std::optional<Error>* error) {
  if (lockData_) return ZAVMarrowickError::error(error, kZAVMarrowickErrorGeneric);
  const int64_t now = clock_->uptimeMilliseconds();
  auto data = std::make_unique<BreakableLockData>();
  data->set_lock_uptime_milliseconds(now);
  data->set_lock_nonce(randomNonce());
  const std::string bytes = data->SerializeAsString();

  {
    TemporaryDirectory temporary(file_);
    if (temporary.path().empty()) {
      if (error) *error = ZAVMarrowickError::fileErrorWithSystemError(temporary.error(), file_.parent_path().string());
      return false;
    }
    std::optional<Error> failure;
    fs::path directory = temporary.path() / "marrowick";
    fs::path temporaryFile = directory / ZAVMarrowickUtil::uuid();
    if (!ZAVMarrowickUtil::createDirectoryIfMissing(directory, &failure) ||
        !ZAVURL::writeData(bytes, temporaryFile, &failure)) {
      if (error) *error = failure;
      return false;
    }
    if (!moveWithoutReplacing(temporaryFile, file_)) {
      lockData_ = std::move(data);
      return true;
    }
  }

  std::unique_ptr<BreakableLockData> existing = fileLockData();
  if (existing) {
    const int64_t lockUptime = existing->lock_uptime_milliseconds();
    if (lockUptime <= now && now <= lockUptime + kStaleAfterMilliseconds) {
      return ZAVMarrowickError::error(error, kZAVMarrowickErrorSyncLock);
    }
  }
  // Stale, from before a restart, or unreadable: break it. Another process
  // may break it at the same moment; whoever's data is in the file holds the
  // lock, which the re-read below and every later haveLock() decide.
  std::optional<Error> failure;
  if (!ZAVURL::writeData(bytes, file_, &failure)) {
    if (error) *error = failure;
    return false;
  }
  lockData_ = std::move(data);
  if (!haveLock()) return ZAVMarrowickError::error(error, kZAVMarrowickErrorSyncLock);
  return true;
}

bool ZAVBreakableLock::haveLock() {
  if (!lockData_) return false;
  std::unique_ptr<BreakableLockData> current = fileLockData();
  if (current && sameHolder(*current, *lockData_)) return true;
  lockData_.reset();
  return false;
}

void ZAVBreakableLock::unlock() {
  if (!haveLock()) return;
  std::error_code ec;
  fs::remove(file_, ec);
  if (ec) logWithError("Could not delete lock file: %@", ZAVMarrowickError::fileErrorWithSystemError(ec, file_.string()));
  lockData_.reset();
}

std::unique_ptr<BreakableLockData> ZAVBreakableLock::fileLockData() {
  std::string bytes;
  if (platform::storage::readFile(file_, bytes, 4096)) return nullptr;
  auto data = std::make_unique<BreakableLockData>();
  // A lock without an uptime is as unusable as one that does not parse.
  if (data->ParseFromString(bytes) && data->has_lock_uptime_milliseconds()) return data;
  logWithError("Lock file corrupt. Error = %@", ZAVParseError(file_));
  std::error_code ec;
  fs::remove(file_, ec);
  if (ec) {
    logWithError("Could not delete corrupt lock file: %@", ZAVMarrowickError::fileErrorWithSystemError(ec, file_.string()));
  }
  return nullptr;
}
