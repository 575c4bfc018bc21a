#include "qem/Services/CrashReport/QEMBreakpadHelper.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/PubSub/PHSBlockChannel.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchSync.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/network/testing/LoopbackHttpServer.h"
#include "platform/storage/ScopedTemporaryHome.h"
#include "qem/Libraries/Logging/QEMLogCapture.h"
#include "qem/Services/CrashReport/CrashTestSupport.h"
#include "qem/Services/CrashReport/QEMCrashAnnotations.h"
#include "qem/Services/CrashReport/QEMCrashReportUploader.h"
#include "qem/Services/CrashReport/ZintraBreakpadController.h"

namespace {

namespace fs = std::filesystem;
using platform::dispatch::MainRunLoop;
using namespace std::chrono_literals;

void touch(const fs::path& file) { std::ofstream(file) << "x"; }

class QEMBreakpadHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = home_.path() / "Breakpad";
    fs::create_directories(folder_);
    defaults_ = platform::storage::UserDefaults::atPath(home_.path() / "defaults.json");
  }

  std::shared_ptr<QEMBreakpadHelper> makeHelper(std::shared_ptr<ZintraBreakpadController> controller = nullptr) {
    QEMBreakpadHelper::Dependencies deps;
    deps.controller = [controller] { return controller; };
    deps.userDefaults = defaults_;
    deps.applicationState = [this] { return applicationState_; };
    deps.breakpadFolder = folder_;
    deps.bundleIdentifier = "com.zintra.orvanda";
    deps.mainQueue = platform::dispatch::DispatchQueue::main();
    deps.backgroundQueue = platform::dispatch::DispatchQueue::createSerial("test.background");
    auto helper = QEMBreakpadHelper::create(std::move(deps));
    channel_ = PHSBlockChannel::create(
        [this](const PHSMessage& message) {
          if (auto* event = std::any_cast<QEMBreakpadStatusEvent>(&message)) statuses_.push_back(event->status());
        },
        nullptr);
    helper->subscribeToBreakpadStatusWithChannel(channel_);
    return helper;
  }

  void pending(const std::string& id) {
    touch(folder_ / ("Config-" + id));
    touch(folder_ / (id + ".dmp"));
  }

  void advance(platform::dispatch::Duration by) {
    clock_->advance(by);
    MainRunLoop::runUntilIdle();
  }

  platform::storage::ScopedTemporaryHome home_;
  platform::dispatch::ScopedManualClock clock_;
  fs::path folder_;
  platform::storage::UserDefaults::Ptr defaults_;
  int64_t applicationState_ = 1;
  std::shared_ptr<PHSBlockChannel> channel_;
  std::vector<int64_t> statuses_;
};

TEST_F(QEMBreakpadHelperTest, NoPendingReportsCompletesOnTheNextTurn) {
  auto helper = makeHelper();
  helper->startUploading();
  EXPECT_TRUE(helper->isStartUploadComplete());
  EXPECT_TRUE(statuses_.empty());
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(statuses_, std::vector<int64_t>{QEMBreakpadStatusEvent::kStatusStartUpComplete});
  EXPECT_TRUE(helper->appStarted());
  EXPECT_EQ(defaults_->integerForKey(kQEMBreakpadCrashReportCountKey), std::optional<int64_t>(0));
  EXPECT_EQ(clock_->pendingTimers(), 0u);
}

TEST_F(QEMBreakpadHelperTest, NewCrashesSinceAFirstLaunchCompleteAtOnceAndPollingGoesOnUntilRenamed) {
  pending("a");
  pending("b");
  auto helper = makeHelper();
  EXPECT_EQ(helper->previousLaunchCrashReportCount(), 0);
  helper->startUploading();
  EXPECT_EQ(defaults_->integerForKey(kQEMBreakpadCrashReportCountKey), std::optional<int64_t>(2));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(statuses_.size(), 1u);
  advance(2s);
  advance(2s);
  EXPECT_EQ(statuses_.size(), 1u);
  // The uploads finish: configs go, the dumps take the server's names.
  fs::remove(folder_ / "Config-a");
  fs::remove(folder_ / "Config-b");
  fs::rename(folder_ / "a.dmp", folder_ / "server1.dmp");
  advance(2s);
  EXPECT_EQ(statuses_.size(), 2u);
  advance(10s);
  EXPECT_EQ(clock_->pendingTimers(), 0u);
}

TEST_F(QEMBreakpadHelperTest, MoreCrashesThanBeforeWaitForTheBackgroundStartUpLimit) {
  defaults_->setInteger(kQEMBreakpadCrashReportCountKey, 1);
  pending("a");
  pending("b");
  applicationState_ = 3;
  auto helper = makeHelper();
  helper->startUploading();
  EXPECT_FALSE(helper->isStartUploadComplete());
  for (int i = 0; i < 29; ++i) advance(500ms);
  EXPECT_TRUE(statuses_.empty());
  advance(500ms);
  advance(500ms);
  EXPECT_EQ(statuses_.size(), 1u);
  EXPECT_TRUE(helper->isStartUploadComplete());
}

TEST_F(QEMBreakpadHelperTest, GoneReportsWithoutRenamedDumpTimeOut) {
  defaults_->setInteger(kQEMBreakpadCrashReportCountKey, 1);
  pending("a");
  pending("b");
  auto helper = makeHelper();
  helper->startUploading();
  fs::remove(folder_ / "Config-a");
  fs::remove(folder_ / "Config-b");
  QEMLogCapture logs;
  for (int i = 0; i < 60 && clock_->pendingTimers() > 0; ++i) advance(2s);
  EXPECT_EQ(logs.count("Timeout waiting for dump files to be renamed.", EUKLogLevelError), 1u);
  EXPECT_EQ(clock_->pendingTimers(), 0u);
  // The 30 s start-up limit announced completion on the way.
  EXPECT_EQ(statuses_.size(), 1u);
}

TEST_F(QEMBreakpadHelperTest, UploadCallbackKeepsTheReportIDAndCleanupKeepsPendingDumps) {
  QEMLogCapture logs;
  QEMBreakpadUploadCallback(defaults_, std::string("r-1"), Error("d", 2));
  EXPECT_EQ(defaults_->stringForKey(kQEMMostRecentUploadedCrashIDKey), std::optional<std::string>("r-1"));
  EXPECT_EQ(logs.count("Uploaded crash report callback with ID: r-1"), 1u);
  EXPECT_EQ(logs.count("Uploaded crash report callback with error: "), 1u);

  pending("waiting");
  touch(folder_ / "sent.dmp");
  auto helper = makeHelper();
  platform::dispatch::DispatchSemaphore done;
  helper->cleanupSubmittedReports([&] { done.signal(); });
  ASSERT_TRUE(done.wait(10s));
  EXPECT_TRUE(fs::exists(folder_ / "waiting.dmp"));
  EXPECT_FALSE(fs::exists(folder_ / "sent.dmp"));
}

TEST(QEMBreakpadHelperStaticTest, UUIDStringIsLowerCaseHexWithoutDashes) {
  const std::string id = QEMBreakpadHelper::uuidString();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find('-'), std::string::npos);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(id[12], '4');
  EXPECT_NE(id, QEMBreakpadHelper::uuidString());
}

TEST(QEMBreakpadHelperStaticTest, SharedHelperClearsTheStoredReportID) {
  platform::storage::ScopedTemporaryHome home;
  auto defaults = platform::storage::UserDefaults::standard();
  defaults->setString(kQEMMostRecentUploadedCrashIDKey, "old");
  auto& helper = QEMBreakpadHelper::sharedHelper();
  EXPECT_EQ(helper.mostRecentUploadedCrashID(), std::nullopt);
  EXPECT_EQ(&helper, &QEMBreakpadHelper::sharedHelper());
}

// A crash in a child process, then the next start uploads its report with
// the parameters of the crash and of the new process.
TEST(QEMBreakpadRoundTripTest, CrashInChildIsUploadedByTheNextStart) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SharedCrashDirectory directory;
  EXPECT_EXIT(
      {
        ZintraBreakpadControllerSettings settings;
        settings.folder = directory.path();
        auto controller = ZintraBreakpadController::create(settings);
        controller->start(true);
        controller->addUploadParameter("4", "QemSelectedTab");
        crashNow(CrashKind::Abort);
      },
      ::testing::KilledBySignal(SIGABRT), "");
  ASSERT_EQ(directory.filesEndingWith(directory.path(), ".dmp").size(), 1u);

  platform::storage::ScopedTemporaryHome home;
  platform::network::LoopbackHttpServer server;
  server.setResponse(200, "server-report-1\n");
  ZintraBreakpadControllerSettings settings;
  settings.folder = directory.path();
  settings.uploadURL = server.url("/upload");
  auto controller = ZintraBreakpadController::create(settings);
  QEMBreakpadHelper::Dependencies deps;
  deps.controller = [controller] { return controller; };
  deps.userDefaults = platform::storage::UserDefaults::atPath(home.path() / "defaults.json");
  deps.breakpadFolder = directory.path();
  deps.bundleIdentifier = "com.zintra.orvanda";
  auto helper = QEMBreakpadHelper::create(deps);
  helper->setUploadParameter("1", "QemSelectedTab");
  helper->startUploading();
  // The pass that enabling started is queued first.
  controller->queue()->sync([] {});

  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string& body = requests[0].body;
  EXPECT_NE(body.find("name=\"appId\"\r\n\r\ncom.zintra.orvanda"), std::string::npos);
  EXPECT_NE(body.find("name=\"QemExperiment\"\r\n\r\nmissing"), std::string::npos);
  // The crash's value wins over the uploading process's.
  EXPECT_NE(body.find("name=\"QemSelectedTab\"\r\n\r\n4"), std::string::npos);
  EXPECT_NE(body.find("name=\"upload_file_minidump\""), std::string::npos);
  EXPECT_NE(body.find("signal: 6 SIGABRT"), std::string::npos);
  EXPECT_EQ(helper->mostRecentUploadedCrashID(), std::optional<std::string>("server-report-1"));
  EXPECT_EQ(helper->crashReportsCount(), 0);
  EXPECT_EQ(helper->fetchDumpIDs(), std::vector<std::string>{"server-report-1"});
  QEMCrashAnnotations::clearAll();
}

TEST(QEMBreakpadControllerTest, FailedUploadKeepsTheReportAndReportsTheError) {
  platform::storage::ScopedTemporaryHome home;
  const fs::path folder = home.path() / "Breakpad";
  fs::create_directories(folder);
  std::ofstream(folder / "Config-x") << "report: x.dmp\n";
  std::ofstream(folder / "x.dmp") << "QEMCrashReport 1\nid: x\nsignal: 11 SIGSEGV\n";
  std::ofstream(folder / "Config-bad") << "report: ../escape.dmp\n";
  platform::network::LoopbackHttpServer server;
  server.setResponse(503, "busy");
  ZintraBreakpadControllerSettings settings;
  settings.folder = folder;
  settings.uploadURL = server.url("/upload");
  auto controller = ZintraBreakpadController::create(settings);
  std::vector<std::optional<Error>> errors;
  controller->setUploadCallback([&](const std::optional<std::string>&, const std::optional<Error>& error) {
    errors.push_back(error);
  });
  platform::dispatch::ScopedManualClock clock;
  controller->setUploadingEnabled(true);
  controller->queue()->sync([] {});
  // The config naming a path outside the folder is dropped; the real one stays.
  EXPECT_FALSE(fs::exists(folder / "Config-bad"));
  EXPECT_TRUE(fs::exists(folder / "Config-x"));
  ASSERT_EQ(errors.size(), 1u);
  ASSERT_TRUE(errors[0]);
  EXPECT_TRUE(errors[0]->is(kQEMCrashUploadErrorDomain, QEMCrashUploadErrorHTTPStatus));
  // The next pass comes a report interval later.
  server.setResponse(200, "ok-1");
  clock->advance(std::chrono::seconds(3600));
  controller->queue()->sync([] {});
  EXPECT_FALSE(fs::exists(folder / "Config-x"));
  EXPECT_TRUE(fs::exists(folder / "ok-1.dmp"));
}

}  // namespace
