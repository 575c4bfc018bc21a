#include "communication/stennic/mediaconnection/preferred_send_codecs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stennic {
namespace {

using VideoCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

void AddPreferredSendEntry(VideoCallOptions* options, int pixels, bool simulcast, bool screencast,
                           const std::string& codec) {
  auto* entry = options->mutable_send_video_codec_preferences()->add_codec_preferences();
  entry->mutable_video_conditions()->set_pixel_count(pixels);
  entry->mutable_video_conditions()->set_is_simulcast(simulcast);
  entry->mutable_video_conditions()->set_is_screencast(screencast);
  entry->mutable_video_conditions()->set_is_cpu_limited(false);
  entry->add_preferred_codecs()->set_name(codec);
}

TEST(PreferredSendCodecsTest, ChoosesTheEntryForTheConditions) {
  struct Case {
    const char* name;
    bool with_preferences;
    bool with_sender;
    bool bandwidth_limited;
    bool screencasting;
    bool request_sends;
    std::vector<std::string> codecs;
  };
  for (const Case& c : std::vector<Case>{
           {"NoPreferences", false, true, false, false, false, {}},
           {"NoStatistics", true, false, false, false, false, {}},
           {"SendSizePicksTheSmallerEntry", true, true, false, false, false, {"VP9"}},
           {"RequestedSizeRaisesThePixelCount", true, true, false, false, true, {"VP8"}},
           {"BandwidthLimitIgnoresRequests", true, true, true, false, true, {"VP9"}},
           {"NoMatchingEntryIsEmpty", true, true, false, true, false, {}},
       }) {
    SCOPED_TRACE(c.name);
    VideoCallOptions options;
    if (c.with_preferences) {
      AddPreferredSendEntry(&options, 640 * 360, true, false, "VP9");
      AddPreferredSendEntry(&options, 1280 * 720, true, false, "VP8");
    }
    PreferredSendCodecInputs inputs;
    if (c.with_sender) {
      VideoSenderStats sender;
      sender.send_frame_width = 640;
      sender.send_frame_height = 360;
      sender.bw_limited_resolution = c.bandwidth_limited;
      inputs.sender = sender;
    }
    absl::flat_hash_map<uint32_t, streams::StreamRequest> requests;
    streams::StreamRequest request;
    request.send = c.request_sends;
    request.resolution = streams::StreamResolution{1280, 720, 30};
    requests[1] = request;
    streams::StreamRequest idle;
    idle.resolution = streams::StreamResolution{1920, 1080, 30};
    requests[2] = idle;  // not sending: not counted
    inputs.stream_requests = &requests;
    inputs.screencasting = c.screencasting;
    EXPECT_EQ(ComputePreferredSendCodecs(options, inputs), c.codecs);
  }
}

TEST(PreferredSendCodecsTest, HostileSizesDoNotOverflow) {
  VideoCallOptions options;
  AddPreferredSendEntry(&options, INT32_MAX, true, false, "AV1");
  PreferredSendCodecInputs inputs;
  VideoSenderStats sender;
  sender.send_frame_width = INT32_MAX;
  sender.send_frame_height = INT32_MAX;
  inputs.sender = sender;
  EXPECT_EQ(ComputePreferredSendCodecs(options, inputs), std::vector<std::string>{"AV1"});
}

}  // namespace
}  // namespace stennic
