#include "metrics/Vandle/Collectible/Crash/VDLBreakpadControllerProxy.h"

#include <gtest/gtest.h>

#include <atomic>

#include "metrics/Vandle/Collectible/Crash/VDLCrashCountTestSupport.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/storage/ScopedTemporaryHome.h"
#include "platform/storage/UserDefaults.h"

namespace {

using namespace std::chrono_literals;
using platform::dispatch::DispatchQueue;
using platform::dispatch::MainRunLoop;
using platform::storage::PropertyValue;
using platform::storage::UserDefaults;
using vdl_crash_test::Date;
using vdl_crash_test::FakeBreakpad;
using vdl_crash_test::writeFileDated;

struct Record {
  int64_t count;
  double date;
};

class BreakpadProxyTest : public ::testing::Test {
 public:
  void SetUp() override {
    dumps = home.path() / "Breakpad";
    std::filesystem::create_directories(dumps);
    breakpad = std::make_shared<FakeBreakpad>(dumps);
    proxy = VDLBreakpadControllerProxy::initWithController(breakpad);
  }

  static double seconds(Date date) {
    return std::chrono::duration<double>(date.time_since_epoch()).count();
  }
  Date now() { return std::chrono::time_point_cast<std::chrono::microseconds>(clock->wallNow()); }

  static UserDefaults::Ptr suite() { return UserDefaults::suite(VDLBreakpadControllerProxy::kSuiteName); }
  static void persist(int64_t count, Date date) {
    suite()->setDictionary("CrashData", {{"CrashCount", PropertyValue(static_cast<long long>(count))},
                                         {"CrashCountDate", PropertyValue(seconds(date))}});
  }
  static std::optional<Record> record() {
    auto data = suite()->dictionaryForKey("CrashData");
    if (!data) return std::nullopt;
    return Record{*data->at("CrashCount").asInteger(), *data->at("CrashCountDate").asReal()};
  }

  // Adds a report block that answers |consume| and records its counts.
  std::shared_ptr<std::vector<uint64_t>> addReportBlock(bool consume) {
    auto seen = std::make_shared<std::vector<uint64_t>>();
    proxy->reportCrashCountCompleteOnQueue(DispatchQueue::main(), [seen, consume](uint64_t count) {
      seen->push_back(count);
      return consume;
    });
    return seen;
  }

  platform::storage::ScopedTemporaryHome home;
  platform::dispatch::ScopedManualClock clock;
  std::filesystem::path dumps;
  std::shared_ptr<FakeBreakpad> breakpad;
  std::shared_ptr<VDLBreakpadControllerProxy> proxy;
};

TEST_F(BreakpadProxyTest, CountsReportsNewerThanThePersistedDateOnTopOfThePersistedCount) {
  const Date persisted = now() - 10h;
  persist(2, persisted);
  writeFileDated(dumps, "Config-old", persisted - 1h);
  writeFileDated(dumps, "Config-new1", persisted + 1h);
  writeFileDated(dumps, "Config-new2", persisted + 2h);
  writeFileDated(dumps, "report.dmp", persisted + 3h);

  proxy->start(true);

  EXPECT_TRUE(proxy->isCrashCountValid());
  EXPECT_EQ(proxy->crashCount(), 4u);
  EXPECT_EQ(proxy->crashCountDate(), persisted + 2h);
  EXPECT_FALSE(proxy->wasImmediateCount());
  ASSERT_TRUE(record());
  EXPECT_EQ(record()->count, 4);
  EXPECT_DOUBLE_EQ(record()->date, seconds(persisted + 2h));
}

TEST_F(BreakpadProxyTest, OnlyNamesBeginningWithConfigDashCount) {
  const Date date = now() - 1h;
  for (const char* name : {"Config-a", "config-b", "Configure", "xConfig-c", "Config"}) writeFileDated(dumps, name, date);
  proxy->start(true);
  EXPECT_EQ(proxy->crashCount(), 1u);
}

TEST_F(BreakpadProxyTest, LowPriorityCountWalksEveryBatch) {
  const Date date = now() - 1h;
  for (int i = 0; i < 50; ++i) writeFileDated(dumps, "Config-" + std::to_string(i), date + std::chrono::seconds(i));
  for (int i = 0; i < 20; ++i) writeFileDated(dumps, std::to_string(i) + ".dmp", date);
  proxy->start(true);
  EXPECT_EQ(proxy->crashCount(), 50u);
  EXPECT_EQ(proxy->crashCountDate(), date + 49s);
}

TEST_F(BreakpadProxyTest, NothingPendingCountsZeroAsOfNowAndPersistsIt) {
  proxy->start(true);
  EXPECT_TRUE(proxy->isCrashCountValid());
  EXPECT_EQ(proxy->crashCount(), 0u);
  EXPECT_EQ(proxy->crashCountDate(), now());
  ASSERT_TRUE(record());
  EXPECT_EQ(record()->count, 0);
  EXPECT_DOUBLE_EQ(record()->date, seconds(now()));
}

TEST_F(BreakpadProxyTest, ClockThatWentBackRestartsTheCountFromNow) {
  persist(7, now() + 24h);
  writeFileDated(dumps, "Config-a", now() - 1h);
  proxy->start(true);
  EXPECT_TRUE(proxy->isCrashCountValid());
  EXPECT_EQ(proxy->crashCount(), 0u);
  EXPECT_EQ(proxy->crashCountDate(), now());
  EXPECT_EQ(record()->count, 0);
}

TEST_F(BreakpadProxyTest, EnablingUploadsCountsBeforeReportsAreDeleted) {
  const Date date = now() - 1h;
  writeFileDated(dumps, "Config-a", date);
  writeFileDated(dumps, "Config-b", date + 1s);
  proxy->start(true);
  proxy->setUploadingEnabled(true);
  EXPECT_TRUE(std::filesystem::is_empty(dumps));
  EXPECT_EQ(proxy->crashCount(), 2u);
  EXPECT_EQ(record()->count, 2);
}

TEST_F(BreakpadProxyTest, AcceptedReportZeroesTheCountOnceAndKeepsTheDate) {
  const Date date = now() - 1h;
  writeFileDated(dumps, "Config-a", date);
  writeFileDated(dumps, "Config-b", date);
  proxy->start(true);
  auto first = addReportBlock(true);
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return proxy->crashCountReported(); }));
  EXPECT_EQ(*first, std::vector<uint64_t>{2});
  EXPECT_EQ(record()->count, 0);
  EXPECT_DOUBLE_EQ(record()->date, seconds(date));

  auto second = addReportBlock(true);
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return !second->empty(); }));
  EXPECT_EQ(*second, std::vector<uint64_t>{0});
  EXPECT_EQ(record()->count, 0);
  EXPECT_DOUBLE_EQ(record()->date, seconds(date));
}

TEST_F(BreakpadProxyTest, DeclinedReportLeavesCountAndRecord) {
  writeFileDated(dumps, "Config-a", now() - 1h);
  auto seen = addReportBlock(false);  // waits for the count
  proxy->start(true);
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return !seen->empty(); }));
  EXPECT_EQ(*seen, std::vector<uint64_t>{1});
  EXPECT_FALSE(proxy->crashCountReported());
  EXPECT_EQ(proxy->crashCount(), 1u);
  EXPECT_EQ(record()->count, 1);
}

TEST_F(BreakpadProxyTest, CountIsUnavailableWhenBreakpadCannotBeCountedOrWasStartedBehindTheProxy) {
  struct Case {
    const char* name;
    std::function<void(BreakpadProxyTest&)> act;
  };
  const Case cases[] = {
      {"real controller started first",
       [](BreakpadProxyTest& t) {
         t.breakpad->start(true);
         t.proxy->start(true);
       }},
      {"uploads enabled before start", [](BreakpadProxyTest& t) { t.proxy->setUploadingEnabled(true); }},
      {"no dump directory",
       [](BreakpadProxyTest& t) {
         t.breakpad = std::make_shared<FakeBreakpad>("");
         t.proxy = VDLBreakpadControllerProxy::initWithController(t.breakpad);
         t.proxy->start(true);
       }},
      {"breakpad failed to start",
       [](BreakpadProxyTest& t) {
         t.breakpad->startSucceeds = false;
         t.proxy->start(true);
       }},
  };
  for (const auto& c : cases) {
    SetUp();
    VDLBreakpadControllerProxy::resetCrashCountPersistence();
    writeFileDated(dumps, "Config-a", now() - 1h);
    auto seen = addReportBlock(true);
    c.act(*this);
    EXPECT_FALSE(proxy->isCrashCountValid()) << c.name;
    EXPECT_EQ(proxy->crashCount(), 0u) << c.name;
    auto late = addReportBlock(true);
    MainRunLoop::runUntilIdle();
    EXPECT_TRUE(seen->empty()) << c.name;
    EXPECT_TRUE(late->empty()) << c.name;
    EXPECT_FALSE(record()) << c.name;
  }
}

TEST_F(BreakpadProxyTest, ForwardsUploadParameters) {
  proxy->addUploadParameter("ids", "key");
  EXPECT_EQ(breakpad->uploadParameters().at("key"), "ids");
  proxy->removeUploadParameter("key");
  EXPECT_TRUE(proxy->uploadParameters().empty());
}

TEST(BreakpadProxyPendingBlockTest, RequiresQueueAndBlock) {
  EXPECT_FALSE(VDLBreakpadControllerProxyPendingReportBlock::initWithQueue(nullptr, [](uint64_t) { return true; }));
  EXPECT_FALSE(VDLBreakpadControllerProxyPendingReportBlock::initWithQueue(DispatchQueue::main(), nullptr));
  EXPECT_TRUE(VDLBreakpadControllerProxyPendingReportBlock::initWithQueue(DispatchQueue::main(),
                                                                          [](uint64_t) { return true; }));
}

}  // namespace
