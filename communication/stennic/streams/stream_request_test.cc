#include "communication/stennic/streams/stream_request.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace stennic::streams {
namespace {

RtpStreamConfig Layer(int32_t w, int32_t h, std::optional<int32_t> fps = std::nullopt,
                      std::string mode = "", uint32_t ssrc = 0) {
  RtpStreamConfig c;
  c.width = w;
  c.height = h;
  c.frame_rate = fps;
  c.scalability_mode = std::move(mode);
  c.ssrc = ssrc;
  return c;
}

SendConfig Config(std::vector<int32_t> pts, std::vector<RtpStreamConfig> layers) {
  SendConfig c;
  c.payload_types = std::move(pts);
  c.rtp_streams = std::move(layers);
  return c;
}

SendConfig ThreeLayers() {
  return Config({96}, {Layer(320, 180, 15), Layer(640, 360, 24), Layer(1280, 720, 30)});
}

struct MaxSendCase {
  const char* name;
  std::vector<SendConfig> configs;
  int32_t payload_type;
  int32_t capture_w;  // 0 or below: unset
  int32_t capture_h;
  SendResolution want;
  int32_t want_fps;
};

class MaxSendResolutionTest : public ::testing::TestWithParam<MaxSendCase> {};

TEST_P(MaxSendResolutionTest, Computes) {
  const MaxSendCase& c = GetParam();
  UpStreamRequest up(c.configs);
  up.SetCaptureResolution(c.capture_w, c.capture_h);
  up.SetPayloadType(c.payload_type);
  EXPECT_EQ(up.max_send_resolution(), c.want)
      << up.max_send_resolution().width << "x" << up.max_send_resolution().height;
  EXPECT_EQ(up.max_send_framerate(), c.want_fps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MaxSendResolutionTest,
    ::testing::Values(
        MaxSendCase{"NoSelectedConfig", {ThreeLayers()}, 100, 960, 540, {1280, 720}, 30},
        MaxSendCase{"CaptureUnsetTakesLargest", {ThreeLayers()}, 96, 0, 720, {1280, 720}, 30},
        MaxSendCase{"FitsUnderCapture", {ThreeLayers()}, 96, 960, 540, {640, 360}, 24},
        MaxSendCase{"NothingFitsHalvesTo320", {ThreeLayers()}, 96, 240, 135, {320, 180}, 30},
        MaxSendCase{"SingleLayerTakesCaptureLandscape",
                    {Config({96}, {Layer(1280, 720, 20, "L1T3")})},
                    96, 400, 600, {600, 400}, 20},
        MaxSendCase{"EqualSizeLaterWins",
                    {Config({96}, {Layer(640, 360, 10), Layer(360, 640, 12)})},
                    96, 0, 0, {360, 640}, 12},
        MaxSendCase{"LayersWithoutSizeSkipped",
                    {Config({96}, {RtpStreamConfig{}, RtpStreamConfig{}})},
                    96, 0, 0, {1280, 720}, 30},
        MaxSendCase{"SecondConfigSelected",
                    {Config({96}, {Layer(1280, 720)}), Config({97, 98}, {Layer(480, 270, 15)})},
                    98, 1920, 1080, {480, 270}, 15},
        MaxSendCase{"ScalableModeIsNotSingle",
                    {Config({96}, {Layer(1280, 720, 30, "L3T3")})},
                    96, 300, 200, {320, 180}, 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpStreamRequestTest, UnknownPayloadTypeClearsSelection) {
  UpStreamRequest up({ThreeLayers()});
  up.SetCaptureResolution(960, 540);
  up.SetPayloadType(96);
  ASSERT_TRUE(up.selected_send_config().has_value());
  up.SetPayloadType(111);
  EXPECT_FALSE(up.selected_send_config().has_value());
  EXPECT_FALSE(up.HasSingleSpatialLayer());
  EXPECT_EQ(up.max_send_resolution(), (SendResolution{1280, 720}));
  EXPECT_EQ(up.max_send_framerate(), 30);
  EXPECT_EQ(up.ToString(), "UpStreamRequest(payload_type:111, capture_res:960x540, 1 send_configs)");
  EXPECT_EQ(UpStreamRequest().ToString(),
            "UpStreamRequest(payload_type:-1, capture_res:-1x-1, 0 send_configs)");
}

TEST(SendConfigTest, LayersAndLookups) {
  struct Case {
    std::string mode;
    std::optional<int> spatial;
    std::optional<int> temporal;
    bool single;  // as the only stream of a configuration
  };
  const Case cases[] = {
      {"L1T3", 1, 3, true}, {"L3T3", 3, 3, false}, {"S2T1", 2, 1, false},
      {"bogus", std::nullopt, std::nullopt, true}, {"", std::nullopt, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(NumSpatialLayers(c.mode), c.spatial);
    EXPECT_EQ(NumTemporalLayers(c.mode), c.temporal);
    EXPECT_EQ(IsSingleSpatialLayer(Config({96}, {Layer(640, 360, 30, c.mode)})), c.single);
  }
  SendConfig two = Config({96}, {Layer(1, 1, 30, "L1T1", 5), Layer(2, 2, 30, "L1T1", 7)});
  EXPECT_FALSE(IsSingleSpatialLayer(two));
  ASSERT_TRUE(FindRtpStream(two, 7).has_value());
  EXPECT_EQ(FindRtpStream(two, 7)->width, 2);
  EXPECT_FALSE(FindRtpStream(two, 6).has_value());
}

StreamRequest Sending() {
  StreamRequest r;
  r.send = true;
  r.resolution = StreamResolution{640, 360, 30};
  r.cropping = StreamCropping{0.5f, 1.0f};
  return r;
}

TEST(StreamRequestTest, Equality) {
  struct Case {
    const char* name;
    void (*change)(StreamRequest&);
    bool equal;
  };
  const Case cases[] = {
      {"same", [](StreamRequest&) {}, true},
      {"keep within tolerance", [](StreamRequest& r) { r.cropping->keep = 0.5000001f; }, true},
      {"keep differs", [](StreamRequest& r) { r.cropping->keep = 0.51f; }, false},
      {"cropping absent", [](StreamRequest& r) { r.cropping.reset(); }, false},
      {"resolution differs", [](StreamRequest& r) { r.resolution->frame_rate = 15; }, false},
      {"stream params present", [](StreamRequest& r) { r.stream_params.emplace(); }, false},
      {"up request present", [](StreamRequest& r) { r.up_request.emplace(); }, false},
      {"not sent", [](StreamRequest& r) { r.send = false; }, false},
      {"nan keep", [](StreamRequest& r) { r.cropping->keep = std::nanf(""); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamRequest other = Sending();
    c.change(other);
    EXPECT_EQ(Sending() == other, c.equal);
    EXPECT_EQ(other == Sending(), c.equal);
  }
  StreamRequest off_a;
  StreamRequest off_b = Sending();
  off_b.send = false;
  EXPECT_EQ(off_a, off_b);  // unsent requests ignore every other field

  StreamRequest tiny_a = Sending();
  StreamRequest tiny_b = Sending();
  tiny_a.cropping->min_aspect = 1e-7f;
  tiny_b.cropping->min_aspect = -1e-7f;
  EXPECT_EQ(tiny_a, tiny_b);

  StreamRequest with_ssrc = Sending();
  with_ssrc.stream_params.emplace();
  with_ssrc.stream_params->add_ssrc(1);
  StreamRequest other_ssrc = with_ssrc;
  other_ssrc.stream_params->ssrcs = {2};
  EXPECT_NE(with_ssrc, other_ssrc);

  StreamRequest up_a = Sending();
  up_a.up_request = UpStreamRequest({ThreeLayers()});
  StreamRequest up_b = up_a;
  EXPECT_EQ(up_a, up_b);
  up_b.up_request->SetPayloadType(96);
  EXPECT_NE(up_a, up_b);
}

TEST(StreamRequestTest, TextForms) {
  StreamRequest full = Sending();
  full.stream_params.emplace();
  full.stream_params->add_ssrc(1234);
  full.stream_params->add_ssrc(5678);
  StreamRequest with_up = full;
  with_up.up_request = UpStreamRequest({ThreeLayers()});
  with_up.up_request->SetCaptureResolution(960, 540);
  with_up.up_request->SetPayloadType(96);
  StreamRequest bare;
  bare.send = true;
  StreamRequest off = Sending();
  off.send = false;

  struct Case {
    std::optional<StreamRequest> request;
    std::string want;
  };
  const Case cases[] = {
      {std::nullopt, "<EMPTY>"},
      {off, "StreamRequest(<send disabled>)"},
      {Sending(),
       "StreamRequest(640 x 360 x 30 fps, {keep:0.50, min_aspect:1.00}, <no streams specified>, "
       "<no up request specified>)"},
      {full,
       "StreamRequest(640 x 360 x 30 fps, {keep:0.50, min_aspect:1.00}, 2 streams; primary ssrc: "
       "1234, <no up request specified>)"},
      {with_up,
       "StreamRequest(640 x 360 x 24 fps, {keep:0.50, min_aspect:1.00}, 2 streams; primary ssrc: "
       "1234, UpStreamRequest(payload_type:96, capture_res:960x540, 1 send_configs))"},
      {bare,
       "StreamRequest(0 x 0 x 0 fps, <no cropping specified>, <no streams specified>, <no up "
       "request specified>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(ToString(c.request), c.want);
  }
  StreamRequest huge = Sending();
  huge.cropping->keep = std::numeric_limits<float>::max();
  EXPECT_FALSE(huge.ToString().empty());
}

}  // namespace
}  // namespace stennic::streams
