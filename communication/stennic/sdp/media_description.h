#pragma once

// Stateless conversions between WebRTC session descriptions and the
// media-session and media-stream messages of the REST API. Failures are
// logged at error level (stream-request checks as warnings) and reported by
// the return value; bad input never stops the process.

#include <api/peer_connection_interface.h>
#include <media/base/codec.h>
#include <media/base/media_constants.h>
#include <media/base/stream_params.h>
#include <p2p/base/port.h>
#include <pc/session_description.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "communication/stennic/streams/stream_request.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"

namespace stennic::sdp {

namespace wire = ::chat::frontend::tolvanes;

// Optional rates in bits per second; sent rounded to whole kilobits.
struct Bandwidth {
  std::optional<int64_t> min_bps;
  std::optional<int64_t> max_bps;
  std::optional<int64_t> start_bps;
};

// Device video codec capabilities, matched to codecs by name (any case).
struct VideoCodecCapabilities {
  std::string codec_name;
  std::optional<wire::VideoCodecCapability> encoder;
  std::optional<wire::VideoCodecCapability> decoder;
};

wire::MediaType ToProtoMediaType(cricket::MediaType type);

// Fills the first client content of |session| from a bundled description.
bool LocalDescriptionToProto(const cricket::SessionDescription& description, const Bandwidth& bandwidth,
                             const std::optional<std::vector<VideoCodecCapabilities>>& codec_capabilities,
                             wire::MediaSession* session);

// Builds the description of the single bundled server content.
bool ProtoToSessionDescription(const wire::MediaSession& session, cricket::SessionDescription* description);

// True when the transport has no candidates or at least one converted; bad
// candidates are logged and skipped.
bool ParseCandidates(const wire::MediaSession& session, std::vector<cricket::Candidate>* candidates);

bool ParseIceServers(const wire::MediaIceServerConfig& config,
                     std::vector<webrtc::PeerConnectionInterface::IceServer>* servers);
webrtc::PeerConnectionInterface::IceTransportsType ParseIceTransportPolicy(const wire::MediaIceServerConfig& config);

bool ParseCodec(const wire::MediaCodec& proto, cricket::Codec* codec);

void StreamParamsToOffer(const cricket::StreamParams& params, wire::MediaStream::Offer* offer);
bool OfferToStreamParams(const wire::MediaStream::Offer& offer, cricket::StreamParams* params);

streams::StreamRequest StreamRequestFromProto(const wire::MediaStream& stream);

}  // namespace stennic::sdp
