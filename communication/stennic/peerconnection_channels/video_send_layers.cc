// The video channel's send layers and bandwidth limits: which encodings of a
// source's sender are active and how each is scaled, capped and described.

#include <rtc_base/logging.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "communication/stennic/newapi/local_sources/local_video_source.h"
#include "communication/stennic/peerconnection_channels/peer_connection_video_channel.h"
#include "communication/stennic/streams/stream_request.h"

namespace stennic {

namespace {

struct SendLayerResolution {
  int64_t width = 0;
  int64_t height = 0;
};

// 0 below 115200 pixels, 1 below 460800, else 2.
int SendLayerResolutionClass(const SendLayerResolution& resolution) {
  const int64_t pixels = resolution.width * resolution.height;
  if (pixels >= 460800) return 2;
  if (pixels >= 115200) return 1;
  return 0;
}

// Encoding i serves resolution class i.
int SendLayerClassOfEncoding(size_t index) { return static_cast<int>(std::min<size_t>(index, 2)); }

SendLayerResolution SendLayerSourceResolution(const streams::StreamRequest& request) {
  if (request.up_request) {
    const streams::SendResolution resolution = request.up_request->max_send_resolution();
    return {resolution.width, resolution.height};
  }
  if (request.resolution) return {request.resolution->width, request.resolution->height};
  return {};
}

void SendLayerClearLimits(webrtc::RtpEncodingParameters& encoding) {
  encoding.scale_resolution_down_by.reset();
  encoding.max_bitrate_bps.reset();
  encoding.max_framerate.reset();
  encoding.scalability_mode.reset();
}

// Scales 1, 2, 4 ... from the last encoding down are what the encoder does
// anyway; sending them would only pin them.
void SendLayerDropDefaultScales(std::vector<webrtc::RtpEncodingParameters>& encodings) {
  double expected = 1.0;
  for (auto it = encodings.rbegin(); it != encodings.rend(); ++it) {
    if (!it->scale_resolution_down_by) continue;
    if (!AlmostEquals(*it->scale_resolution_down_by, expected)) return;
    expected *= 2.0;
  }
  for (webrtc::RtpEncodingParameters& encoding : encodings) encoding.scale_resolution_down_by.reset();
}

}  // namespace

bool AlmostEquals(double a, double b) {
  if (std::isnan(a) || std::isnan(b) || std::isinf(a) || std::isinf(b)) return false;
  if (a == b) return true;
  constexpr double kEpsilon = 1.0 / static_cast<double>(int64_t{1} << 47);
  const double abs_a = std::fabs(a);
  const double abs_b = std::fabs(b);
  if (abs_a <= kEpsilon && abs_b <= kEpsilon) return true;
  return std::fabs(a - b) <= std::max(kEpsilon, kEpsilon * std::max(abs_a, abs_b));
}

void PeerConnectionVideoChannel::UpdateSendParameters(LocalVideoSourceInternal* source) {
  LocalVideoSource* local = ChannelSource(source);
  if (!local || !local->sender()) return;
  if (options_.supports_up_stream_request()) {
    ApplyStreamRequest(*local);
  } else {
    ApplyAdaptiveLayering(*local);
  }
}

void PeerConnectionVideoChannel::ApplyStreamRequest(LocalVideoSource& source) {
  if (send_active_ == false) return;
  rtc::scoped_refptr<webrtc::RtpSenderInterface> sender = source.sender();
  webrtc::RtpParameters parameters = sender->GetParameters();
  std::vector<webrtc::RtpEncodingParameters>& encodings = parameters.encodings;
  if (encodings.size() >= 4) {
    RTC_LOG(LS_ERROR) << "Invalid resolution layer size.";
    return;
  }
  const streams::StreamRequest& request = source.stream_request();
  rtc::scoped_refptr<webrtc::VideoTrackSourceInterface> track_source = source.video_track_source();
  if (!request.up_request || (track_source && track_source->is_screencast())) {
    for (webrtc::RtpEncodingParameters& encoding : encodings) {
      encoding.active = true;
      SendLayerClearLimits(encoding);
      encoding.num_temporal_layers.reset();
    }
    parameters.degradation_preference.reset();
    layering_state_ = kLayered;
    SetSenderParameters(sender.get(), parameters);
    return;
  }
  const std::optional<streams::SendConfig>& config = request.up_request->selected_send_config();
  if (!config) {
    RTC_LOG(LS_WARNING) << "No send config found.";
    return;
  }
  if (config->rtp_streams.size() > encodings.size()) {
    RTC_LOG(LS_ERROR) << "Invalid number of streams requested.";
    return;
  }
  for (const streams::RtpStreamConfig& stream : config->rtp_streams) {
    const bool found = std::any_of(encodings.begin(), encodings.end(), [&](const webrtc::RtpEncodingParameters& e) {
      return e.ssrc && *e.ssrc == stream.ssrc;
    });
    if (!found) {
      RTC_LOG(LS_ERROR) << "Requested ssrc not found: " << stream.ssrc;
      return;
    }
  }
  layering_state_ = streams::IsSingleSpatialLayer(*config) ? kSingleLayer : kLayered;

  const SendLayerResolution resolution = SendLayerSourceResolution(request);
  const int64_t source_side = std::max(resolution.width, resolution.height);
  for (webrtc::RtpEncodingParameters& encoding : encodings) {
    std::optional<streams::RtpStreamConfig> stream;
    if (encoding.ssrc) stream = streams::FindRtpStream(*config, *encoding.ssrc);
    if (!stream) {
      encoding.active = false;
      SendLayerClearLimits(encoding);
    } else {
      encoding.active = true;
      encoding.scale_resolution_down_by.reset();
      if (stream->width && stream->height) {
        const int64_t stream_side = std::max<int64_t>(*stream->width, *stream->height);
        if (stream_side > 0 && source_side >= stream_side)
          encoding.scale_resolution_down_by = static_cast<double>(source_side) / static_cast<double>(stream_side);
      }
      if (stream->max_bitrate_bps) {
        encoding.max_bitrate_bps = *stream->max_bitrate_bps;
      } else {
        encoding.max_bitrate_bps.reset();
      }
      if (stream->frame_rate) {
        encoding.max_framerate = static_cast<double>(*stream->frame_rate);
      } else {
        encoding.max_framerate.reset();
      }
      if (stream->scalability_mode.empty()) {
        encoding.scalability_mode.reset();
      } else {
        encoding.scalability_mode = stream->scalability_mode;
      }
    }
    encoding.num_temporal_layers.reset();
  }

  if (!options_.supports_scalability_mode()) {
    for (webrtc::RtpEncodingParameters& encoding : encodings) {
      if (!encoding.scalability_mode) continue;
      if (std::optional<int> temporal = streams::NumTemporalLayers(*encoding.scalability_mode)) {
        encoding.num_temporal_layers = *temporal;
      } else {
        encoding.num_temporal_layers.reset();
      }
      encoding.scalability_mode.reset();
    }
    if (config->rtp_streams.size() == 1) {
      if (std::optional<int> spatial = streams::NumSpatialLayers(config->rtp_streams.front().scalability_mode)) {
        const int source_class = SendLayerResolutionClass(resolution);
        for (size_t i = 0; i < encodings.size(); ++i) {
          const int layer_class = SendLayerClassOfEncoding(i);
          encodings[i].active = *spatial == 1 ? layer_class == source_class : layer_class <= source_class;
          encodings[i].scale_resolution_down_by.reset();
        }
      }
    }
  }

  SendLayerDropDefaultScales(encodings);
  if (config->degradation_preference) {
    parameters.degradation_preference = *config->degradation_preference;
  } else {
    parameters.degradation_preference.reset();
  }
  SetSenderParameters(sender.get(), parameters);
}

void PeerConnectionVideoChannel::ApplyAdaptiveLayering(LocalVideoSource& source) {
  if (send_active_ == false) return;
  rtc::scoped_refptr<webrtc::RtpSenderInterface> sender = source.sender();
  webrtc::RtpParameters parameters = sender->GetParameters();
  std::vector<webrtc::RtpEncodingParameters>& encodings = parameters.encodings;
  if (encodings.size() != 3) return;
  const int mode = options_.adaptive_layering_mode();
  const bool singlecast_mode = mode == VideoCallOptions::SINGLECAST_VIA_LAYER_ACTIVATION_WITH_PELLOR;
  if (send_active_ != true && !singlecast_mode) return;

  const streams::StreamRequest& request = source.stream_request();
  bool single = false;
  if (singlecast_mode && request.send) {
    bool asks_single = false;
    if (!request.up_request) {
      if (request.stream_params) {
        const size_t ssrcs = request.stream_params->ssrcs.size();
        asks_single = ssrcs == 1 || (ssrcs == 2 && owner_->IsRtxLastVideoCodec());
      }
    } else if (const std::optional<streams::SendConfig>& config = request.up_request->selected_send_config()) {
      asks_single = streams::IsSingleSpatialLayer(*config);
    }
    if (asks_single) {
      rtc::scoped_refptr<webrtc::VideoTrackSourceInterface> track_source = source.video_track_source();
      single = !track_source || !track_source->is_screencast();
    }
  }
  if (singlecast_mode) {
    layering_state_ = single ? kSingleLayer : kLayered;
  } else if (mode == VideoCallOptions::PELLOR) {
    layering_state_ = kLayered;
  } else {
    layering_state_ = kNoLayering;
  }

  const int source_class = SendLayerResolutionClass(SendLayerSourceResolution(request));
  for (size_t i = 0; i < encodings.size(); ++i) {
    const int layer_class = SendLayerClassOfEncoding(i);
    if (!request.send) {
      encodings[i].active = !send_active_.has_value();
    } else {
      encodings[i].active = single ? layer_class == source_class : layer_class <= source_class;
    }
  }

  if (singlecast_mode) {
    const int preference = options_.degradation_preference_singlecast();
    if (single && preference >= 1 && preference <= 4) {
      parameters.degradation_preference = static_cast<webrtc::DegradationPreference>(preference - 1);
    } else {
      parameters.degradation_preference.reset();
    }
    const bool balanced = parameters.degradation_preference == webrtc::DegradationPreference::BALANCED;
    for (webrtc::RtpEncodingParameters& encoding : encodings) {
      if (balanced) {
        encoding.num_temporal_layers = 2;
      } else {
        encoding.num_temporal_layers.reset();
      }
    }
  }
  SetSenderParameters(sender.get(), parameters);
}

void PeerConnectionVideoChannel::UpdateBandwidthLimits(LocalVideoSourceInternal* source) {
  LocalVideoSource* local = ChannelSource(source);
  if (!local) return;
  rtc::scoped_refptr<webrtc::RtpSenderInterface> sender = local->sender();
  bool wanted = false;
  if (local->bandwidth_limit_enabled()) {
    rtc::scoped_refptr<webrtc::VideoTrackSourceInterface> track_source = local->video_track_source();
    wanted = !track_source || !track_source->is_screencast();
  }
  if (wanted == bandwidth_limits_enabled_) return;
  bandwidth_limits_enabled_ = wanted;
  if (wanted) {
    RTC_LOG(LS_INFO) << "Setting bandwidth limits: enabled";
    if (sender) ApplyBandwidthLimits(sender.get());
  } else {
    RTC_LOG(LS_INFO) << "Setting bandwidth limits: disabled";
    if (sender) ClearBandwidthLimits(sender.get());
  }
}

void PeerConnectionVideoChannel::ApplyBandwidthLimits(webrtc::RtpSenderInterface* sender) {
  const auto& limits = options_.send_resolution_configuration().encoder_parameters();
  if (limits.size() != 3) {
    RTC_LOG(LS_ERROR) << "Cannot set bandwidth limits: should have 3 parameters";
    return;
  }
  webrtc::RtpParameters parameters = sender->GetParameters();
  if (parameters.encodings.size() != static_cast<size_t>(limits.size())) {
    RTC_LOG(LS_ERROR) << "Cannot set bandwidth limits: have " << parameters.encodings.size() << " layers, but "
                      << limits.size() << " parameters";
    return;
  }
  for (int i = 0; i < limits.size(); ++i) {
    parameters.encodings[i].max_bitrate_bps = limits[i].max_bitrate_bps();
    parameters.encodings[i].max_framerate = static_cast<double>(limits[i].max_framerate());
  }
  SetSenderParameters(sender, parameters);
}

void PeerConnectionVideoChannel::ClearBandwidthLimits(webrtc::RtpSenderInterface* sender) {
  webrtc::RtpParameters parameters = sender->GetParameters();
  for (webrtc::RtpEncodingParameters& encoding : parameters.encodings) {
    encoding.max_bitrate_bps.reset();
    encoding.max_framerate.reset();
  }
  SetSenderParameters(sender, parameters);
}

void PeerConnectionVideoChannel::SetSendActive(bool active) {
  if (send_active_.value_or(true) == active) return;
  send_active_ = active;
  if (!active) {
    for (const rtc::scoped_refptr<LocalVideoSourceInternal>& source : sources_) {
      LocalVideoSource* local = ChannelSource(source.get());
      if (local && local->sender()) SetEncodingsActive(local->sender().get(), false);
    }
    return;
  }
  for (const rtc::scoped_refptr<LocalVideoSourceInternal>& source : sources_) UpdateSendParameters(source.get());
  send_active_.reset();
}

}  // namespace stennic
