#include "tolvaneskit/Call/BOJJoinAndLeaveTracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "protos/wire/call_log.pb.h"
#include "tolvaneskit/Call/BOJTolvaneCallInfo.h"

namespace {

// Records the log lines written while it lives.
class TrackerTestLogs {
 public:
  TrackerTestLogs() { EUKLogMultiplexer::sharedInstance()->addSyncLogger(logger_); }
  ~TrackerTestLogs() { EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logger_); }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& m : logger_->messages()) out.push_back(m->formattedString().value_or(""));
    return out;
  }

 private:
  std::shared_ptr<RecordingSyncLogger> logger_ = std::make_shared<RecordingSyncLogger>();
};

using TrackerStep = std::function<void(BOJJoinAndLeaveTracker&)>;

TrackerStep TrackerStarted() {
  return [](BOJJoinAndLeaveTracker& t) { t.reportJoinStarted(); };
}
TrackerStep TrackerJoinResult(bool success, int32_t reason) {
  return [=](BOJJoinAndLeaveTracker& t) { t.mediaSessionJoined(success, reason); };
}
TrackerStep TrackerJoined() {
  return [](BOJJoinAndLeaveTracker& t) { t.reportCallJoined(); };
}
TrackerStep TrackerDisconnected(int32_t reason) {
  return [=](BOJJoinAndLeaveTracker& t) { t.mediaSessionDisconnected(reason); };
}
TrackerStep TrackerLeave(int32_t endCause, int32_t code) {
  return [=](BOJJoinAndLeaveTracker& t) { t.leaveRequested(endCause, code); };
}
TrackerStep TrackerNetworkGone() {
  return [](BOJJoinAndLeaveTracker& t) { t.reportNetworkDisconnected(); };
}
TrackerStep TrackerFailure(int32_t code) {
  return [=](BOJJoinAndLeaveTracker& t) { t.setStartupFailure(code); };
}

TEST(BOJJoinAndLeaveTrackerTest, JoinFailureReasonsMapToStartupCodes) {
  const std::vector<std::pair<int32_t, int32_t>> cases = {
      {1, 219}, {2, 302}, {3, 305}, {4, 302}, {5, 342}, {6, 341}, {0, 302}, {7, 302}, {8, 302}, {42, 302}, {-1, 302},
  };
  for (const auto& [reason, code] : cases) {
    SCOPED_TRACE(reason);
    EXPECT_EQ(BOJJoinAndLeaveTracker::startupCodeForJoinFailureReason(reason), code);
    BOJJoinAndLeaveTracker tracker{BOJTolvaneCallInfo()};
    tracker.reportJoinStarted();
    tracker.mediaSessionJoined(false, reason);
    tracker.mediaSessionJoined(true, 1);  // success records nothing
    tracker.reportCallJoined();
    EXPECT_FALSE(tracker.joinedSuccessfully());
    EXPECT_EQ(tracker.startupEventCode(), code);
  }
}

// Disconnects on a joined call (the recorded code cannot change any more) and
// on a started, never-joined call (the code is recorded, the end cause reads
// as 109). The end cause is checked on the joined call.
TEST(BOJJoinAndLeaveTrackerTest, DisconnectReasonsRecordCodeAndEndCause) {
  struct Case {
    int32_t reason;
    std::optional<int32_t> startupCode;  // on a call not yet joined
    int32_t endCause;                    // on a joined call whose cause was 99
  };
  const std::vector<Case> cases = {
      {1, std::nullopt, 99}, {2, 210, 67},  {4, std::nullopt, 26}, {5, std::nullopt, 22}, {6, std::nullopt, 22},
      {8, 336, 132},         {0, 210, 10}, {3, 210, 10},          {7, 210, 10},          {9, 210, 10},
      {12, 210, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    BOJJoinAndLeaveTracker joined{BOJTolvaneCallInfo()};
    joined.reportJoinStarted();
    joined.reportCallJoined();
    joined.setEndCause(99);
    joined.mediaSessionDisconnected(c.reason);
    EXPECT_EQ(joined.endCause(), c.endCause);
    EXPECT_EQ(joined.startupEventCode(), 0);

    BOJJoinAndLeaveTracker failing{BOJTolvaneCallInfo()};
    failing.reportJoinStarted();
    failing.mediaSessionDisconnected(c.reason);
    EXPECT_EQ(failing.endCause(), 109);
    EXPECT_EQ(failing.startupEventCode(), c.startupCode);
  }
}

TEST(BOJJoinAndLeaveTrackerTest, OutcomesOfJoinAndLeaveSequences) {
  struct Case {
    const char* name;
    std::vector<TrackerStep> steps;
    bool joinedSuccessfully;
    std::optional<int32_t> startupCode;
    int32_t endCause;
  };
  const std::vector<Case> cases = {
      {"nothing happened", {}, false, std::nullopt, 6},
      {"never started, leave recorded", {TrackerLeave(3, 302), TrackerNetworkGone()}, false, 302, 6},
      {"never started, joined reported", {TrackerJoined()}, false, std::nullopt, 6},
      {"started, nothing else", {TrackerStarted()}, false, std::nullopt, 109},
      {"started and joined", {TrackerStarted(), TrackerJoined()}, true, 0, 0},
      {"joined then network gone", {TrackerStarted(), TrackerJoined(), TrackerNetworkGone()}, true, 0, 31},
      {"joined then leave", {TrackerStarted(), TrackerJoined(), TrackerLeave(3, 0)}, true, 0, 3},
      {"later failures do not change success", {TrackerStarted(), TrackerJoined(), TrackerFailure(305), TrackerLeave(4, 302)}, true, 0, 4},
      {"last end cause wins", {TrackerStarted(), TrackerJoined(), TrackerDisconnected(2), TrackerLeave(5, 0)}, true, 0, 5},
      {"failed join", {TrackerStarted(), TrackerJoinResult(false, 3), TrackerJoined()}, false, 305, 109},
      {"first failure wins", {TrackerStarted(), TrackerFailure(219), TrackerFailure(302), TrackerDisconnected(8), TrackerJoined()}, false, 219, 109},
      {"zero code records nothing", {TrackerStarted(), TrackerLeave(3, 0), TrackerFailure(0)}, false, std::nullopt, 109},
      {"zero code keeps the way open", {TrackerStarted(), TrackerFailure(0), TrackerFailure(341)}, false, 341, 109},
      {"failure before start counts", {TrackerFailure(210), TrackerStarted(), TrackerJoined()}, false, 210, 109},
      {"user request changes nothing", {TrackerStarted(), TrackerJoined(), TrackerLeave(7, 0), TrackerDisconnected(1)}, true, 0, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BOJJoinAndLeaveTracker tracker{BOJTolvaneCallInfo()};
    for (const auto& step : c.steps) step(tracker);
    EXPECT_EQ(tracker.joinedSuccessfully(), c.joinedSuccessfully);
    EXPECT_EQ(tracker.startupEventCode(), c.startupCode);
    EXPECT_EQ(tracker.endCause(), c.endCause);
  }
}

TEST(BOJJoinAndLeaveTrackerTest, LogsOutcomeRepeatedFailureAndMissingCode) {
  TrackerTestLogs logs;
  BOJJoinAndLeaveTracker failed{BOJTolvaneCallInfo()};
  EXPECT_EQ(failed.startupEventCode(), std::nullopt);
  failed.reportCallJoined();  // not started: silent
  failed.reportJoinStarted();
  failed.setStartupFailure(302);
  failed.setStartupFailure(305);
  failed.reportCallJoined();
  BOJJoinAndLeaveTracker joined{BOJTolvaneCallInfo()};
  joined.reportJoinStarted();
  joined.reportCallJoined();
  joined.setStartupFailure(302);  // after success: silent
  EXPECT_EQ(logs.lines(), (std::vector<std::string>{
                              "No startupEventCode was recorded.",
                              "Startup failure code already set!",
                              "Meeting join completed with success: NO",
                              "Meeting join completed with success: YES",
                          }));
}

TEST(BOJJoinAndLeaveTrackerTest, StartInformationNamesTheCallsOrigin) {
  struct Case {
    const char* name;
    std::optional<std::string> externalKeyName, roomDomain, tolvaneID;
    std::string expected;  // "field=value" or "" for none
  };
  const std::vector<Case> cases = {
      {"nothing", {}, {}, {}, ""},
      {"external key wins", "key.example", "rooms.example", "call-1", "external_key_domain=key.example"},
      {"room domain before call id", {}, "rooms.example", "call-1", "named_room_domain=rooms.example"},
      {"call id", {}, {}, "call-1", "tolvane_id=call-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BOJTolvaneCallInfo callInfo;
    callInfo.externalKeyName = c.externalKeyName;
    callInfo.roomDomain = c.roomDomain;
    callInfo.tolvaneID = c.tolvaneID;
    BOJJoinAndLeaveTracker tracker{BOJTolvaneCallInfo()};
    auto before = tracker.startInformation();
    tracker.setCallInfo(callInfo);
    auto info = tracker.startInformation();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->call_type(), StartInformation::CALLTYPE_VIDEO);
    std::vector<std::string> set;
    if (info->has_external_key_domain()) set.push_back("external_key_domain=" + info->external_key_domain());
    if (info->has_named_room_domain()) set.push_back("named_room_domain=" + info->named_room_domain());
    if (info->has_tolvane_id()) set.push_back("tolvane_id=" + info->tolvane_id());
    EXPECT_FALSE(info->has_external_key_id() || info->has_named_room_id() || info->has_new_compose());
    EXPECT_EQ(set, c.expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expected});
    // An earlier snapshot is never changed by a later replacement.
    EXPECT_FALSE(before->has_external_key_domain() || before->has_named_room_domain() || before->has_tolvane_id());
  }
  BOJTolvaneCallInfo fromBuilder;
  BOJTolvaneCallResolveInfo resolve;
  resolve.tolvaneID = "call-7";
  BOJTolvaneCallInfoBuilder builder;
  builder.resolveInfo = std::make_shared<const BOJTolvaneCallResolveInfo>(resolve);
  EXPECT_EQ(BOJJoinAndLeaveTracker(builder.build()).startInformation()->tolvane_id(), "call-7");
}

// Every field is written from the signalling thread while the main queue
// reads: the writers that used to store the end cause without the lock
// (disconnect, leave, network loss) race the readers. Run under
// ThreadSanitizer this reports the race on the unguarded code.
TEST(BOJJoinAndLeaveTrackerTest, ConcurrentWritersAndReadersSeeConsistentValues) {
  BOJJoinAndLeaveTracker tracker{BOJTolvaneCallInfo()};
  tracker.reportJoinStarted();
  tracker.reportCallJoined();
  tracker.setEndCause(31);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    BOJTolvaneCallInfo info;
    info.tolvaneID = "call-1";
    for (int i = 0; i < 2000; ++i) {
      tracker.mediaSessionDisconnected(i % 2 ? 2 : 8);
      tracker.leaveRequested(3, 302);
      tracker.reportNetworkDisconnected();
      tracker.setStartAction(i);
      tracker.setCallInfo(info);
    }
    done = true;
  });
  const std::vector<int32_t> allowed = {67, 132, 3, 31};
  std::vector<int32_t> unexpected;
  while (!done) {
    const int32_t cause = tracker.endCause();
    if (std::find(allowed.begin(), allowed.end(), cause) == allowed.end()) unexpected.push_back(cause);
    if (tracker.startupEventCode() != 0) unexpected.push_back(-1);
    if (!tracker.startInformation()->has_call_type()) unexpected.push_back(-2);
    (void)tracker.startAction();
  }
  writer.join();
  EXPECT_TRUE(unexpected.empty()) << unexpected.size() << " unexpected reads, first " << unexpected.front();
  EXPECT_EQ(tracker.endCause(), 31);
  EXPECT_EQ(tracker.startAction(), 1999);
}

}  // namespace
