#include "accounts/MolvenKit/AccountManager/PUZAccountFlatFileStore.h"

#include "accounts/MolvenKit/AccountManager/PUZFileURLUtils.h"
#include "app/Logging/EUKLog.h"
#include "platform/storage/FileLock.h"

using platform::dispatch::DispatchQueue;
using platform::dispatch::QoS;
using platform::dispatch::QueueAttributes;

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

void PUZAccountFlatFileStore::cache(const Validated& validated) {
  stateQueue_->sync([&] {
    cachedActive_ = validated.active;
    cachedForeground_ = validated.foreground;
  });
}

std::optional<Error> PUZAccountFlatFileStore::loadSync() {
  if (!activeFile_ || !foregroundFile_) {
    cache(Validated{});
    return std::nullopt;
  }
  std::optional<platform::storage::FileLock> lock;
  if (directory_) {
    lock = platform::storage::FileLock::acquire(PUZFileURLUtils::lockFileForDirectory(*directory_),
                                                platform::storage::FileLock::Mode::Shared);
  }
  auto active = PUZFileURLUtils::readData(*activeFile_, false);
  if (active.error) return active.error;
  auto foreground = PUZFileURLUtils::readData(*foregroundFile_, false);
  if (foreground.error) return foreground.error;
  lock.reset();
  cache(validate(active.accountIDs.value_or(OIVAccountIDOrderedSet{}),
                 foreground.accountIDs.value_or(OIVAccountIDOrderedSet{})));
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

std::optional<Error> PUZAccountFlatFileStore::mergeAndWrite(const Validated& base, const OIVAccountIDOrderedSet& active,
                                                            const OIVAccountIDOrderedSet& foreground,
                                                            Validated& written) {
  std::error_code lockError;
  auto lock = platform::storage::FileLock::acquire(PUZFileURLUtils::lockFileForDirectory(*directory_),
                                                   platform::storage::FileLock::Mode::Exclusive, &lockError);
  if (!lock) return Error(kPUZAccountFilesErrorDomain, PUZAccountFilesErrorLockFailed);
  auto onDiskActive = PUZFileURLUtils::readData(*activeFile_, false);
  if (onDiskActive.error) return onDiskActive.error;
  auto onDiskForeground = PUZFileURLUtils::readData(*foregroundFile_, false);
  if (onDiskForeground.error) return onDiskForeground.error;

  // Apply this process's changes since its last load or save to what is on
  // disk, so another process's activations survive.
  OIVAccountIDOrderedSet merged = onDiskActive.accountIDs.value_or(OIVAccountIDOrderedSet{});
  for (const auto& id : base.active) {
    if (!OIVOrderedSetContains(active, id)) OIVOrderedSetRemove(merged, id);
  }
  for (const auto& id : active) {
    if (!OIVOrderedSetContains(base.active, id)) OIVOrderedSetAdd(merged, id);
  }
  const OIVAccountIDOrderedSet& mergedForeground =
      OIVOrderedSetsEqual(foreground, base.foreground) ? onDiskForeground.accountIDs.value_or(OIVAccountIDOrderedSet{})
                                                       : foreground;
  written = validate(merged, mergedForeground);
  if (auto error = PUZFileURLUtils::writeData(written.active, *activeFile_, false)) return error;
  if (auto error = PUZFileURLUtils::writeData(written.foreground, *foregroundFile_, false)) return error;
  return std::nullopt;
}

YOXPromisePtr PUZAccountFlatFileStore::saveAccounts(const OIVAccountsDictionary&, const OIVAccountIDOrderedSet& active,
                                                    const OIVAccountIDOrderedSet& foreground) {
  auto promise = YOXPromise::create();
  Validated base;
  stateQueue_->sync([&] { base = {cachedActive_, cachedForeground_}; });
  Validated requested = validate(active, foreground);
  cache(requested);
  if (!activeFile_ || !foregroundFile_ || !directory_) {
    promise->resolve(true);
    return promise;
  }
  auto self = shared_from_this();
  fileQueue_->async([self, promise, base, requested] {
    Validated written;
    if (auto error = self->mergeAndWrite(base, requested.active, requested.foreground, written)) {
      EUK_LOG_ERROR("Failed to save account ids: %@", error->description());
      promise->reject(*error);
      return;
    }
    self->cache(written);
    promise->resolve(true);
  });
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
