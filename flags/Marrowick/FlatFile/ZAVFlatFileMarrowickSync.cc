// The flag client's syncs and the flag system's own package.

#include "app/Logging/EUKLog.h"
#include "flags/Marrowick/FlatFile/ZAVFlatFileMarrowickImpl.h"
#include "flags/Marrowick/FlatFile/ZAVPrandiloomSyncer.h"
#include "flags/Marrowick/Internal/ZAVInternalMarrowickFlags.h"
#include "flags/Marrowick/Internal/ZAVInternalPrandiloomSyncer.h"
#include "flags/Marrowick/Internal/ZAVMarrowickSyncAfterConfiguration.h"
#include "flags/Marrowick/Internal/ZAVMarrowickUtil.h"
#include "flags/Marrowick/Internal/ZAVSessionFetcherService.h"

namespace {

constexpr int32_t kEventSync = kZAVMarrowickSyncEventCode;
constexpr int32_t kMarrowickLogSource = 69;

}  // namespace

// --- The flag system's own package ---

void ZAVFlatFileMarrowick::registerMarrowick(std::function<void()> block) {
  {
    std::lock_guard<std::mutex> lock(impl_->selfMutex);
    if (impl_->marrowickRegistered) return;
    impl_->marrowickRegistered = true;
  }
  auto self = shared_from_this();
  registerPackage(ZAVMarrowickUtil::marrowickPackageName(), 1, {kMarrowickLogSource}, std::nullopt, std::nullopt,
                  [self, block](const std::optional<Error>& error) {
                    if (error) {
                      EUK_LOG_ERROR("Error encountered while registering internal Marrowick package: %@",
                                    error->description());
                      if (block) block();
                      return;
                    }
                    self->commitMarrowickConfiguration(block);
                  });
}

void ZAVFlatFileMarrowick::resetRegisterMarrowick() {
  std::lock_guard<std::mutex> lock(impl_->selfMutex);
  impl_->marrowickRegistered = false;
}

void ZAVFlatFileMarrowick::commitMarrowickConfiguration(std::function<void()> block) {
  auto flags = impl_->deps.flags;
  flags->prepareForCommit();
  commitConfiguration(ZAVMarrowickUtil::marrowickPackageName(), "",
                      [flags, block](ZAVMarrowickConfigurationPtr configuration, const std::optional<Error>& error) {
                        flags->updateWithConfiguration(configuration, error);
                        if (block) block();
                      });
}

// --- Syncs ---

void ZAVFlatFileMarrowick::syncExperimentsWithServer(
    const std::shared_ptr<ZAVMarrowickAccountService>& accountService,
    const std::shared_ptr<const ZAVMarrowickSyncAfterConfiguration>& syncAfterConfiguration,
    ZAVMarrowickSyncCallback callback) {
  registerMarrowick(nullptr);
  Impl* impl = impl_.get();
  std::string overrideURL = overrideServerURL();
  bool allowHTTP = !overrideURL.empty();
  auto fetcher = impl->fetcherService();
  auto internalSyncer = std::make_shared<ZAVInternalPrandiloomSyncer>(
      overrideURL.empty() ? std::nullopt : std::optional<std::string>(overrideURL), allowHTTP, impl->deps.clock,
      impl->deps.pseudonymousIDStore, debugForceSyncs(), impl->workQueue, fetcher);
  if (impl->deps.clientInfoProvider) internalSyncer->setClientInfoProvider(impl->deps.clientInfoProvider);

  ZAVPrandiloomSyncer::Options options;
  if (accountService) options.accounts = accountService->ZAVAccounts();
  options.serverURL = impl->deps.syncServerURL.value_or(ZAVMarrowickUtil::flagSyncServerURL());
  options.allowHTTP = allowHTTP;
  options.clock = impl->deps.clock;
  options.pseudonymousIDStore = impl->deps.pseudonymousIDStore;
  options.syncAfterConfiguration = syncAfterConfiguration;
  options.debugForceSyncs = debugForceSyncs();
  options.flags = impl->deps.flags;
  options.callbackQueue = impl->workQueue;
  options.sessionFetcherService = fetcher;
  options.staffDomain = impl->deps.staffDomain;
  options.clientInfoProvider = impl->deps.clientInfoProvider;
  options.hostApplicationName = ZAVMarrowickUtil::mainBundle().bundleIdentifier;
  auto accountSyncer = ZAVPrandiloomSyncer::create(std::move(options));

  ZAVSyncTask internalTask{internalSyncer, nullptr};
  auto client = shared_from_this();
  ZAVSyncTask accountTask{accountSyncer, [client, impl, callback](bool attempted, const std::optional<Error>& error) {
                            impl->onCompletion([client, callback, attempted, error] {
                              if (callback) callback(attempted, error);
                            });
                          }};
  auto self = shared_from_this();
  impl->workQueue->async([self, impl, internalTask, accountTask] {
    impl->addCounter("FlatFile-Sync");
    bool wasEmpty = impl->pendingSyncTasks.empty();
    impl->pendingSyncTasks.push_back(internalTask);
    impl->pendingSyncTasks.push_back(accountTask);
    if (wasEmpty) self->syncNextSyncTask();
  });
}

void ZAVFlatFileMarrowick::syncNextSyncTask() {
  Impl* impl = impl_.get();
  if (impl->pendingSyncTasks.empty()) return;
  ZAVSyncTask task = impl->pendingSyncTasks.front();
  int64_t start = impl->nowMs();
  auto self = shared_from_this();
  task.syncer->syncWithCallback([self, impl, task, start](bool attempted, std::optional<Error> error, bool aborted,
                                                          ZAVPrandiloomSyncInfoPtr syncInfo,
                                                          ZAVPeriodicTaskInfoPtr periodicTaskInfo) {
    int64_t elapsed = impl->nowMs() - start;
    if (!task.syncer->isInternalPrandiloomSyncer()) {
      const char* outcome = !attempted ? "FlatFile-Sync-NoAttempt"
                            : aborted  ? "FlatFile-Sync-Aborted"
                            : error    ? "FlatFile-Sync-Error"
                                       : "FlatFile-Sync-Success";
      impl->addCounter(outcome, elapsed, 1);
    }
    ZAVMarrowickOperationRecord record;
    record.eventCode = kEventSync;
    record.error = error;
    if (auto after = task.syncer->syncAfterConfiguration()) record.requestedServingVersion = after->servingVersion();
    record.prandiloomSyncInfo = std::move(syncInfo);
    record.periodicTaskInfo = std::move(periodicTaskInfo);
    impl->onCompletion([self, impl, record, start, task, attempted, error] {
      impl->logOperation(record, start);
      if (task.callback) task.callback(attempted, error);
    });
    impl->workQueue->async([self, impl] {
      if (!impl->pendingSyncTasks.empty()) impl->pendingSyncTasks.pop_front();
      if (!impl->pendingSyncTasks.empty()) self->syncNextSyncTask();
    });
  });
}
