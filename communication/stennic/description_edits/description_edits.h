#pragma once

// Edits every session description the media connection applies: the offer
// WebRTC creates before it goes to the server, and each copy of the server's
// description before it is applied. They pin the codec list and order, codec
// parameters, RTX, header extensions, simulcast SSRCs and DTLS roles.
// Content "audio" is edited as audio, "video" as video; either may be
// missing, and an edit of a missing content is skipped.
// Threading: plain functions over the given objects.
// Errors: edits that cannot apply are logged and skipped; only the DTLS role
// check fails the caller's application.

#include <api/rtp_transceiver_direction.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace cricket {
class SessionDescription;
class VideoContentDescription;
struct StreamParams;
}  // namespace cricket

namespace stennic::description_edits {

using VideoCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

// The connection's live inputs to the video codec choice.
struct CodecState {
  bool multiway = true;
  bool screencasting = false;
  // Result of the send-codec preference evaluation; empty reorders nothing.
  std::vector<std::string> preferred_send_codecs;
};

// Adaptive layering with singlecast through layer activation.
bool IsSinglecastEnabled(const VideoCallOptions& options);

// The offer as the server must see it.
void PreprocessLocalDescription(const VideoCallOptions& options, const CodecState& state,
                                webrtc::RtpTransceiverDirection audio_direction, cricket::SessionDescription* desc);

// The server's description before it is applied. |joined| turns on the
// audio NACK and non-sender RTT feedback. Returns false when the video
// content offers no H265X codec (the connection reports that).
bool PreprocessRemoteDescription(const VideoCallOptions& options, const CodecState& state, bool joined,
                                 cricket::SessionDescription* desc);

// Drops RED and ULPFEC with their RTX codecs from |content_name|.
void RemoveRedAndUlpfec(cricket::SessionDescription* desc, const std::string& content_name);

// Keeps the first regular codec of each preferred, enabled name in
// preference order, each followed by its RTX codec; drops all others.
void ApplyCodecPriority(const VideoCallOptions& options, const CodecState& state, bool is_send,
                        cricket::VideoContentDescription* video);

std::vector<std::string> GetPreferredCodecs(const VideoCallOptions& options, const CodecState& state, bool is_send,
                                            bool is_simulcast_required, bool is_screencasting);

// |list| with the names of |preference| that occur in it first, in
// preference order, then the rest in their own order.
std::vector<std::string> ReorderByPreference(const std::vector<std::string>& list,
                                             const std::vector<std::string>& preference);

bool IsCodecEnabled(const VideoCallOptions& options, const std::string& name, bool is_send);

// Adds an RTX codec for every video codec without one. A codec for which no
// payload type is free gets none (logged).
void AddRtxCodecs(cricket::SessionDescription* desc);

// Lowest payload type in 96..127 that neither audio nor video uses.
std::optional<int> FindUnusedPayloadType(const cricket::SessionDescription& desc);

// A random SSRC, non-zero and not yet in |stream|.
uint32_t AllocateSsrc(const cricket::StreamParams& stream);

// Gives a local offer the role actpass and a local answer the role opposite
// to |other|'s; leaves a remote description as it is. False (logged "Should
// be using DTLS.") when |desc|'s first transport has no DTLS fingerprint: the
// description must not be applied.
bool SetDtlsRole(bool remote, bool is_offer, cricket::SessionDescription* desc,
                 const cricket::SessionDescription* other);

// Opus helpers on the audio content; each does nothing without Opus.
void SetNarrowBandOptionForOpus(cricket::SessionDescription* desc);
void SetDtxOptionForOpus(cricket::SessionDescription* desc);
void SetFecOptionForOpus(cricket::SessionDescription* desc);
void SetMaxBitrateForOpus(cricket::SessionDescription* desc, int kbps);

const char* DirectionName(webrtc::RtpTransceiverDirection direction);

}  // namespace stennic::description_edits
