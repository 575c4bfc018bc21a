#include "qem/Services/BackgroundWork/QEMBackgroundWorkServiceImpl.h"

#include <gtest/gtest.h>

#include "platform/dispatch/MainRunLoop.h"
#include "qem/Libraries/Logging/QEMLogCapture.h"

namespace {

using namespace std::chrono_literals;
using platform::dispatch::MainRunLoop;

class FakeUpgrade : public QEMHostUpgradeService {
 public:
  platform::ui::ViewController::Ptr hardBrickingVCForTab(int64_t, bool) override { return nullptr; }
  bool shouldForceUpdateAppFromExperiment() const override { return forceUpdate; }
  bool shouldForceUpgradeCallsFromExperiment() const override { return false; }
  void subscribeToForceUpdateValueChanges(std::shared_ptr<PHSChannel>) override {}
  bool forceUpdate = false;
};

// A work whose outcome the test decides: completes at once with a result,
// or never (until cancelled, when |completesOnCancel| is set).
struct ScriptedWork {
  std::optional<int64_t> result;
  bool completesOnCancel = false;
};

class ScriptedProvider : public QEMBackgroundWorkProviderService {
 public:
  std::vector<std::shared_ptr<QEMBackgroundFetchWork>> provideBackgroundFetchWork() override {
    ++asked;
    std::vector<std::shared_ptr<QEMBackgroundFetchWork>> works;
    for (size_t i = 0; i < scripts.size(); ++i) {
      const ScriptedWork script = scripts[i];
      works.push_back(QEMBackgroundFetchWork::initWithInfo(
          2, "work" + std::to_string(i), [script](const std::shared_ptr<QEMBackgroundFetchWorkContext>& context) {
            if (script.result) {
              context->completeWithBackgroundFetchResult(*script.result);
            } else if (script.completesOnCancel) {
              std::weak_ptr<QEMBackgroundFetchWorkContext> weak = context;
              context->setCancellationBlock([weak] {
                if (auto c = weak.lock()) c->completeWithBackgroundFetchResult(QEMBackgroundFetchResultNewData);
              });
            }
          }));
    }
    return works;
  }
  std::vector<ScriptedWork> scripts;
  int asked = 0;
};

class BackgroundWorkTest : public ::testing::Test {
 protected:
  std::shared_ptr<QEMBackgroundWorkServiceImpl> makeService() {
    service_ = std::make_shared<QEMBackgroundWorkServiceImpl>(QEMBackgroundWorkServiceImplDeps{
        [this] { return upgrade_; }, [this] { return providers_; }, scheduler_, execution_,
        platform::dispatch::DispatchQueue::main(), platform::dispatch::DispatchQueue::main()});
    return service_;
  }

  // Works run on the work queue's threads: a test must not end (and the
  // process exit) while one of them still runs.
  void TearDown() override {
    if (service_) {
      EXPECT_TRUE(MainRunLoop::runUntil([&] { return service_->isWorkQueueQuiescent(); }));
    }
  }

  std::shared_ptr<QEMBackgroundTask> configureAndLaunch(const std::shared_ptr<QEMBackgroundWorkServiceImpl>& service) {
    service->configureBackgroundFetch();
    MainRunLoop::runUntilIdle();
    auto task = scheduler_->launchPendingTask(kQEMBackgroundRefreshTaskIdentifier);
    MainRunLoop::runUntilIdle();
    return task;
  }

  // Works run on the operation queue's threads and finish on the main queue.
  bool waitForCompletion(const std::shared_ptr<QEMBackgroundTask>& task) {
    return MainRunLoop::runUntil([&] { return task->completedSuccessfully().has_value(); });
  }

  std::shared_ptr<QEMBackgroundWorkServiceImpl> service_;
  platform::dispatch::ScopedManualClock clock_;
  std::shared_ptr<FakeUpgrade> upgrade_ = std::make_shared<FakeUpgrade>();
  std::shared_ptr<ScriptedProvider> provider_ = std::make_shared<ScriptedProvider>();
  std::vector<std::shared_ptr<QEMBackgroundWorkProviderService>> providers_ = {provider_};
  std::shared_ptr<QEMHeadlessBackgroundTaskScheduler> scheduler_ =
      std::make_shared<QEMHeadlessBackgroundTaskScheduler>(std::set<std::string>{kQEMBackgroundRefreshTaskIdentifier});
  std::shared_ptr<QEMHeadlessBackgroundExecution> execution_ = QEMHeadlessBackgroundExecution::create();
};

TEST_F(BackgroundWorkTest, RegistrationSchedulesAndEachRunSchedulesItsSuccessor) {
  auto service = makeService();
  service->configureBackgroundFetch();
  EXPECT_EQ(scheduler_->pendingRequests(kQEMBackgroundRefreshTaskIdentifier), 0u);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(scheduler_->pendingRequests(kQEMBackgroundRefreshTaskIdentifier), 1u);
  provider_->scripts = {};
  auto task = scheduler_->launchPendingTask(kQEMBackgroundRefreshTaskIdentifier);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(scheduler_->pendingRequests(kQEMBackgroundRefreshTaskIdentifier), 1u);
  // No work: success with no new data, and no window was opened.
  EXPECT_EQ(task->completedSuccessfully(), std::optional<bool>(true));
  EXPECT_EQ(execution_->openWindows(), 0u);
}

TEST_F(BackgroundWorkTest, RefusedRegistrationAndWrongTaskTypeAreFaults) {
  scheduler_ = std::make_shared<QEMHeadlessBackgroundTaskScheduler>(std::set<std::string>{});
  auto service = makeService();
  QEMLogCapture logs;
  service->configureBackgroundFetch();
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(logs.count("'com.zintra.qem.bgtask.refresh' should be included in the BGTaskSchedulerPermittedIdentifiers "
                       "Info.plist",
                       EUKLogLevelFault),
            1u);
  EXPECT_EQ(scheduler_->pendingRequests(kQEMBackgroundRefreshTaskIdentifier), 0u);

  scheduler_ = std::make_shared<QEMHeadlessBackgroundTaskScheduler>(std::set<std::string>{kQEMBackgroundRefreshTaskIdentifier});
  auto second = makeService();
  second->configureBackgroundFetch();
  MainRunLoop::runUntilIdle();
  scheduler_->launchPendingTask(kQEMBackgroundRefreshTaskIdentifier, false);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(logs.count("Background task should be an app refresh task.", EUKLogLevelFault), 1u);
}

TEST_F(BackgroundWorkTest, CombinedResultsDecideTheTaskOutcome) {
  struct Case {
    std::vector<int64_t> results;
    bool success;
  };
  const Case cases[] = {{{3, 3}, false}, {{1, 3}, true}, {{3, 2}, true}, {{0, 3}, true}};
  for (const Case& c : cases) {
    provider_->scripts.clear();
    for (int64_t r : c.results) provider_->scripts.push_back({r});
    scheduler_ = std::make_shared<QEMHeadlessBackgroundTaskScheduler>(
        std::set<std::string>{kQEMBackgroundRefreshTaskIdentifier});
    auto service = makeService();
    auto task = configureAndLaunch(service);
    ASSERT_TRUE(waitForCompletion(task));
    EXPECT_EQ(task->completedSuccessfully(), std::optional<bool>(c.success));
    EXPECT_EQ(service->rootBackgroundFetchWork(), nullptr);
    EXPECT_EQ(execution_->openWindows(), 0u);
  }
  using Works = std::vector<std::shared_ptr<QEMBackgroundFetchWork>>;
  EXPECT_EQ(QEMCombinedBackgroundFetchResult(Works{}), QEMBackgroundFetchResultNoData);
}

TEST_F(BackgroundWorkTest, ForcedUpdateAndASecondFetchEndAtOnceWithNoData) {
  upgrade_->forceUpdate = true;
  auto service = makeService();
  std::vector<int64_t> results;
  service->handleBackgroundFetchWithApplication(nullptr, [&](int64_t r) { results.push_back(r); });
  EXPECT_EQ(results, std::vector<int64_t>{1});
  EXPECT_EQ(provider_->asked, 0);

  upgrade_->forceUpdate = false;
  provider_->scripts = {{std::nullopt, false}};
  service->handleBackgroundFetchWithApplication(nullptr, [&](int64_t r) { results.push_back(r); });
  ASSERT_NE(service->rootBackgroundFetchWork(), nullptr);
  QEMLogCapture logs;
  service->handleBackgroundFetchWithApplication(nullptr, [&](int64_t r) { results.push_back(r); });
  EXPECT_EQ(results, (std::vector<int64_t>{1, 1}));
  EXPECT_EQ(logs.count("Not starting background fetch, already in progress."), 1u);
  EXPECT_NE(service->rootBackgroundFetchWork(), nullptr);
}

TEST_F(BackgroundWorkTest, ExpiryEndsTheFetchWithResultsAtHandAndFreesTheSlot) {
  // One work reports new data, one never ends.
  provider_->scripts = {{2}, {std::nullopt, false}};
  auto service = makeService();
  auto task = configureAndLaunch(service);
  ASSERT_TRUE(task);
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return execution_->openWindows() == 1; }));
  QEMLogCapture logs;
  clock_->advance(29s);
  MainRunLoop::runUntilIdle();
  EXPECT_FALSE(task->completedSuccessfully().has_value());
  clock_->advance(1s);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(logs.count("Background time expired."), 1u);
  EXPECT_EQ(logs.count("Cancelling background fetch work."), 1u);
  EXPECT_EQ(task->completedSuccessfully(), std::optional<bool>(true));
  EXPECT_EQ(service->rootBackgroundFetchWork(), nullptr);
  EXPECT_EQ(execution_->openWindows(), 0u);

  // The next fetch is not refused.
  provider_->scripts = {{1}};
  std::optional<int64_t> next;
  service->handleBackgroundFetchWithApplication(nullptr, [&](int64_t r) { next = r; });
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return next.has_value(); }));
  EXPECT_EQ(next, std::optional<int64_t>(1));
  EXPECT_EQ(logs.count("Not starting background fetch, already in progress."), 0u);
}

TEST_F(BackgroundWorkTest, TaskExpiryCancelsAndACancellationBlockEndsItsWork) {
  provider_->scripts = {{std::nullopt, true}};
  auto service = makeService();
  auto task = configureAndLaunch(service);
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return service->rootBackgroundFetchWork() != nullptr; }));
  QEMLogCapture logs;
  task->expire();
  EXPECT_EQ(logs.count("App refresh task is expiring!"), 1u);
  ASSERT_TRUE(waitForCompletion(task));
  EXPECT_EQ(task->completedSuccessfully(), std::optional<bool>(true));
  EXPECT_EQ(service->rootBackgroundFetchWork(), nullptr);
}

TEST_F(BackgroundWorkTest, RefusedWindowEndsTheFetchAtOnce) {
  execution_->setRefusesWindows(true);
  provider_->scripts = {{2}};
  auto service = makeService();
  QEMLogCapture logs;
  std::optional<int64_t> result;
  service->handleBackgroundFetchWithApplication(nullptr, [&](int64_t r) { result = r; });
  EXPECT_EQ(result, std::optional<int64_t>(1));
  EXPECT_EQ(logs.count("Invalid background task ID. Ending fetch immediately."), 1u);
  EXPECT_EQ(service->rootBackgroundFetchWork(), nullptr);
}

TEST(QEMWorkOperationTest, SecondOutcomeIsLoggedAndIgnored) {
  auto work = QEMWork::initWithInfo(7, "job", nullptr);
  auto operation = QEMWorkOperation::initWithWork(work);
  operation->start();
  EXPECT_EQ(operation->state(), QEMWorkOperation::StateExecuting);
  QEMLogCapture logs;
  operation->failWithError(Error("d", 4));
  operation->completeWithResult(std::any(int64_t{2}));
  EXPECT_EQ(logs.count("job failed with error: "), 1u);
  EXPECT_EQ(logs.count("job already finished, ignoring new result: 2."), 1u);
  EXPECT_TRUE(operation->isFinished());
  ASSERT_TRUE(work->error());
  EXPECT_FALSE(work->result().has_value());
  EXPECT_FALSE(work->hasWorkBlock());
}

TEST(QEMWorkOperationTest, CancellationDoesNotFinishAndRecordsTheCancelledError) {
  int blockRuns = 0;
  int cancellations = 0;
  auto work = QEMWork::initWithInfo(1, "cancelled", [&](const std::shared_ptr<QEMWorkContext>& context) {
    ++blockRuns;
    context->setCancellationBlock([&] { ++cancellations; });
  });
  auto operation = QEMWorkOperation::initWithWork(work);
  operation->cancel();
  operation->start();
  EXPECT_EQ(blockRuns, 1);
  EXPECT_EQ(cancellations, 1);
  EXPECT_FALSE(operation->isFinished());
  ASSERT_TRUE(work->error());
  EXPECT_TRUE(work->error()->is(kQEMWorkErrorDomain, kQEMWorkErrorCancelled));
  EXPECT_EQ(work->error()->localizedDescription(), "The operation was cancelled!");
  EXPECT_TRUE(work->hasWorkBlock());
}

}  // namespace
