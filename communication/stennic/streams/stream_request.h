#pragma once

// How one local video source is to be sent: whether at all, at what size and
// frame rate, how it may be cropped, on which RTP streams and, when the back
// end steers the encoder, its up stream request with per-codec send
// configurations. Plain values; the send-configuration helpers pick the
// configuration of the codec in use and the largest resolution to send.

#include <api/rtp_parameters.h>
#include <media/base/stream_params.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stennic::streams {

// One simulcast or scalable layer offered by the back end.
struct RtpStreamConfig {
  std::optional<int32_t> width;
  std::optional<int32_t> height;
  std::optional<int32_t> frame_rate;
  std::optional<int32_t> max_bitrate_bps;
  std::string scalability_mode;  // e.g. "L1T3"; may be empty
  uint32_t ssrc = 0;
  bool operator==(const RtpStreamConfig&) const = default;
};

struct SendConfig {
  std::vector<int32_t> payload_types;
  std::vector<RtpStreamConfig> rtp_streams;
  std::optional<webrtc::DegradationPreference> degradation_preference;
  bool operator==(const SendConfig&) const = default;
};

struct SendResolution {
  int32_t width = 1280;
  int32_t height = 720;
  bool operator==(const SendResolution&) const = default;
};

class UpStreamRequest {
 public:
  UpStreamRequest() = default;
  explicit UpStreamRequest(std::vector<SendConfig> send_configs);

  // Non-positive dimensions leave that dimension unset.
  void SetCaptureResolution(int32_t width, int32_t height);
  // Selects the first configuration listing |payload_type|, or none.
  void SetPayloadType(int32_t payload_type);
  void UpdateMaxSendResolution();
  bool HasSingleSpatialLayer() const;

  const std::vector<SendConfig>& send_configs() const { return send_configs_; }
  std::optional<int32_t> capture_width() const { return capture_width_; }
  std::optional<int32_t> capture_height() const { return capture_height_; }
  std::optional<int32_t> payload_type() const { return payload_type_; }
  const std::optional<SendConfig>& selected_send_config() const { return selected_send_config_; }
  SendResolution max_send_resolution() const { return max_send_resolution_; }
  int32_t max_send_framerate() const { return max_send_framerate_; }

  std::string ToString() const;
  bool operator==(const UpStreamRequest&) const = default;

 private:
  std::vector<SendConfig> send_configs_;
  std::optional<int32_t> capture_width_;
  std::optional<int32_t> capture_height_;
  std::optional<int32_t> payload_type_;
  std::optional<SendConfig> selected_send_config_;
  SendResolution max_send_resolution_;
  int32_t max_send_framerate_ = 30;
};

struct StreamResolution {
  int32_t width = 0;
  int32_t height = 0;
  int32_t frame_rate = 0;
  bool operator==(const StreamResolution&) const = default;
};

struct StreamCropping {
  float keep = 1.0f;
  float min_aspect = 0.0f;
};

struct StreamRequest {
  bool send = false;  // false: every other field is ignored
  std::optional<StreamResolution> resolution;
  std::optional<StreamCropping> cropping;
  std::optional<cricket::StreamParams> stream_params;
  std::optional<UpStreamRequest> up_request;

  // Cropping compares with a small float tolerance.
  bool operator==(const StreamRequest& other) const;
  bool operator!=(const StreamRequest& other) const { return !(*this == other); }
  std::string ToString() const;
};

// "<EMPTY>" for an absent request.
std::string ToString(const std::optional<StreamRequest>& request);

std::optional<RtpStreamConfig> FindRtpStream(const SendConfig& config, uint32_t ssrc);
// One RTP stream with fewer than two spatial layers (an unknown mode counts
// as single).
bool IsSingleSpatialLayer(const SendConfig& config);
std::optional<int> NumSpatialLayers(const std::string& scalability_mode);
std::optional<int> NumTemporalLayers(const std::string& scalability_mode);

}  // namespace stennic::streams
