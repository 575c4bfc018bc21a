#pragma once

// Rules the client applies to the media-session resource and its
// configurations when it builds or reads them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_resource.pb.h"

namespace media_session {

namespace v1 = zintra::rtc::meetings::v1;
using com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

inline constexpr std::string_view kNamePrefix = "mediasessions/";

// The id of "mediasessions/<id>"; nullopt for an empty id or another form.
std::optional<std::string> MediaSessionIdFromName(std::string_view name);
std::string MediaSessionName(std::string_view id);

// The only field paths the client names when it updates its session.
inline constexpr std::array<std::string_view, 4> kUpdatePaths = {
    "client_config.audio_processor_config.processing_type",
    "client_config.caption_config",
    "client_config.enable_tls_transport",
    "client_config.companion_audio_config.cohort_id",
};

// The downlink adaptation table from the options' receive adapter (its table
// directly or inside `backend`); nullopt, with the reason logged, when there
// is no table or the table is not valid.
std::optional<v1::DownlinkStreamAdapterConfig> DownlinkStreamAdapterFrom(
    const webrtc_client_video::receive_stream_adapter::ReceiveStreamAdapterConfig& config);

struct DataChannelNeeds {
  // Further labels asked for when the session is set up.
  std::vector<std::string> extraLabels;
  bool logs = false;
  bool viewer = false;
  bool directConnections = false;
};

// The channels the media library prenegotiates, by label and accepted
// compressions only.
std::vector<v1::DataChannelConfig> PrenegotiatedDataChannels(const DataChannelNeeds& needs);

// What the options ask of the channels: logs with statistics over the data
// channel or in viewer mode, viewer in viewer mode, peer-to-peer signalling
// with a peer-to-peer configuration.
DataChannelNeeds DataChannelNeedsFor(const VideoCallOptions& options, std::vector<std::string> extraLabels = {});

bool ViewerMode(const VideoCallOptions& options);

// The virtual video streams a viewer asks for: the option, or 6 when it is
// 0; nullopt outside viewer mode.
std::optional<int32_t> RequestedVirtualVideoSsrcCount(const VideoCallOptions& options);

// The record's radius, or 40 when blur is on without a radius.
int32_t BackgroundBlurRadius(int32_t radius, bool backgroundBlurOn);

// An unspecified or unknown candidate type reads as a host candidate.
v1::IceCandidate::Type CandidateTypeOf(const v1::IceCandidate& candidate);

// An effect this client does not know reads as unspecified.
v1::VideoEffect ReadVideoEffect(int value);

// Protocol-buffer pushes, gzip when the option asks for it.
v1::CollectionsPushChannelConfig PushChannelConfigFor(const VideoCallOptions& options);
// An unspecified format configures no push channel.
bool PushChannelConfigured(const v1::CollectionsPushChannelConfig& config);

}  // namespace media_session
