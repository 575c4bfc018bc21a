#include "communication/stennic/testing/null_platform_helper.h"
#include "communication/stennic/timing/timing_log.h"

#include <api/peer_connection_interface.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <p2p/base/port_allocator.h>
#include <rtc_base/logging.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/util/time/simulated_clock.h"
#include "communication/stennic/api/platform_helper_interface.h"
#include "communication/stennic/timing/empty_analytics_logger.h"
#include "platform/rtc/testing/LogCapture.h"

namespace stennic {
namespace {

using chat::logging::TolvaneTimingLogEntry;

struct TimingTestLogged {
  std::vector<std::pair<TolvaneTimingLogEntry, std::string>> entries;
};

class TimingTestAnalyticsLogger : public AnalyticsLogger {
 public:
  explicit TimingTestAnalyticsLogger(TimingTestLogged* logged) : logged_(logged) {}
  void LogImpression(const std::string&, int32_t) override {}
  void LogImpression(const std::string&, int32_t, const chat::logging::ImpressionEntry_ImpressionData&) override {}
  void LogTimingEntry(const TolvaneTimingLogEntry& entry, const std::string& session_id) override {
    logged_->entries.emplace_back(entry, session_id);
  }
  void BeginSection(const std::string&) override {}
  void EndSection(const std::string&) override {}

 private:
  TimingTestLogged* logged_;
};

class TimingLogTest : public testing::Test {
 protected:
  // One entry whose only mark is |mark|.
  void LogOne(int32_t mark) {
    std::unique_ptr<TimingLog> log = helper_.CreateTimingLog();
    log->AddMark(mark);
    log->Log();
  }
  std::vector<int32_t> LoggedMarks(const std::string& session_id) const {
    std::vector<int32_t> marks;
    for (const auto& [entry, id] : logged_.entries) {
      EXPECT_EQ(id, session_id);
      for (const auto& mark : entry.marks()) marks.push_back(mark.id());
    }
    return marks;
  }

  util::SimulatedClock clock_;
  TimingTestLogged logged_;
  TimingLogHelper helper_{std::make_unique<TimingTestAnalyticsLogger>(&logged_), &clock_};
};

TEST_F(TimingLogTest, EntryHoldsMarksWithClockTimesAndActions) {
  helper_.SetSessionId("s-1");
  const int64_t start_ms = absl::ToUnixMillis(clock_.TimeNow());
  std::unique_ptr<TimingLog> log = helper_.CreateTimingLog();
  log->AddMark(kTimingMarkClientRequestFirstAttemptSent);
  log->AddAction(kTimingActionLoksetTolvanesBulk);
  clock_.AdvanceTime(absl::Milliseconds(1500));
  log->AddMark(kTimingMarkClientFinalSuccessResponseReceived);
  EXPECT_TRUE(logged_.entries.empty()) << "nothing reaches the logger before Log";
  log->Log();
  EXPECT_EQ(log->entry(), nullptr);

  ASSERT_EQ(logged_.entries.size(), 1u);
  const TolvaneTimingLogEntry& entry = logged_.entries[0].first;
  ASSERT_EQ(entry.marks_size(), 2);
  EXPECT_EQ(entry.marks(0).id(), kTimingMarkClientRequestFirstAttemptSent);
  EXPECT_EQ(entry.marks(0).timestamp_ms(), start_ms);
  EXPECT_EQ(entry.marks(1).id(), kTimingMarkClientFinalSuccessResponseReceived);
  EXPECT_EQ(entry.marks(1).timestamp_ms(), start_ms + 1500);
  EXPECT_THAT(entry.actions(), testing::ElementsAre(kTimingActionLoksetTolvanesBulk));

  // Dropped unlogged: nothing more reaches the logger.
  helper_.CreateTimingLog()->AddMark(kTimingMarkClientRequestFirstAttemptSent);
  EXPECT_EQ(logged_.entries.size(), 1u);
}

TEST_F(TimingLogTest, UnknownCodesAreDroppedNotAsserted) {
  std::unique_ptr<TimingLog> log = helper_.CreateTimingLog();
  log->AddMark(-5);
  log->AddAction(1 << 30);
  EXPECT_EQ(log->entry()->marks_size(), 0);
  EXPECT_EQ(log->entry()->actions_size(), 0);
}

TEST_F(TimingLogTest, HelperBuffersUntilTheSessionIdIsKnown) {
  LogOne(kTimingMarkClientRequestFirstAttemptSent);
  LogOne(kTimingMarkClientFinalSuccessResponseReceived);
  EXPECT_TRUE(logged_.entries.empty());
  EXPECT_EQ(helper_.buffered_entry_count(), 2u);

  helper_.SetSessionId("");
  EXPECT_TRUE(logged_.entries.empty()) << "an empty id keeps them buffered";

  helper_.SetSessionId("s-9");
  EXPECT_THAT(LoggedMarks("s-9"), testing::ElementsAre(kTimingMarkClientRequestFirstAttemptSent,
                                                       kTimingMarkClientFinalSuccessResponseReceived));
  EXPECT_EQ(helper_.buffered_entry_count(), 0u);

  LogOne(kTimingMarkClientRequestFirstAttemptSent);
  EXPECT_EQ(logged_.entries.size(), 3u) << "with an id, at once";
}

TEST_F(TimingLogTest, HelperFollowsTheSessionIdSource) {
  sigslot::signal1<const std::string&> session_id_changed;
  LogOne(kTimingMarkClientRequestFirstAttemptSent);
  helper_.ConnectSessionIdSource(session_id_changed, "");
  EXPECT_TRUE(logged_.entries.empty());
  session_id_changed("s-2");
  EXPECT_EQ(helper_.session_id(), "s-2");
  EXPECT_THAT(LoggedMarks("s-2"), testing::ElementsAre(kTimingMarkClientRequestFirstAttemptSent));

  // Already known at connection: taken at once.
  TimingTestLogged other_logged;
  TimingLogHelper other(std::make_unique<TimingTestAnalyticsLogger>(&other_logged), &clock_);
  other.ConnectSessionIdSource(session_id_changed, "s-3");
  EXPECT_EQ(other.session_id(), "s-3");
}

using TimingLogDeathTest = TimingLogTest;

TEST_F(TimingLogDeathTest, UseAfterLogIsAProgrammingError) {
  const struct {
    const char* message;
    void (*use)(TimingLog&);
  } cases[] = {
      {"Cannot add mark, already logged.", [](TimingLog& log) { log.AddMark(kTimingMarkClientRequestFirstAttemptSent); }},
      {"Cannot add action, already logged.", [](TimingLog& log) { log.AddAction(kTimingActionLoksetTolvanesBulk); }},
      {"Can only log once.", [](TimingLog& log) { log.Log(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::unique_ptr<TimingLog> log = helper_.CreateTimingLog();
    log->Log();
    EXPECT_DEATH(c.use(*log), c.message);
  }
}

TEST(EmptyAnalyticsLoggerTest, WritesWhatItIsGiven) {
  EmptyAnalyticsLogger logger;
  chat::logging::ImpressionEntry_ImpressionData data;
  data.set_num_value(4242);
  TolvaneTimingLogEntry entry;
  entry.add_marks()->set_id(static_cast<wolk::RtcMark::Id>(kTimingMarkClientRequestFirstAttemptSent));

  const struct {
    const char* name;
    void (*log)(EmptyAnalyticsLogger&, const chat::logging::ImpressionEntry_ImpressionData&,
                const TolvaneTimingLogEntry&);
    std::vector<std::string> want;
  } cases[] = {
      {"impression",
       [](EmptyAnalyticsLogger& l, const auto&, const auto&) { l.LogImpression("abc", 12); },
       {"[Session: abc] No analytics logger for impression: 12"}},
      {"impression with data",
       [](EmptyAnalyticsLogger& l, const auto& d, const auto&) { l.LogImpression("abc", 12, d); },
       {"[Session: abc] No analytics logger for impression: 12 data: <chat.logging.ImpressionEntry.ImpressionData>\n",
        "num_value: 4242"}},
      {"timing entry",
       [](EmptyAnalyticsLogger& l, const auto&, const auto& e) { l.LogTimingEntry(e, "abc"); },
       {"[Session: abc] No analytics logger for TolvaneTimingLogEntry: <chat.logging.TolvaneTimingLogEntry>\n",
        "CLIENT_REQUEST_FIRST_ATTEMPT_SENT"}},
      {"sections", [](EmptyAnalyticsLogger& l, const auto&, const auto&) {
         l.BeginSection("first-remote-media");
         l.EndSection("first-remote-media");
       }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::rtc::LogCapture sink;
    c.log(logger, data, entry);
    if (c.want.empty()) {
      EXPECT_EQ(sink.text(), "");
    }
    for (const std::string& part : c.want) EXPECT_THAT(sink.text(), testing::HasSubstr(part));
  }
}

// A platform helper that only answers NewAnalyticsLogger.
class TimingTestPlatformHelper : public NullPlatformHelper {
 public:
  explicit TimingTestPlatformHelper(bool has_logger) : has_logger_(has_logger) {}
  std::unique_ptr<AnalyticsLogger> NewAnalyticsLogger() override {
    if (!has_logger_) return nullptr;
    return std::make_unique<TimingTestAnalyticsLogger>(&logged);
  }

  TimingTestLogged logged;

 private:
  bool has_logger_;
};

TEST(CreateAnalyticsLoggerTest, PlatformLoggerElseTheEmptyOne) {
  TimingTestPlatformHelper with_logger(true);
  TimingTestPlatformHelper without_logger(false);
  const struct {
    const char* name;
    PlatformHelperInterface* helper;
    bool want_empty;
  } cases[] = {
      {"no helper", nullptr, true},
      {"helper without logger", &without_logger, true},
      {"helper with logger", &with_logger, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<AnalyticsLogger> logger = CreateAnalyticsLogger(c.helper);
    ASSERT_NE(logger, nullptr);
    EXPECT_EQ(dynamic_cast<EmptyAnalyticsLogger*>(logger.get()) != nullptr, c.want_empty);
  }
  CreateAnalyticsLogger(&with_logger)->LogTimingEntry(TolvaneTimingLogEntry(), "s-1");
  EXPECT_EQ(with_logger.logged.entries.size(), 1u);
}

}  // namespace
}  // namespace stennic
