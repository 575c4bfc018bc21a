// The way back: the meetings API's media session to the client's.

#include <rtc_base/logging.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "communication/stennic/meetings_conversion/caption_language_codes.h"
#include "communication/stennic/meetings_conversion/session_proto_converter.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_resource.pb.h"

namespace stennic {
namespace {

namespace legacy = chat::frontend::tolvanes;
namespace meetings = zintra::rtc::meetings::v1;

// The length of "mediasessions/".
constexpr size_t kFromMeetingsSessionPrefixLength = 14;

legacy::Compression FromMeetingsCompression(int value) {
  return value == 1 || value == 2 ? static_cast<legacy::Compression>(value) : legacy::COMPRESSION_UNSPECIFIED;
}

legacy::MediaSession::AudioProcessorConfig::ProcessingType FromMeetingsProcessingType(int value) {
  switch (value) {
    case meetings::AudioProcessorConfig::PASSTHROUGH_MODE:
      return legacy::MediaSession::AudioProcessorConfig::PASSTHROUGH_MODE;
    case meetings::AudioProcessorConfig::PASSIVE_MODE:
      return legacy::MediaSession::AudioProcessorConfig::PASSIVE_MODE;
    case meetings::AudioProcessorConfig::DENOISER_MODE:
      return legacy::MediaSession::AudioProcessorConfig::DENOISER_MODE;
    default:
      return legacy::MediaSession::AudioProcessorConfig::NONE;
  }
}

// Keeps |value| when it lies in [low, high], else 0.
template <class Enum>
Enum FromMeetingsEnumInRange(int value, int low, int high) {
  return static_cast<Enum>(value >= low && value <= high ? value : 0);
}

// The media type of a codec or header extension: false for a value the
// client cannot hold (left unset then; a newer server may send one).
bool FromMeetingsMediaType(int value, legacy::MediaType* out) {
  if (value == 1 || value == 2) *out = static_cast<legacy::MediaType>(value);
  if (value >= 0 && value <= 2) return value != 0;
  RTC_LOG(LS_ERROR) << "MediaType must be set. Got " << value << "; left unset.";
  return false;
}

void ApplyDtlsConfig(const meetings::DtlsConfig& dtls_config, legacy::MediaContent* content) {
  legacy::MediaTransport* transport = content->mutable_transport();
  legacy::MediaTransport::SslFingerprint* fingerprint = transport->mutable_ssl_fingerprint();
  fingerprint->set_algorithm(dtls_config.dtls_certificate_fingerprint().algorithm());
  fingerprint->set_fingerprint(dtls_config.dtls_certificate_fingerprint().fingerprint());
  transport->set_dtls_role(FromMeetingsEnumInRange<legacy::MediaTransport::DtlsRole>(dtls_config.dtls_role(), 0, 3));
  const int suite = dtls_config.crypto_suite();
  if (suite != 0) {
    content->set_dtls_crypto_suite(FromMeetingsEnumInRange<legacy::MediaContent::CryptoSuite>(suite, 1, 3));
  }
}

void ApplyStunConfig(const meetings::StunConfig& stun_config, legacy::MediaContent* content) {
  content->mutable_transport()->set_username(stun_config.username());
  content->mutable_transport()->set_password(stun_config.password());
}

void ConvertToLegacyCodec(const meetings::MediaCodec& codec, legacy::MediaCodec* out) {
  out->set_payload_id(codec.payload_id());
  out->set_name(codec.name());
  out->set_sample_rate(codec.sample_rate());
  out->set_channel_count(codec.channel_count());
  legacy::MediaType media_type;
  if (FromMeetingsMediaType(codec.media_type(), &media_type)) out->set_media_type(media_type);
  // The map has no order of its own; the list goes in key order.
  std::vector<std::pair<std::string, std::string>> params(codec.params().begin(), codec.params().end());
  std::sort(params.begin(), params.end());
  for (const auto& [key, value] : params) {
    legacy::MediaCodec::Param* param = out->add_param();
    param->set_key(key);
    param->set_value(value);
  }
  if (codec.packetization() != 0) {
    out->add_video_packetization_format(
        FromMeetingsEnumInRange<legacy::VideoRtpPacketization>(codec.packetization(), 1, 2));
  }
  if (codec.has_video_decoder_capability()) {
    CopyVideoCodecCapability(codec.video_decoder_capability(), out->mutable_video_decoder_capability());
  }
  if (codec.has_video_encoder_capability()) {
    CopyVideoCodecCapability(codec.video_encoder_capability(), out->mutable_video_encoder_capability());
  }
}

void ConvertToLegacyRtpHeaderExtension(const meetings::RtpHeaderExtension& extension,
                                       legacy::MediaRtpHeaderExtension* out) {
  out->set_uri(extension.uri());
  out->set_id(extension.id());
  legacy::MediaType media_type;
  if (FromMeetingsMediaType(extension.media_type(), &media_type)) out->set_media_type(media_type);
}

void ConvertToLegacyCandidate(const meetings::IceCandidate& candidate, legacy::MediaIceCandidate* out) {
  out->set_component(legacy::MediaIceCandidate::RTP);
  const int protocol = candidate.protocol();
  if (protocol >= 1 && protocol <= 3) {
    out->set_protocol(static_cast<legacy::MediaIceCandidate::Protocol>(protocol));
  } else if (protocol != 0) {
    RTC_LOG(LS_ERROR) << "IceCandidate::Protocol must be set. Got " << protocol << "; left unset.";
  }
  out->set_ip(candidate.ip());
  out->set_port(candidate.port());
  out->set_priority(candidate.priority());
  const int type = candidate.type();
  if (type >= 1 && type <= 4) {
    out->set_type(static_cast<legacy::MediaIceCandidate::Type>(type));
  } else {
    if (type != 0) RTC_LOG(LS_WARNING) << "Unrecognized IceCandidate::Type: " << type;
    out->set_type(legacy::MediaIceCandidate::HOST);
  }
}

void ConvertToLegacyDataChannel(const meetings::DataChannelConfig& from, legacy::DataChannelConfig* to) {
  to->set_label(from.label());
  if (from.has_ordered()) to->set_ordered(from.ordered());
  if (from.has_id()) to->set_id(from.id());
  switch (from.reliability_case()) {
    case meetings::DataChannelConfig::kReliable:
      to->set_reliable(from.reliable());
      break;
    case meetings::DataChannelConfig::kMaxPacketLifetime:
      to->set_max_packet_lifetime(from.max_packet_lifetime());
      break;
    case meetings::DataChannelConfig::kMaxRetransmits:
      to->set_max_retransmits(from.max_retransmits());
      break;
    case meetings::DataChannelConfig::RELIABILITY_NOT_SET:
      break;
  }
  for (int compression : from.compression()) to->add_compression(FromMeetingsCompression(compression));
}

void ConvertToLegacySessionSettings(const meetings::MediaSessionClientConfig& client, legacy::MediaSession* out) {
  if (!client.stun_ip_address_hint().empty()) out->set_anycast_closest_dovra_vip(client.stun_ip_address_hint());
  if (client.has_device_properties()) {
    out->mutable_device_properties()->set_performance_tier(
        FromMeetingsEnumInRange<legacy::MediaSession::DeviceProperties::PerformanceTier>(
            client.device_properties().performance_tier(), 1, 6));
  }
  if (client.has_media_director_config()) {
    auto* director = out->mutable_media_director_config();
    if (client.media_director_config().has_features()) {
      const auto& from = client.media_director_config().features();
      auto* to = director->mutable_features();
      to->set_backend_video_send_singlecast(from.backend_video_send_singlecast());
      to->set_backend_video_send_adaptive_layering(from.backend_video_send_adaptive_layering());
      to->set_backend_video_send_config(from.backend_video_send_config());
      to->set_backend_video_send_codec_prioritization(from.backend_video_send_codec_prioritization());
    }
  }
  auto* audio = out->mutable_audio_processor_config();
  audio->set_processing_type(FromMeetingsProcessingType(client.audio_processor_config().processing_type()));
  const int mode = client.audio_processor_config().processing_mode();
  if (mode != 0) {
    audio->add_experiment(mode == 1 ? legacy::MediaSession::AudioProcessorConfig::ALTERNATIVE_PROCESSING
                                    : legacy::MediaSession::AudioProcessorConfig::UNKNOWN);
  }
  if (client.has_companion_audio_config()) {
    out->mutable_companion_audio_config()->set_cohort_id(client.companion_audio_config().cohort_id());
  }
  const auto& push = client.collections_push_channel_config();
  const int format = push.format();
  if (format == meetings::CollectionsPushChannelConfig::PROTOJSON ||
      format == meetings::CollectionsPushChannelConfig::PROTOBUF) {
    legacy::PushChannel* channel = out->add_push_channel();
    channel->set_format(format == meetings::CollectionsPushChannelConfig::PROTOJSON
                            ? legacy::PushChannel::FORMAT_PROTOJSON
                            : legacy::PushChannel::FORMAT_PROTOBUF);
    channel->set_compression(FromMeetingsCompression(push.compression()));
  } else if (format != 0) {
    RTC_LOG(LS_ERROR) << "CollectionsPushChannelConfig::Format must be set. Got " << format
                      << "; no push channel.";
  }
  if (client.has_caption_config()) {
    auto* captions = out->mutable_caption_config();
    captions->set_include_untranslated_captions(client.caption_config().include_untranslated_captions());
    captions->set_spoken_language(CaptionLanguageFromCode(client.caption_config().spoken_language_code()));
    captions->set_display_language(CaptionLanguageFromCode(client.caption_config().display_language_code()));
  }
  out->set_enable_tls_transport(client.enable_tls_transport());
  if (!client.ice_config_preference().empty()) out->set_ice_config_preference(client.ice_config_preference());
  out->set_client_sends_half_resolutions_in_large_conferences(client.client_sends_half_resolutions_in_large_conferences());
  out->set_supports_up_stream_request(client.supports_up_stream_request());
  out->set_treat_audio_silence_as_mute(client.enable_rtp_muting());
  if (client.has_video_processor_config()) {
    const auto& effects = client.video_processor_config().effects();
    auto* to = out->mutable_video_processor_config()->mutable_video_effects();
    to->set_background_blur_radius(static_cast<uint32_t>(std::max(effects.background_blur_radius(), 0)));
    to->set_low_light_mode(FromMeetingsEnumInRange<legacy::MediaSession::VideoProcessorConfig::VideoEffects::LowLightMode>(
        effects.low_light_mode(), 1, 3));
    if (effects.has_low_light_mode_options()) {
      const auto& from = effects.low_light_mode_options();
      auto* options = to->mutable_low_light_mode_options();
      options->set_portrait_restore(from.portrait_restore());
      options->mutable_average_brightness()->set_foreground(from.average_brightness().foreground());
      options->mutable_average_brightness()->set_background(from.average_brightness().background());
    }
    if (effects.has_effect_id()) to->mutable_effect_id()->set_id(effects.effect_id().id());
  }
  const int variant = client.media_api_variant();
  if (variant == 1 || variant == 2) out->set_media_api_variant(static_cast<legacy::MediaApiVariant>(variant));
}

void ConvertToLegacyServerContent(const meetings::MediaSessionServerConfig& server, legacy::MediaContent* content) {
  content->set_sctp_protocol("webrtc-datachannel");
  ApplyDtlsConfig(server.dtls_config(), content);
  ApplyStunConfig(server.stun_config(), content);
  for (const meetings::IceCandidate& candidate : server.ice_candidates()) {
    ConvertToLegacyCandidate(candidate, content->mutable_transport()->add_candidate());
  }
  for (const meetings::MediaCodec& codec : server.codecs()) ConvertToLegacyCodec(codec, content->add_codec());
  for (const meetings::RtpHeaderExtension& extension : server.rtp_header_extensions()) {
    ConvertToLegacyRtpHeaderExtension(extension, content->add_rtp_header_extension());
  }
  content->set_media_type(legacy::BUNDLE);
}

}  // namespace

void CopyVideoCodecCapability(const meetings::VideoCodecCapability& from, legacy::VideoCodecCapability* to) {
  to->set_hardware_accelerated(from.hardware_accelerated());
  if (from.has_max_hardware_instances()) to->set_max_hardware_instances(from.max_hardware_instances());
  if (from.has_max_resolution()) {
    legacy::VideoResolution* resolution = to->mutable_max_resolution();
    resolution->set_height(from.max_resolution().height());
    resolution->set_width(from.max_resolution().width());
    resolution->set_frame_rate(from.max_resolution().frame_rate());
  }
}

void ConvertToLegacyMediaSession(const meetings::MediaSession& media_session, legacy::MediaSession* legacy_media_session) {
  if (media_session.name().empty() && !media_session.has_server_config() && !media_session.has_client_config()) return;
  legacy::MediaSession* out = legacy_media_session;
  const meetings::MediaSessionClientConfig& client = media_session.client_config();
  const meetings::MediaSessionServerConfig& server = media_session.server_config();

  // The prefix is not compared; a name too short to hold it has no id.
  const std::string& name = media_session.name();
  out->set_session_id(name.size() > kFromMeetingsSessionPrefixLength ? name.substr(kFromMeetingsSessionPrefixLength)
                                                                      : std::string());

  legacy::MediaContent* client_content = out->add_client_content();
  ApplyDtlsConfig(client.dtls_config(), client_content);
  ApplyStunConfig(client.stun_config(), client_content);
  for (const meetings::MediaCodec& codec : client.codecs()) ConvertToLegacyCodec(codec, client_content->add_codec());
  for (const meetings::RtpHeaderExtension& extension : client.rtp_header_extensions()) {
    ConvertToLegacyRtpHeaderExtension(extension, client_content->add_rtp_header_extension());
  }
  if (client.has_downlink_bandwidth_hint()) {
    const meetings::MediaBandwidthHint& hint = client.downlink_bandwidth_hint();
    legacy::MediaBandwidth* bandwidth = client_content->mutable_media_bandwidth();
    if (hint.min_bandwidth_kbps() > 0) bandwidth->set_min_down_stream_bandwidth_kbps(hint.min_bandwidth_kbps());
    if (hint.max_bandwidth_kbps() > 0) bandwidth->set_max_down_stream_bandwidth_kbps(hint.max_bandwidth_kbps());
    if (hint.start_bandwidth_kbps() > 0) bandwidth->set_start_down_stream_bandwidth_kbps(hint.start_bandwidth_kbps());
  }
  client_content->set_media_type(legacy::BUNDLE);

  ConvertToLegacySessionSettings(client, out);
  ConvertToLegacyServerContent(server, out->add_server_content());

  for (uint32_t ssrc : server.virtual_audio_ssrcs()) out->add_virtual_audio_ssrc(ssrc);
  if (server.virtual_video_ssrcs_size() > 0) {
    out->set_virtual_video_ssrc_count(server.virtual_video_ssrcs_size());
    for (const auto& tuple : server.virtual_video_ssrcs()) {
      legacy::MediaSession::SsrcConfig* config = out->add_virtual_video_ssrc_configs();
      config->set_primary_ssrc(tuple.primary_ssrc());
      config->set_rtx_ssrc(tuple.rtx_ssrc());
    }
  }
  if (server.audio_processor_available()) {
    out->set_active_audio_processing_type(FromMeetingsProcessingType(client.audio_processor_config().processing_type()));
  }
  if (server.has_ice_server_config()) {
    legacy::MediaIceServerConfig* config = out->mutable_ice_server_config();
    for (const meetings::IceServer& from : server.ice_server_config().ice_servers()) {
      legacy::MediaIceServer* to = config->add_ice_servers();
      for (const std::string& url : from.urls()) to->add_urls(url);
      to->set_username(from.username());
      to->set_credential(from.credential());
    }
    config->set_ice_transport_policy(server.ice_server_config().ice_transport_policy());
  }
  auto* effects = out->mutable_video_processor_server_config();
  for (int effect : server.video_processor_config().supported_video_effects()) {
    effects->add_supported_video_effects(
        FromMeetingsEnumInRange<legacy::MediaSession::VideoProcessorServerConfig::VideoEffect>(effect, 0, 2));
  }

  out->set_type(legacy::MediaSession::TYPE_CLOUD);
  out->set_enable_virtual_audio_ssrcs(true);
  if (server.loudest_speaker_csrc() != 0) {
    out->set_speaker_switching_level(legacy::MediaSession::SPEAKER_SWITCHING_LOUDEST);
    out->set_loudest_speaker_csrc(static_cast<uint32_t>(server.loudest_speaker_csrc()));
  }
  for (const meetings::DataChannelConfig& channel : server.data_channels()) {
    ConvertToLegacyDataChannel(channel, out->add_data_channels());
  }
}

}  // namespace stennic
