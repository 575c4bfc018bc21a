#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/Concurrency/Operation.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "platform/app/Application.h"
#include "platform/dispatch/DispatchQueue.h"
#include "qem/Services/BackgroundWork/QEMBackgroundTasks.h"
#include "qem/Services/BackgroundWork/QEMBackgroundWorkProviderService.h"
#include "qem/Services/BackgroundWork/QEMWork.h"
#include "qem/Services/HostDependencies/QEMHostNeighbourServices.h"
#include "qem/Services/HostDependencies/QEMHostPeerServices.h"
#include "qem/Services/HostDependencies/QEMInjector.h"

inline constexpr const char* kQEMBackgroundRefreshTaskIdentifier = "com.zintra.qem.bgtask.refresh";
inline constexpr const char* kQEMAggregateFetchWorkName = "com.zintra.qem.QEMBackgroundWorkServiceImpl.aggregateFetchWork";

struct QEMBackgroundWorkServiceImplDeps {
  QEMInjector<QEMHostUpgradeService> hostUpgradeServiceInjector;
  QEMMultiBoundInjector<QEMBackgroundWorkProviderService> backgroundWorkProviderServicesInjector;
  std::shared_ptr<QEMBackgroundTaskScheduler> taskScheduler;
  std::shared_ptr<QEMBackgroundExecution> backgroundExecution;
  // The host main and background queues.
  platform::dispatch::QueuePtr mainQueue;
  platform::dispatch::QueuePtr backgroundQueue;
};

// One shared background-refresh slot for the guests: registers the refresh
// task, runs every provider's works under an extended background-execution
// window and completes the task with their combined result.
class QEMBackgroundWorkServiceImpl : public QEMBackgroundWorkService,
                                     public std::enable_shared_from_this<QEMBackgroundWorkServiceImpl> {
 public:
  using FetchCompletion = std::function<void(int64_t result)>;

  explicit QEMBackgroundWorkServiceImpl(QEMBackgroundWorkServiceImplDeps deps);

  void configureBackgroundFetch() override;
  void scheduleAppRefreshTask();
  void handleAppRefreshTask(const std::shared_ptr<QEMBackgroundTask>& task);
  // Every exit calls |completion| exactly once, on the main queue or inline.
  void handleBackgroundFetchWithApplication(platform::app::Application* application, FetchCompletion completion);
  void submitWork(const std::shared_ptr<QEMWork>& work, const std::vector<std::shared_ptr<QEMWork>>& dependencies);
  std::vector<std::shared_ptr<QEMBackgroundFetchWork>> providedBackgroundFetchWork();
  void finishBackgroundFetch();
  void cancelBackgroundFetchWork();

  std::shared_ptr<QEMBackgroundFetchWork> rootBackgroundFetchWork() const { return rootBackgroundFetchWork_; }
  // True when no submitted work is running its start or about to: each has
  // returned from its start, or waits for a dependency that has not
  // finished. Main thread only; for tests, which must not end while a work
  // thread still runs.
  bool isWorkQueueQuiescent() const;

 private:
  struct FetchRun;
  // Ends |run| with the results its works have recorded; later calls for the
  // same run do nothing.
  void finishFetchRun(std::shared_ptr<FetchRun> run);
  void expireFetch();

  const QEMBackgroundWorkServiceImplDeps deps_;
  vantrel::OperationQueue workQueue_;
  // Main thread only.
  std::shared_ptr<QEMBackgroundFetchWork> rootBackgroundFetchWork_;
  std::shared_ptr<FetchRun> currentRun_;
  std::vector<std::weak_ptr<QEMWorkOperation>> submittedOperations_;
};

SRL_IMPLEMENTATION(QEMBackgroundWorkServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   QEMBackgroundWorkService) {
  auto registry = context.registry().weak_from_this();
  return std::make_shared<QEMBackgroundWorkServiceImpl>(QEMBackgroundWorkServiceImplDeps{
      QEMRequiredInjector<QEMHostUpgradeService>(registry),
      QEMMultiBoundRegistryInjector<QEMBackgroundWorkProviderService>(registry),
      QEMHeadlessBackgroundTaskScheduler::shared(),
      QEMHeadlessBackgroundExecution::shared(),
      nullptr,
      nullptr,
  });
}

// Completes the system's background URL-session events at once.
class QEMBackgroundDataDownloadServiceImpl : public QEMBackgroundDataDownloadService {
 public:
  void handleEventsForBackgroundURLSession(platform::app::Application&, const std::string&,
                                           std::function<void()> completionHandler) override {
    if (completionHandler) completionHandler();
  }
};

SRL_IMPLEMENTATION(QEMBackgroundDataDownloadServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   QEMBackgroundDataDownloadService) {
  return std::make_shared<QEMBackgroundDataDownloadServiceImpl>();
}

class SRLBindingsModuleBuilder;
// Binds the background work and background data-download services.
void QEMAddBackgroundWorkBindings(SRLBindingsModuleBuilder& builder);
