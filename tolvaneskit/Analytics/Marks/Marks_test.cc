#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/storage/NotificationCenter.h"
#include "protos/wire/chat/logging/log_request.pb.h"
#include "tolvaneskit/Analytics/Marks/BOJJoinLatencyMarkReporterImpl.h"
#include "tolvaneskit/Analytics/Marks/BOJKvozMarkReporter.h"
#include "tolvaneskit/Analytics/Marks/BOJMarkReporter.h"
#include "tolvaneskit/Analytics/testing/FakeBramwispManager.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"

namespace {

using platform::dispatch::DispatchQueue;
using platform::dispatch::MainRunLoop;

// A mark as (id, ms since the fixture started).
using TimedMark = std::pair<int32_t, int64_t>;
struct SentReport {
  std::vector<TimedMark> marks;
  std::vector<int32_t> actions;
  bool operator==(const SentReport&) const = default;
};

void PrintTo(const SentReport& r, std::ostream* os) {
  *os << "{marks:";
  for (const auto& [id, t] : r.marks) *os << " " << id << "@" << t;
  *os << " actions:";
  for (int32_t a : r.actions) *os << " " << a;
  *os << "}";
}

// A manual clock, a private statistics queue the test drains and a recording
// usage-log manager.
class MarksTest : public ::testing::Test {
 public:
  MarksTest() : t0(BOJMarkReporter::currentTimeMs()) {}

  void advanceMs(int64_t ms) { clock->advance(std::chrono::milliseconds(ms)); }
  void drain() { queue->sync([] {}); }

  std::vector<SentReport> reports() {
    MainRunLoop::runUntilIdle();
    drain();
    std::vector<SentReport> out;
    for (const auto& request : manager->logged()) {
      SentReport r;
      for (const auto& m : request.tolvane_log_entry().client_timing().marks()) {
        r.marks.emplace_back(m.id(), m.timestamp_ms() - t0);
      }
      for (int a : request.tolvane_log_entry().client_timing().actions()) r.actions.push_back(a);
      out.push_back(std::move(r));
    }
    return out;
  }

  platform::dispatch::ScopedManualClock clock;
  platform::dispatch::QueuePtr queue = DispatchQueue::createSerial("test.statistics");
  std::shared_ptr<FakeBramwispManager> manager = std::make_shared<FakeBramwispManager>();
  const int64_t t0;
};

TEST_F(MarksTest, MarkReporterRules) {
  using Script = std::function<void(BOJMarkReporter&, MarksTest&)>;
  struct Case {
    const char* name;
    Script script;
    std::vector<SentReport> expected;
    bool sentAtEnd;
  };
  const std::vector<int32_t> creation = {2, 17};
  const std::vector<Case> cases = {
      {"an empty report is not sent; a later mark and send is",
       [](BOJMarkReporter& r, MarksTest& t) {
         r.sendReport();
         t.drain();
         EXPECT_FALSE(r.reportSent());
         r.addMarkAtTime(2, t.t0 + 10);
         r.sendReport();
       },
       {{{{2, 10}}, creation}},
       true},
      {"a repeated mark keeps its first time; zero and unknown marks are dropped",
       [](BOJMarkReporter& r, MarksTest& t) {
         r.addMarkAtTime(3, t.t0 + 10);
         r.addMarkAtTime(3, t.t0 + 20);
         r.addMarkAtTime(0, t.t0 + 30);
         r.addMarkAtTime(99999, t.t0 + 30);
         r.addMarkAtTime(2, t.t0 + 5);  // arrival order, not time order
         r.sendReport();
       },
       {{{{3, 10}, {2, 5}}, creation}},
       true},
      {"a final mark after a send records nothing; later sends do nothing",
       [](BOJMarkReporter& r, MarksTest& t) {
         r.addMarkAtTime(2, t.t0 + 1);
         r.sendReport();
         r.addFinalMarkAtTime(4, t.t0 + 2);
         r.sendReport();
       },
       {{{{2, 1}}, creation}},
       true},
      {"a final mark sends and starts a report without the creation actions",
       [](BOJMarkReporter& r, MarksTest& t) {
         r.addFinalMarkAtTime(4, t.t0 + 7);
         r.addMarkAtTime(4, t.t0 + 8);  // a new report: the mark counts again
         r.addAction(4);
         r.addFinalMarkAtTime(2, t.t0 + 9);
       },
       {{{{4, 7}}, creation}, {{{4, 8}, {2, 9}}, {4}}},
       false},
      {"actions append in order, unset ones are dropped, repeats kept",
       [](BOJMarkReporter& r, MarksTest& t) {
         r.addAction(0);
         r.addAction(4);
         r.addAction(4);
         r.addMarkAtTime(2, t.t0);
         r.sendReport();
       },
       {{{{2, 0}}, {2, 17, 4, 4}}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager = std::make_shared<FakeBramwispManager>();
    auto reporter = std::make_shared<BOJMarkReporter>(manager, queue, creation);
    c.script(*reporter, *this);
    EXPECT_EQ(reports(), c.expected);
    EXPECT_EQ(reporter->reportSent(), c.sentAtEnd);
  }
}

TEST_F(MarksTest, MarkTimesComeFromTheMonotonicClockInMilliseconds) {
  auto reporter = std::make_shared<BOJMarkReporter>(manager, queue);
  advanceMs(1500);
  reporter->addMark(2);
  clock->advance(std::chrono::microseconds(2999));  // truncated toward zero
  reporter->addMark(3);
  reporter->sendReport();
  EXPECT_EQ(reports(), (std::vector<SentReport>{{{{2, 1500}, {3, 1502}}, {}}}));
}

TEST_F(MarksTest, JoinLatencyFirstMediaAndFilters) {
  using Script = std::function<void(BOJJoinLatencyMarkReporterImpl&, MarksTest&)>;
  struct Case {
    const char* name;
    bool startInBackground;
    Script script;
    std::vector<TimedMark> expected;
  };
  const std::vector<Case> cases = {
      {"audio detected before the sync is marked when the sync finds it unmuted, at detection time", false,
       [](BOJJoinLatencyMarkReporterImpl& r, MarksTest& t) {
         t.advanceMs(100);
         r.markIncomingAudioDetected();
         r.markIncomingAudioDetected();  // not a first detection
         t.advanceMs(100);
         r.didCompleteInitialRemoteSourceSync(true, false);
       },
       {{7, 100}, {808, 100}}},
      {"a sync that finds the medium muted marks nothing", false,
       [](BOJJoinLatencyMarkReporterImpl& r, MarksTest& t) {
         r.didCompleteInitialRemoteSourceSync(false, false);
         t.advanceMs(50);
         r.markIncomingVideoDetected();
         r.markIncomingAudioDetected();
       },
       {{7, 50}}},
      {"video detected after the sync is marked at once with 809 then 6", false,
       [](BOJJoinLatencyMarkReporterImpl& r, MarksTest& t) {
         r.didCompleteInitialRemoteSourceSync(false, true);
         t.advanceMs(30);
         r.markIncomingVideoDetected();
       },
       {{809, 30}, {6, 30}}},
      {"video in the background is withheld until the flag is set again and a sync comes", true,
       [](BOJJoinLatencyMarkReporterImpl& r, MarksTest& t) {
         r.didCompleteInitialRemoteSourceSync(false, true);
         t.advanceMs(100);
         r.markIncomingVideoDetected();
         t.advanceMs(200);
         r.setShouldReportFirstVideoAndUILatencies(true);
         r.didCompleteInitialRemoteSourceSync(false, true);
       },
       {{809, 100}, {6, 100}}},
      {"entering the background drops UI and video marks of the generic forms only", false,
       [](BOJJoinLatencyMarkReporterImpl& r, MarksTest& t) {
         platform::storage::NotificationCenter::defaultCenter().post(
             platform::storage::kApplicationDidEnterBackgroundNotification);
         EXPECT_FALSE(r.shouldReportFirstVideoAndUILatencies());
         r.addMark(807);
         r.addMarkAtTime(6, t.t0);
         r.addMark(809);
         r.markCallJoined();
         r.addMark(808);
       },
       {{4, 0}, {808, 0}}},
      {"call progress and bandwidth marks", false,
       [](BOJJoinLatencyMarkReporterImpl& r, MarksTest& t) {
         r.markCallStart();
         t.advanceMs(1);
         r.markCallResolved();
         for (int32_t kbps : {500, 750, 1000, 1500, 2000}) r.markBandwidthEstimateReached(kbps);
         r.addMark(807);
       },
       {{2, 0}, {3, 1}, {10, 1}, {11, 1}, {12, 1}, {807, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager = std::make_shared<FakeBramwispManager>();
    BOJJoinLatencyMarkReporterImpl reporter(manager, queue, c.startInBackground);
    const int64_t start = BOJMarkReporter::currentTimeMs() - t0;
    c.script(reporter, *this);
    reporter.sendReport();
    std::vector<SentReport> sent = reports();
    ASSERT_EQ(sent.size(), 1u);
    for (auto& mark : sent[0].marks) mark.second -= start;
    EXPECT_EQ(sent[0].marks, c.expected);
    EXPECT_EQ(sent[0].actions, (std::vector<int32_t>{2, 17}));
  }
}

// Kvoz: request paths as the REST transport passes them.
constexpr char kAddPath[] = "media_sessions/add?alt=proto";
constexpr char kBulkPath[] = "tolvanes/bulk?alt=proto";

TEST_F(MarksTest, KvozRequestMarks) {
  using Script = std::function<void(BOJKvozMarkReporter&, FakeTolvaneCall&, MarksTest&)>;
  struct Case {
    const char* name;
    Script script;
    std::vector<TimedMark> expected;  // empty: nothing sent
  };
  const std::vector<Case> cases = {
      {"both succeed: sent on the second success",
       [](BOJKvozMarkReporter& r, FakeTolvaneCall&, MarksTest& t) {
         r.markStartDatapoint(kAddPath);
         t.advanceMs(10);
         r.markStartDatapoint(kBulkPath);
         t.advanceMs(10);
         r.markEndDatapoint(kAddPath, true);
         t.advanceMs(10);
         r.markEndDatapoint(kBulkPath, true);
       },
       {{103, 0}, {104, 20}, {112, 10}, {113, 30}}},
      {"bulk alone: the fallback sends after 40 s with the failure at send time",
       [](BOJKvozMarkReporter& r, FakeTolvaneCall&, MarksTest& t) {
         r.markStartDatapoint(kBulkPath);
         t.advanceMs(39'999);
         EXPECT_TRUE(t.reports().empty());
         t.advanceMs(1);
         // Due, but it runs on the main loop: nothing before it is pumped.
         t.drain();
         EXPECT_TRUE(t.manager->logged().empty());
       },
       {{112, 0}, {114, 40'000}}},
      {"a failed then retried session request is done at the retry's end; the first start counts",
       [](BOJKvozMarkReporter& r, FakeTolvaneCall&, MarksTest& t) {
         r.markStartDatapoint(kAddPath);
         t.advanceMs(10);
         r.markEndDatapoint(kAddPath, false);
         t.advanceMs(10);
         r.markStartDatapoint(kAddPath);
         t.advanceMs(10);
         r.markEndDatapoint(kAddPath, true);
         r.markStartDatapoint(kBulkPath);
         t.advanceMs(10);
         r.markEndDatapoint(kBulkPath, true);
       },
       {{103, 0}, {104, 30}, {112, 30}, {113, 40}}},
      {"a last end that fails waits; the failure keeps its own end time",
       [](BOJKvozMarkReporter& r, FakeTolvaneCall&, MarksTest& t) {
         r.markStartDatapoint(kBulkPath);
         r.markStartDatapoint(kAddPath);
         t.advanceMs(5);
         r.markEndDatapoint(kAddPath, true);
         t.advanceMs(5);
         r.markEndDatapoint(kBulkPath, false);
         r.markEndDatapoint("other/path", false);
         EXPECT_TRUE(t.reports().empty());
         t.advanceMs(40'000);
       },
       {{103, 0}, {104, 5}, {112, 0}, {114, 10}}},
      {"a successful end of another path checks the ends too",
       [](BOJKvozMarkReporter& r, FakeTolvaneCall&, MarksTest& t) {
         r.markStartDatapoint(kBulkPath);
         r.markStartDatapoint(kAddPath);
         r.markEndDatapoint(kAddPath, true);
         t.advanceMs(5);
         r.markEndDatapoint(kBulkPath, false);
         t.advanceMs(5);
         r.markEndDatapoint("other/path", true);
       },
       {{103, 0}, {104, 0}, {112, 0}, {114, 5}}},
      {"leaving the call sends once and cancels the fallback",
       [](BOJKvozMarkReporter& r, FakeTolvaneCall& call, MarksTest& t) {
         r.markStartDatapoint(kBulkPath);
         t.advanceMs(5);
         call.publish<BOJTolvaneCallLeftEvent>(5, 0, 1.0);
         MainRunLoop::runUntilIdle();
         EXPECT_EQ(t.clock->pendingTimers(), 0u);
         EXPECT_FALSE(call.hasSubscribersForEventClass(BOJTolvaneCallLeftEvent::staticEventClass()));
         t.advanceMs(40'000);
         r.markEndDatapoint(kBulkPath, true);
       },
       {{112, 0}, {114, 5}}},
      {"no request ever started: leaving sends nothing",
       [](BOJKvozMarkReporter&, FakeTolvaneCall& call, MarksTest&) {
         call.publish<BOJTolvaneCallLeftEvent>(5, 0, 1.0);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager = std::make_shared<FakeBramwispManager>();
    auto call = FakeTolvaneCall::make();
    auto reporter = BOJKvozMarkReporter::make(call, manager, queue);
    const int64_t start = BOJMarkReporter::currentTimeMs() - t0;
    c.script(*reporter, *call, *this);
    std::vector<SentReport> sent = reports();
    if (c.expected.empty()) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    for (auto& mark : sent[0].marks) mark.second -= start;
    EXPECT_EQ(sent[0].marks, c.expected);
    EXPECT_EQ(sent[0].actions, (std::vector<int32_t>{4}));
  }
}

TEST_F(MarksTest, KvozEndsFromTwoThreadsSendOneReport) {
  for (int round = 0; round < 50; ++round) {
    manager = std::make_shared<FakeBramwispManager>();
    auto reporter = BOJKvozMarkReporter::make(nullptr, manager, queue);
    reporter->markStartDatapoint(kAddPath);
    reporter->markStartDatapoint(kBulkPath);
    std::thread a([&] { reporter->markEndDatapoint(kAddPath, true); });
    std::thread b([&] { reporter->markEndDatapoint(kBulkPath, true); });
    a.join();
    b.join();
    std::vector<SentReport> sent = reports();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].marks.size(), 4u);
  }
}

}  // namespace
