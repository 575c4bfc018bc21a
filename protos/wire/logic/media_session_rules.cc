#include "protos/wire/logic/media_session_rules.h"

#include <set>

#include "app/Logging/EUKLog.h"

namespace media_session {
namespace {

using webrtc_client_video::receive_stream_adapter::ReceiveStreamAdapterConfig;
using webrtc_client_video::receive_stream_adapter::TableBasedReceiveStreamAdapterConfig;

constexpr int32_t kDefaultBlurRadius = 40;
constexpr int32_t kDefaultViewerVirtualVideoSsrcs = 6;

v1::DataChannelConfig Channel(std::string label, std::initializer_list<v1::Compression> compressions) {
  v1::DataChannelConfig config;
  config.set_label(std::move(label));
  for (v1::Compression c : compressions) config.add_compression(c);
  return config;
}

}  // namespace

std::optional<std::string> MediaSessionIdFromName(std::string_view name) {
  if (name.size() <= kNamePrefix.size() || name.substr(0, kNamePrefix.size()) != kNamePrefix) return std::nullopt;
  return std::string(name.substr(kNamePrefix.size()));
}

std::string MediaSessionName(std::string_view id) { return std::string(kNamePrefix) + std::string(id); }

std::optional<v1::DownlinkStreamAdapterConfig> DownlinkStreamAdapterFrom(const ReceiveStreamAdapterConfig& config) {
  const TableBasedReceiveStreamAdapterConfig* table = nullptr;
  if (config.has_table()) {
    table = &config.table();
  } else if (config.has_backend() && config.backend().has_table()) {
    table = &config.backend().table();
  }
  if (table == nullptr) return std::nullopt;

  v1::DownlinkStreamAdapterConfig out;
  auto* outTable = out.mutable_table();
  std::set<int32_t> seen;
  for (const auto& cap : table->stream_count_resolution_caps()) {
    if (cap.stream_count() < 0) {
      EUK_LOG_ERROR("Invalid stream count: %d", cap.stream_count());
      return std::nullopt;
    }
    if (!seen.insert(cap.stream_count()).second) {
      EUK_LOG_ERROR("Duplicate stream count: %d", cap.stream_count());
      return std::nullopt;
    }
    if (cap.resolution_cap().width_px() < 0) {
      EUK_LOG_ERROR("Invalid resolution cap width: %d", cap.resolution_cap().width_px());
      return std::nullopt;
    }
    if (cap.resolution_cap().height_px() < 0) {
      EUK_LOG_ERROR("Invalid resolution cap height: %d", cap.resolution_cap().height_px());
      return std::nullopt;
    }
    auto* row = outTable->add_stream_count_pixel_count_caps();
    row->set_stream_count(cap.stream_count());
    row->set_pixel_count_cap(static_cast<int64_t>(cap.resolution_cap().width_px()) * cap.resolution_cap().height_px());
  }
  if (table->has_outlier_passthrough_factor()) {
    // NaN fails this test too.
    if (!(table->outlier_passthrough_factor() > 1.0f)) {
      EUK_LOG_ERROR("Invalid outlier passthrough factor: %f", static_cast<double>(table->outlier_passthrough_factor()));
      return std::nullopt;
    }
    outTable->set_outlier_passthrough_factor(table->outlier_passthrough_factor());
  }
  return out;
}

std::vector<v1::DataChannelConfig> PrenegotiatedDataChannels(const DataChannelNeeds& needs) {
  std::vector<v1::DataChannelConfig> channels;
  auto either = {v1::COMPRESSION_GZIP, v1::COMPRESSION_NONE};
  for (const char* label : {"dcrpc", "reactions", "k12v-sync"}) channels.push_back(Channel(label, either));
  for (const std::string& label : needs.extraLabels) channels.push_back(Channel(label, either));
  if (needs.logs) channels.push_back(Channel("logs", either));
  if (needs.viewer) channels.push_back(Channel("viewer", either));
  if (needs.directConnections) channels.push_back(Channel("vosk-p2p-signaling", {v1::COMPRESSION_NONE}));
  return channels;
}

bool ViewerMode(const VideoCallOptions& options) {
  return options.viewer_config().enable_viewer_mode() || options.viewer_config().enable_viewer_mode_bots();
}

DataChannelNeeds DataChannelNeedsFor(const VideoCallOptions& options, std::vector<std::string> extraLabels) {
  DataChannelNeeds needs;
  needs.extraLabels = std::move(extraLabels);
  needs.viewer = ViewerMode(options);
  needs.logs = options.log_stats_through_data_channel() || needs.viewer;
  needs.directConnections = options.has_p2p_config();
  return needs;
}

std::optional<int32_t> RequestedVirtualVideoSsrcCount(const VideoCallOptions& options) {
  if (!ViewerMode(options)) return std::nullopt;
  return options.virtual_video_ssrc_count() == 0 ? kDefaultViewerVirtualVideoSsrcs : options.virtual_video_ssrc_count();
}

int32_t BackgroundBlurRadius(int32_t radius, bool backgroundBlurOn) {
  return (radius == 0 && backgroundBlurOn) ? kDefaultBlurRadius : radius;
}

v1::IceCandidate::Type CandidateTypeOf(const v1::IceCandidate& candidate) {
  const int type = candidate.type();
  if (type == v1::IceCandidate::TYPE_UNSPECIFIED || !v1::IceCandidate::Type_IsValid(type)) {
    return v1::IceCandidate::HOST;
  }
  return static_cast<v1::IceCandidate::Type>(type);
}

v1::VideoEffect ReadVideoEffect(int value) {
  return v1::VideoEffect_IsValid(value) ? static_cast<v1::VideoEffect>(value) : v1::VIDEO_EFFECT_UNSPECIFIED;
}

v1::CollectionsPushChannelConfig PushChannelConfigFor(const VideoCallOptions& options) {
  v1::CollectionsPushChannelConfig config;
  config.set_format(v1::CollectionsPushChannelConfig::PROTOBUF);
  config.set_compression(options.gzip_compressed_collection_pushes() ? v1::COMPRESSION_GZIP : v1::COMPRESSION_NONE);
  return config;
}

bool PushChannelConfigured(const v1::CollectionsPushChannelConfig& config) {
  return config.format() != v1::CollectionsPushChannelConfig::FORMAT_UNSPECIFIED;
}

}  // namespace media_session
