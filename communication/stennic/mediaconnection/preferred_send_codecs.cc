#include "communication/stennic/mediaconnection/preferred_send_codecs.h"

#include <absl/strings/str_join.h>
#include <rtc_base/logging.h>

#include <algorithm>

#include "communication/stennic/description_edits/description_edits.h"
#include "communication/stennic/newapi/connection/engine_configuration_provider.h"

namespace stennic {

std::vector<std::string> ComputePreferredSendCodecs(const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options,
                                                    const PreferredSendCodecInputs& inputs) {
  if (!options.has_send_video_codec_preferences() || !inputs.sender) return {};
  const VideoSenderStats& sender = *inputs.sender;
  // 64 bits: sizes come from the network and may be hostile.
  const int64_t send_pixels = int64_t{sender.send_frame_width} * sender.send_frame_height;
  int64_t pixels = send_pixels;
  if (!sender.bw_limited_resolution && inputs.stream_requests) {
    int64_t requested = 0;
    for (const auto& [ssrc, request] : *inputs.stream_requests) {
      if (!request.send) continue;
      if (request.up_request) {
        const streams::SendResolution max = request.up_request->max_send_resolution();
        requested += int64_t{max.width} * max.height;
      } else if (request.resolution) {
        requested += int64_t{request.resolution->width} * request.resolution->height;
      }
    }
    pixels = std::max(pixels, requested);
  }
  webrtc_client_video::codec_selector::VideoConditions conditions;
  conditions.set_pixel_count(static_cast<int32_t>(std::clamp<int64_t>(pixels, 0, INT32_MAX)));
  conditions.set_is_simulcast(!description_edits::IsSinglecastEnabled(options) || inputs.multiway);
  conditions.set_is_screencast(inputs.screencasting);
  conditions.set_is_cpu_limited(sender.cpu_limited_resolution);
  std::vector<std::string> names;
  for (const auto& codec : SelectCodecPreferences(conditions, options.send_video_codec_preferences())) {
    names.push_back(codec.name());
  }
  RTC_LOG(LS_VERBOSE) << "Preferred send codecs=" << absl::StrJoin(names, ", ") << " send_pixel_count=" << send_pixels
                      << " pixel_count=" << conditions.pixel_count() << " is_simulcast=" << conditions.is_simulcast()
                      << " is_screencast=" << conditions.is_screencast()
                      << " is_cpu_limited=" << conditions.is_cpu_limited()
                      << " is_bandwidth_limited=" << sender.bw_limited_resolution;
  return names;
}

}  // namespace stennic
