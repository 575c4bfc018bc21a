#include "communication/stennic/newapi/local_sources/adjusted_stream_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtc/testing/LogCapture.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {
namespace {

streams::StreamRequest SendAt(int width, int height, int frame_rate) {
  streams::StreamRequest request;
  request.send = true;
  request.resolution = streams::StreamResolution{width, height, frame_rate};
  return request;
}

struct MappingRow {
  int pixel_count_threshold;
  int width;
  int height;
};

SendResolutionConfiguration MakeConfiguration(int threshold, const std::vector<MappingRow>& mappings,
                                              int encoder_parameters = 0) {
  SendResolutionConfiguration config;
  config.set_threshold(threshold);
  for (const MappingRow& row : mappings) {
    auto* mapping = config.add_mappings();
    mapping->set_pixel_count_threshold(row.pixel_count_threshold);
    mapping->set_width(row.width);
    mapping->set_height(row.height);
  }
  for (int i = 0; i < encoder_parameters; ++i) {
    auto* parameters = config.add_encoder_parameters();
    parameters->set_max_framerate(15);
    parameters->set_max_bitrate_bps(300000);
  }
  return config;
}

TEST(SendResolutionConfigurationTest, ValidityRulesNameTheFirstBrokenOne) {
  struct Case {
    std::string name;
    SendResolutionConfiguration config;
    std::string warning;  // empty: valid
  };
  SendResolutionConfiguration negative_rate = MakeConfiguration(3, {{921600, 1280, 720}}, 3);
  negative_rate.mutable_encoder_parameters(1)->set_max_framerate(-1);
  const std::vector<Case> cases = {
      {"two mappings", MakeConfiguration(3, {{921600, 1280, 720}, {230400, 640, 360}}), ""},
      {"three encoder parameters", MakeConfiguration(1, {{921600, 1280, 720}}, 3), ""},
      {"threshold 0", MakeConfiguration(0, {{921600, 1280, 720}}), "SendResolutionConfiguration invalid threshold: 0"},
      {"no mappings", MakeConfiguration(3, {}), "SendResolutionConfiguration has no mappings"},
      {"two encoder parameters", MakeConfiguration(3, {{921600, 1280, 720}}, 2),
       "SendResolutionConfiguration must have exactly 3 encoder parameters"},
      {"zero pixel threshold", MakeConfiguration(3, {{921600, 1280, 720}, {230400, 640, 360}, {0, 320, 180}}),
       "SendResolutionConfiguration invalid mapping320x180@0"},
      {"equal thresholds", MakeConfiguration(3, {{921600, 1280, 720}, {921600, 640, 360}}),
       "SendResolutionConfiguration mappings in the wrong order: 921600, 921600"},
      {"negative frame rate", negative_rate,
       "SendResolutionConfiguration encoder parameters are invalid -1 fps, 300000 bps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::rtc::LogCapture log(rtc::LS_WARNING);
    EXPECT_EQ(IsValidSendResolutionConfiguration(c.config), c.warning.empty());
    if (!c.warning.empty()) {
      EXPECT_TRUE(log.Contains(c.warning)) << log.text();
    }
  }
}

TEST(AdjustForParticipantsTest, StepsDownOnlyInLargeMeetings) {
  const SendResolutionConfiguration config = MakeConfiguration(3, {{921600, 1280, 720}, {230400, 640, 360}});
  streams::StreamRequest cropped = SendAt(1280, 720, 30);
  cropped.cropping = streams::StreamCropping{0.5f, 1.0f};
  streams::StreamRequest not_sending = SendAt(1280, 720, 30);
  not_sending.send = false;
  struct Case {
    std::string name;
    streams::StreamRequest request;
    int64_t capture_pixels;
    int participants;
    streams::StreamRequest expected;
  };
  const std::vector<Case> cases = {
      {"below the threshold", SendAt(1280, 720, 30), 921600, 2, SendAt(1280, 720, 30)},
      {"at the threshold, first mapping", SendAt(1280, 720, 30), 921600, 3, SendAt(1280, 720, 30)},
      {"capture smaller than the request", SendAt(1280, 720, 30), 640 * 360, 3, SendAt(640, 360, 30)},
      {"unknown capture uses the request", SendAt(1280, 720, 15), 0, 4, SendAt(1280, 720, 15)},
      {"below every mapping", SendAt(320, 180, 30), 921600, 3, SendAt(320, 180, 30)},
      {"not sending", not_sending, 640 * 360, 3, not_sending},
      {"cropping dropped when mapped", cropped, 921600, 3, SendAt(1280, 720, 30)},
      {"cropping kept below threshold", cropped, 921600, 2, cropped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const streams::StreamRequest adjusted = AdjustForParticipants(c.request, c.capture_pixels, config, c.participants);
    EXPECT_EQ(adjusted, c.expected) << adjusted.ToString();
  }
}

TEST(ClampToMaxOutgoingSizeTest, ClampsOnlyWiderRequests) {
  streams::StreamRequest not_sending = SendAt(1280, 720, 30);
  not_sending.send = false;
  struct Case {
    std::string name;
    streams::StreamRequest request;
    streams::StreamRequest expected;
  };
  const std::vector<Case> cases = {
      {"wider", SendAt(1280, 720, 30), SendAt(640, 360, 30)},
      {"portrait narrower", SendAt(480, 640, 30), SendAt(480, 640, 30)},
      {"exactly the limit", SendAt(640, 480, 30), SendAt(640, 480, 30)},
      {"height 0", SendAt(1280, 0, 30), SendAt(1280, 0, 30)},
      {"not sending", not_sending, not_sending},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const streams::StreamRequest clamped = ClampToMaxOutgoingSize(c.request, 640.0f);
    EXPECT_EQ(clamped, c.expected) << clamped.ToString();
  }
  platform::rtc::LogCapture log;
  ClampToMaxOutgoingSize(SendAt(1280, 720, 30), 640.0f);
  EXPECT_TRUE(log.Contains("Clamped upstream resolution 1280x720 to 640x360 due to max outgoing video size of 640"))
      << log.text();
}

TEST(AdjustedStreamRequestTest, UpStreamRequestResolutionWinsAndIsDropped) {
  // The up-stream request's size (1280x720 by default) is what gets clamped.
  streams::StreamRequest request = SendAt(320, 180, 15);
  request.up_request = streams::UpStreamRequest();
  EXPECT_EQ(ClampToMaxOutgoingSize(request, 640.0f), SendAt(640, 360, 30));
}

TEST(AdjustedStreamRequestTest, RequestsWithoutAUsableSizeAreLoggedAndLeftAlone) {
  const SendResolutionConfiguration config = MakeConfiguration(1, {{1, 320, 180}});
  streams::StreamRequest no_resolution;
  no_resolution.send = true;
  const std::vector<streams::StreamRequest> requests = {no_resolution, SendAt(-1280, -720, 30), SendAt(0, 720, 30)};
  for (const streams::StreamRequest& request : requests) {
    SCOPED_TRACE(request.ToString());
    platform::rtc::LogCapture log(rtc::LS_WARNING);
    EXPECT_EQ(AdjustForParticipants(request, 0, config, 5), request);
    EXPECT_TRUE(log.Contains("Stream request without a usable resolution left unadjusted")) << log.text();
    EXPECT_EQ(ClampToMaxOutgoingSize(request, 640.0f), request);
  }
}

}  // namespace
}  // namespace stennic
