#include "accounts/MolvenKit/AccountManager/PUZAccountFlatFileStore.h"

#include <chrono>
#include <ctime>
#include <string>

#include "accounts/MolvenKit/AccountManager/PUZFileURLUtils.h"
#include "app/Logging/EUKLog.h"
#include "platform/dispatch/Clock.h"
#include "platform/storage/FileLock.h"

using platform::dispatch::DispatchQueue;
using platform::dispatch::QoS;
using platform::dispatch::QueueAttributes;

namespace {

// "<file>.damaged-<UTC time>", with a counter when that name is taken.
std::filesystem::path flatFileStoreSetAsidePath(const std::filesystem::path& file) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(platform::dispatch::clock().wallNow());
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  std::filesystem::path base = file;
  base += std::string(".damaged-") + stamp;
  std::filesystem::path candidate = base;
  std::error_code error;
  for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(candidate, error)); ++n) {
    candidate = base;
    candidate += "-" + std::to_string(n);
  }
  return candidate;
}

// The ids in |file|; empty when there is no file. A file that cannot be read
// or decoded is renamed out of the way, its bytes kept beside for a look
// later, so that it costs the ids it held but blocks no later load or save.
OIVAccountIDOrderedSet flatFileStoreReadIDs(const std::optional<std::filesystem::path>& file) {
  if (!file) return {};
  auto read = PUZFileURLUtils::readData(*file, false);
  if (!read.error) return read.accountIDs.value_or(OIVAccountIDOrderedSet{});
  std::filesystem::path aside = flatFileStoreSetAsidePath(*file);
  std::error_code error;
  std::filesystem::rename(*file, aside, error);
  if (error) {
    EUK_LOG_ERROR("Could not set aside the unreadable account id file %@: %@", file->string(), error.message());
  } else {
    EUK_LOG_ERROR("Set aside the unreadable account id file %@ as %@: %@", file->string(), aside.string(),
                  read.error->description());
  }
  return {};
}

}  // namespace

std::shared_ptr<PUZAccountFlatFileStore> PUZAccountFlatFileStore::create(Options options) {
  return std::make_shared<PUZAccountFlatFileStore>(std::move(options));
}

PUZAccountFlatFileStore::PUZAccountFlatFileStore(Options options) : options_(std::move(options)) {
  if (options_.registerClassNameMappings) options_.registerClassNameMappings();
  bool migrationComplete = options_.performMigration ? options_.performMigration() : true;
  useFileCoordination_ = !options_.accountsStorageAppGroupName.empty();
  stateQueue_ = DispatchQueue::create("OIVAccountsFlatFileStore.ivarQueue");
  fileQueue_ = DispatchQueue::create("OIVAccountsFlatFileStore.ioQueue", QueueAttributes::serial(QoS::Utility));
  directory_ = PUZFileURLUtils::directoryWithAppGroupName(
      useFileCoordination_ ? std::optional<std::string>(options_.accountsStorageAppGroupName) : std::nullopt,
      kPUZAccountStorageDirectoryName);
  if (!directory_) return;
  if (migrationComplete) {
    activeFile_ = PUZFileURLUtils::fileURLWithDirectoryURL(directory_, kPUZActiveAccountIDsFileName);
    foregroundFile_ = PUZFileURLUtils::fileURLWithDirectoryURL(directory_, kPUZForegroundAccountIDsFileName);
  } else {
    // A pending migration must find no current files, or it would be skipped.
    activeFile_ = *directory_ / kPUZActiveAccountIDsFileName;
    foregroundFile_ = *directory_ / kPUZForegroundAccountIDsFileName;
  }
}

PUZAccountFlatFileStore::Validated PUZAccountFlatFileStore::validate(const OIVAccountIDOrderedSet& active,
                                                                      const OIVAccountIDOrderedSet& foreground) {
  OIVAccountIDOrderedSet known =
      options_.accountSourceService ? options_.accountSourceService->accountIDs() : OIVAccountIDOrderedSet{};
  Validated out;
  for (const auto& id : active) {
    if (OIVIsAnonymousAccountID(id) || OIVOrderedSetContains(known, id)) OIVOrderedSetAdd(out.active, id);
  }
  for (const auto& id : foreground) {
    if (OIVOrderedSetContains(out.active, id)) OIVOrderedSetAdd(out.foreground, id);
  }
  return out;
}

std::optional<Error> PUZAccountFlatFileStore::loadSync() {
  uint64_t requestsBefore = 0;
  stateQueue_->sync([&] { requestsBefore = saveRequests_; });
  // Saves asked for before this load are written first, so it reads them.
  fileQueue_->sync([] {});
  OIVAccountIDOrderedSet active;
  OIVAccountIDOrderedSet foreground;
  {
    std::optional<platform::storage::FileLock> lock;
    if (directory_) {
      lock = platform::storage::FileLock::acquire(PUZFileURLUtils::lockFileForDirectory(*directory_),
                                                  platform::storage::FileLock::Mode::Shared);
    }
    active = flatFileStoreReadIDs(activeFile_);
    foreground = flatFileStoreReadIDs(foregroundFile_);
  }
  Validated validated = validate(active, foreground);
  stateQueue_->sync([&] {
    // A save asked for meanwhile is newer than what was read.
    if (saveRequests_ != requestsBefore) return;
    cachedActive_ = std::move(validated.active);
    cachedForeground_ = std::move(validated.foreground);
  });
  return std::nullopt;
}

OIVAccountsDictionary PUZAccountFlatFileStore::accountsDict() {
  OIVAccountsDictionary dict;
  OIVAccountIDOrderedSet known =
      options_.accountSourceService ? options_.accountSourceService->accountIDs() : OIVAccountIDOrderedSet{};
  for (const auto& id : known) dict[id] = OIVAccount::placeholder(id);
  for (const auto& id : activeAccountIds()) {
    if (OIVIsAnonymousAccountID(id)) dict[id] = OIVAccount::placeholder(id);
  }
  return dict;
}

OIVAccountIDOrderedSet PUZAccountFlatFileStore::activeAccountIds() {
  OIVAccountIDOrderedSet out;
  stateQueue_->sync([&] { out = cachedActive_; });
  return out;
}

OIVAccountIDOrderedSet PUZAccountFlatFileStore::foregroundAccountIds() {
  OIVAccountIDOrderedSet out;
  stateQueue_->sync([&] { out = cachedForeground_; });
  return out;
}

std::optional<Error> PUZAccountFlatFileStore::write(const Validated& lists) {
  // The other processes of the group read and write under the same lock.
  std::error_code lockError;
  auto lock = platform::storage::FileLock::acquire(PUZFileURLUtils::lockFileForDirectory(*directory_),
                                                   platform::storage::FileLock::Mode::Exclusive, &lockError);
  if (!lock) {
    return Error(kPUZAccountFilesErrorDomain, PUZAccountFilesErrorLockFailed,
                 {{kErrorDebugDescriptionKey, lockError.message()}});
  }
  if (activeFile_) {
    if (auto error = PUZFileURLUtils::writeData(lists.active, *activeFile_, false)) return error;
  }
  if (foregroundFile_) {
    if (auto error = PUZFileURLUtils::writeData(lists.foreground, *foregroundFile_, false)) return error;
  }
  return std::nullopt;
}

YOXPromisePtr PUZAccountFlatFileStore::saveAccounts(const OIVAccountsDictionary&, const OIVAccountIDOrderedSet& active,
                                                    const OIVAccountIDOrderedSet& foreground) {
  auto promise = YOXPromise::create();
  Validated lists = validate(active, foreground);
  const bool writes = directory_ && (activeFile_ || foregroundFile_);
  auto self = shared_from_this();
  // Caching and queueing the write in one step on the state queue keeps the
  // cache and the files in the order of the requests, whichever threads
  // they come from.
  stateQueue_->sync([&] {
    cachedActive_ = lists.active;
    cachedForeground_ = lists.foreground;
    ++saveRequests_;
    if (!writes) return;
    fileQueue_->async([self, promise, lists] {
      // The lock is released before the promise settles: its continuations
      // may load or save again.
      if (auto error = self->write(lists)) {
        EUK_LOG_ERROR("Failed to save account ids: %@", error->description());
        promise->reject(*error);
        return;
      }
      promise->resolve(true);
    });
  });
  if (!writes) promise->resolve(true);
  return promise;
}

EUKAccountIDRef PUZAccountFlatFileStore::foregroundAccountID() {
  auto foreground = foregroundAccountIds();
  return foreground.empty() ? nullptr : foreground.front();
}

YOXPromisePtr PUZAccountFlatFileStore::saveActiveAccountIDs(const OIVAccountIDOrderedSet& activeAccountIDs,
                                                            const EUKAccountIDRef& foregroundAccountID) {
  OIVAccountIDOrderedSet foreground;
  if (foregroundAccountID) foreground.push_back(foregroundAccountID);
  return saveAccounts(OIVAccountsDictionary{}, activeAccountIDs, foreground);
}
