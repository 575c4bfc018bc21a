#include "qem/Services/BackgroundWork/QEMBackgroundWorkServiceImpl.h"

#include "app/Dispatch/QEMDispatch.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "qem/Libraries/Logging/QEMLog.h"

namespace {

void logMainThreadFault() {
  if (!platform::dispatch::isMainThread()) QEM_LOG(EUKLogLevelFault, LogMessage("Must be called on the main thread."));
}

}  // namespace

// One fetch in progress: its works, its window and its completion.
struct QEMBackgroundWorkServiceImpl::FetchRun {
  std::vector<std::shared_ptr<QEMBackgroundFetchWork>> works;
  std::shared_ptr<QEMBackgroundFetchWork> aggregate;
  QEMBackgroundExecution::TaskIdentifier window = QEMBackgroundExecution::kInvalidTaskIdentifier;
  FetchCompletion completion;
  bool finished = false;  // main thread only
};

QEMBackgroundWorkServiceImpl::QEMBackgroundWorkServiceImpl(QEMBackgroundWorkServiceImplDeps deps)
    : deps_([&] {
        if (!deps.mainQueue) deps.mainQueue = QEMDispatch::hostInstance()->mainQueue();
        if (!deps.backgroundQueue) deps.backgroundQueue = QEMDispatch::hostInstance()->backgroundQueue();
        return std::move(deps);
      }()),
      workQueue_("com.zintra.qem.QEMBackgroundWorkServiceImpl.workQueue") {}

void QEMBackgroundWorkServiceImpl::configureBackgroundFetch() {
  if (!deps_.taskScheduler) return;
  std::weak_ptr<QEMBackgroundWorkServiceImpl> weak = weak_from_this();
  const bool registered = deps_.taskScheduler->registerForTaskWithIdentifier(
      kQEMBackgroundRefreshTaskIdentifier, deps_.mainQueue, [weak](const std::shared_ptr<QEMBackgroundTask>& task) {
        auto self = weak.lock();
        if (!self) return;
        if (task && task->isAppRefreshTask()) {
          self->handleAppRefreshTask(task);
        } else {
          QEM_LOG(EUKLogLevelFault, LogMessage("Background task should be an app refresh task."));
        }
      });
  if (!registered) {
    QEM_LOG(EUKLogLevelFault, (LogMessage{"'", LogValue(std::string(kQEMBackgroundRefreshTaskIdentifier)),
                                          "' should be included in the BGTaskSchedulerPermittedIdentifiers Info.plist"}));
    return;
  }
  deps_.backgroundQueue->async([weak] {
    if (auto self = weak.lock()) self->scheduleAppRefreshTask();
  });
}

void QEMBackgroundWorkServiceImpl::scheduleAppRefreshTask() {
  if (!deps_.taskScheduler) return;
  if (auto error = deps_.taskScheduler->submitAppRefreshTaskRequest(kQEMBackgroundRefreshTaskIdentifier)) {
    QEM_LOG(EUKLogLevelError,
            (LogMessage{"Error submitting app refresh task: ", LogValue(error->localizedDescription())}));
  }
}

void QEMBackgroundWorkServiceImpl::handleAppRefreshTask(const std::shared_ptr<QEMBackgroundTask>& task) {
  scheduleAppRefreshTask();
  std::weak_ptr<QEMBackgroundWorkServiceImpl> weak = weak_from_this();
  task->setExpirationHandler([weak] {
    QEM_LOG(EUKLogLevelInfo, LogMessage("App refresh task is expiring!"));
    if (auto self = weak.lock()) self->expireFetch();
  });
  handleBackgroundFetchWithApplication(platform::app::Application::shared(), [task](int64_t result) {
    task->setTaskCompleted(result != QEMBackgroundFetchResultFailed);
  });
}

std::vector<std::shared_ptr<QEMBackgroundFetchWork>> QEMBackgroundWorkServiceImpl::providedBackgroundFetchWork() {
  std::vector<std::shared_ptr<QEMBackgroundFetchWork>> works;
  if (!deps_.backgroundWorkProviderServicesInjector) return works;
  for (const auto& provider : deps_.backgroundWorkProviderServicesInjector()) {
    if (!provider) continue;
    for (auto& work : provider->provideBackgroundFetchWork()) {
      if (work) works.push_back(std::move(work));
    }
  }
  return works;
}

void QEMBackgroundWorkServiceImpl::handleBackgroundFetchWithApplication(platform::app::Application*,
                                                                        FetchCompletion completion) {
  auto complete = [&completion](int64_t result) {
    if (completion) completion(result);
  };
  auto upgrade = deps_.hostUpgradeServiceInjector ? deps_.hostUpgradeServiceInjector() : nullptr;
  if (upgrade && upgrade->shouldForceUpdateAppFromExperiment()) {
    complete(QEMBackgroundFetchResultNoData);
    return;
  }
  logMainThreadFault();
  if (rootBackgroundFetchWork_) {
    QEM_LOG(EUKLogLevelInfo, LogMessage("Not starting background fetch, already in progress."));
    complete(QEMBackgroundFetchResultNoData);
    return;
  }
  QEM_LOG(EUKLogLevelInfo, LogMessage("Starting background fetch."));
  auto works = providedBackgroundFetchWork();
  if (works.empty()) {
    QEM_LOG(EUKLogLevelInfo, LogMessage("No background fetch work provided. Ending fetch immediately."));
    complete(QEMBackgroundFetchResultNoData);
    return;
  }

  std::weak_ptr<QEMBackgroundWorkServiceImpl> weak = weak_from_this();
  auto run = std::make_shared<FetchRun>();
  run->works = works;
  run->completion = std::move(completion);
  if (deps_.backgroundExecution) {
    run->window = deps_.backgroundExecution->beginBackgroundTaskWithName(kQEMAggregateFetchWorkName, [weak] {
      QEM_LOG(EUKLogLevelInfo, LogMessage("Background time expired."));
      if (auto self = weak.lock()) self->expireFetch();
    });
  }
  if (run->window == QEMBackgroundExecution::kInvalidTaskIdentifier) {
    QEM_LOG(EUKLogLevelInfo, LogMessage("Invalid background task ID. Ending fetch immediately."));
    if (run->completion) run->completion(QEMBackgroundFetchResultNoData);
    return;
  }
  QEM_LOG(EUKLogLevelInfo, (LogMessage{"Estimated background time remaining: ",
                                       LogValue(deps_.backgroundExecution->backgroundTimeRemaining(), "%.2f")}));

  std::weak_ptr<FetchRun> weakRun = run;
  auto mainQueue = deps_.mainQueue;
  run->aggregate = QEMBackgroundFetchWork::initWithInfo(
      -1, kQEMAggregateFetchWorkName,
      [weak, weakRun, works, mainQueue](const std::shared_ptr<QEMBackgroundFetchWorkContext>& context) {
        const int64_t combined = QEMCombinedBackgroundFetchResult(works);
        // Complete first: once the run is finished on the main queue nothing
        // may still be running on the work queue's thread for this fetch.
        context->completeWithBackgroundFetchResult(combined);
        mainQueue->async([weak, weakRun] {
          auto self = weak.lock();
          auto run = weakRun.lock();
          if (self && run) self->finishFetchRun(run);
        });
      });
  rootBackgroundFetchWork_ = run->aggregate;
  currentRun_ = run;
  std::vector<std::shared_ptr<QEMWork>> dependencies(works.begin(), works.end());
  submitWork(run->aggregate, dependencies);
}

void QEMBackgroundWorkServiceImpl::finishFetchRun(std::shared_ptr<FetchRun> run) {
  if (!run || run->finished) return;
  run->finished = true;
  const int64_t combined = QEMCombinedBackgroundFetchResult(run->works);
  if (currentRun_ == run) {
    finishBackgroundFetch();
    currentRun_ = nullptr;
  }
  if (deps_.backgroundExecution) deps_.backgroundExecution->endBackgroundTask(run->window);
  if (run->completion) run->completion(combined);
  run->completion = nullptr;
}

void QEMBackgroundWorkServiceImpl::expireFetch() {
  if (!platform::dispatch::isMainThread()) {
    std::weak_ptr<QEMBackgroundWorkServiceImpl> weak = weak_from_this();
    deps_.mainQueue->async([weak] {
      if (auto self = weak.lock()) self->expireFetch();
    });
    return;
  }
  cancelBackgroundFetchWork();
  // Works that never end must not hold the slot: the fetch ends now with the
  // results at hand, so the task is completed and later fetches can start.
  finishFetchRun(currentRun_);
}

void QEMBackgroundWorkServiceImpl::finishBackgroundFetch() {
  logMainThreadFault();
  rootBackgroundFetchWork_ = nullptr;
}

void QEMBackgroundWorkServiceImpl::cancelBackgroundFetchWork() {
  logMainThreadFault();
  QEM_LOG(EUKLogLevelInfo, LogMessage("Cancelling background fetch work."));
  workQueue_.cancelAllOperations();
}

void QEMBackgroundWorkServiceImpl::submitWork(const std::shared_ptr<QEMWork>& work,
                                              const std::vector<std::shared_ptr<QEMWork>>& dependencies) {
  auto operation = QEMWorkOperation::initWithWork(work);
  std::vector<std::shared_ptr<QEMWorkOperation>> dependencyOperations;
  for (const auto& dependency : dependencies) {
    auto dependencyOperation = QEMWorkOperation::initWithWork(dependency);
    operation->addDependency(dependencyOperation);
    dependencyOperations.push_back(dependencyOperation);
  }
  for (const auto& dependencyOperation : dependencyOperations) {
    submittedOperations_.push_back(dependencyOperation);
    workQueue_.addOperation(dependencyOperation);
  }
  submittedOperations_.push_back(operation);
  workQueue_.addOperation(operation);
}

bool QEMBackgroundWorkServiceImpl::isWorkQueueQuiescent() const {
  for (const auto& weak : submittedOperations_) {
    auto operation = weak.lock();
    if (!operation || operation->hasReturnedFromStart()) continue;
    if (operation->state() == QEMWorkOperation::StatePending && !operation->isReady()) continue;
    return false;
  }
  return true;
}

void QEMAddBackgroundWorkBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMBackgroundWorkService, QEMBackgroundWorkServiceImpl>();
  builder.bind<QEMBackgroundDataDownloadService, QEMBackgroundDataDownloadServiceImpl>();
}
