#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "communication/stennic/newapi/local_sources/local_video_source.h"
#include "communication/stennic/peerconnection_channels/channels_test_support.h"
#include "communication/stennic/peerconnection_channels/peer_connection_video_channel.h"
#include "platform/rtc/testing/LogCapture.h"

namespace stennic {
namespace {

using channels_testing::FakeChannelOwner;
using channels_testing::FakePeerConnection;
using channels_testing::FakeRtpSender;
using channels_testing::TestFrameSource;
using VideoCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

streams::RtpStreamConfig Layer(uint32_t ssrc, int32_t width, int32_t height, std::string mode = "L1T3") {
  streams::RtpStreamConfig layer;
  layer.ssrc = ssrc;
  layer.width = width;
  layer.height = height;
  layer.scalability_mode = std::move(mode);
  return layer;
}

// A request in force steered by the back end with one send configuration.
streams::StreamRequest UpRequest(std::vector<streams::RtpStreamConfig> layers,
                                 std::optional<webrtc::DegradationPreference> preference = std::nullopt) {
  streams::SendConfig config;
  config.payload_types = {96};
  config.rtp_streams = std::move(layers);
  config.degradation_preference = preference;
  streams::UpStreamRequest up({config});
  up.SetPayloadType(96);
  streams::StreamRequest request;
  request.send = true;
  request.resolution = streams::StreamResolution{1280, 720, 30};
  request.up_request = up;
  return request;
}

// A request in force without up-stream configuration.
streams::StreamRequest PlainRequest(int32_t width, int32_t height, std::vector<uint32_t> ssrcs) {
  streams::StreamRequest request;
  request.send = true;
  request.resolution = streams::StreamResolution{width, height, 30};
  cricket::StreamParams params;
  params.ssrcs = std::move(ssrcs);
  request.stream_params = params;
  return request;
}

class VideoSendLayersTest : public ::testing::Test {
 protected:
  void Build(const VideoCallOptions& options, bool screencast = false) {
    channel_.reset();
    pc_.senders.clear();
    source_ = LocalVideoSource::Create(2);
    source_->set_video_track_source(rtc::make_ref_counted<TestFrameSource>(screencast).get());
    channel_ = std::make_unique<PeerConnectionVideoChannel>(options, nullptr, &owner_, LocalVideoSources{source_},
                                                            pc_.pc.get(), nullptr, CompositeVideoRendererFactory());
    ASSERT_EQ(pc_.senders.size(), 1u);
    sender_ = pc_.senders[0];
    ASSERT_EQ(source_->sender().get(), sender_.get());
  }

  std::vector<bool> Active() const {
    std::vector<bool> active;
    for (const auto& e : sender_->parameters.encodings) active.push_back(e.active);
    return active;
  }
  std::vector<std::optional<double>> Scales() const {
    std::vector<std::optional<double>> scales;
    for (const auto& e : sender_->parameters.encodings)
      scales.push_back(e.scale_resolution_down_by ? std::optional<double>(*e.scale_resolution_down_by) : std::nullopt);
    return scales;
  }

  platform::rtc::LogCapture log_{rtc::LS_INFO};
  FakeChannelOwner owner_;
  FakePeerConnection pc_;
  rtc::scoped_refptr<LocalVideoSource> source_;
  rtc::scoped_refptr<FakeRtpSender> sender_;
  std::unique_ptr<PeerConnectionVideoChannel> channel_;
};

struct StreamRequestCase {
  std::string name;
  size_t encodings = 3;
  bool screencast = false;
  bool scalability_mode_supported = true;
  std::function<streams::StreamRequest()> request;
  // Expected; none: the parameters stay untouched and |log| says why.
  std::optional<std::vector<bool>> active;
  std::vector<std::optional<double>> scales;
  int layering = PeerConnectionVideoChannel::kLayered;
  std::string log;
};

TEST_F(VideoSendLayersTest, StreamRequestPathSetsLayersOrRefusesWithItsLogLine) {
  const std::optional<double> none;
  const std::vector<StreamRequestCase> cases = {
      {"four encodings are refused",
       4,
       false,
       true,
       [] { return UpRequest({Layer(100, 1280, 720)}); },
       std::nullopt,
       {},
       0,
       "Invalid resolution layer size."},
      {"a screencast sends every layer unlimited",
       3,
       true,
       true,
       [] { return UpRequest({Layer(100, 320, 180)}); },
       std::vector<bool>{true, true, true},
       {none, none, none},
       PeerConnectionVideoChannel::kLayered,
       ""},
      {"no up-stream request sends every layer unlimited",
       3,
       false,
       true,
       [] { return PlainRequest(1280, 720, {100}); },
       std::vector<bool>{true, true, true},
       {none, none, none},
       PeerConnectionVideoChannel::kLayered,
       ""},
      {"an encoding without a layer configuration stops",
       3,
       false,
       true,
       [] {
         return UpRequest({Layer(100, 320, 180), Layer(101, 640, 360)});
       },
       std::vector<bool>{true, true, false},
       {none, none, none},
       PeerConnectionVideoChannel::kLayered,
       ""},
      {"640x360 of a 1280x720 source is scaled by two",
       3,
       false,
       true,
       [] {
         return UpRequest({Layer(100, 1280, 720), Layer(101, 640, 360)});
       },
       std::vector<bool>{true, true, false},
       {1.0, 2.0, none},
       PeerConnectionVideoChannel::kLayered,
       ""},
      {"scales 4, 2, 1 are left to the encoder",
       3,
       false,
       true,
       [] {
         return UpRequest({Layer(100, 320, 180), Layer(101, 640, 360), Layer(102, 1280, 720)});
       },
       std::vector<bool>{true, true, true},
       {none, none, none},
       PeerConnectionVideoChannel::kLayered,
       ""},
      {"scales 3, 2, 1 are sent",
       3,
       false,
       true,
       [] {
         return UpRequest({Layer(100, 640, 360), Layer(101, 960, 540), Layer(102, 1920, 1080)});
       },
       std::vector<bool>{true, true, true},
       {3.0, 2.0, 1.0},
       PeerConnectionVideoChannel::kLayered,
       ""},
      {"one single-spatial layer configuration is a single layer",
       3,
       false,
       true,
       [] { return UpRequest({Layer(101, 640, 360)}); },
       std::vector<bool>{false, true, false},
       {none, none, none},
       PeerConnectionVideoChannel::kSingleLayer,
       ""},
      {"without scalability modes a single L1 layer follows the resolution class",
       3,
       false,
       false,
       [] { return UpRequest({Layer(100, 1280, 720)}); },
       std::vector<bool>{false, false, true},
       {none, none, none},
       PeerConnectionVideoChannel::kSingleLayer,
       ""},
      {"an unknown SSRC is refused",
       3,
       false,
       true,
       [] {
         return UpRequest({Layer(100, 640, 360), Layer(7, 1280, 720)});
       },
       std::nullopt,
       {},
       0,
       "Requested ssrc not found: 7"},
      {"more layer configurations than encodings are refused",
       2,
       false,
       true,
       [] {
         return UpRequest({Layer(100, 320, 180), Layer(101, 640, 360), Layer(102, 1280, 720)});
       },
       std::nullopt,
       {},
       0,
       "Invalid number of streams requested."},
      {"a request without a configuration for the codec sends nothing new",
       3,
       false,
       true,
       [] {
         streams::StreamRequest request = UpRequest({Layer(100, 640, 360)});
         request.up_request->SetPayloadType(35);
         return request;
       },
       std::nullopt,
       {},
       0,
       "No send config found."},
  };
  for (const StreamRequestCase& c : cases) {
    SCOPED_TRACE(c.name);
    VideoCallOptions options;
    options.set_supports_up_stream_request(true);
    options.set_supports_scalability_mode(c.scalability_mode_supported);
    Build(options, c.screencast);
    sender_->SetEncodings(c.encodings);
    // Leftovers of an earlier request that a reset must clear.
    for (auto& e : sender_->parameters.encodings) {
      e.max_bitrate_bps = 1;
      e.scale_resolution_down_by = 8.0;
    }
    log_.Clear();
    source_->set_stream_request(c.request());
    channel_->UpdateSendParameters(source_.get());
    if (!c.active) {
      EXPECT_EQ(sender_->set_parameters_calls, 0);
      EXPECT_TRUE(log_.Contains(c.log)) << log_.text();
      continue;
    }
    EXPECT_EQ(sender_->set_parameters_calls, 1);
    EXPECT_EQ(Active(), *c.active);
    EXPECT_EQ(Scales(), c.scales);
    EXPECT_EQ(channel_->layering_state(), c.layering);
  }
}

TEST_F(VideoSendLayersTest, StreamRequestCarriesLimitsTemporalLayersAndPreference) {
  VideoCallOptions options;
  options.set_supports_up_stream_request(true);
  options.set_supports_scalability_mode(false);
  Build(options);
  sender_->SetEncodings(3);
  streams::RtpStreamConfig low = Layer(100, 640, 360, "L1T3");
  low.max_bitrate_bps = 300000;
  low.frame_rate = 15;
  streams::RtpStreamConfig high = Layer(101, 1280, 720, "L1T2");
  source_->set_stream_request(UpRequest({low, high}, webrtc::DegradationPreference::MAINTAIN_RESOLUTION));
  channel_->UpdateSendParameters(source_.get());

  const auto& e = sender_->parameters.encodings;
  EXPECT_EQ(e[0].max_bitrate_bps, 300000);
  EXPECT_EQ(e[0].max_framerate, 15.0);
  EXPECT_FALSE(e[1].max_bitrate_bps);
  // Modes become temporal-layer counts when the call cannot send modes.
  EXPECT_EQ(e[0].num_temporal_layers, 3);
  EXPECT_EQ(e[1].num_temporal_layers, 2);
  EXPECT_FALSE(e[0].scalability_mode);
  EXPECT_EQ(sender_->parameters.degradation_preference, webrtc::DegradationPreference::MAINTAIN_RESOLUTION);
}

struct AdaptiveCase {
  std::string name;
  int mode = VideoCallOptions::SINGLECAST_VIA_LAYER_ACTIVATION_WITH_PELLOR;
  int degradation = 0;
  bool screencast = false;
  bool rtx_last = false;
  std::function<streams::StreamRequest()> request;
  // None: nothing is sent to the sender.
  std::optional<std::vector<bool>> active;
  int layering = 0;
  std::optional<webrtc::DegradationPreference> preference;
  std::optional<int> temporal_layers;
};

TEST_F(VideoSendLayersTest, AdaptiveLayeringPicksTheLayersOfTheRequestedResolution) {
  const auto kSingle = PeerConnectionVideoChannel::kSingleLayer;
  const auto kLayered = PeerConnectionVideoChannel::kLayered;
  const std::vector<AdaptiveCase> cases = {
      {"single layer at 1280x720 sends the top layer", 4, 0, false, false,
       [] { return PlainRequest(1280, 720, {100}); }, std::vector<bool>{false, false, true}, kSingle},
      {"single layer at 640x360 sends the middle layer", 4, 0, false, false,
       [] { return PlainRequest(640, 360, {100}); }, std::vector<bool>{false, true, false}, kSingle},
      {"primary and RTX SSRC with RTX last is one layer", 4, 0, false, true,
       [] {
         return PlainRequest(640, 360, {100, 200});
       },
       std::vector<bool>{false, true, false}, kSingle},
      {"two SSRCs without RTX last are layers up to the class", 4, 0, false, false,
       [] {
         return PlainRequest(640, 360, {100, 200});
       },
       std::vector<bool>{true, true, false}, kLayered},
      {"a screencast is never a single layer", 4, 0, true, false, [] { return PlainRequest(1280, 720, {100}); },
       std::vector<bool>{true, true, true}, kLayered},
      {"a request not in force keeps every layer", 4, 0, false, false, [] { return streams::StreamRequest(); },
       std::vector<bool>{true, true, true}, kLayered},
      {"balanced single layer gets two temporal layers", 4, 4, false, false,
       [] { return PlainRequest(1280, 720, {100}); }, std::vector<bool>{false, false, true}, kSingle,
       webrtc::DegradationPreference::BALANCED, 2},
      {"maintain-framerate single layer", 4, 2, false, false, [] { return PlainRequest(1280, 720, {100}); },
       std::vector<bool>{false, false, true}, kSingle, webrtc::DegradationPreference::MAINTAIN_FRAMERATE},
      {"adaptive layering alone leaves the sender to the encoder", 2, 0, false, false,
       [] { return PlainRequest(1280, 720, {100}); }, std::nullopt, kLayered},
  };
  for (const AdaptiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    VideoCallOptions options;
    options.set_adaptive_layering_mode(static_cast<VideoCallOptions::AdaptiveLayeringMode>(c.mode));
    options.set_degradation_preference_singlecast(
        static_cast<VideoCallOptions::WebrtcDegradationPreference>(c.degradation));
    Build(options, c.screencast);
    owner_.rtx_last = c.rtx_last;
    sender_->SetEncodings(3);
    source_->set_stream_request(c.request());
    channel_->UpdateSendParameters(source_.get());
    EXPECT_EQ(channel_->layering_state(), c.layering);
    if (!c.active) {
      EXPECT_EQ(sender_->set_parameters_calls, 0);
      continue;
    }
    EXPECT_EQ(Active(), *c.active);
    EXPECT_EQ(sender_->parameters.degradation_preference.has_value(), c.preference.has_value());
    if (c.preference) EXPECT_EQ(*sender_->parameters.degradation_preference, *c.preference);
    for (const auto& e : sender_->parameters.encodings) {
      EXPECT_EQ(e.num_temporal_layers.has_value(), c.temporal_layers.has_value());
      if (c.temporal_layers) EXPECT_EQ(*e.num_temporal_layers, *c.temporal_layers);
    }
  }
}

TEST_F(VideoSendLayersTest, SendActiveStopsEveryLayerThenRecomputesThem) {
  VideoCallOptions options;
  options.set_adaptive_layering_mode(VideoCallOptions::PELLOR);
  Build(options);
  sender_->SetEncodings(3);
  source_->set_stream_request(PlainRequest(640, 360, {100}));

  channel_->SetSendActive(false);
  EXPECT_EQ(Active(), (std::vector<bool>{false, false, false}));
  // Stopped: a new request sends nothing.
  channel_->UpdateSendParameters(source_.get());
  EXPECT_EQ(sender_->set_parameters_calls, 1);

  channel_->SetSendActive(true);
  EXPECT_EQ(Active(), (std::vector<bool>{true, true, false}));
  // Back to unset: adaptive layering alone changes nothing afterwards.
  channel_->UpdateSendParameters(source_.get());
  EXPECT_EQ(sender_->set_parameters_calls, 2);
}

struct BandwidthCase {
  std::string name;
  int parameters = 3;
  size_t encodings = 3;
  bool screencast = false;
  bool switch_on = true;
  bool limited = false;
  std::string log;
};

TEST_F(VideoSendLayersTest, BandwidthLimitsFollowTheSwitchAndTheContent) {
  const std::vector<BandwidthCase> cases = {
      {"camera with three parameters is limited", 3, 3, false, true, true, "Setting bandwidth limits: enabled"},
      {"two parameters are refused", 2, 3, false, true, false, "Cannot set bandwidth limits: should have 3 parameters"},
      {"layer count must match", 3, 2, false, true, false,
       "Cannot set bandwidth limits: have 2 layers, but 3 parameters"},
      {"a screencast is not limited", 3, 3, true, true, false, ""},
      {"switch off", 3, 3, false, false, false, ""},
  };
  for (const BandwidthCase& c : cases) {
    SCOPED_TRACE(c.name);
    VideoCallOptions options;
    for (int i = 0; i < c.parameters; ++i) {
      auto* p = options.mutable_send_resolution_configuration()->add_encoder_parameters();
      p->set_max_bitrate_bps(100000 * (i + 1));
      p->set_max_framerate(10 * (i + 1));
    }
    Build(options, c.screencast);
    sender_->SetEncodings(c.encodings);
    source_->SetBandwidthLimitEnabled(c.switch_on);
    log_.Clear();
    channel_->UpdateBandwidthLimits(source_.get());
    if (!c.log.empty()) EXPECT_TRUE(log_.Contains(c.log)) << log_.text();
    const auto& e = sender_->parameters.encodings;
    EXPECT_EQ(e[0].max_bitrate_bps.has_value(), c.limited);
    if (c.limited) {
      EXPECT_EQ(e[2].max_bitrate_bps, 300000);
      EXPECT_EQ(e[2].max_framerate, 30.0);
    }
    // Unchanged state: nothing more reaches the sender.
    const int calls = sender_->set_parameters_calls;
    channel_->UpdateBandwidthLimits(source_.get());
    EXPECT_EQ(sender_->set_parameters_calls, calls);
  }
}

TEST_F(VideoSendLayersTest, BandwidthLimitsAreClearedWhenTheCameraTurnsScreencast) {
  VideoCallOptions options;
  for (int i = 0; i < 3; ++i)
    options.mutable_send_resolution_configuration()->add_encoder_parameters()->set_max_bitrate_bps(1000);
  Build(options);
  sender_->SetEncodings(3);
  source_->SetBandwidthLimitEnabled(true);
  channel_->UpdateBandwidthLimits(source_.get());
  ASSERT_TRUE(sender_->parameters.encodings[0].max_bitrate_bps);

  source_->set_video_track_source(rtc::make_ref_counted<TestFrameSource>(/*screencast=*/true).get());
  log_.Clear();
  channel_->UpdateBandwidthLimits(source_.get());
  EXPECT_TRUE(log_.Contains("Setting bandwidth limits: disabled"));
  for (const auto& e : sender_->parameters.encodings) {
    EXPECT_FALSE(e.max_bitrate_bps);
    EXPECT_FALSE(e.max_framerate);
  }
}

TEST(AlmostEqualsTest, ComparesWithinTheRelativeTolerance) {
  const double kTiny = 1.0 / static_cast<double>(int64_t{1} << 47);
  EXPECT_TRUE(AlmostEquals(2.0, 2.0));
  EXPECT_TRUE(AlmostEquals(2.0, 2.0 + kTiny));
  EXPECT_FALSE(AlmostEquals(2.0, 2.0 + 8 * kTiny));
  EXPECT_TRUE(AlmostEquals(0.0, kTiny / 2));
  EXPECT_FALSE(AlmostEquals(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(AlmostEquals(std::nan(""), std::nan("")));
}

}  // namespace
}  // namespace stennic
