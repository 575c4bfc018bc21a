#include "communication/stennic/streams/stream_request.h"

#include <modules/video_coding/svc/scalability_mode_util.h>
#include <rtc_base/logging.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace stennic::streams {

namespace {

constexpr int32_t kStreamDefaultFrameRate = 30;
constexpr SendResolution kStreamDefaultResolution{};
constexpr int32_t kStreamMinHalvedSide = 320;

struct StreamBestLayer {
  bool found = false;
  SendResolution resolution;
  int32_t frame_rate = kStreamDefaultFrameRate;
};

// The largest layer whose longer side fits |limit|; a later layer of equal
// size wins.
StreamBestLayer StreamFindBestLayer(const SendConfig& config, int32_t limit) {
  StreamBestLayer best;
  int64_t best_pixels = 0;
  int32_t best_rate = 0;
  for (const RtpStreamConfig& stream : config.rtp_streams) {
    if (!stream.width || !stream.height) continue;
    const int64_t pixels = static_cast<int64_t>(*stream.width) * *stream.height;
    if (best.found && pixels < best_pixels) continue;
    if (std::max(*stream.width, *stream.height) > limit) continue;
    best.found = true;
    best_pixels = pixels;
    best.resolution = {*stream.width, *stream.height};
    best_rate = std::max(best_rate, stream.frame_rate.value_or(kStreamDefaultFrameRate));
  }
  if (best.found) best.frame_rate = best_rate;
  return best;
}

bool StreamFloatsNearlyEqual(float a, float b) {
  constexpr float kEps = 1.0f / (1 << 18);
  if (a == b) return true;
  const float abs_a = std::fabs(a);
  const float abs_b = std::fabs(b);
  if (abs_a <= kEps && abs_b <= kEps) return true;
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  const float tolerance = std::max(kEps * std::max(abs_a, abs_b), kEps);
  return std::fabs(a - b) <= tolerance;
}

template <typename... Args>
std::string StreamFormat(const char* format, Args... args) {
  char buf[512];
  const int n = std::snprintf(buf, sizeof(buf), format, args...);
  if (n < 0) return std::string();
  return std::string(buf, std::min<size_t>(static_cast<size_t>(n), sizeof(buf) - 1));
}

}  // namespace

UpStreamRequest::UpStreamRequest(std::vector<SendConfig> send_configs)
    : send_configs_(std::move(send_configs)) {}

void UpStreamRequest::SetCaptureResolution(int32_t width, int32_t height) {
  capture_width_.reset();
  capture_height_.reset();
  if (width > 0) capture_width_ = width;
  if (height > 0) capture_height_ = height;
  UpdateMaxSendResolution();
}

void UpStreamRequest::SetPayloadType(int32_t payload_type) {
  payload_type_ = payload_type;
  selected_send_config_.reset();
  for (const SendConfig& config : send_configs_) {
    if (std::find(config.payload_types.begin(), config.payload_types.end(), payload_type) !=
        config.payload_types.end()) {
      selected_send_config_ = config;
      break;
    }
  }
  if (!selected_send_config_) RTC_LOG(LS_ERROR) << "Failed to find payload_type " << payload_type;
  UpdateMaxSendResolution();
}

void UpStreamRequest::UpdateMaxSendResolution() {
  max_send_resolution_ = kStreamDefaultResolution;
  max_send_framerate_ = kStreamDefaultFrameRate;
  if (!selected_send_config_) return;
  const SendConfig& config = *selected_send_config_;
  constexpr int32_t kNoLimit = std::numeric_limits<int32_t>::max();
  if (!capture_width_ || !capture_height_) {
    StreamBestLayer best = StreamFindBestLayer(config, kNoLimit);
    if (best.found) {
      max_send_resolution_ = best.resolution;
      max_send_framerate_ = best.frame_rate;
    }
    return;
  }
  const int32_t limit = std::max(*capture_width_, *capture_height_);
  StreamBestLayer fitting = StreamFindBestLayer(config, limit);
  if (fitting.found) {
    max_send_resolution_ = fitting.resolution;
    max_send_framerate_ = fitting.frame_rate;
    return;
  }
  StreamBestLayer best = StreamFindBestLayer(config, kNoLimit);
  if (IsSingleSpatialLayer(config)) {
    max_send_resolution_ = {std::max(*capture_width_, *capture_height_),
                            std::min(*capture_width_, *capture_height_)};
  } else {
    SendResolution r = best.found ? best.resolution : kStreamDefaultResolution;
    while (std::max(r.width, r.height) > limit &&
           std::max(r.width, r.height) > kStreamMinHalvedSide) {
      r.width /= 2;
      r.height /= 2;
    }
    max_send_resolution_ = r;
  }
  max_send_framerate_ = best.frame_rate;
}

bool UpStreamRequest::HasSingleSpatialLayer() const {
  return selected_send_config_ && IsSingleSpatialLayer(*selected_send_config_);
}

std::string UpStreamRequest::ToString() const {
  return StreamFormat("UpStreamRequest(payload_type:%d, capture_res:%dx%d, %zu send_configs)",
                      payload_type_.value_or(-1), capture_width_.value_or(-1),
                      capture_height_.value_or(-1), send_configs_.size());
}

bool StreamRequest::operator==(const StreamRequest& other) const {
  if (!send || !other.send) return send == other.send;
  if (resolution != other.resolution) return false;
  if (cropping.has_value() != other.cropping.has_value()) return false;
  if (cropping && (!StreamFloatsNearlyEqual(cropping->keep, other.cropping->keep) ||
                   !StreamFloatsNearlyEqual(cropping->min_aspect, other.cropping->min_aspect))) {
    return false;
  }
  return stream_params == other.stream_params && up_request == other.up_request;
}

std::string StreamRequest::ToString() const {
  if (!send) return "StreamRequest(<send disabled>)";
  int32_t width = 0;
  int32_t height = 0;
  int32_t fps = 0;
  if (up_request) {
    width = up_request->max_send_resolution().width;
    height = up_request->max_send_resolution().height;
    fps = up_request->max_send_framerate();
  } else if (resolution) {
    width = resolution->width;
    height = resolution->height;
    fps = resolution->frame_rate;
  }
  const std::string crop =
      cropping ? StreamFormat("{keep:%.2f, min_aspect:%.2f}", static_cast<double>(cropping->keep),
                              static_cast<double>(cropping->min_aspect))
               : "<no cropping specified>";
  const std::string streams =
      stream_params
          ? StreamFormat("%zu streams; primary ssrc: %d", stream_params->ssrcs.size(),
                         stream_params->ssrcs.empty()
                             ? 0
                             : static_cast<int>(stream_params->ssrcs.front()))
          : "<no streams specified>";
  const std::string up = up_request ? up_request->ToString() : "<no up request specified>";
  return StreamFormat("StreamRequest(%d x %d x %d fps, %s, %s, %s)", width, height, fps,
                      crop.c_str(), streams.c_str(), up.c_str());
}

std::string ToString(const std::optional<StreamRequest>& request) {
  return request ? request->ToString() : "<EMPTY>";
}

std::optional<RtpStreamConfig> FindRtpStream(const SendConfig& config, uint32_t ssrc) {
  for (const RtpStreamConfig& stream : config.rtp_streams) {
    if (stream.ssrc == ssrc) return stream;
  }
  return std::nullopt;
}

bool IsSingleSpatialLayer(const SendConfig& config) {
  if (config.rtp_streams.size() != 1) return false;
  return NumSpatialLayers(config.rtp_streams.front().scalability_mode).value_or(1) < 2;
}

std::optional<int> NumSpatialLayers(const std::string& scalability_mode) {
  auto mode = webrtc::ScalabilityModeFromString(scalability_mode);
  if (!mode) return std::nullopt;
  return webrtc::ScalabilityModeToNumSpatialLayers(*mode);
}

std::optional<int> NumTemporalLayers(const std::string& scalability_mode) {
  auto mode = webrtc::ScalabilityModeFromString(scalability_mode);
  if (!mode) return std::nullopt;
  return webrtc::ScalabilityModeToNumTemporalLayers(*mode);
}

}  // namespace stennic::streams
