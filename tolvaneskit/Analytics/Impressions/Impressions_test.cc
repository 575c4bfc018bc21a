#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "protos/wire/chat/logging/log_request.pb.h"
#include "tolvaneskit/Analytics/Impressions/BOJImpressionBufferImpl.h"
#include "tolvaneskit/Analytics/Impressions/BOJImpressionReporter.h"
#include "tolvaneskit/Analytics/testing/FakeBramwispManager.h"

namespace {

std::vector<int32_t> ImpressionCodes(const BOJImpressionBufferImpl& buffer) {
  std::vector<int32_t> codes;
  for (const BOJImpressionBufferEntry& e : buffer.recentImpressions()) codes.push_back(e.impression);
  return codes;
}

TEST(BOJImpressionBufferTest, KeepsTheMostRecentOldestFirst) {
  struct Case {
    int32_t capacity;
    std::vector<int32_t> stored;
    std::vector<int32_t> expected;
  };
  const std::vector<Case> cases = {
      {3, {}, {}},
      {3, {1, 2}, {1, 2}},
      {3, {1, 2, 3}, {1, 2, 3}},
      {3, {1, 2, 3, 4, 5}, {3, 4, 5}},
      {3, {1, 2, 3, 4, 5, 6, 7}, {5, 6, 7}},
      {1, {7, 8}, {8}},
      {0, {7, 8}, {8}},  // a capacity below 1 keeps one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "capacity " << c.capacity << ", " << c.stored.size() << " stored");
    BOJImpressionBufferImpl buffer(c.capacity);
    for (int32_t code : c.stored) buffer.storeImpression(code);
    EXPECT_EQ(ImpressionCodes(buffer), c.expected);
  }
}

TEST(BOJImpressionBufferTest, EntriesCarryTheWallTimeOfTheirStore) {
  platform::dispatch::ScopedManualClock clock;
  BOJImpressionBufferImpl buffer(2);
  const auto start = clock->wallNow();
  for (int32_t code : {1, 2, 3}) {
    clock->advance(std::chrono::seconds(1));
    buffer.storeImpression(code);
  }
  std::vector<BOJImpressionBufferEntry> entries = buffer.recentImpressions();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].date - start, std::chrono::seconds(2));
  EXPECT_EQ(entries[1].date - start, std::chrono::seconds(3));
}

class BOJImpressionReporterTest : public ::testing::Test {
 public:
  std::vector<chat::logging::TolvaneLogRequest> logged() {
    queue->sync([] {});
    return manager->logged();
  }

  platform::dispatch::QueuePtr queue = platform::dispatch::DispatchQueue::createSerial("test.statistics");
  std::shared_ptr<FakeBramwispManager> manager = std::make_shared<FakeBramwispManager>();
  std::shared_ptr<BOJImpressionBufferImpl> buffer = std::make_shared<BOJImpressionBufferImpl>(300);
  std::shared_ptr<BOJImpressionReporter> reporter =
      std::make_shared<BOJImpressionReporter>(manager, buffer, queue);
};

TEST_F(BOJImpressionReporterTest, OneRequestPerImpressionWithSessionAndData) {
  auto data = std::make_shared<chat::logging::ImpressionEntry_ImpressionData>();
  data->set_num_value(7);
  reporter->reportImpression(11);
  reporter->reportImpression(12, "session-b");
  reporter->reportImpression(13, data);
  reporter->reportImpression(14, "", data);

  struct Expected {
    int32_t type;
    const char* sessionID;
    bool hasData;
  };
  const std::vector<Expected> expected = {
      {11, "manager-session", false},
      {12, "session-b", false},
      {13, "manager-session", true},
      {14, "manager-session", true},
  };
  std::vector<chat::logging::TolvaneLogRequest> sent = logged();
  ASSERT_EQ(sent.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].type);
    const chat::logging::TolvaneLogEntry& entry = sent[i].tolvane_log_entry();
    EXPECT_EQ(entry.impression_entry().type(), expected[i].type);
    EXPECT_EQ(entry.tolvane_identifier().session_id(), expected[i].sessionID);
    EXPECT_EQ(entry.impression_entry().has_additional_data(), expected[i].hasData);
    if (expected[i].hasData) {
      EXPECT_EQ(entry.impression_entry().additional_data().num_value(), 7);
    }
    EXPECT_FALSE(entry.impression_entry().has_extra_data());
  }
  EXPECT_EQ(ImpressionCodes(*buffer), (std::vector<int32_t>{11, 12, 13, 14}));
}

TEST_F(BOJImpressionReporterTest, MetricEventsAndTimingEntriesBypassTheBuffer) {
  reporter->reportUsageMetricEvent(-2, 1, 42);
  auto timing = std::make_shared<chat::logging::TolvaneTimingLogEntry>();
  timing->add_marks()->set_timestamp_ms(5);
  reporter->reportTimingLogEntry(timing, "media-session");
  reporter->reportTimingLogEntry(timing, "");

  std::vector<chat::logging::TolvaneLogRequest> sent = logged();
  ASSERT_EQ(sent.size(), 3u);
  const chat::logging::ImpressionEntry& metric = sent[0].tolvane_log_entry().impression_entry();
  EXPECT_EQ(metric.type(), 3015);
  EXPECT_EQ(metric.uma_event_data().id(), static_cast<uint64_t>(int64_t{-2}));
  EXPECT_EQ(metric.uma_event_data().type(), chat::logging::UsageMetricEventData::LINEAR);
  EXPECT_EQ(metric.uma_event_data().value(), 42);
  EXPECT_EQ(sent[1].tolvane_log_entry().client_timing().marks(0).timestamp_ms(), 5);
  EXPECT_EQ(sent[1].tolvane_log_entry().tolvane_identifier().session_id(), "media-session");
  EXPECT_EQ(sent[2].tolvane_log_entry().tolvane_identifier().session_id(), "manager-session");
  EXPECT_FALSE(sent[1].tolvane_log_entry().has_impression_entry());
  EXPECT_TRUE(buffer->recentImpressions().empty());
}

TEST_F(BOJImpressionReporterTest, ImpressionsFromTwoThreadsKeepBufferOrderEqualToSendOrder) {
  constexpr int kPerThread = 200;
  buffer = std::make_shared<BOJImpressionBufferImpl>(2 * kPerThread);
  reporter = std::make_shared<BOJImpressionReporter>(manager, buffer, queue);
  std::thread a([&] {
    for (int i = 0; i < kPerThread; ++i) reporter->reportImpression(1000 + i);
  });
  std::thread b([&] {
    for (int i = 0; i < kPerThread; ++i) reporter->reportImpression(2000 + i);
  });
  a.join();
  b.join();
  std::vector<int32_t> sentOrder;
  for (const auto& request : logged()) sentOrder.push_back(request.tolvane_log_entry().impression_entry().type());
  ASSERT_EQ(sentOrder.size(), 2u * kPerThread);
  EXPECT_EQ(ImpressionCodes(*buffer), sentOrder);
  // Each thread's own order survives.
  int32_t lastA = 0, lastB = 0;
  for (int32_t code : sentOrder) {
    int32_t& last = code < 2000 ? lastA : lastB;
    EXPECT_GT(code, last);
    last = code;
  }
}

}  // namespace
