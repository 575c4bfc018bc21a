#include <gtest/gtest.h>

#include "voskkit/Meeting/WDFImpressionReporter.h"
#include "voskkit/Values/WDFSessionStateLocalTracker.h"

namespace {

class WDFTrackerTestReporter : public WDFImpressionReporter {
 public:
  void reportImpressionWithFields(int32_t type, const WDFImpressionFields&) override { impressions.push_back(type); }
  std::vector<int32_t> impressions;
};

// Handles only the announcements in |handled|.
class WDFTrackerTestDelegate : public WDFMeetingDelegate {
 public:
  Promise<std::vector<WDFStreamingInfo>> acceptStreamingInfos(std::vector<WDFStreamingInfo> infos) override {
    return Promise<std::vector<WDFStreamingInfo>>::withValue(std::move(infos));
  }
  std::vector<WDFStreamingInfo> unrecognizedStreamingInfos() const override { return {}; }
  void setUnrecognizedStreamingInfos(std::vector<WDFStreamingInfo>) override {}
  bool announceStream(WDFStreamAnnouncement announcement) override {
    for (auto h : handled) {
      if (h == announcement) {
        announced.push_back(announcement);
        return true;
      }
    }
    return false;
  }
  std::vector<WDFStreamAnnouncement> handled;
  std::vector<WDFStreamAnnouncement> announced;
};

class WDFTrackerTestMeeting : public WDFMeetingStreamingContext {
 public:
  std::shared_ptr<WDFMeetingDelegate> delegate() const override { return delegateValue; }
  std::shared_ptr<WDFImpressionReporter> impressionReporter() const override { return reporter; }
  std::shared_ptr<WDFTrackerTestDelegate> delegateValue = std::make_shared<WDFTrackerTestDelegate>();
  std::shared_ptr<WDFTrackerTestReporter> reporter = std::make_shared<WDFTrackerTestReporter>();
};

TEST(StreamStateTest, AckedValueByTypeAndOptions) {
  struct Case {
    WDFStreamingType type;
    WDFStreamingOptions options;
    int32_t acked;
  };
  for (const Case& c : {Case{1, 1, 6}, Case{1, 0, 3}, Case{1, 3, 6}, Case{2, 2, 5}, Case{2, 4, 4}, Case{2, 0, 4},
                        Case{2, 1, 4}}) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.options));
    StreamState state{std::weak_ptr<WDFMeetingStreamingContext>()};
    state.streamingType = c.type;
    state.options = c.options;
    EXPECT_EQ(state.ackedValue(), c.acked);
  }
}

TEST(StreamStateTest, StreamingInfoEqualityAndHash) {
  StreamState broadcast{std::weak_ptr<WDFMeetingStreamingContext>()};
  broadcast.streamingType = 2;
  broadcast.options = 4;
  const WDFStreamingInfo info = broadcast.toStreamingInfo();
  EXPECT_EQ(info, WDFStreamingInfo(2, 4));
  EXPECT_EQ(info.hash(), WDFStreamingInfo(2, 4).hash());
  EXPECT_TRUE(info.notificationText().empty());
  EXPECT_NE(info, WDFStreamingInfo(2, 0));
  EXPECT_NE(WDFStreamingInfo(5, 0, "a", "b"), WDFStreamingInfo(5, 0, "a", "c"));
  EXPECT_EQ(WDFStreamingInfo(5, 0, "a", "b"), WDFStreamingInfo(5, 0, "a", "b"));
}

TEST(WDFSessionStateLocalTrackerTest, AnnouncesAndReportsOnlyWhenTheDelegateHandlesIt) {
  auto meeting = std::make_shared<WDFTrackerTestMeeting>();
  meeting->delegateValue->handled = {WDFStreamAnnouncement::kDidStartTranscription};
  WDFSessionStateLocalTracker transcription(meeting);
  transcription.didStartSelector = WDFStreamAnnouncement::kDidStartTranscription;
  transcription.didStopSelector = WDFStreamAnnouncement::kDidStopTranscription;
  transcription.indicatorShownImpression = 8743;
  transcription.indicatorRemovedImpression = 8744;
  transcription.started = true;

  transcription.didStart();
  transcription.didStop();  // not handled: no call, no 8744

  EXPECT_EQ(meeting->delegateValue->announced,
            std::vector<WDFStreamAnnouncement>{WDFStreamAnnouncement::kDidStartTranscription});
  EXPECT_EQ(meeting->reporter->impressions, std::vector<int32_t>{8743});
  EXPECT_TRUE(transcription.started);  // flags are the caller's
  EXPECT_FALSE(transcription.isReset());
  transcription.reset();
  EXPECT_TRUE(transcription.isReset());

  // A tracker whose meeting is gone announces nothing.
  WDFSessionStateLocalTracker orphan{std::weak_ptr<WDFMeetingStreamingContext>()};
  orphan.didStart();
}

}  // namespace
