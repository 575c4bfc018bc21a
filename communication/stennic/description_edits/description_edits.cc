#include "communication/stennic/description_edits/description_edits.h"

#include <absl/strings/ascii.h>
#include <absl/strings/str_join.h>
#include <absl/strings/str_split.h>
#include <api/rtp_parameters.h>
#include <media/base/codec.h>
#include <media/base/media_constants.h>
#include <media/base/stream_params.h>
#include <pc/session_description.h>
#include <rtc_base/checks.h>
#include <rtc_base/helpers.h>
#include <rtc_base/logging.h>

#include <algorithm>
#include <map>
#include <set>

namespace stennic::description_edits {

namespace {

constexpr char kAudioContentName[] = "audio";
constexpr char kVideoContentName[] = "video";
constexpr char kH265xName[] = "H265X";
constexpr int kFirstDynamicPayloadType = 96;
constexpr int kLastDynamicPayloadType = 127;
constexpr int kOpusSendBitrate = 32000;
constexpr int kSsrcDraws = 999;

const std::vector<std::string>& DescEditsReceiveDefaultCodecs() {
  static const std::vector<std::string> kList = {"H265X", "VP9", "H264", "VP8", "AV1"};
  return kList;
}
const std::vector<std::string>& DescEditsSimulcastCodecs() {
  static const std::vector<std::string> kList = {"VP9", "VP8", "AV1"};
  return kList;
}

cricket::AudioContentDescription* DescEditsAudio(cricket::SessionDescription* desc) {
  cricket::MediaContentDescription* media = desc->GetContentDescriptionByName(kAudioContentName);
  return media ? media->as_audio() : nullptr;
}
cricket::VideoContentDescription* DescEditsVideo(cricket::SessionDescription* desc) {
  cricket::MediaContentDescription* media = desc->GetContentDescriptionByName(kVideoContentName);
  return media ? media->as_video() : nullptr;
}
const cricket::MediaContentDescription* DescEditsContent(const cricket::SessionDescription& desc,
                                                         const char* name) {
  return desc.GetContentDescriptionByName(name);
}

bool DescEditsNameIs(const cricket::Codec& codec, const char* name) { return absl::EqualsIgnoreCase(codec.name, name); }

// The "apt" payload type of an RTX codec, or -1.
int DescEditsAssociatedPayloadType(const cricket::Codec& codec) {
  int apt = -1;
  if (!codec.GetParam(cricket::kCodecParamAssociatedPayloadType, &apt)) return -1;
  return apt;
}

void DescEditsAddFeedback(cricket::Codec* codec, const char* id) {
  // WebRTC treats a duplicate feedback entry as a broken invariant.
  cricket::FeedbackParam param(id, cricket::kParamValueEmpty);
  if (!codec->HasFeedbackParam(param)) codec->AddFeedbackParam(param);
}

bool DescEditsHasExtension(const cricket::MediaContentDescription& content, const char* uri) {
  for (const webrtc::RtpExtension& ext : content.rtp_header_extensions()) {
    if (ext.uri == uri) return true;
  }
  return false;
}

void DescEditsRemoveExtension(cricket::MediaContentDescription* content, const char* uri) {
  cricket::RtpHeaderExtensions kept;
  for (const webrtc::RtpExtension& ext : content->rtp_header_extensions()) {
    if (ext.uri != uri) kept.push_back(ext);
  }
  content->set_rtp_header_extensions(kept);
}

template <class Content>
void DescEditsRemoveRedAndUlpfec(Content* content) {
  if (!content || !content->has_codecs()) return;
  std::set<int> removed;
  for (const auto& codec : content->codecs()) {
    if (DescEditsNameIs(codec, cricket::kRedCodecName) || DescEditsNameIs(codec, cricket::kUlpfecCodecName)) {
      removed.insert(codec.id);
    }
  }
  if (removed.empty()) return;
  auto codecs = content->codecs();
  codecs.erase(std::remove_if(codecs.begin(), codecs.end(),
                              [&](const auto& codec) {
                                return removed.count(codec.id) ||
                                       removed.count(DescEditsAssociatedPayloadType(codec));
                              }),
               codecs.end());
  content->set_codecs(codecs);
}

// Runs |edit| on the first Opus codec and puts the result back.
template <class Edit>
bool DescEditsEditOpus(cricket::SessionDescription* desc, Edit edit) {
  cricket::AudioContentDescription* audio = DescEditsAudio(desc);
  if (!audio) return false;
  for (const cricket::AudioCodec& codec : audio->codecs()) {
    if (!DescEditsNameIs(codec, cricket::kOpusCodecName)) continue;
    cricket::AudioCodec edited = codec;
    edit(&edited);
    audio->AddOrReplaceCodec(edited);
    return true;
  }
  return false;
}

void DescEditsAudioFeedback(const VideoCallOptions& options, bool joined, cricket::AudioContentDescription* audio) {
  if (!audio->has_codecs()) return;
  const bool transport_cc = DescEditsHasExtension(*audio, webrtc::RtpExtension::kTransportSequenceNumberUri);
  std::vector<cricket::AudioCodec> opus;
  for (const cricket::AudioCodec& codec : audio->codecs()) {
    if (DescEditsNameIs(codec, cricket::kOpusCodecName)) opus.push_back(codec);
  }
  for (cricket::AudioCodec& codec : opus) {
    if (transport_cc) DescEditsAddFeedback(&codec, cricket::kRtcpFbParamTransportCc);
    if (joined && options.enable_audio_nack()) DescEditsAddFeedback(&codec, cricket::kRtcpFbParamNack);
    if (joined && options.enable_audio_non_sender_rtt()) DescEditsAddFeedback(&codec, cricket::kRtcpFbParamRrtr);
    audio->AddOrReplaceCodec(codec);
  }
}

void DescEditsAddAbsCaptureTime(cricket::AudioContentDescription* audio, cricket::VideoContentDescription* video) {
  const int limit = audio->extmap_allow_mixed() && video->extmap_allow_mixed() ? 255 : 14;
  std::set<int> free_ids;
  for (int id = 1; id < limit; ++id) free_ids.insert(id);
  for (const cricket::MediaContentDescription* content :
       {static_cast<cricket::MediaContentDescription*>(audio), static_cast<cricket::MediaContentDescription*>(video)}) {
    for (const webrtc::RtpExtension& ext : content->rtp_header_extensions()) free_ids.erase(ext.id);
  }
  if (DescEditsHasExtension(*audio, webrtc::RtpExtension::kAbsoluteCaptureTimeUri) ||
      DescEditsHasExtension(*video, webrtc::RtpExtension::kAbsoluteCaptureTimeUri)) {
    return;
  }
  if (free_ids.empty()) {
    RTC_LOG(LS_WARNING) << "Failed to add RTP header: " << webrtc::RtpExtension::kAbsoluteCaptureTimeUri;
    return;
  }
  webrtc::RtpExtension ext(webrtc::RtpExtension::kAbsoluteCaptureTimeUri, *free_ids.begin());
  audio->AddRtpHeaderExtension(ext);
  video->AddRtpHeaderExtension(ext);
}

void DescEditsAddSimulcast(cricket::VideoContentDescription* video) {
  for (cricket::StreamParams& stream : video->mutable_streams()) {
    std::vector<uint32_t> primaries;
    stream.GetPrimarySsrcs(&primaries);
    for (int layer = 0; layer < 2; ++layer) {
      const uint32_t primary = AllocateSsrc(stream);
      stream.add_ssrc(primary);
      const uint32_t rtx = AllocateSsrc(stream);
      primaries.push_back(primary);
      stream.AddFidSsrc(primary, rtx);
    }
    stream.ssrc_groups.emplace_back(cricket::kSimSsrcGroupSemantics, primaries);
  }
}

}  // namespace

const char* DirectionName(webrtc::RtpTransceiverDirection direction) {
  switch (direction) {
    case webrtc::RtpTransceiverDirection::kSendRecv:
      return "sendrecv";
    case webrtc::RtpTransceiverDirection::kSendOnly:
      return "sendonly";
    case webrtc::RtpTransceiverDirection::kRecvOnly:
      return "recvonly";
    case webrtc::RtpTransceiverDirection::kInactive:
      return "inactive";
    default:
      return "unknown";
  }
}

bool IsSinglecastEnabled(const VideoCallOptions& options) {
  const int mode = options.adaptive_layering_mode();
  return mode != 0 && mode != 2;
}

void PreprocessLocalDescription(const VideoCallOptions& options, const CodecState& state,
                                webrtc::RtpTransceiverDirection audio_direction, cricket::SessionDescription* desc) {
  RTC_LOG(LS_INFO) << "Adjusting local content.";
  cricket::AudioContentDescription* audio = DescEditsAudio(desc);
  cricket::VideoContentDescription* video = DescEditsVideo(desc);
  if (audio) {
    RTC_LOG(LS_INFO) << "PreprocessLocalDescription setting audio direction to: " << DirectionName(audio_direction);
    audio->set_direction(audio_direction);
    std::vector<cricket::AudioCodec> codecs = audio->codecs();
    for (cricket::AudioCodec& codec : codecs) {
      if (DescEditsNameIs(codec, cricket::kOpusCodecName)) codec.bitrate = kOpusSendBitrate;
    }
    audio->set_codecs(codecs);
    if (!options.support_red_audio_codec()) DescEditsRemoveRedAndUlpfec(audio);
  }
  if (video) {
    DescEditsRemoveRedAndUlpfec(video);
    ApplyCodecPriority(options, state, /*is_send=*/false, video);
    AddRtxCodecs(desc);
    if (video->has_codecs() && DescEditsHasExtension(*video, webrtc::RtpExtension::kDependencyDescriptorUri)) {
      std::vector<cricket::VideoCodec> codecs = video->codecs();
      for (cricket::VideoCodec& codec : codecs) {
        if (DescEditsNameIs(codec, kH265xName)) codec.packetization = cricket::kPacketizationParamRaw;
      }
      video->set_codecs(codecs);
    }
  }
  if (!options.enable_send_side_bandwidth_estimation()) {
    if (audio) DescEditsRemoveExtension(audio, webrtc::RtpExtension::kTransportSequenceNumberUri);
    if (video) DescEditsRemoveExtension(video, webrtc::RtpExtension::kTransportSequenceNumberUri);
  }
  if (video) DescEditsRemoveExtension(video, webrtc::RtpExtension::kVideoRotationUri);
  if (options.enable_abs_capture_time() && audio && video) DescEditsAddAbsCaptureTime(audio, video);
  if (video) DescEditsAddSimulcast(video);
}

bool PreprocessRemoteDescription(const VideoCallOptions& options, const CodecState& state, bool joined,
                                 cricket::SessionDescription* desc) {
  for (cricket::ContentInfo& content : desc->contents()) {
    cricket::MediaContentDescription* media = content.media_description();
    if (!media) continue;
    media->set_rtcp_mux(true);
    media->set_conference_mode(true);
  }
  if (cricket::AudioContentDescription* audio = DescEditsAudio(desc)) {
    if (options.is_pstn_only_client()) SetNarrowBandOptionForOpus(desc);
    SetDtxOptionForOpus(desc);
    SetFecOptionForOpus(desc);
    if (options.max_audio_bitrate_kbps() > 0) SetMaxBitrateForOpus(desc, options.max_audio_bitrate_kbps());
    DescEditsAudioFeedback(options, joined, audio);
  }
  bool has_h265x = true;
  if (cricket::VideoContentDescription* video = DescEditsVideo(desc)) {
    has_h265x = std::any_of(video->codecs().begin(), video->codecs().end(),
                            [](const cricket::VideoCodec& codec) { return DescEditsNameIs(codec, kH265xName); });
    ApplyCodecPriority(options, state, /*is_send=*/true, video);
    if (video->has_codecs()) {
      const bool transport_cc = DescEditsHasExtension(*video, webrtc::RtpExtension::kTransportSequenceNumberUri);
      std::vector<cricket::VideoCodec> codecs = video->codecs();
      for (cricket::VideoCodec& codec : codecs) {
        if (!(DescEditsNameIs(codec, "VP8") || DescEditsNameIs(codec, "VP9") || DescEditsNameIs(codec, "AV1") ||
              DescEditsNameIs(codec, "H264") || DescEditsNameIs(codec, kH265xName))) {
          continue;
        }
        DescEditsAddFeedback(&codec, cricket::kRtcpFbParamNack);
        DescEditsAddFeedback(&codec, cricket::kRtcpFbParamRemb);
        if (transport_cc) DescEditsAddFeedback(&codec, cricket::kRtcpFbParamTransportCc);
      }
      video->set_codecs(codecs);
    }
  }
  return has_h265x;
}

void RemoveRedAndUlpfec(cricket::SessionDescription* desc, const std::string& content_name) {
  cricket::MediaContentDescription* media = desc->GetContentDescriptionByName(content_name);
  if (!media) return;
  if (media->as_audio()) DescEditsRemoveRedAndUlpfec(media->as_audio());
  if (media->as_video()) DescEditsRemoveRedAndUlpfec(media->as_video());
}

void ApplyCodecPriority(const VideoCallOptions& options, const CodecState& state, bool is_send,
                        cricket::VideoContentDescription* video) {
  if (!video || !video->has_codecs()) return;
  const std::vector<cricket::VideoCodec>& codecs = video->codecs();
  std::map<std::string, const cricket::VideoCodec*> by_name;
  for (const cricket::VideoCodec& codec : codecs) {
    if (codec.GetCodecType() != cricket::VideoCodec::CODEC_VIDEO) continue;
    by_name.emplace(absl::AsciiStrToUpper(codec.name), &codec);  // the first of a name wins
  }
  const bool singlecast = IsSinglecastEnabled(options);
  const bool simulcast_required = state.multiway || !singlecast;
  const std::vector<std::string> names =
      GetPreferredCodecs(options, state, is_send, simulcast_required, state.screencasting);
  std::vector<cricket::VideoCodec> result;
  for (const std::string& name : names) {
    auto it = by_name.find(name);
    if (it != by_name.end() && IsCodecEnabled(options, name, is_send)) result.push_back(*it->second);
  }
  const size_t primaries = result.size();
  for (size_t i = 0; i < primaries; ++i) {
    for (const cricket::VideoCodec& codec : codecs) {
      if (codec.GetCodecType() == cricket::VideoCodec::CODEC_RTX &&
          DescEditsAssociatedPayloadType(codec) == result[i].id) {
        result.push_back(codec);
        break;
      }
    }
  }
  auto codec_names = [](const std::vector<cricket::VideoCodec>& list) {
    std::vector<std::string> out;
    for (const cricket::VideoCodec& codec : list) out.push_back(codec.name);
    return absl::StrJoin(out, ", ");
  };
  RTC_LOG(LS_INFO) << "Codecs priority: [" << absl::StrJoin(names, ", ") << "], available codecs: ["
                   << codec_names(codecs) << "], preferred codecs: [" << codec_names(result)
                   << "], is_send_codec: " << is_send << ", is_multiway: " << state.multiway
                   << ", is_singlecast_enabled: " << singlecast << ", is_simulcast_required: " << simulcast_required
                   << ", is_screencasting: " << state.screencasting;
  video->set_codecs(result);
}

std::vector<std::string> ReorderByPreference(const std::vector<std::string>& list,
                                             const std::vector<std::string>& preference) {
  std::vector<std::string> result;
  for (const std::string& name : preference) {
    if (std::find(list.begin(), list.end(), name) != list.end() &&
        std::find(result.begin(), result.end(), name) == result.end()) {
      result.push_back(name);
    }
  }
  for (const std::string& name : list) {
    if (std::find(result.begin(), result.end(), name) == result.end()) result.push_back(name);
  }
  return result;
}

std::vector<std::string> GetPreferredCodecs(const VideoCallOptions& options, const CodecState& state, bool is_send,
                                            bool is_simulcast_required, bool is_screencasting) {
  if (!is_send) return DescEditsReceiveDefaultCodecs();
  if (is_screencasting) return {"VP8"};
  std::vector<std::string> list = is_simulcast_required ? DescEditsSimulcastCodecs() : DescEditsReceiveDefaultCodecs();
  if (!state.preferred_send_codecs.empty()) list = ReorderByPreference(list, state.preferred_send_codecs);
  if (!options.preferred_send_video_codecs().empty()) {
    std::vector<std::string> preference = absl::StrSplit(options.preferred_send_video_codecs(), ',');
    list = ReorderByPreference(list, preference);
  }
  return list;
}

bool IsCodecEnabled(const VideoCallOptions& options, const std::string& name, bool is_send) {
  if (name == "VP8") return true;
  if (name == "VP9") return options.allow_vp9() && (!is_send || options.send_vp9());
  if (name == kH265xName) return options.recv_h265x() && (!is_send || options.send_h265x());
  if (name == "H264") return options.allow_h264();
  if (name == "AV1") return options.recv_av1() && (!is_send || options.send_av1());
  return false;
}

void AddRtxCodecs(cricket::SessionDescription* desc) {
  cricket::VideoContentDescription* video = DescEditsVideo(desc);
  if (!video || !video->has_codecs()) return;
  const std::vector<cricket::VideoCodec> original = video->codecs();
  for (const cricket::VideoCodec& codec : original) {
    if (codec.GetCodecType() == cricket::VideoCodec::CODEC_RTX) continue;
    const bool has_rtx = std::any_of(original.begin(), original.end(), [&](const cricket::VideoCodec& other) {
      return other.GetCodecType() == cricket::VideoCodec::CODEC_RTX &&
             DescEditsAssociatedPayloadType(other) == codec.id;
    });
    if (has_rtx) continue;
    std::optional<int> payload_type = FindUnusedPayloadType(*desc);
    if (!payload_type) {
      // An RTX codec on a taken payload type would break the description.
      RTC_LOG(LS_WARNING) << "No free payload type for RTX of " << codec.ToString();
      continue;
    }
    RTC_LOG(LS_INFO) << "Adding RTX for " << codec.ToString();
    video->AddCodec(cricket::VideoCodec::CreateRtxCodec(*payload_type, codec.id));
  }
}

std::optional<int> FindUnusedPayloadType(const cricket::SessionDescription& desc) {
  std::set<int> used;
  if (const cricket::MediaContentDescription* audio = DescEditsContent(desc, kAudioContentName)) {
    if (audio->as_audio()) {
      for (const cricket::AudioCodec& codec : audio->as_audio()->codecs()) used.insert(codec.id);
    }
  }
  if (const cricket::MediaContentDescription* video = DescEditsContent(desc, kVideoContentName)) {
    if (video->as_video()) {
      for (const cricket::VideoCodec& codec : video->as_video()->codecs()) used.insert(codec.id);
    }
  }
  for (int payload_type = kFirstDynamicPayloadType; payload_type <= kLastDynamicPayloadType; ++payload_type) {
    if (!used.count(payload_type)) return payload_type;
  }
  return std::nullopt;
}

uint32_t AllocateSsrc(const cricket::StreamParams& stream) {
  for (int i = 0; i < kSsrcDraws; ++i) {
    const uint32_t ssrc = rtc::CreateRandomId();
    if (ssrc != 0 && !stream.has_ssrc(ssrc)) return ssrc;
  }
  RTC_CHECK(false) << "Couldn't allocate new Ssrc.";
  return 0;
}

bool SetDtlsRole(bool remote, bool is_offer, cricket::SessionDescription* desc,
                 const cricket::SessionDescription* other) {
  cricket::TransportInfos& transports = desc->transport_infos();
  if (transports.empty()) {
    RTC_LOG(LS_ERROR) << "No transport available for this session description.";
    return true;
  }
  if (!transports.front().description.identity_fingerprint) {
    // The server's description comes from outside: refuse it, do not abort.
    RTC_LOG(LS_ERROR) << "Should be using DTLS.";
    return false;
  }
  if (remote) return true;
  cricket::ConnectionRole role = cricket::CONNECTIONROLE_ACTPASS;
  if (!is_offer) {
    const bool other_active = other && !other->transport_infos().empty() &&
                              other->transport_infos().front().description.connection_role ==
                                  cricket::CONNECTIONROLE_ACTIVE;
    role = other_active ? cricket::CONNECTIONROLE_PASSIVE : cricket::CONNECTIONROLE_ACTIVE;
  }
  RTC_LOG(LS_INFO) << "Setting DTLS client role to " << static_cast<int>(role);
  for (cricket::TransportInfo& transport : transports) transport.description.connection_role = role;
  return true;
}

void SetNarrowBandOptionForOpus(cricket::SessionDescription* desc) {
  DescEditsEditOpus(desc, [](cricket::AudioCodec* codec) {
    codec->SetParam(cricket::kCodecParamMaxAverageBitrate, 18000);
    RTC_LOG(LS_INFO) << "SetNarrowBandOptionForOpus successfully set max average bitrate to " << 18000;
    codec->SetParam(cricket::kCodecParamMaxPlaybackRate, 8000);
    RTC_LOG(LS_INFO) << "SetNarrowBandOptionForOpus successfully set max playback rate to" << 8000;
  });
}

void SetDtxOptionForOpus(cricket::SessionDescription* desc) {
  if (DescEditsEditOpus(desc, [](cricket::AudioCodec* codec) { codec->SetParam(cricket::kCodecParamUseDtx, "1"); })) {
    RTC_LOG(LS_INFO) << "SetDtxOptionForOpus successfully enabled opus dtx";
  }
}

void SetFecOptionForOpus(cricket::SessionDescription* desc) {
  if (DescEditsEditOpus(desc,
                        [](cricket::AudioCodec* codec) { codec->SetParam(cricket::kCodecParamUseInbandFec, "1"); })) {
    RTC_LOG(LS_INFO) << "SetFecOptionForOpus successfully enabled opus fec";
  }
}

void SetMaxBitrateForOpus(cricket::SessionDescription* desc, int kbps) {
  RTC_DCHECK_GT(kbps, 0);
  if (DescEditsEditOpus(desc, [kbps](cricket::AudioCodec* codec) {
        codec->SetParam(cricket::kCodecParamMaxBitrate, std::to_string(kbps));
      })) {
    RTC_LOG(LS_INFO) << "Set opus max bitrate to " << kbps << " kbps.";
  } else {
    RTC_LOG(LS_ERROR) << "Failed to set opus max bitrate to " << kbps << " kbps.";
  }
}

}  // namespace stennic::description_edits
