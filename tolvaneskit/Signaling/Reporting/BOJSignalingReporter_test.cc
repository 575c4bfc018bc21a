#include "tolvaneskit/Signaling/Reporting/BOJSignalingReporter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protos/wire/call_log.pb.h"
#include "tolvaneskit/Call/BOJJoinAndLeaveTracker.h"
#include "tolvaneskit/Call/BOJTolvaneCallInfo.h"

namespace {

// Records every report as one line of text.
class ReporterTestSink : public BOJSignalingReportSink {
 public:
  void reportStartInformation(const BOJStartReport& r) override {
    lines.push_back("start action=" + std::to_string(r.startAction) + " code=" + std::to_string(r.startupEventCode) +
                    " id=" + (r.startInformation ? r.startInformation->tolvane_id() : "none") +
                    (r.isCompanionMode ? " companion" : ""));
  }
  void reportEndCause(int32_t endCause) override { lines.push_back("end " + std::to_string(endCause)); }
  void markCallStart() override { lines.push_back("mark start"); }
  void markCallJoined() override { lines.push_back("mark joined"); }
  void reportBandwidthReached(int32_t kbps, int32_t impression) override {
    lines.push_back("bw " + std::to_string(kbps) + " " + std::to_string(impression));
  }
  std::vector<std::string> lines;
};

std::shared_ptr<BOJJoinAndLeaveTracker> ReporterTestTracker() {
  BOJTolvaneCallInfo info;
  info.tolvaneID = "call-1";
  auto tracker = std::make_shared<BOJJoinAndLeaveTracker>(info);
  tracker->setStartAction(4);
  return tracker;
}

TEST(BOJSignalingReporterTest, LeaveReportsEndCauseOrStartInformationOnce) {
  struct Case {
    const char* name;
    bool joined;
    bool reset;
    bool companion;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"joined", true, false, false, {"end 31"}},
      {"never joined", false, false, true, {"start action=4 code=302 id=call-1 companion"}},
      {"after reset", true, true, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto tracker = ReporterTestTracker();
    tracker->reportJoinStarted();
    if (c.joined) {
      tracker->reportCallJoined();
      tracker->reportNetworkDisconnected();
    } else {
      tracker->setStartupFailure(302);
    }
    ReporterTestSink sink;
    BOJSignalingReporter reporter(tracker, sink, c.companion);
    EXPECT_EQ(reporter.shouldReportJoinSuccess(), c.joined);
    if (c.reset) reporter.reset();
    reporter.reportLeaveReason();
    reporter.reportLeaveReason();
    EXPECT_EQ(sink.lines, c.lines);
  }
}

TEST(BOJSignalingReporterTest, StartInformationReadsZeroForAMissingCode) {
  auto tracker = ReporterTestTracker();
  ReporterTestSink sink;
  BOJSignalingReporter reporter(tracker, sink, false);
  reporter.reportStartInformation();
  tracker->reportJoinStarted();
  tracker->reportCallJoined();
  reporter.reportStartInformation();
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"start action=4 code=0 id=call-1", "start action=4 code=0 id=call-1"}));
}

TEST(BOJSignalingReporterTest, BandwidthThresholdsReportOnceInOrderAfterTheJoin) {
  struct Case {
    const char* name;
    bool joined;
    std::vector<int64_t> estimates;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"not joined", false, {1'200'000, 2'000'000}, {}},
      {"exactly 500 kbps", true, {500'000}, {}},
      {"just above 500 kbps", true, {500'001}, {"bw 500 2694"}},
      {"1.2 Mbps", true, {1'200'000}, {"bw 500 2694", "bw 1000 2695"}},
      {"straight past 1.5 Mbps", true, {1'500'001}, {"bw 500 2694", "bw 1000 2695", "bw 1500 2696"}},
      {"each once", true, {600'000, 600'000, 1'000'000, 1'000'001, 900'000, 1'600'000, 1'600'000},
       {"bw 500 2694", "bw 1000 2695", "bw 1500 2696"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReporterTestSink sink;
    BOJSignalingReporter reporter(ReporterTestTracker(), sink, false);
    if (c.joined) reporter.reportCallJoined();
    for (int64_t bps : c.estimates) reporter.reportBandwidthImpressions(bps);
    std::vector<std::string> expected = c.lines;
    if (c.joined) expected.insert(expected.begin(), {"mark start", "mark joined"});
    EXPECT_EQ(sink.lines, expected);
  }
}

}  // namespace
