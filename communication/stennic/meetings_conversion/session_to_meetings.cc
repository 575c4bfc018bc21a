// The way out: the client's media session to the meetings API's.

#include <google/protobuf/field_mask.pb.h>
#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include "communication/stennic/meetings_conversion/caption_language_codes.h"
#include "communication/stennic/meetings_conversion/session_proto_converter.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_resource.pb.h"

namespace stennic {
namespace {

namespace legacy = chat::frontend::tolvanes;
namespace meetings = zintra::rtc::meetings::v1;

constexpr char kToMeetingsSessionPrefix[] = "mediasessions/";

// Legacy Data and Bundle have no meetings counterpart.
meetings::MediaType ToMeetingsMediaType(int value) {
  return value == 1 || value == 2 ? static_cast<meetings::MediaType>(value) : meetings::MEDIA_TYPE_UNSPECIFIED;
}

meetings::Compression ToMeetingsCompression(int value) {
  if (value == 0) return meetings::COMPRESSION_UNSPECIFIED;
  if (value == 2) return meetings::COMPRESSION_GZIP;
  return meetings::COMPRESSION_NONE;
}

meetings::CollectionsPushChannelConfig::Format ToMeetingsPushFormat(int value) {
  switch (value) {
    case legacy::PushChannel::FORMAT_PROTOJSON:
      return meetings::CollectionsPushChannelConfig::PROTOJSON;
    case legacy::PushChannel::FORMAT_PROTOBUF:
    case legacy::PushChannel::FORMAT_PROTOBUF_BINARY:
      return meetings::CollectionsPushChannelConfig::PROTOBUF;
    default:
      return meetings::CollectionsPushChannelConfig::FORMAT_UNSPECIFIED;
  }
}

meetings::AudioProcessorConfig::ProcessingType ToMeetingsProcessingType(int value) {
  switch (value) {
    case legacy::MediaSession::AudioProcessorConfig::PASSTHROUGH_MODE:
      return meetings::AudioProcessorConfig::PASSTHROUGH_MODE;
    case legacy::MediaSession::AudioProcessorConfig::DENOISER_MODE:
      return meetings::AudioProcessorConfig::DENOISER_MODE;
    case legacy::MediaSession::AudioProcessorConfig::PASSIVE_MODE:
      return meetings::AudioProcessorConfig::PASSIVE_MODE;
    default:
      return meetings::AudioProcessorConfig::NONE;
  }
}

// Keeps |value| when it lies in [low, high], else 0 (unspecified).
template <class Enum>
Enum ToMeetingsEnumInRange(int value, int low, int high) {
  return static_cast<Enum>(value >= low && value <= high ? value : 0);
}

void AddToMeetingsMaskPath(google::protobuf::FieldMask* mask, const char* path) {
  if (mask != nullptr) mask->add_paths(path);
}

void ConvertToMeetingsCodec(const legacy::MediaCodec& from, meetings::MediaCodec* to) {
  to->set_payload_id(from.payload_id());
  to->set_name(from.name());
  to->set_media_type(ToMeetingsMediaType(from.media_type()));
  to->set_sample_rate(from.sample_rate());
  to->set_channel_count(from.channel_count());
  // A later duplicate key wins.
  for (const legacy::MediaCodec::Param& param : from.param()) (*to->mutable_params())[param.key()] = param.value();
  if (from.video_packetization_format_size() > 0 && from.video_packetization_format(0) != 0) {
    const int format = from.video_packetization_format(0);
    to->set_packetization(format == 1 || format == 2 ? static_cast<meetings::MediaCodec::VideoRtpPacketization>(format)
                                                     : meetings::MediaCodec::VIDEO_RTP_PACKETIZATION_UNSPECIFIED);
  }
  if (from.has_video_decoder_capability()) {
    CopyVideoCodecCapability(from.video_decoder_capability(), to->mutable_video_decoder_capability());
  }
  if (from.has_video_encoder_capability()) {
    CopyVideoCodecCapability(from.video_encoder_capability(), to->mutable_video_encoder_capability());
  }
}

void ConvertToMeetingsContent(const legacy::MediaContent& content, meetings::MediaSessionClientConfig* client) {
  const legacy::MediaTransport& transport = content.transport();
  meetings::DtlsConfig* dtls = client->mutable_dtls_config();
  meetings::DtlsCertificateFingerprint* fingerprint = dtls->mutable_dtls_certificate_fingerprint();
  fingerprint->set_algorithm(transport.ssl_fingerprint().algorithm());
  fingerprint->set_fingerprint(transport.ssl_fingerprint().fingerprint());
  dtls->set_dtls_role(ToMeetingsEnumInRange<meetings::DtlsRole>(transport.dtls_role(), 1, 3));
  if (content.has_dtls_crypto_suite()) {
    dtls->set_crypto_suite(
        ToMeetingsEnumInRange<meetings::DtlsConfig::CryptoSuite>(content.dtls_crypto_suite(), 1, 3));
  }
  meetings::StunConfig* stun = client->mutable_stun_config();
  stun->set_username(transport.username());
  stun->set_password(transport.password());
  for (const legacy::MediaCodec& codec : content.codec()) ConvertToMeetingsCodec(codec, client->add_codecs());
  for (const legacy::MediaRtpHeaderExtension& from : content.rtp_header_extension()) {
    meetings::RtpHeaderExtension* to = client->add_rtp_header_extensions();
    to->set_uri(from.uri());
    to->set_id(from.id());
    to->set_media_type(ToMeetingsMediaType(from.media_type()));
  }
  if (content.has_media_bandwidth()) {
    const legacy::MediaBandwidth& from = content.media_bandwidth();
    meetings::MediaBandwidthHint* to = client->mutable_downlink_bandwidth_hint();
    if (from.has_min_down_stream_bandwidth_kbps()) {
      to->set_min_bandwidth_kbps(static_cast<int32_t>(from.min_down_stream_bandwidth_kbps()));
    }
    if (from.has_max_down_stream_bandwidth_kbps()) {
      to->set_max_bandwidth_kbps(static_cast<int32_t>(from.max_down_stream_bandwidth_kbps()));
    }
    if (from.has_start_down_stream_bandwidth_kbps()) {
      to->set_start_bandwidth_kbps(static_cast<int32_t>(from.start_down_stream_bandwidth_kbps()));
    }
  }
}

void ConvertToMeetingsVideoEffects(const legacy::MediaSession::VideoProcessorConfig& from,
                                   meetings::VideoProcessorConfig* to) {
  const auto& effects = from.video_effects();
  meetings::VideoProcessorConfig::Effects* out = to->mutable_effects();
  // Blur on without a radius means the default strength.
  const bool default_blur = effects.background_blur() && effects.background_blur_radius() == 0;
  out->set_background_blur_radius(default_blur ? 40 : static_cast<int32_t>(effects.background_blur_radius()));
  out->set_low_light_mode(ToMeetingsEnumInRange<meetings::VideoProcessorConfig::Effects::LowLightMode>(
      effects.low_light_mode(), 1, 3));
  if (effects.has_low_light_mode_options()) {
    const auto& options = effects.low_light_mode_options();
    auto* out_options = out->mutable_low_light_mode_options();
    if (options.has_portrait_restore()) out_options->set_portrait_restore(options.portrait_restore());
    if (options.average_brightness().has_foreground()) {
      out_options->mutable_average_brightness()->set_foreground(options.average_brightness().foreground());
    }
    if (options.average_brightness().has_background()) {
      out_options->mutable_average_brightness()->set_background(options.average_brightness().background());
    }
  }
  if (effects.has_effect_id()) out->mutable_effect_id()->set_id(effects.effect_id().id());
}

void ConvertToMeetingsDataChannel(const legacy::DataChannelConfig& from, meetings::DataChannelConfig* to) {
  to->set_label(from.label());
  if (from.has_ordered()) to->set_ordered(from.ordered());
  if (from.has_id()) to->set_id(from.id());
  switch (from.reliability_case()) {
    case legacy::DataChannelConfig::kReliable:
      to->set_reliable(from.reliable());
      break;
    case legacy::DataChannelConfig::kMaxPacketLifetime:
      to->set_max_packet_lifetime(from.max_packet_lifetime());
      break;
    case legacy::DataChannelConfig::kMaxRetransmits:
      to->set_max_retransmits(from.max_retransmits());
      break;
    case legacy::DataChannelConfig::RELIABILITY_NOT_SET:
      break;
  }
  for (int compression : from.compression()) to->add_compression(ToMeetingsCompression(compression));
}

}  // namespace

void CopyVideoCodecCapability(const legacy::VideoCodecCapability& from, meetings::VideoCodecCapability* to) {
  to->set_hardware_accelerated(from.hardware_accelerated());
  if (from.has_max_hardware_instances()) to->set_max_hardware_instances(from.max_hardware_instances());
  if (from.has_max_resolution()) {
    meetings::VideoResolution* resolution = to->mutable_max_resolution();
    resolution->set_height(from.max_resolution().height());
    resolution->set_width(from.max_resolution().width());
    resolution->set_frame_rate(from.max_resolution().frame_rate());
  }
}

void ConvertToMediaSession(const legacy::MediaSession& legacy_media_session, meetings::MediaSession* media_session,
                           google::protobuf::FieldMask* update_mask) {
  const legacy::MediaSession& in = legacy_media_session;
  media_session->set_name(in.session_id().empty() ? "" : kToMeetingsSessionPrefix + in.session_id());
  meetings::MediaSessionClientConfig* client = media_session->mutable_client_config();

  if (in.has_virtual_video_ssrc_count()) client->set_virtual_video_ssrc_count(in.virtual_video_ssrc_count());
  // Several contents cannot be told apart on the other side: none is sent.
  if (in.client_content_size() == 1) ConvertToMeetingsContent(in.client_content(0), client);

  RTC_CHECK(legacy_media_session.push_channel_size() <= 1) << "A media session has one push channel at most.";
  if (in.push_channel_size() == 1) {
    meetings::CollectionsPushChannelConfig* push = client->mutable_collections_push_channel_config();
    push->set_format(ToMeetingsPushFormat(in.push_channel(0).format()));
    push->set_compression(ToMeetingsCompression(in.push_channel(0).compression()));
  }

  client->set_stun_ip_address_hint(in.anycast_closest_dovra_vip());

  if (in.has_device_properties()) {
    client->mutable_device_properties()->set_performance_tier(
        ToMeetingsEnumInRange<meetings::DeviceProperties::PerformanceTier>(
            in.device_properties().performance_tier(), 1, 6));
  }
  if (in.has_media_director_config()) {
    meetings::MediaDirectorConfig* director = client->mutable_media_director_config();
    if (in.media_director_config().has_features()) {
      const auto& from = in.media_director_config().features();
      auto* to = director->mutable_features();
      to->set_backend_video_send_singlecast(from.backend_video_send_singlecast());
      to->set_backend_video_send_adaptive_layering(from.backend_video_send_adaptive_layering());
      to->set_backend_video_send_config(from.backend_video_send_config());
      to->set_backend_video_send_codec_prioritization(from.backend_video_send_codec_prioritization());
    }
  }
  if (in.has_audio_processor_config()) {
    const auto& from = in.audio_processor_config();
    meetings::AudioProcessorConfig* to = client->mutable_audio_processor_config();
    if (from.has_processing_type()) {
      AddToMeetingsMaskPath(update_mask, "client_config.audio_processor_config.processing_type");
      to->set_processing_type(ToMeetingsProcessingType(from.processing_type()));
    }
    if (from.experiment_size() == 1) {
      to->set_processing_mode(from.experiment(0) != 0 ? meetings::AudioProcessorConfig::ALTERNATIVE_PROCESSING
                                                      : meetings::AudioProcessorConfig::PROCESSING_MODE_UNSPECIFIED);
    }
  }
  if (in.has_caption_config()) {
    const auto& from = in.caption_config();
    meetings::CaptionConfig* to = client->mutable_caption_config();
    AddToMeetingsMaskPath(update_mask, "client_config.caption_config");
    to->set_spoken_language_code(CaptionLanguageToCode(from.spoken_language()));
    to->set_display_language_code(CaptionLanguageToCode(from.display_language()));
    to->set_include_untranslated_captions(from.include_untranslated_captions());
  }
  if (in.has_video_processor_config()) {
    ConvertToMeetingsVideoEffects(in.video_processor_config(), client->mutable_video_processor_config());
  }
  if (in.has_enable_tls_transport()) {
    AddToMeetingsMaskPath(update_mask, "client_config.enable_tls_transport");
    client->set_enable_tls_transport(in.enable_tls_transport());
  }
  if (in.has_ice_config_preference()) client->set_ice_config_preference(in.ice_config_preference());
  if (in.has_ice_config_preferences()) {
    client->mutable_ice_config_preferences()->set_ice_preference(
        ToMeetingsEnumInRange<meetings::IceConfigPreferences::IcePreference>(
            in.ice_config_preferences().ice_preference(), 1, 2));
  }

  client->set_client_sends_half_resolutions_in_large_conferences(in.client_sends_half_resolutions_in_large_conferences());
  client->set_supports_up_stream_request(in.supports_up_stream_request());
  client->set_enable_rtp_muting(in.treat_audio_silence_as_mute());
  if (in.media_api_variant() == 1 || in.media_api_variant() == 2) {
    client->set_media_api_variant(static_cast<meetings::MediaApiVariant>(in.media_api_variant()));
  }
  if (in.has_end_to_end_encrypted()) client->set_end_to_end_encrypted(in.end_to_end_encrypted());

  for (const legacy::DataChannelConfig& channel : in.data_channels()) {
    ConvertToMeetingsDataChannel(channel, client->add_data_channels());
  }

  if (in.has_downlink_stream_adapter_config()) {
    meetings::DownlinkStreamAdapterConfig* adapter = client->mutable_downlink_stream_adapter_config();
    if (in.downlink_stream_adapter_config().has_table()) {
      const auto& from = in.downlink_stream_adapter_config().table();
      auto* table = adapter->mutable_table();
      for (const auto& cap : from.stream_count_pixel_count_caps()) {
        auto* out = table->add_stream_count_pixel_count_caps();
        out->set_stream_count(cap.stream_count());
        out->set_pixel_count_cap(cap.pixel_count_cap());
      }
      table->set_outlier_passthrough_factor(from.outlier_passthrough_factor());
    }
  }

  auto& routing = *client->mutable_routing_directives();
  if (in.has_media_router_shard()) routing["media_router"] = in.media_router_shard();
  for (const auto& shard : in.media_router_extension_shards()) routing[shard.extension_name()] = shard.shard();

  if (in.has_companion_audio_config()) {
    meetings::CompanionAudioConfig* companion = client->mutable_companion_audio_config();
    if (in.companion_audio_config().has_cohort_id()) {
      AddToMeetingsMaskPath(update_mask, "client_config.companion_audio_config.cohort_id");
      companion->set_cohort_id(in.companion_audio_config().cohort_id());
    }
  }

  if (in.server_content_size() > 0) {
    RTC_LOG(LS_WARNING) << "We are never expected to send the ServerContent/ServerConfig from the client.";
  }
}

}  // namespace stennic
