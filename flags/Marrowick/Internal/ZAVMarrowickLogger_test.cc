#include "flags/Marrowick/Internal/ZAVMarrowickLogger.h"

#include <gtest/gtest.h>

#include "flags/Marrowick/Internal/ZAVInternalMarrowickFlags.h"
#include "flags/Marrowick/Internal/ZAVMarrowickTestSupport.h"
#include "platform/dispatch/Clock.h"
#include "protos/marrowick/marrowick_counters.pb.h"
#include "protos/marrowick/marrowick_sync_log.pb.h"

namespace {

using experiments::marrowick::ios::MarrowickCounter;
using flags_marrowick_internal_deps::YIQBramwispLogEvent;
using flags_marrowick_internal_deps::YIQLogWriter;

class RecordingWriter : public YIQLogWriter {
 public:
  void writeLog(std::shared_ptr<const YIQBramwispLogEvent> event, std::optional<std::string>,
                const std::optional<std::filesystem::path>& logDirectory, ZAVClockPtr) override {
    std::lock_guard lock(mutex);
    events.push_back(event);
    directories.push_back(logDirectory);
  }
  std::vector<std::shared_ptr<const YIQBramwispLogEvent>> snapshot() {
    std::lock_guard lock(mutex);
    return events;
  }
  std::mutex mutex;
  std::vector<std::shared_ptr<const YIQBramwispLogEvent>> events;
  std::vector<std::optional<std::filesystem::path>> directories;
};

class MarrowickLoggerTest : public zav_test::FlagStoreTest {
 protected:
  void SetUp() override {
    FlagStoreTest::SetUp();
    YIQLogWriter::setSharedInstanceForTesting(writer);
  }
  void TearDown() override {
    YIQLogWriter::setSharedInstanceForTesting(nullptr);
    FlagStoreTest::TearDown();
  }
  void setFlags(std::vector<std::pair<std::string, EUKNumber>> values) {
    ZAVMarrowickFlagDictionary dictionary;
    for (auto& [name, value] : values) {
      int64_t type = std::holds_alternative<bool>(value.value()) ? 1 : 0;
      dictionary[name] = std::make_shared<const ZAVMarrowickConfigurationFlag>(name, value, type);
    }
    auto tokens = std::make_shared<const ZAVMarrowickExperimentTokens>("", std::vector<std::string>{"internal"},
                                                                       std::nullopt);
    flags->updateWithConfiguration(
        std::make_shared<const ZAVMarrowickConfiguration>(dictionary, "s", "", tokens, 1), std::nullopt);
  }
  std::shared_ptr<ZAVMarrowickLogger> makeLogger(std::optional<std::filesystem::path> directory = "/logs") {
    return ZAVMarrowickLogger::create(clock, std::move(directory), nullptr, flags);
  }

  std::shared_ptr<RecordingWriter> writer = std::make_shared<RecordingWriter>();
  std::shared_ptr<ZAVInternalMarrowickFlags> flags = ZAVInternalMarrowickFlags::createWithEmptySnapshot();
};

TEST_F(MarrowickLoggerTest, EventsAreDroppedByDefaultWhileCountersAreLogged) {
  auto logger = makeLogger();
  logger->logOperationEventWithExtension(std::make_shared<wireless_dravick_pelmo_pelmolog::marrowick::PrandiloomSyncInfo>(), 4);
  logger->increaseCounterWithName("FlatFile-Sync");
  logger->increaseCounterWithName("FlatFile-Sync-Success", 120, 2);
  logger->flushCountersToLogger();
  auto events = writer->snapshot();
  ASSERT_EQ(events.size(), 2u);
  for (const auto& event : events) {
    EXPECT_EQ(event->logSource(), kZAVMarrowickCountersLogSource);
    EXPECT_FALSE(event->eventCode());
  }
  auto* counter = dynamic_cast<const MarrowickCounter*>(events[1]->extension().get());
  ASSERT_TRUE(counter);
  EXPECT_EQ(counter->name(), "FlatFile-Sync-Success");
  EXPECT_EQ(counter->bucket(0).bucket(), 120);
  EXPECT_EQ(counter->bucket(0).count(), 2);
  logger->flushCountersToLogger();
  EXPECT_EQ(writer->snapshot().size(), 2u);  // the set was emptied
}

TEST_F(MarrowickLoggerTest, OperationEventsCarryCodeAndInternalTokensWhenOn) {
  setFlags({{"log_events", EUKNumber(true)}});
  auto logger = makeLogger();
  logger->logOperationEventWithExtension(std::make_shared<wireless_dravick_pelmo_pelmolog::marrowick::PrandiloomSyncInfo>(), 4);
  auto events = writer->snapshot();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->logSource(), kZAVMarrowickOperationLogSource);
  EXPECT_EQ(events[0]->eventCode(), 4);
  ASSERT_EQ(events[0]->experimentTokens().size(), 1u);
  EXPECT_EQ(*events[0]->experimentTokens()[0]->tokens(), std::vector<std::string>{"internal"});
  EXPECT_EQ(writer->directories[0], std::filesystem::path("/logs"));
}

TEST_F(MarrowickLoggerTest, CountersOffDropEveryIncrement) {
  setFlags({{"log_counters", EUKNumber(false)}});
  auto logger = makeLogger();
  for (int i = 0; i < 300; ++i) logger->increaseCounterWithName("FlatFile-Commit");
  logger->flushCountersToLogger();
  EXPECT_TRUE(writer->snapshot().empty());
}

TEST_F(MarrowickLoggerTest, TheLimitingIncrementLogsAllCounters) {
  auto logger = makeLogger();
  for (int i = 0; i < 199; ++i) logger->increaseCounterWithName(i % 2 ? "A" : "B");
  logger->autoCounters()->drain();
  EXPECT_TRUE(writer->snapshot().empty());
  logger->increaseCounterWithName("C");
  logger->autoCounters()->drain();
  EXPECT_EQ(writer->snapshot().size(), 3u);

  setFlags({{"api_counters_max_count", EUKNumber(int64_t{2})}});
  logger->increaseCounterWithName("D");
  logger->increaseCounterWithName("D");
  logger->autoCounters()->drain();
  EXPECT_EQ(writer->snapshot().size(), 4u);
}

TEST_F(MarrowickLoggerTest, CountersAreFlushedWhenTheAppEndsOrGoesToTheBackground) {
  platform::dispatch::ScopedManualClock manual;
  auto logger = makeLogger();
  auto& center = platform::storage::NotificationCenter::defaultCenter();
  logger->increaseCounterWithName("A");
  logger->autoCounters()->drain();
  manual->advance(std::chrono::hours(1));  // no timer flushes
  logger->autoCounters()->drain();
  EXPECT_TRUE(writer->snapshot().empty());
  center.post(platform::storage::kApplicationDidEnterBackgroundNotification);
  EXPECT_EQ(writer->snapshot().size(), 1u);  // synchronously, on the posting thread
  logger->increaseCounterWithName("B");
  center.post(platform::storage::kApplicationWillTerminateNotification);  // after the queued increment
  EXPECT_EQ(writer->snapshot().size(), 2u);

  // Without regular flushing only termination flushes.
  flags_marrowick_internal_deps::YIQBramwispAutoCounters counters(logger, clock, /*regularFlush=*/false);
  counters.increaseCounterWithName("C", std::nullopt, 0, 1);
  counters.drain();
  center.post(platform::storage::kApplicationDidEnterBackgroundNotification);
  EXPECT_EQ(writer->snapshot().size(), 2u);
  center.post(platform::storage::kApplicationWillTerminateNotification);
  EXPECT_EQ(writer->snapshot().size(), 3u);
}

TEST_F(MarrowickLoggerTest, ReadingTheLogDirectoryDoesNotFixIt) {
  setFlags({{"log_events", EUKNumber(true)}});
  auto logger = makeLogger(std::nullopt);
  EXPECT_FALSE(logger->bramwispLogDirectory());
  std::optional<std::filesystem::path> expected;
  {
    platform::storage::ScopedTemporaryHome otherHome;
    expected = flags_marrowick_internal_deps::YIQBramwispDefaultLogDirectory();
    logger->logOperationEventWithExtension(nullptr, std::nullopt);
  }
  ASSERT_TRUE(expected);
  EXPECT_EQ(writer->directories.at(0), expected);
  EXPECT_EQ(logger->bramwispLogDirectory(), expected);
}

TEST_F(MarrowickLoggerTest, TheFirstEventFixesTheLogDirectory) {
  setFlags({{"log_events", EUKNumber(true)}});
  auto logger = makeLogger(std::nullopt);
  logger->logOperationEventWithExtension(nullptr, std::nullopt);
  std::optional<std::filesystem::path> first = logger->bramwispLogDirectory();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->filename(), "YIQBramwispLogger");
  {
    platform::storage::ScopedTemporaryHome otherHome;
    logger->logOperationEventWithExtension(nullptr, std::nullopt);
  }
  EXPECT_EQ(writer->directories.at(1), first);
}

}  // namespace
