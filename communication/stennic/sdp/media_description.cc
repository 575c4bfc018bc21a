#include "communication/stennic/sdp/media_description.h"

#include <absl/strings/match.h>
#include <api/candidate.h>
#include <api/rtp_parameters.h>
#include <pc/media_protocol_names.h>
#include <rtc_base/helpers.h>
#include <rtc_base/ip_address.h>
#include <rtc_base/logging.h>
#include <rtc_base/socket_address.h>
#include <rtc_base/ssl_fingerprint.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace stennic::sdp {
namespace {

constexpr char kMediaDescBundle[] = "BUNDLE";
constexpr char kMediaDescRawPacketization[] = "raw";
// WebRTC's SCTP defaults for a data section.
constexpr int kMediaDescSctpPort = 5000;
constexpr int kMediaDescSctpMaxMessageSize = 65536;

void AddParamsToProto(const cricket::Codec& codec, wire::MediaCodec* proto) {
  // CodecParameterMap is ordered by key.
  for (const auto& [key, value] : codec.params) {
    auto* param = proto->add_param();
    param->set_key(key);
    param->set_value(value);
  }
}

void AddExtensionsToProto(const cricket::MediaContentDescription& content, wire::MediaType type,
                          wire::MediaContent* proto) {
  for (const webrtc::RtpExtension& ext : content.rtp_header_extensions()) {
    auto* out = proto->add_rtp_header_extension();
    out->set_uri(ext.uri);
    out->set_id(ext.id);
    out->set_media_type(type);
  }
}

uint32_t BpsToRoundedKbps(int64_t bps) {
  // Halves away from zero; negative rates make no sense on the wire.
  const double kbps = static_cast<double>(std::max<int64_t>(bps, 0)) / 1000.0;
  return static_cast<uint32_t>(std::min<long long>(std::llround(kbps), std::numeric_limits<uint32_t>::max()));
}

bool AddTransportToProto(const cricket::SessionDescription& description, wire::MediaContent* proto) {
  const cricket::TransportInfo* info = description.GetTransportInfoByName(description.contents().front().name);
  if (info == nullptr) {
    RTC_LOG(LS_ERROR) << "Failed to add transport to proto.";
    return false;
  }
  const cricket::TransportDescription& desc = info->description;
  if (desc.identity_fingerprint == nullptr) {
    RTC_LOG(LS_ERROR) << "DTLS required.";
    RTC_LOG(LS_ERROR) << "Failed to add transport to proto.";
    return false;
  }
  auto* transport = proto->mutable_transport();
  transport->set_ice_version(wire::MediaTransport::ICE_RFC_5245);
  for (const std::string& option : desc.transport_options) transport->add_option(option);
  transport->set_username(desc.ice_ufrag);
  transport->set_password(desc.ice_pwd);
  auto* fingerprint = transport->mutable_ssl_fingerprint();
  fingerprint->set_algorithm(desc.identity_fingerprint->algorithm);
  fingerprint->set_fingerprint(desc.identity_fingerprint->GetRfc4572Fingerprint());
  if (desc.connection_role >= cricket::CONNECTIONROLE_ACTIVE &&
      desc.connection_role <= cricket::CONNECTIONROLE_ACTPASS) {
    transport->set_dtls_role(static_cast<wire::MediaTransport::DtlsRole>(desc.connection_role));
  }
  return true;
}

cricket::TransportInfo TransportInfoFromProto(const std::string& name, const wire::MediaTransport& proto) {
  cricket::TransportDescription desc;
  desc.transport_options.assign(proto.option().begin(), proto.option().end());
  desc.ice_ufrag = proto.username();
  desc.ice_pwd = proto.password();
  if (proto.has_ssl_fingerprint()) {
    desc.identity_fingerprint.reset(rtc::SSLFingerprint::CreateUniqueFromRfc4572(
                                        proto.ssl_fingerprint().algorithm(), proto.ssl_fingerprint().fingerprint())
                                        .release());
    if (desc.identity_fingerprint == nullptr) {
      RTC_LOG(LS_ERROR) << "Unparsable SSL fingerprint with algorithm " << proto.ssl_fingerprint().algorithm();
    }
  }
  switch (proto.dtls_role()) {
    case wire::MediaTransport::ACTIVE:
      desc.connection_role = cricket::CONNECTIONROLE_ACTIVE;
      break;
    case wire::MediaTransport::ACTPASS:
      desc.connection_role = cricket::CONNECTIONROLE_ACTPASS;
      break;
    default:
      desc.connection_role = cricket::CONNECTIONROLE_PASSIVE;
      break;
  }
  return cricket::TransportInfo(name, desc);
}

bool ParseOneCandidate(const wire::MediaIceCandidate& proto, const wire::MediaTransport& transport,
                       cricket::Candidate* candidate) {
  if (!proto.has_ip() || !proto.has_port() || !proto.has_type() || !proto.has_component() ||
      !proto.has_protocol()) {
    RTC_LOG(LS_ERROR) << "Missing essential candidate property";
    return false;
  }
  const char* protocol = nullptr;
  switch (proto.protocol()) {
    case wire::MediaIceCandidate::UDP: protocol = "udp"; break;
    case wire::MediaIceCandidate::TCP: protocol = "tcp"; break;
    case wire::MediaIceCandidate::SSLTCP: protocol = "ssltcp"; break;
  }
  const char* type = nullptr;
  switch (proto.type()) {
    case wire::MediaIceCandidate::HOST: type = "local"; break;
    case wire::MediaIceCandidate::PEER_REFLEXIVE: type = "prflx"; break;
    case wire::MediaIceCandidate::SERVER_REFLEXIVE: type = "stun"; break;
    case wire::MediaIceCandidate::RELAY: type = "relay"; break;
  }
  rtc::IPAddress ip;
  const bool component_ok =
      proto.component() == wire::MediaIceCandidate::RTP || proto.component() == wire::MediaIceCandidate::RTCP;
  if (!component_ok || protocol == nullptr || type == nullptr || !rtc::IPFromString(proto.ip(), &ip) ||
      proto.port() < 0 || proto.port() > 65535) {
    RTC_LOG(LS_ERROR) << "Transport parse failure";
    return false;
  }
  candidate->set_id(rtc::CreateRandomString(8));
  candidate->set_component(proto.component());
  candidate->set_protocol(protocol);
  candidate->set_type(type);
  candidate->set_address(rtc::SocketAddress(ip, proto.port()));
  if (proto.has_priority()) candidate->set_priority(static_cast<uint32_t>(proto.priority()));
  if (proto.has_network()) candidate->set_network_name(proto.network());
  if (proto.has_generation()) candidate->set_generation(static_cast<uint32_t>(proto.generation()));
  candidate->set_username(transport.username());
  candidate->set_password(transport.password());
  return true;
}

bool SsrcInOffer(const wire::MediaStream& stream, uint32_t ssrc) {
  for (uint32_t s : stream.offer().ssrc()) {
    if (s == ssrc) return true;
  }
  return false;
}

std::optional<streams::UpStreamRequest> UpRequestFromProto(const wire::MediaStream& stream) {
  const wire::UpStreamRequest& up = stream.up_request();
  if (up.send_config_size() == 0) {
    RTC_LOG(LS_WARNING) << "Missing send config.";
    return std::nullopt;
  }
  std::vector<streams::SendConfig> configs;
  for (const wire::SendConfig& proto : up.send_config()) {
    if (proto.rtp_stream_config_size() == 0) {
      RTC_LOG(LS_WARNING) << "Empty rtp stream config.";
      return std::nullopt;
    }
    if (proto.payload_type_size() == 0) {
      RTC_LOG(LS_WARNING) << "Missing payload type in send config.";
      return std::nullopt;
    }
    streams::SendConfig config;
    config.payload_types.assign(proto.payload_type().begin(), proto.payload_type().end());
    int with_width = 0;
    for (const wire::SendConfig::RtpStreamConfig& rtp : proto.rtp_stream_config()) {
      if (!rtp.has_ssrc()) {
        RTC_LOG(LS_WARNING) << "Missing SSRC in rtp stream config.";
        return std::nullopt;
      }
      const wire::SendConfig::EncodingConfig& encoding = rtp.encoding_config();
      const wire::VideoResolution& layer = encoding.video_layer();
      if ((layer.width() > 0) != (layer.height() > 0)) {
        RTC_LOG(LS_WARNING) << "Invalid video layer.";
        return std::nullopt;
      }
      if (!SsrcInOffer(stream, rtp.ssrc())) {
        RTC_LOG(LS_WARNING) << "Requested ssrc not found in offer: " << rtp.ssrc();
        return std::nullopt;
      }
      if (layer.width() > 0) ++with_width;
      streams::RtpStreamConfig out;
      out.ssrc = rtp.ssrc();
      if (layer.width() > 0) out.width = layer.width();
      if (layer.height() > 0) out.height = layer.height();
      if (layer.frame_rate() > 0) out.frame_rate = layer.frame_rate();
      if (encoding.max_bitrate_bps() > 0) out.max_bitrate_bps = encoding.max_bitrate_bps();
      out.scalability_mode = encoding.scalability_mode();
      config.rtp_streams.push_back(std::move(out));
    }
    if (with_width != 0 && with_width != proto.rtp_stream_config_size()) {
      RTC_LOG(LS_WARNING) << "None or all values should be set.";
      return std::nullopt;
    }
    const int preference = proto.degradation_preference();
    if (preference >= 1 && preference <= 4) {
      config.degradation_preference = static_cast<webrtc::DegradationPreference>(preference - 1);
    }
    configs.push_back(std::move(config));
  }
  return streams::UpStreamRequest(std::move(configs));
}

}  // namespace

wire::MediaType ToProtoMediaType(cricket::MediaType type) {
  switch (type) {
    case cricket::MEDIA_TYPE_AUDIO: return wire::AUDIO;
    case cricket::MEDIA_TYPE_VIDEO: return wire::VIDEO;
    case cricket::MEDIA_TYPE_DATA: return wire::DATA;
    default:
      RTC_LOG(LS_ERROR) << "Unexpected media type " << static_cast<int>(type);
      return wire::AUDIO;
  }
}

bool LocalDescriptionToProto(const cricket::SessionDescription& description, const Bandwidth& bandwidth,
                             const std::optional<std::vector<VideoCodecCapabilities>>& codec_capabilities,
                             wire::MediaSession* session) {
  if (!description.HasGroup(kMediaDescBundle)) {
    RTC_LOG(LS_ERROR) << "Attempted to convert non-bundle MediaSession to proto.";
    return false;
  }
  if (description.contents().empty()) {
    RTC_LOG(LS_ERROR) << "No media content to convert.";
    return false;
  }
  wire::MediaContent* content = session->add_client_content();
  content->set_media_type(wire::BUNDLE);
  for (const cricket::ContentInfo& info : description.contents()) {
    const cricket::MediaContentDescription* media = info.media_description();
    if (media == nullptr) continue;
    if (const auto* audio = media->as_audio()) {
      for (const cricket::AudioCodec& codec : audio->codecs()) {
        auto* out = content->add_codec();
        out->set_media_type(wire::AUDIO);
        out->set_payload_id(codec.id);
        out->set_name(codec.name);
        out->set_sample_rate(codec.clockrate);
        AddParamsToProto(codec, out);
        out->set_channel_count(static_cast<int32_t>(codec.channels));
      }
      AddExtensionsToProto(*media, wire::AUDIO, content);
    } else if (const auto* video = media->as_video()) {
      for (const cricket::VideoCodec& codec : video->codecs()) {
        auto* out = content->add_codec();
        out->set_media_type(wire::VIDEO);
        out->set_payload_id(codec.id);
        out->set_name(codec.name);
        out->set_sample_rate(codec.clockrate);
        AddParamsToProto(codec, out);
        if (codec.packetization == kMediaDescRawPacketization) {
          out->add_video_packetization_format(wire::RAW_PACKETIZATION);
        }
        if (codec_capabilities) {
          for (const VideoCodecCapabilities& caps : *codec_capabilities) {
            if (!absl::EqualsIgnoreCase(caps.codec_name, codec.name)) continue;
            if (caps.encoder) out->mutable_video_encoder_capability()->MergeFrom(*caps.encoder);
            if (caps.decoder) out->mutable_video_decoder_capability()->MergeFrom(*caps.decoder);
          }
        }
      }
      AddExtensionsToProto(*media, wire::VIDEO, content);
      if (bandwidth.min_bps || bandwidth.max_bps || bandwidth.start_bps) {
        auto* bw = content->mutable_media_bandwidth();
        if (bandwidth.min_bps) bw->set_min_down_stream_bandwidth_kbps(BpsToRoundedKbps(*bandwidth.min_bps));
        if (bandwidth.max_bps) bw->set_max_down_stream_bandwidth_kbps(BpsToRoundedKbps(*bandwidth.max_bps));
        if (bandwidth.start_bps) bw->set_start_down_stream_bandwidth_kbps(BpsToRoundedKbps(*bandwidth.start_bps));
      }
    } else if (media->as_sctp() == nullptr && media->type() == cricket::MEDIA_TYPE_DATA) {
      RTC_LOG(LS_ERROR) << "Ignoring unexpected RTP data description.";
    }
  }
  return AddTransportToProto(description, content);
}

bool ProtoToSessionDescription(const wire::MediaSession& session, cricket::SessionDescription* description) {
  if (session.server_content_size() == 0) {
    RTC_LOG(LS_ERROR) << "Missing server content in proto.";
    return false;
  }
  if (session.server_content_size() != 1 || session.server_content(0).media_type() != wire::BUNDLE) {
    RTC_LOG(LS_ERROR) << "Attempting to parse non-bundled contents in proto.";
    return false;
  }
  const wire::MediaContent& content = session.server_content(0);
  auto audio = std::make_unique<cricket::AudioContentDescription>();
  auto video = std::make_unique<cricket::VideoContentDescription>();
  auto data = std::make_unique<cricket::SctpDataContentDescription>();
  data->set_protocol(cricket::kMediaProtocolDtlsSctp);
  data->set_port(kMediaDescSctpPort);
  data->set_max_message_size(kMediaDescSctpMaxMessageSize);

  std::vector<cricket::AudioCodec> audio_codecs;
  std::vector<cricket::VideoCodec> video_codecs;
  for (int i = 0; i < content.codec_size(); ++i) {
    const wire::MediaCodec& proto = content.codec(i);
    bool ok = true;
    if (proto.media_type() == wire::AUDIO) {
      cricket::AudioCodec codec;
      ok = ParseCodec(proto, &codec) && proto.has_sample_rate() && proto.has_channel_count() &&
           proto.channel_count() >= 0;
      if (ok) {
        codec.channels = static_cast<size_t>(proto.channel_count());
        audio_codecs.push_back(std::move(codec));
      }
    } else if (proto.media_type() == wire::VIDEO) {
      cricket::VideoCodec codec;
      ok = ParseCodec(proto, &codec);
      if (ok) video_codecs.push_back(std::move(codec));
    } else if (proto.media_type() != wire::BUNDLE) {
      ok = i != 0;
    }
    if (!ok) {
      RTC_LOG(LS_ERROR) << "Cannot parse codec from proto " << static_cast<int>(proto.media_type());
      return false;
    }
  }
  audio->set_codecs(audio_codecs);
  video->set_codecs(video_codecs);

  for (const wire::MediaRtpHeaderExtension& ext : content.rtp_header_extension()) {
    webrtc::RtpExtension extension(ext.uri(), ext.id());
    switch (ext.media_type()) {
      case wire::AUDIO: audio->AddRtpHeaderExtension(extension); break;
      case wire::VIDEO: video->AddRtpHeaderExtension(extension); break;
      case wire::DATA: data->AddRtpHeaderExtension(extension); break;
      default: break;
    }
  }

  cricket::ContentGroup bundle(kMediaDescBundle);
  auto add = [&](const std::string& name, cricket::MediaProtocolType type,
                 std::unique_ptr<cricket::MediaContentDescription> media) {
    description->AddContent(name, type, std::move(media));
    description->AddTransportInfo(TransportInfoFromProto(name, content.transport()));
    bundle.AddContentName(name);
  };
  if (!audio_codecs.empty()) add("audio", cricket::MediaProtocolType::kRtp, std::move(audio));
  if (!video_codecs.empty()) add("video", cricket::MediaProtocolType::kRtp, std::move(video));
  if (content.has_sctp_protocol()) add("data", cricket::MediaProtocolType::kSctp, std::move(data));
  description->AddGroup(bundle);
  return true;
}

bool ParseCandidates(const wire::MediaSession& session, std::vector<cricket::Candidate>* candidates) {
  if (session.server_content_size() == 0) return true;
  const wire::MediaTransport& transport = session.server_content(0).transport();
  if (transport.candidate_size() == 0) return true;
  bool any = false;
  for (const wire::MediaIceCandidate& proto : transport.candidate()) {
    cricket::Candidate candidate;
    if (!ParseOneCandidate(proto, transport, &candidate)) {
      RTC_LOG(LS_ERROR) << "Candidate parsing failed " << proto.ShortDebugString();
      continue;
    }
    candidates->push_back(std::move(candidate));
    any = true;
  }
  return any;
}

bool ParseIceServers(const wire::MediaIceServerConfig& config,
                     std::vector<webrtc::PeerConnectionInterface::IceServer>* servers) {
  for (const wire::MediaIceServer& proto : config.ice_servers()) {
    webrtc::PeerConnectionInterface::IceServer server;
    server.urls.assign(proto.urls().begin(), proto.urls().end());
    server.username = proto.username();
    server.password = proto.credential();
    servers->push_back(std::move(server));
  }
  return true;
}

webrtc::PeerConnectionInterface::IceTransportsType ParseIceTransportPolicy(const wire::MediaIceServerConfig& config) {
  const std::string& policy = config.ice_transport_policy();
  if (absl::EqualsIgnoreCase(policy, "none")) return webrtc::PeerConnectionInterface::kNone;
  if (absl::EqualsIgnoreCase(policy, "relay")) return webrtc::PeerConnectionInterface::kRelay;
  if (absl::EqualsIgnoreCase(policy, "nohost")) return webrtc::PeerConnectionInterface::kNoHost;
  if (!policy.empty() && !absl::EqualsIgnoreCase(policy, "all")) {
    RTC_LOG(LS_ERROR) << "Unexpected ICE transport policy: " << policy;
  }
  return webrtc::PeerConnectionInterface::kAll;
}

bool ParseCodec(const wire::MediaCodec& proto, cricket::Codec* codec) {
  if (!proto.has_payload_id() || !proto.has_name()) return false;
  codec->id = proto.payload_id();
  codec->name = proto.name();
  codec->clockrate = proto.sample_rate();
  for (const wire::MediaCodec::Param& param : proto.param()) codec->SetParam(param.key(), param.value());
  if (proto.media_type() == wire::VIDEO) {
    if (auto* video = dynamic_cast<cricket::VideoCodec*>(codec)) {
      for (int format : proto.video_packetization_format()) {
        if (format == wire::RAW_PACKETIZATION) video->packetization = kMediaDescRawPacketization;
      }
    }
  }
  return true;
}

void StreamParamsToOffer(const cricket::StreamParams& params, wire::MediaStream::Offer* offer) {
  for (uint32_t ssrc : params.ssrcs) offer->add_ssrc(ssrc);
  for (const cricket::SsrcGroup& group : params.ssrc_groups) {
    auto* out = offer->add_ssrc_group();
    out->set_semantics(group.semantics);
    for (uint32_t ssrc : group.ssrcs) out->add_ssrc(ssrc);
  }
}

bool OfferToStreamParams(const wire::MediaStream::Offer& offer, cricket::StreamParams* params) {
  if (offer.ssrc_size() == 0) {
    RTC_LOG(LS_ERROR) << "Stream offer without an SSRC.";
    return false;
  }
  params->ssrcs.assign(offer.ssrc().begin(), offer.ssrc().end());
  params->ssrc_groups.clear();
  for (const auto& group : offer.ssrc_group()) {
    if (!group.has_semantics()) break;
    params->ssrc_groups.emplace_back(group.semantics(),
                                     std::vector<uint32_t>(group.ssrc().begin(), group.ssrc().end()));
  }
  return true;
}

streams::StreamRequest StreamRequestFromProto(const wire::MediaStream& stream) {
  streams::StreamRequest result;
  if (stream.has_request()) {
    const wire::StreamRequest& request = stream.request();
    if (!request.send()) return result;
    const wire::VideoResolution& resolution = request.resolution();
    if (resolution.width() <= 0 || resolution.height() <= 0) {
      RTC_LOG(LS_WARNING) << "Bad video resolution: " << resolution.width() << "x" << resolution.height();
      return result;
    }
    int32_t frame_rate = resolution.frame_rate();
    if (frame_rate < 1) {
      RTC_LOG(LS_WARNING) << "Missing frame rate, defaulting to 30fps";
      frame_rate = 30;
    }
    result.send = true;
    result.resolution = streams::StreamResolution{resolution.width(), resolution.height(), frame_rate};
    cricket::StreamParams params;
    for (int32_t signed_ssrc : request.ssrc()) {
      const uint32_t ssrc = static_cast<uint32_t>(signed_ssrc);
      if (!SsrcInOffer(stream, ssrc)) {
        RTC_LOG(LS_WARNING) << "Stream request contains an ssrc (" << ssrc << ") not found in the offer.";
        return result;
      }
      params.ssrcs.push_back(ssrc);
    }
    result.stream_params = std::move(params);
    return result;
  }
  if (stream.has_up_request() && stream.up_request().send()) {
    std::optional<streams::UpStreamRequest> up = UpRequestFromProto(stream);
    if (!up) return result;
    result.send = true;
    result.up_request = std::move(up);
  }
  return result;
}

}  // namespace stennic::sdp
