#include "communication/stennic/newapi/local_sources/local_video_source.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "communication/stennic/newapi/local_sources/local_sources_test_fakes.h"
#include "platform/rtc/testing/LogCapture.h"

namespace stennic {
namespace {

using local_sources_test::CallLog;
using local_sources_test::LoggingMediaConnection;
using local_sources_test::TestRtpSender;
using local_sources_test::TestTrackSource;

streams::StreamRequest VideoSourceSendAt(int width, int height) {
  streams::StreamRequest request;
  request.send = true;
  request.resolution = streams::StreamResolution{width, height, 30};
  return request;
}

class LocalVideoSourceTest : public ::testing::Test, public sigslot::has_slots<> {
 protected:
  LocalVideoSourceTest() : source_(LocalVideoSource::Create(2)) {
    source_->SignalMuteStateChanged.connect(this, &LocalVideoSourceTest::OnMuted);
    source_->SignalIsCroppableChanged.connect(this, &LocalVideoSourceTest::OnCroppable);
    source_->SignalStreamRequestChanged.connect(this, &LocalVideoSourceTest::OnStreamRequest);
  }

  void OnMuted(MediaSourceInterface*, bool muted) { events_.push_back(muted ? "muted" : "unmuted"); }
  void OnCroppable(VideoSourceInterface*, bool croppable) {
    events_.push_back(croppable ? "croppable" : "not croppable");
  }
  void OnStreamRequest(const rtc::scoped_refptr<LocalVideoSourceInterface>& source, const StreamRequest& request) {
    EXPECT_EQ(source.get(), static_cast<LocalVideoSourceInterface*>(source_.get()));
    events_.push_back("request " + std::to_string(request.width) + "x" + std::to_string(request.height));
  }

  // What one full apply logs, in order.
  static CallLog FullApply(const std::string& stream_request_call, bool screencast) {
    CallLog calls;
    if (!stream_request_call.empty()) calls.push_back(stream_request_call);
    calls.push_back(screencast ? "SetScreencast:1" : "SetScreencast:0");
    for (const char* step :
         {"UpdateLocalTrack", "UpdateMuteState", "UpdateBandwidthLimits", "UpdateTrackSource", "UpdateSendConfiguration"}) {
      calls.push_back(step);
    }
    return calls;
  }

  LoggingMediaConnection connection_;
  rtc::scoped_refptr<LocalVideoSource> source_;
  std::vector<std::string> events_;
};

TEST_F(LocalVideoSourceTest, AttachingAppliesTheWholeStateInChannelOrder) {
  source_->set_sender(TestRtpSender::Create(1234));
  source_->set_video_track_source(TestTrackSource::Create(/*screencast=*/true).get());
  connection_.log.clear();

  source_->SetMediaConnection(nullptr);
  EXPECT_TRUE(connection_.log.empty());
  source_->SetMediaConnection(&connection_);
  EXPECT_EQ(connection_.log, FullApply("SetStreamRequest:1234:" + streams::StreamRequest().ToString(), true));

  // A channel remake re-applies once, even after a second attach.
  source_->SetMediaConnection(&connection_);
  connection_.log.clear();
  connection_.MakeChannels();
  EXPECT_EQ(connection_.log, FullApply("SetStreamRequest:1234:" + streams::StreamRequest().ToString(), true));
}

TEST_F(LocalVideoSourceTest, ChangesApplyOnlyWhenSomethingChanged) {
  source_->SetMediaConnection(&connection_);  // no sender: no stream request step
  const CallLog one_apply = FullApply("", false);
  struct Step {
    std::string name;
    std::function<void()> change;
    size_t applies;
  };
  const std::vector<Step> steps = {
      {"unmute", [&] { source_->set_muted(false); }, 1},
      {"unmute again", [&] { source_->set_muted(false); }, 0},
      {"bandwidth limit on", [&] { source_->SetBandwidthLimitEnabled(true); }, 1},
      {"bandwidth limit on again", [&] { source_->SetBandwidthLimitEnabled(true); }, 0},
      {"stream request", [&] { source_->set_stream_request(VideoSourceSendAt(640, 360)); }, 1},
      {"equal stream request", [&] { source_->set_stream_request(VideoSourceSendAt(640, 360)); }, 0},
      {"croppable override", [&] { source_->set_croppable_override(false); }, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    connection_.log.clear();
    step.change();
    EXPECT_EQ(connection_.log.size(), one_apply.size() * step.applies);
  }
  EXPECT_EQ(events_, (std::vector<std::string>{"unmuted", "request 640x360", "not croppable"}));
  EXPECT_FALSE(source_->muted());
  EXPECT_TRUE(source_->bandwidth_limit_enabled());
}

TEST_F(LocalVideoSourceTest, DetachedOrChannellessSourcesOnlyStore) {
  source_->SetMediaConnection(&connection_);
  source_->ResetMediaConnection();
  connection_.log.clear();
  source_->set_muted(false);
  connection_.MakeChannels();  // the old connection's remake applies nothing now
  EXPECT_TRUE(connection_.log.empty());

  source_->SetMediaConnection(&connection_);
  connection_.RemoveChannels();
  connection_.log.clear();
  source_->set_stream_request(VideoSourceSendAt(320, 180));
  EXPECT_TRUE(connection_.log.empty());
  EXPECT_EQ(source_->stream_request(), VideoSourceSendAt(320, 180));
}

TEST_F(LocalVideoSourceTest, CroppableFollowsTheTrackSourceUnlessOverridden) {
  EXPECT_TRUE(source_->is_croppable());  // no track source
  rtc::scoped_refptr<TestTrackSource> camera = TestTrackSource::Create(/*screencast=*/false);
  rtc::scoped_refptr<TestTrackSource> screen = TestTrackSource::Create(/*screencast=*/true);
  struct Step {
    std::string name;
    std::function<void()> change;
    bool croppable;
    std::vector<std::string> events;
  };
  const std::vector<Step> steps = {
      {"camera", [&] { source_->set_video_track_source(camera.get()); }, true, {}},
      {"screen", [&] { source_->set_video_track_source(screen.get()); }, false, {"not croppable"}},
      {"same screen", [&] { source_->set_video_track_source(screen.get()); }, false, {}},
      {"override true", [&] { source_->set_croppable_override(true); }, true, {"croppable"}},
      {"override true again", [&] { source_->set_croppable_override(true); }, true, {}},
      {"notification under override",
       [&] {
         screen->set_screencast(false);
         source_->UpdateScreencastState();
       },
       true,
       {}},
      {"flag back under override",
       [&] {
         screen->set_screencast(true);
         source_->OnTrackSourceChanged();
       },
       true,
       {}},
      {"override cleared", [&] { source_->set_croppable_override(std::nullopt); }, false, {"not croppable"}},
      {"screen becomes camera",
       [&] {
         screen->set_screencast(false);
         source_->UpdateScreencastState();
       },
       true,
       {"croppable"}},
      {"track source removed", [&] { source_->set_video_track_source(nullptr); }, true, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    events_.clear();
    step.change();
    EXPECT_EQ(source_->is_croppable(), step.croppable);
    EXPECT_EQ(events_, step.events);
  }
}

TEST_F(LocalVideoSourceTest, ScreencastFlagAndStreamRequestReachTheConnection) {
  rtc::scoped_refptr<TestTrackSource> screen = TestTrackSource::Create(/*screencast=*/false);
  source_->set_video_track_source(screen.get());
  source_->set_sender(TestRtpSender::Create(77));
  source_->SetMediaConnection(&connection_);
  connection_.log.clear();
  screen->set_screencast(true);
  source_->UpdateScreencastState();
  source_->set_stream_request(VideoSourceSendAt(1280, 720));
  const CallLog expected_first = FullApply("SetStreamRequest:77:" + streams::StreamRequest().ToString(), true);
  CallLog expected = expected_first;
  for (const std::string& call : FullApply("SetStreamRequest:77:" + VideoSourceSendAt(1280, 720).ToString(), true)) {
    expected.push_back(call);
  }
  EXPECT_EQ(connection_.log, expected);
  EXPECT_EQ(source_->ssrc(), 77u);
}

TEST_F(LocalVideoSourceTest, SendCodecPayloadTypeComesFromTheFirstCodec) {
  platform::rtc::LogCapture log(rtc::LS_WARNING);
  source_->set_sender(TestRtpSender::Create(5, {96, 98}));
  EXPECT_EQ(source_->GetSendCodecPayloadType(), std::nullopt);  // detached
  EXPECT_FALSE(log.Contains("No codec parameters"));
  source_->SetMediaConnection(&connection_);
  EXPECT_EQ(source_->GetSendCodecPayloadType(), 96);
  source_->set_sender(TestRtpSender::Create(5));
  EXPECT_EQ(source_->GetSendCodecPayloadType(), std::nullopt);
  EXPECT_EQ(log.Count("No codec parameters, failed to get payload type."), 1) << log.text();
}

TEST_F(LocalVideoSourceTest, OneCountForEveryInterfaceAndIdentityAsDecimalText) {
  rtc::scoped_refptr<LocalVideoSourceInternal> internal(source_.get());
  rtc::scoped_refptr<CloudLocalVideoSource> cloud(source_.get());
  rtc::scoped_refptr<MediaSourceInterface> media = source_->media_source();
  source_ = nullptr;
  // Still alive through the other interfaces.
  EXPECT_EQ(cloud->id(), "2");
  EXPECT_EQ(media->media_type(), MediaType::kVideo);
  EXPECT_TRUE(media->is_local());
  EXPECT_TRUE(media->muted());
}

}  // namespace
}  // namespace stennic
