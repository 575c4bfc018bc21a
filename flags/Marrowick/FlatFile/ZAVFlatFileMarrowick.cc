#include "flags/Marrowick/FlatFile/ZAVFlatFileMarrowick.h"

#include <google/protobuf/util/message_differencer.h>

#include <filesystem>
#include <set>
#include <system_error>

#include "app/Logging/EUKLog.h"
#include "app/Util/EUKAccountID.h"
#include "app/Util/EUKPseudonymousIDStore.h"
#include "flags/Marrowick/FlatFile/ZAVFlatFileMarrowickImpl.h"
#include "flags/Marrowick/FlatFile/ZAVPrandiloomSyncer.h"
#include "flags/Marrowick/Internal/ZAVInternalMarrowickFlags.h"
#include "flags/Marrowick/Internal/ZAVInternalPrandiloomSyncer.h"
#include "flags/Marrowick/Internal/ZAVMarrowickConfiguration.h"
#include "flags/Marrowick/Internal/ZAVMarrowickError.h"
#include "flags/Marrowick/Internal/ZAVMarrowickLogger.h"
#include "flags/Marrowick/Internal/ZAVMarrowickSyncAfterConfiguration.h"
#include "flags/Marrowick/Internal/ZAVMarrowickUtil.h"
#include "flags/Marrowick/Internal/ZAVSessionFetcherService.h"
#include "flags/Marrowick/Internal/ZAVSnapshot.h"
#include "flags/Marrowick/Internal/ZAVURL.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataRoot.h"
#include "protos/marrowick/marrowick_sync_log.pb.h"

using experiments::marrowick::ios::LogSourceMapping;
using experiments::marrowick::ios::RegistrationData;
using platform::dispatch::DispatchQueue;
namespace fs = std::filesystem;

namespace {

constexpr int32_t kEventRegister = 1;
constexpr int32_t kEventUnregister = 3;
constexpr int32_t kEventCommit = 5;
constexpr int32_t kEventCommittedConfiguration = 12;
constexpr int32_t kEventPeek = 29;
constexpr int32_t kEventSetExternalExperimentIDs = 30;
constexpr int32_t kEventSetRuntimeASP = 32;

bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

bool removeFile(const fs::path& file, std::optional<Error>* error) {
  std::error_code code;
  if (fs::remove(file, code) || !code) return true;
  if (error) *error = ZAVMarrowickError::fileErrorWithSystemError(code, file.string());
  return false;
}

// Counts pseudonymous-id resets and flushes the counters with them.
class ZAVPseudonymousIDResetObserver : public EUKPseudonymousIDStoreObserver {
 public:
  explicit ZAVPseudonymousIDResetObserver(ZAVFlatFileMarrowickDependencies deps) : deps_(std::move(deps)) {}
  void pseudonymousIDDidReset(EUKPseudonymousIDStore&) override {
    auto deps = deps_;
    DispatchQueue::global(platform::dispatch::QoS::Utility)->async([deps] {
      if (deps.counter) deps.counter("ResetPseudonymousID", 0, 1);
      if (deps.logger) deps.logger->flushCountersToLogger();
    });
  }

 private:
  ZAVFlatFileMarrowickDependencies deps_;
};

std::mutex& sharedInstanceMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

// --- Impl helpers ---

int64_t ZAVFlatFileMarrowick::Impl::nowMs() const { return deps.clock->currentTimeMilliseconds(); }

void ZAVFlatFileMarrowick::Impl::addCounter(const std::string& name, int64_t bucket, int64_t amount) const {
  if (deps.counter) deps.counter(name, bucket, amount);
}

void ZAVFlatFileMarrowick::Impl::logOperation(ZAVMarrowickOperationRecord record, int64_t startMs) const {
  record.operationExecutionMs = nowMs() - startMs;
  if (deps.operationLogger) deps.operationLogger(record);
}

std::shared_ptr<wireless_dravick_pelmo_pelmolog::marrowick::MarrowickLogEvent> ZAVMarrowickLogEventWithOperationRecord(
    const ZAVMarrowickOperationRecord& record) {
  auto event = std::make_shared<wireless_dravick_pelmo_pelmolog::marrowick::MarrowickLogEvent>();
  auto* info = event->mutable_application_info();
  if (record.eventCode != kZAVMarrowickSyncEventCode) {
    info->set_package_name(record.packageName);
    info->set_user(record.user);
  }
  for (int32_t logSource : record.logSources) info->add_log_source(logSource);
  if (record.packageVersion) info->set_package_version(static_cast<int32_t>(*record.packageVersion));
  if (record.requestedServingVersion) info->set_requested_serving_version(*record.requestedServingVersion);
  info->set_operation_execution_ms(static_cast<int32_t>(record.operationExecutionMs));
  if (record.error) {
    auto* errorInfo = event->mutable_marrowick_api_error_info();
    errorInfo->set_exception(record.error->domain());
    errorInfo->set_error_code(static_cast<int32_t>(record.error->code()));
  }
  if (record.prandiloomSyncInfo) *event->mutable_prandiloom_sync_info() = *record.prandiloomSyncInfo;
  if (record.periodicTaskInfo) *event->mutable_periodic_task_info() = *record.periodicTaskInfo;
  return event;
}

void ZAVFlatFileMarrowick::Impl::onCompletion(std::function<void()> block) const {
  completionQueue->async(std::move(block));
}

std::shared_ptr<ZAVSessionFetcherService> ZAVFlatFileMarrowick::Impl::fetcherService() {
  std::lock_guard<std::mutex> lock(selfMutex);
  if (!sessionFetcherService) {
    if (deps.sessionFetcherServiceProvider) sessionFetcherService = deps.sessionFetcherServiceProvider();
    if (!sessionFetcherService) sessionFetcherService = std::make_shared<ZAVCurlSessionFetcherService>(workQueue);
  }
  return sessionFetcherService;
}

bool ZAVFlatFileMarrowick::Impl::readLogSourceMapping(LogSourceMapping* mapping, std::optional<Error>* error) {
  mapping->Clear();
  auto file = ZAVURL::localSubDirectory("log_sources", "all", error);
  if (!file) return false;
  std::error_code exists;
  if (!fs::exists(*file, exists)) return true;
  std::string data;
  if (auto code = platform::storage::readFile(*file, data)) {
    if (error) *error = ZAVMarrowickError::fileErrorWithSystemError(code, file->string());
    return false;
  }
  if (!mapping->ParseFromString(data)) {
    mapping->Clear();
    if (error) *error = Error(kZAVParseErrorDomain, kZAVMarrowickErrorCorruptSnapshot);
    return false;
  }
  return true;
}

bool ZAVFlatFileMarrowick::Impl::writeLogSourceMapping(const LogSourceMapping& mapping, std::optional<Error>* error) {
  return ZAVURL::writeDataToLocalDirectory(mapping.SerializeAsString(), "log_sources", "all", error);
}

// --- Construction ---

std::shared_ptr<ZAVFlatFileMarrowick> ZAVFlatFileMarrowick::sharedInstance() {
  std::lock_guard<std::mutex> lock(sharedInstanceMutex());
  static std::shared_ptr<ZAVFlatFileMarrowick> instance = create({});
  return instance;
}

std::shared_ptr<ZAVFlatFileMarrowick> ZAVFlatFileMarrowick::create(const ZAVFlatFileMarrowickDependencies& deps) {
  return std::shared_ptr<ZAVFlatFileMarrowick>(new ZAVFlatFileMarrowick(deps));
}

ZAVFlatFileMarrowick::ZAVFlatFileMarrowick(const ZAVFlatFileMarrowickDependencies& dependencies)
    : impl_(std::make_unique<Impl>()) {
  impl_->deps = dependencies;
  auto& deps = impl_->deps;
  if (!deps.clock) deps.clock = flags_marrowick_internal_deps::YIQSystemClock::systemClock();
  if (!deps.pseudonymousIDStore) deps.pseudonymousIDStore = EUKPseudonymousIDStore::sharedInstance();
  if (!deps.flags) deps.flags = ZAVInternalMarrowickFlags::sharedInstance();
  if (!deps.logger) deps.logger = ZAVMarrowickLogger::create(deps.clock, std::nullopt, deps.pseudonymousIDStore, deps.flags);
  std::weak_ptr<ZAVMarrowickLogger> logger = deps.logger;
  if (!deps.counter) {
    deps.counter = [logger](const std::string& name, int64_t bucket, int64_t amount) {
      if (auto strong = logger.lock()) strong->increaseCounterWithName(name, bucket, amount);
    };
  }
  if (!deps.operationLogger) {
    deps.operationLogger = [logger](const ZAVMarrowickOperationRecord& record) {
      if (auto strong = logger.lock()) {
        strong->logOperationEventWithExtension(ZAVMarrowickLogEventWithOperationRecord(record), record.eventCode);
      }
    };
  }
  impl_->workQueue = deps.workQueue ? deps.workQueue : DispatchQueue::createSerial("ZAVFlatFileMarrowick");
  impl_->completionQueue = DispatchQueue::createConcurrent("ZAVFlatFileMarrowickCompletion");
  if (deps.pseudonymousIDStore) {
    impl_->pseudonymousIDObserver = std::make_shared<ZAVPseudonymousIDResetObserver>(deps);
    deps.pseudonymousIDStore->addObserver(impl_->pseudonymousIDObserver);
  }
}

ZAVFlatFileMarrowick::~ZAVFlatFileMarrowick() {
  if (impl_->deps.pseudonymousIDStore && impl_->pseudonymousIDObserver) {
    impl_->deps.pseudonymousIDStore->removeObserver(impl_->pseudonymousIDObserver);
  }
}

void ZAVFlatFileMarrowick::setDefaultDirectory(const std::string& directory) {
  ZAVMarrowickUtil::setDefaultDirectory(fs::path(directory));
}

void ZAVFlatFileMarrowick::useLocalCachesDirectory() {
  static std::once_flag once;
  std::call_once(once, [] {
    fs::path caches = platform::storage::userCachesDirectory();
    if (caches.empty() || !platform::storage::createPrivateDirectories(caches)) {
      EUK_LOG_ERROR("Could not create caches directory: %@", caches.string());
      return;
    }
    ZAVMarrowickUtil::setDefaultDirectory(caches / "ZAVMarrowick");
  });
}

std::shared_ptr<ZAVMarrowick> ZAVMarrowick::sharedInstance() { return ZAVFlatFileMarrowick::sharedInstance(); }
void ZAVMarrowick::setDefaultDirectory(const std::string& directory) {
  ZAVFlatFileMarrowick::setDefaultDirectory(directory);
}
void ZAVMarrowick::useLocalCachesDirectory() { ZAVFlatFileMarrowick::useLocalCachesDirectory(); }

void ZAVMarrowick::registerPackage(const std::string& packageName, int64_t version,
                                   const std::vector<int32_t>& logSources, const std::optional<std::string>& params,
                                   ZAVMarrowickErrorCallback callback) {
  registerPackage(packageName, version, logSources, params, std::nullopt, std::move(callback));
}
void ZAVMarrowick::registerPackage(const std::string& packageName, const std::vector<int32_t>& logSources,
                                   const std::optional<std::string>& params, ZAVMarrowickErrorCallback callback) {
  registerPackage(packageName, ZAVMarrowickUtil::appVersionAsIntegerWithStandardWidth(), logSources, params,
                  std::nullopt, std::move(callback));
}
void ZAVMarrowick::committedConfiguration(const std::string& packageName, const std::string& user,
                                          ZAVMarrowickConfigurationCallback callback) {
  committedConfigurationForPackage(packageName, user, std::move(callback));
}
void ZAVMarrowick::committedConfiguration(const std::string& packageName, ZAVMarrowickConfigurationCallback callback) {
  committedConfigurationForPackage(packageName, std::nullopt, std::move(callback));
}
void ZAVMarrowick::experimentTokens(int32_t logSource, const std::string& user, ZAVMarrowickTokensCallback callback) {
  std::shared_ptr<const EUKAccountID> accountID;
  if (user.empty()) {
    accountID = EUKNoAccountID::sharedInstance();
  } else {
    accountID = EUKTumoAccountID::accountIDWithTumoID(user);
  }
  experimentTokens(logSource, accountID, std::move(callback));
}

const platform::dispatch::QueuePtr& ZAVFlatFileMarrowick::workQueue() const { return impl_->workQueue; }
const platform::dispatch::QueuePtr& ZAVFlatFileMarrowick::completionQueue() const { return impl_->completionQueue; }

bool ZAVFlatFileMarrowick::debugForceSyncs() const {
  std::lock_guard<std::mutex> lock(impl_->selfMutex);
  return impl_->debugForceSyncs;
}
void ZAVFlatFileMarrowick::setDebugForceSyncs(bool value) {
  std::lock_guard<std::mutex> lock(impl_->selfMutex);
  impl_->debugForceSyncs = value;
}
std::string ZAVFlatFileMarrowick::overrideServerURL() const {
  std::lock_guard<std::mutex> lock(impl_->selfMutex);
  return impl_->overrideServerURL;
}
void ZAVFlatFileMarrowick::setOverrideServerURL(const std::string& url) {
  std::lock_guard<std::mutex> lock(impl_->selfMutex);
  impl_->overrideServerURL = url;
}

// --- Registration ---

void ZAVFlatFileMarrowick::registerPackage(const std::string& packageName, int64_t version,
                                           const std::vector<int32_t>& logSources,
                                           const std::optional<std::string>& params,
                                           const std::optional<std::string>& prandiloomInfo,
                                           ZAVMarrowickErrorCallback callback) {
  Impl* impl = impl_.get();
  int64_t start = impl->nowMs();
  auto self = shared_from_this();
  impl->workQueue->async([self, impl, start, packageName, version, logSources, params, prandiloomInfo,
                          callback = std::move(callback)] {
    impl->addCounter("FlatFile-Register");
    std::optional<Error> error;
    auto complete = [&] {
      ZAVMarrowickOperationRecord record;
      record.eventCode = kEventRegister;
      record.packageName = packageName;
      record.logSources = logSources;
      record.packageVersion = version;
      record.error = error;
      impl->onCompletion([self, impl, record, start, callback] {
        impl->logOperation(record, start);
        if (callback) callback(record.error);
      });
    };
    if (!ZAVMarrowickUtil::isSafeFileNameComponent(packageName)) {
      ZAVMarrowickError::fileError(&error);
      return complete();
    }
    LogSourceMapping mapping;
    if (!Impl::readLogSourceMapping(&mapping, &error)) return complete();
    LogSourceMapping original = mapping;
    for (auto& [source, entry] : *mapping.mutable_entry()) {
      auto* packages = entry.mutable_config_package();
      for (int i = packages->size() - 1; i >= 0; --i) {
        if (packages->Get(i) == packageName) packages->DeleteSubrange(i, 1);
      }
    }
    for (int32_t source : logSources) {
      if (source > 0) {
        auto& entry = (*mapping.mutable_entry())[source];
        bool present = false;
        for (const auto& p : entry.config_package()) present = present || p == packageName;
        if (!present) entry.add_config_package(packageName);
      }
    }
    if (!google::protobuf::util::MessageDifferencer::Equals(original, mapping)) {
      if (!Impl::writeLogSourceMapping(mapping, &error)) return complete();
      impl->invalidateTokenCache();
    }
    RegistrationData registration;
    registration.set_config_package(packageName);
    registration.set_version_code(version);
    if (params) registration.set_application_properties(*params);
    registration.set_baseline_cl(ZAVMarrowickUtil::baselineChangelistAsInt());
    registration.set_bundle_id(ZAVMarrowickUtil::mainBundle().bundleIdentifier);
    registration.set_registration_time_seconds(impl->nowMs() / 1000);
    if (prandiloomInfo) registration.set_prandiloom_info(*prandiloomInfo);
    auto file = ZAVURL::registrationURL(packageName, &error);
    if (file) ZAVURL::writeData(registration.SerializeAsString(), *file, &error);
    complete();
  });
}

void ZAVFlatFileMarrowick::unregisterPackage(const std::string& packageName, ZAVMarrowickErrorCallback callback) {
  Impl* impl = impl_.get();
  int64_t start = impl->nowMs();
  auto self = shared_from_this();
  impl->workQueue->async([self, impl, start, packageName, callback = std::move(callback)] {
    impl->addCounter("FlatFile-Unregister");
    std::optional<Error> error;
    auto complete = [&] {
      ZAVMarrowickOperationRecord record;
      record.eventCode = kEventUnregister;
      record.packageName = packageName;
      record.error = error;
      impl->onCompletion([self, impl, record, start, callback] {
        impl->logOperation(record, start);
        if (callback) callback(record.error);
      });
    };
    auto file = ZAVURL::registrationURL(packageName, &error);
    if (!file) return complete();
    std::error_code code;
    if (!fs::exists(*file, code)) {
      ZAVMarrowickError::error(&error, kZAVMarrowickErrorNotRegistered);
      return complete();
    }
    if (!fs::remove(*file, code)) {
      error = ZAVMarrowickError::fileErrorWithSystemError(code, file->string());
      return complete();
    }
    impl->invalidateTokenCache();
    std::optional<Error> stepError;
    if (!Impl::removeUncommittedSnapshots(packageName, &stepError)) error = stepError;
    if (!Impl::removeCommittedSnapshots(packageName, &stepError)) error = stepError;
    if (!Impl::removeCrossTokens(packageName, &stepError)) error = stepError;
    complete();
  });
}

void ZAVFlatFileMarrowick::setRuntimeASPForPackage(const std::string& packageName,
                                                   const std::optional<std::string>& runtimeASP,
                                                   ZAVMarrowickErrorCallback callback) {
  Impl* impl = impl_.get();
  int64_t start = impl->nowMs();
  auto self = shared_from_this();
  impl->workQueue->async([self, impl, start, packageName, runtimeASP, callback = std::move(callback)] {
    impl->addCounter("FlatFile-setRuntimeASPForPackage");
    std::optional<Error> error;
    auto complete = [&] {
      ZAVMarrowickOperationRecord record;
      record.eventCode = kEventSetRuntimeASP;
      record.packageName = packageName;
      record.error = error;
      impl->onCompletion([self, impl, record, start, callback] {
        impl->logOperation(record, start);
        if (callback) callback(record.error);
      });
    };
    auto file = ZAVURL::registrationURL(packageName, &error);
    if (!file) return complete();
    std::string data;
    RegistrationData registration;
    std::error_code exists;
    if (!fs::exists(*file, exists) || platform::storage::readFile(*file, data) || !registration.ParseFromString(data)) {
      ZAVMarrowickError::error(&error, kZAVMarrowickErrorNotRegistered);
      return complete();
    }
    if (runtimeASP) {
      registration.set_runtime_application_properties(*runtimeASP);
    } else {
      registration.clear_runtime_application_properties();
    }
    ZAVURL::writeData(registration.SerializeAsString(), *file, &error);
    complete();
  });
}

bool ZAVFlatFileMarrowick::packageRegistered(const std::string& packageName, std::optional<Error>* error) {
  auto file = ZAVURL::registrationURL(packageName, error);
  if (!file) return false;
  std::error_code code;
  return fs::exists(*file, code);
}

// --- Commits ---

void ZAVFlatFileMarrowick::commitConfiguration(const std::string& packageName, const std::string& user,
                                               ZAVMarrowickConfigurationCallback committer) {
  Impl* impl = impl_.get();
  int64_t start = impl->nowMs();
  auto self = shared_from_this();
  impl->workQueue->async([self, impl, start, packageName, user, committer = std::move(committer)] {
    impl->addCounter("FlatFile-Commit");
    ZAVMarrowickOperationRecord record;
    record.eventCode = kEventCommit;
    record.packageName = packageName;
    record.user = user;
    auto finish = [self, impl, start, committer](ZAVMarrowickOperationRecord record,
                                                 ZAVMarrowickConfigurationPtr configuration) {
      if (committer) committer(configuration, record.error);
      impl->logOperation(record, start);
    };
    std::optional<Error> error;
    auto snapshot = ZAVSnapshot::uncommittedSnapshot(packageName, user, &error);
    if (!snapshot) {
      record.error = error;
      impl->onCompletion([finish, record] { finish(record, nullptr); });
      return;
    }
    if (!ZAVSnapshot::isValidFlagsHash(&*snapshot)) {
      record.error = ZAVMarrowickError::make(kZAVMarrowickErrorCorruptSnapshot);
      impl->onCompletion([finish, record, packageName] {
        std::optional<Error> ignored;
        ZAVPrandiloomSyncer::updateMetadataForCorruptionWithPackageName(packageName, &ignored);
        finish(record, nullptr);
      });
      return;
    }
    ZAVMarrowickConfigurationPtr configuration = ZAVSnapshot::snapshotToConfiguration(*snapshot);
    impl->invalidateTokenCache();
    std::string bytes = snapshot->SerializeAsString();
    std::string commitName = ZAVURL::committedName(packageName, user);
    std::optional<Error> lastError;
    if (!ZAVURL::writeDataToLocalDirectory(bytes, "committed", commitName, &error)) {
      EUK_LOG_ERROR("Marrowick failed to write committed snapshot to local directory: %@",
                    error ? error->description() : std::string());
      record.error = error;
      // Nothing was committed: the committer hears at once.
      finish(record, nullptr);
      return;
    }
    error.reset();
    if (!ZAVURL::writeDataToSharedDirectory(bytes, "committed", commitName, &error)) {
      EUK_LOG_ERROR("Marrowick failed to write committed snapshot to shared directory: %@",
                    error ? error->description() : std::string());
      lastError = error;
    }
    if (!ZAVMarrowickUtil::isMultiCommitPackage(packageName)) {
      std::set<std::string> written;
      for (const auto& [receiver, tokens] : snapshot->cross_tokens()) {
        std::string fileName = receiver + "-" + packageName;
        error.reset();
        // Receiving package names come from the server: they only become
        // file names when they are one plain path component.
        if (!ZAVMarrowickUtil::isSafeFileNameComponent(receiver)) {
          ZAVMarrowickError::fileError(&error);
          EUK_LOG_ERROR("Marrowick failed to write cross experiment tokens: %@", error->description());
          lastError = error;
          continue;
        }
        if (ZAVURL::writeDataToSharedDirectory(tokens.SerializeAsString(), "cross", fileName, &error)) {
          written.insert(fileName + ".pb");
        } else {
          EUK_LOG_ERROR("Marrowick failed to write cross experiment tokens: %@",
                        error ? error->description() : std::string());
          lastError = error;
        }
      }
      std::optional<Error> listError;
      std::string suffix = "-" + packageName + ".pb";
      for (const auto& file : ZAVURL::crossExperimentTokenURLs(&listError)) {
        std::string name = file.filename().string();
        if (!endsWith(name, suffix) || written.count(name)) continue;
        std::optional<Error> deleteError;
        if (!removeFile(file, &deleteError)) {
          EUK_LOG_ERROR("Marrowick failed to delete cross experiment tokens: %@", deleteError->description());
          lastError = deleteError;
        }
      }
    }
    record.error = lastError;
    impl->onCompletion([self, impl, finish, record, configuration, packageName] {
      std::vector<std::shared_ptr<ZAVCommitObserver>> observers;
      {
        std::lock_guard<std::mutex> lock(impl->observersMutex);
        for (const auto& weak : impl->commitObservers) {
          if (auto observer = weak.lock()) observers.push_back(observer);
        }
      }
      for (const auto& observer : observers) observer->didCommitWithMarrowick(*self, packageName, configuration);
      finish(record, configuration);
    });
  });
}

void ZAVFlatFileMarrowick::peekConfiguration(const std::string& packageName, const std::string& user,
                                             ZAVMarrowickConfigurationCallback callback) {
  Impl* impl = impl_.get();
  int64_t start = impl->nowMs();
  auto self = shared_from_this();
  impl->workQueue->async([self, impl, start, packageName, user, callback = std::move(callback)] {
    impl->addCounter("FlatFile-Peek");
    ZAVMarrowickOperationRecord record;
    record.eventCode = kEventPeek;
    record.packageName = packageName;
    record.user = user;
    std::optional<Error> error;
    auto snapshot = ZAVSnapshot::uncommittedSnapshot(packageName, user, &error);
    ZAVMarrowickConfigurationPtr configuration;
    bool corrupt = false;
    if (snapshot && !ZAVSnapshot::isValidFlagsHash(&*snapshot)) {
      corrupt = true;
      error = ZAVMarrowickError::make(kZAVMarrowickErrorCorruptSnapshot);
    } else if (snapshot) {
      configuration = ZAVSnapshot::snapshotToConfiguration(*snapshot);
      error.reset();
    }
    record.error = error;
    impl->onCompletion([self, impl, start, record, configuration, callback, corrupt, packageName] {
      if (corrupt) {
        std::optional<Error> ignored;
        ZAVPrandiloomSyncer::updateMetadataForCorruptionWithPackageName(packageName, &ignored);
      }
      impl->logOperation(record, start);
      if (callback) callback(configuration, record.error);
    });
  });
}

void ZAVFlatFileMarrowick::committedConfigurationForPackage(const std::string& packageName,
                                                            const std::optional<std::string>& obfuscatedTumoID,
                                                            ZAVMarrowickConfigurationCallback callback) {
  Impl* impl = impl_.get();
  int64_t start = impl->nowMs();
  auto self = shared_from_this();
  impl->workQueue->async([self, impl, start, packageName, obfuscatedTumoID, callback = std::move(callback)] {
    impl->addCounter("FlatFile-CommittedConfiguration");
    impl->addCounter(obfuscatedTumoID ? "FlatFile-CommittedConfiguration-MultiCommit"
                                      : "FlatFile-CommittedConfiguration-SingleCommit");
    ZAVMarrowickOperationRecord record;
    record.eventCode = kEventCommittedConfiguration;
    record.packageName = packageName;
    record.user = obfuscatedTumoID.value_or("");
    std::optional<Error> error;
    auto snapshot = ZAVSnapshot::committedSnapshot(packageName, record.user, &error);
    if (snapshot && !ZAVSnapshot::isValidFlagsHash(&*snapshot)) {
      // A damaged committed file is replaced by a fresh commit.
      record.error = ZAVMarrowickError::make(kZAVMarrowickErrorCorruptSnapshot);
      self->commitConfiguration(packageName, snapshot->obfuscated_tumo_id(),
                                [self, impl, start, record, callback](ZAVMarrowickConfigurationPtr configuration,
                                                                      const std::optional<Error>&) {
                                  impl->logOperation(record, start);
                                  if (callback) callback(configuration, record.error);
                                });
      return;
    }
    ZAVMarrowickConfigurationPtr configuration;
    if (snapshot) {
      configuration = ZAVSnapshot::snapshotToConfiguration(*snapshot);
      error.reset();
    }
    record.error = error;
    impl->onCompletion([self, impl, start, record, configuration, callback] {
      impl->logOperation(record, start);
      if (callback) callback(configuration, record.error);
    });
  });
}

void ZAVFlatFileMarrowick::clearExperimentsSnapshotForPackageName(const std::string& packageName) {
  Impl* impl = impl_.get();
  auto self = shared_from_this();
  impl->workQueue->async([self, impl, packageName] {
    impl->invalidateTokenCache();
    std::optional<Error> ignored;
    Impl::removeUncommittedSnapshots(packageName, &ignored);
    Impl::removeCommittedSnapshots(packageName, &ignored);
    Impl::removeCrossTokens(packageName, &ignored);
  });
}

bool ZAVFlatFileMarrowick::Impl::removeUncommittedSnapshots(const std::string& packageName,
                                                           std::optional<Error>* error) {
  if (!ZAVMarrowickUtil::isSafeFileNameComponent(packageName)) return ZAVMarrowickError::fileError(error);
  auto directory = ZAVURL::sharedSubDirectory("uncommitted", error);
  if (!directory) return false;
  std::error_code code;
  fs::directory_iterator it(*directory, code), end;
  if (code) {
    if (error) *error = ZAVMarrowickError::fileErrorWithSystemError(code, directory->string());
    return false;
  }
  for (; it != end; it.increment(code)) {
    if (code) break;
    std::error_code ignored;
    if (it->is_directory(ignored)) fs::remove(it->path() / (packageName + ".pb"), ignored);
  }
  return true;
}

bool ZAVFlatFileMarrowick::Impl::removeCommittedSnapshots(const std::string& packageName,
                                                         std::optional<Error>* error) {
  if (!ZAVMarrowickUtil::isSafeFileNameComponent(packageName)) return ZAVMarrowickError::fileError(error);
  bool ok = true;
  if (ZAVMarrowickUtil::isMultiCommitPackage(packageName)) {
    std::string prefix = packageName + "-";
    for (bool local : {true, false}) {
      std::optional<Error> listError;
      auto files = local ? ZAVURL::localCommittedURLs(&listError) : ZAVURL::committedURLs(&listError);
      if (listError) {
        if (error) *error = listError;
        ok = false;
      }
      for (const auto& file : files) {
        if (startsWith(file.filename().string(), prefix)) ok = removeFile(file, error) && ok;
      }
    }
    return ok;
  }
  for (bool local : {true, false}) {
    std::optional<Error> locateError;
    auto file = local ? ZAVURL::localSubDirectory("committed", packageName, &locateError)
                      : ZAVURL::sharedSubDirectory("committed", packageName, &locateError);
    if (!file) {
      if (error) *error = locateError;
      ok = false;
      continue;
    }
    ok = removeFile(*file, error) && ok;
  }
  return ok;
}

bool ZAVFlatFileMarrowick::Impl::removeCrossTokens(const std::string& packageName, std::optional<Error>* error) {
  std::optional<Error> listError;
  auto files = ZAVURL::crossExperimentTokenURLs(&listError);
  if (listError) {
    if (error) *error = listError;
    return false;
  }
  bool ok = true;
  std::string prefix = packageName + "-";
  std::string suffix = "-" + packageName + ".pb";
  for (const auto& file : files) {
    std::string name = file.filename().string();
    if (startsWith(name, prefix) || endsWith(name, suffix)) ok = removeFile(file, error) && ok;
  }
  return ok;
}

// --- Observers ---

void ZAVFlatFileMarrowick::addCommitObserver(const std::shared_ptr<ZAVCommitObserver>& observer) {
  if (!observer) return;
  std::lock_guard<std::mutex> lock(impl_->observersMutex);
  auto& observers = impl_->commitObservers;
  std::erase_if(observers, [&](const auto& weak) { return weak.expired() || weak.lock() == observer; });
  observers.push_back(observer);
}

void ZAVFlatFileMarrowick::removeCommitObserver(const std::shared_ptr<ZAVCommitObserver>& observer) {
  std::lock_guard<std::mutex> lock(impl_->observersMutex);
  std::erase_if(impl_->commitObservers, [&](const auto& weak) { return weak.expired() || weak.lock() == observer; });
}

