#include "communication/stennic/newapi/local_sources/local_video_source_list.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "communication/stennic/newapi/local_sources/local_sources_test_fakes.h"
#include "platform/rtc/testing/LogCapture.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {
namespace {

namespace sdk = com::zintra::wolk::mediaengines::sdk;
using local_sources_test::LoggingMediaConnection;
using local_sources_test::TestRtpSender;
using local_sources_test::TestTrackSource;

streams::StreamRequest ListSendAt(int width, int height) {
  streams::StreamRequest request;
  request.send = true;
  request.resolution = streams::StreamResolution{width, height, 30};
  return request;
}

VideoCallOptions LargeMeetingOptions() {
  VideoCallOptions options;
  auto* config = options.mutable_send_resolution_configuration();
  config->set_threshold(3);
  for (auto [pixels, width, height] : {std::tuple{921600, 1280, 720}, std::tuple{230400, 640, 360}}) {
    auto* mapping = config->add_mappings();
    mapping->set_pixel_count_threshold(pixels);
    mapping->set_width(width);
    mapping->set_height(height);
  }
  return options;
}

TEST(LocalVideoSourceListTest, SourcesAreNumberedFromTwoWhetherAddedOrNot) {
  LocalVideoSourceList list;
  EXPECT_EQ(list.CreateSource()->id(), "2");
  EXPECT_EQ(list.CreateSource()->id(), "3");
  EXPECT_TRUE(list.sources().empty());
}

TEST(LocalVideoSourceListTest, ListChangesOnlyBeforeConnect) {
  struct Case {
    std::string name;
    MediaState state;
    bool accepted;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"initialized", sdk::INITIALIZED, true, ""},
      {"connecting", sdk::CONNECTING, false, "Ignoring request to add a local video source outside of kInitialized."},
      {"connected", sdk::CONNECTED, false, "Ignoring request to add a local video source outside of kInitialized."},
      {"disconnected", sdk::DISCONNECTED, false, "Ignoring AddLocalVideoSource; session is disconnected."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocalVideoSourceList list;
    rtc::scoped_refptr<LocalVideoSource> source = list.CreateSource();
    platform::rtc::LogCapture log(rtc::LS_WARNING);
    EXPECT_EQ(list.Add(c.state, source), c.accepted);
    EXPECT_EQ(list.sources().size(), c.accepted ? 1u : 0u);
    if (!c.line.empty()) {
      EXPECT_TRUE(log.Contains(c.line)) << log.text();
    }
  }
}

TEST(LocalVideoSourceListTest, AddAndRemoveRefuseNullRepeatsAndStrangers) {
  LocalVideoSourceList list;
  rtc::scoped_refptr<LocalVideoSource> first = list.CreateSource();
  rtc::scoped_refptr<LocalVideoSource> second = list.CreateSource();
  platform::rtc::LogCapture log(rtc::LS_WARNING);
  EXPECT_FALSE(list.Add(sdk::INITIALIZED, nullptr));
  EXPECT_TRUE(log.Contains("Ignoring request to add null local video source."));
  EXPECT_TRUE(list.Add(sdk::INITIALIZED, first));
  EXPECT_FALSE(list.Add(sdk::INITIALIZED, first));
  EXPECT_TRUE(log.Contains("Asked to re-add a known local video source."));
  EXPECT_TRUE(list.Add(sdk::INITIALIZED, second));

  EXPECT_FALSE(list.Remove(sdk::CONNECTED, first));
  EXPECT_TRUE(log.Contains("Ignoring request to remove a local video source outside of kInitialized."));
  EXPECT_FALSE(list.Remove(sdk::DISCONNECTED, first));
  EXPECT_TRUE(log.Contains("Ignoring RemoveLocalVideoSource; session is disconnected."));
  log.Clear();
  EXPECT_FALSE(list.Remove(sdk::INITIALIZED, list.CreateSource()));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(list.Remove(sdk::INITIALIZED, first));
  ASSERT_EQ(list.public_sources().size(), 1u);
  EXPECT_EQ(list.public_sources()[0].get(), static_cast<LocalVideoSourceInterface*>(second.get()));
  EXPECT_EQ(list.cloud_sources()[0]->id(), "3");
  EXPECT_EQ(list.internal_sources().size(), 1u);
}

class AdjustedStreamRequestsTest : public ::testing::Test, public sigslot::has_slots<> {
 protected:
  AdjustedStreamRequestsTest() {
    source_ = list_.CreateSource();
    source_->set_sender(TestRtpSender::Create(kSsrc, {96}));
    source_->set_video_track_source(TestTrackSource::Create(false, 1280, 720).get());
    source_->SignalStreamRequestChanged.connect(this, &AdjustedStreamRequestsTest::OnStreamRequest);
    EXPECT_TRUE(list_.Add(sdk::INITIALIZED, source_));
  }
  void OnStreamRequest(const rtc::scoped_refptr<LocalVideoSourceInterface>&, const StreamRequest& request) {
    passed_.push_back(std::to_string(request.width) + "x" + std::to_string(request.height));
  }

  static constexpr uint32_t kSsrc = 1001;
  LocalVideoSourceList list_;
  rtc::scoped_refptr<LocalVideoSource> source_;
  std::vector<std::string> passed_;
};

TEST_F(AdjustedStreamRequestsTest, ParticipantCountStepsTheRequestAndTheBandwidthLimit) {
  source_->set_video_track_source(TestTrackSource::Create(false, 640, 360).get());
  const VideoCallOptions options = LargeMeetingOptions();
  list_.SetSignaledStreamRequest(kSsrc, ListSendAt(1280, 720));
  struct Step {
    int participants;
    std::vector<std::string> passed;
    bool bandwidth_limited;
  };
  const std::vector<Step> steps = {
      {2, {"1280x720"}, false},
      {2, {}, false},  // unchanged: passed once
      {3, {"640x360"}, true},
      {5, {}, true},
      {1, {"1280x720"}, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.participants);
    passed_.clear();
    list_.UpdateAdjustedStreamRequests(options, step.participants);
    EXPECT_EQ(passed_, step.passed);
    EXPECT_EQ(source_->bandwidth_limit_enabled(), step.bandwidth_limited);
  }
}

TEST_F(AdjustedStreamRequestsTest, WithoutAValidConfigurationTheWidthIsClamped) {
  VideoCallOptions options = LargeMeetingOptions();
  options.mutable_send_resolution_configuration()->set_threshold(0);  // invalid
  options.set_max_outgoing_video_size(640);
  list_.SetSignaledStreamRequest(kSsrc, ListSendAt(1280, 720));
  platform::rtc::LogCapture log;
  list_.UpdateAdjustedStreamRequests(options, 10);
  EXPECT_EQ(passed_, std::vector<std::string>{"640x360"});
  EXPECT_FALSE(source_->bandwidth_limit_enabled());
  EXPECT_TRUE(log.Contains("Adjusted stream request for local video source #0, for 10 participants: "));
  EXPECT_TRUE(log.Contains("capture pixel count 921600"));
  EXPECT_TRUE(log.Contains("Updating adjusted stream request for local video source #0, for 10 participants from "
                           "<EMPTY> to "));
}

TEST_F(AdjustedStreamRequestsTest, AVanishedSignalledRequestClearsTheStoredOneOnly) {
  const VideoCallOptions options;
  list_.SetSignaledStreamRequest(kSsrc, ListSendAt(1280, 720));
  list_.UpdateAdjustedStreamRequests(options, 2);
  source_->set_sender(TestRtpSender::Create(kSsrc + 1));  // its stream no longer has a request
  platform::rtc::LogCapture log;
  list_.UpdateAdjustedStreamRequests(options, 2);
  EXPECT_TRUE(log.Contains("to <EMPTY>")) << log.text();
  EXPECT_EQ(passed_, std::vector<std::string>{"1280x720"});
  EXPECT_EQ(source_->stream_request(), ListSendAt(1280, 720));
}

TEST_F(AdjustedStreamRequestsTest, RemovingASourceForgetsItsSignalledRequest) {
  list_.SetSignaledStreamRequest(kSsrc, ListSendAt(1280, 720));
  ASSERT_TRUE(list_.Remove(sdk::INITIALIZED, source_));
  ASSERT_TRUE(list_.Add(sdk::INITIALIZED, source_));
  list_.UpdateAdjustedStreamRequests(VideoCallOptions(), 2);
  EXPECT_TRUE(passed_.empty());
}

TEST_F(AdjustedStreamRequestsTest, UpStreamRequestsGetCaptureSizeAndPayloadType) {
  VideoCallOptions options = LargeMeetingOptions();
  options.set_supports_up_stream_request(true);
  LoggingMediaConnection connection;
  list_.SetMediaConnection(&connection);
  streams::StreamRequest request = ListSendAt(1280, 720);
  streams::SendConfig vp8;
  vp8.payload_types = {96};
  request.up_request = streams::UpStreamRequest({vp8});
  list_.SetSignaledStreamRequest(kSsrc, request);
  list_.UpdateAdjustedStreamRequests(options, 5);
  const streams::StreamRequest& passed = source_->stream_request();
  ASSERT_TRUE(passed.up_request);
  EXPECT_EQ(passed.up_request->capture_width(), 1280);
  EXPECT_EQ(passed.up_request->capture_height(), 720);
  EXPECT_EQ(passed.up_request->payload_type(), 96);
  EXPECT_FALSE(source_->bandwidth_limit_enabled());  // the configuration is not used
  list_.SetMediaConnection(nullptr);
}

TEST_F(AdjustedStreamRequestsTest, HostileRequestsAreLoggedAndPassedOnUnadjusted) {
  const VideoCallOptions options = LargeMeetingOptions();
  streams::StreamRequest no_size;
  no_size.send = true;
  list_.SetSignaledStreamRequest(kSsrc, no_size);
  platform::rtc::LogCapture log(rtc::LS_WARNING);
  list_.UpdateAdjustedStreamRequests(options, 5);
  EXPECT_TRUE(log.Contains("Stream request without a usable resolution left unadjusted"));
  EXPECT_EQ(source_->stream_request(), no_size);
}

TEST(LocalVideoSourceListTest, AttachesAndDetachesEverySource) {
  LocalVideoSourceList list;
  LoggingMediaConnection connection;
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(list.Add(sdk::INITIALIZED, list.CreateSource()));
  connection.log.clear();
  list.SetMediaConnection(&connection);
  EXPECT_EQ(connection.log.size(), 2u * 6u);  // screencast flag and five channel steps each
  list.SetMediaConnection(nullptr);
  connection.log.clear();
  for (const auto& source : list.sources()) source->set_muted(false);
  EXPECT_TRUE(connection.log.empty());
  list.Clear();
  EXPECT_TRUE(list.sources().empty());
}

}  // namespace
}  // namespace stennic
