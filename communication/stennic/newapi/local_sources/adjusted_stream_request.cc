#include "communication/stennic/newapi/local_sources/adjusted_stream_request.h"

#include <rtc_base/logging.h>

#include <limits>

#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {

namespace {

// The requested resolution when both sides are usable; logs when a request
// to send has none.
std::optional<streams::StreamResolution> UsableRequestedResolution(const streams::StreamRequest& request) {
  std::optional<streams::StreamResolution> resolution = RequestedResolution(request);
  if (!resolution || resolution->width < 1 || resolution->height < 1) {
    RTC_LOG(LS_WARNING) << "Stream request without a usable resolution left unadjusted: " << request.ToString();
    return std::nullopt;
  }
  return resolution;
}

}  // namespace

bool IsValidSendResolutionConfiguration(const SendResolutionConfiguration& config) {
  if (config.threshold() < 1) {
    RTC_LOG(LS_WARNING) << "SendResolutionConfiguration invalid threshold: " << config.threshold();
    return false;
  }
  if (config.mappings_size() == 0) {
    RTC_LOG(LS_WARNING) << "SendResolutionConfiguration has no mappings";
    return false;
  }
  if (config.encoder_parameters_size() != 0 && config.encoder_parameters_size() != 3) {
    RTC_LOG(LS_WARNING) << "SendResolutionConfiguration must have exactly 3 encoder parameters";
    return false;
  }
  int32_t previous = std::numeric_limits<int32_t>::max();
  for (const auto& mapping : config.mappings()) {
    if (mapping.width() < 1 || mapping.height() < 1 || mapping.pixel_count_threshold() < 1) {
      RTC_LOG(LS_WARNING) << "SendResolutionConfiguration invalid mapping" << mapping.width() << "x"
                          << mapping.height() << "@" << mapping.pixel_count_threshold();
      return false;
    }
    if (mapping.pixel_count_threshold() >= previous) {
      RTC_LOG(LS_WARNING) << "SendResolutionConfiguration mappings in the wrong order: " << previous << ", "
                          << mapping.pixel_count_threshold();
      return false;
    }
    previous = mapping.pixel_count_threshold();
  }
  for (const auto& parameters : config.encoder_parameters()) {
    if (parameters.max_framerate() < 0 || parameters.max_bitrate_bps() < 0) {
      RTC_LOG(LS_WARNING) << "SendResolutionConfiguration encoder parameters are invalid "
                          << parameters.max_framerate() << " fps, " << parameters.max_bitrate_bps() << " bps";
      return false;
    }
  }
  return true;
}

std::optional<streams::StreamResolution> RequestedResolution(const streams::StreamRequest& request) {
  if (request.up_request) {
    const streams::SendResolution size = request.up_request->max_send_resolution();
    return streams::StreamResolution{size.width, size.height, request.up_request->max_send_framerate()};
  }
  return request.resolution;
}

streams::StreamRequest WithResolution(const streams::StreamRequest& request, int32_t width, int32_t height,
                                      int32_t frame_rate) {
  streams::StreamRequest result;
  result.send = true;
  result.resolution = streams::StreamResolution{width, height, frame_rate};
  result.stream_params = request.stream_params;
  return result;
}

streams::StreamRequest AdjustForParticipants(const streams::StreamRequest& request, int64_t capture_pixels,
                                             const SendResolutionConfiguration& config, int participants) {
  if (!request.send) return request;
  if (config.threshold() < 1 || config.threshold() > participants) return request;
  const std::optional<streams::StreamResolution> resolution = UsableRequestedResolution(request);
  if (!resolution) return request;
  int64_t pixels = static_cast<int64_t>(resolution->width) * resolution->height;
  if (capture_pixels > 0 && capture_pixels < pixels) pixels = capture_pixels;
  for (const auto& mapping : config.mappings()) {
    if (pixels >= mapping.pixel_count_threshold()) {
      return WithResolution(request, mapping.width(), mapping.height(), resolution->frame_rate);
    }
  }
  return request;
}

streams::StreamRequest ClampToMaxOutgoingSize(const streams::StreamRequest& request, float max_size) {
  if (!request.send) return request;
  const std::optional<streams::StreamResolution> resolution = RequestedResolution(request);
  if (!resolution || resolution->height < 1 || static_cast<float>(resolution->width) <= max_size) return request;
  const auto width = static_cast<int32_t>(max_size);
  const auto height = static_cast<int32_t>(static_cast<float>(resolution->height) * max_size /
                                           static_cast<float>(resolution->width));
  RTC_LOG(LS_INFO) << "Clamped upstream resolution " << resolution->width << "x" << resolution->height << " to "
                   << width << "x" << height << " due to max outgoing video size of " << max_size;
  return WithResolution(request, width, height, resolution->frame_rate);
}

}  // namespace stennic
