#include "protos/wire/logic/options_video_call_options_builder.h"

#include <limits>

#include "app/Logging/EUKLog.h"

namespace options {
namespace {

using Options = VideoCallOptions;

constexpr int32_t kMinKnockingTimeoutSeconds = 30;
constexpr uint32_t kDefaultStartDownStreamKbps = 300;
constexpr int32_t kLivestreamVirtualVideoSsrcs = 6;

// Integer flags go into 32-bit fields; a value that does not fit is left out
// and the field keeps its default.
std::optional<int32_t> Fits32(int64_t value) {
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

std::optional<uint32_t> InRange(int64_t value, int64_t low, int64_t high) {
  if (value < low || value > high) return std::nullopt;
  return static_cast<uint32_t>(value);
}

void FillDenoiser(const VideoCallOptionsInputs& in, Options& out) {
  auto* settings = out.mutable_audio_denoiser_settings();
  if (in.mobileDenoiserModelFilesPresent && (in.isPreferMobileDenoiserEnabled || in.denoiserPermissionAllowsMobile)) {
    settings->set_mobile_denoiser_mode(in.userDenoiserMode);
    for (const std::string& path : in.mobileDenoiserModelFiles) settings->add_mobile_denoiser_file_paths(path);
  } else {
    settings->set_cloud_denoiser_mode(in.userDenoiserMode);
  }
}

void FillDownstreamBandwidth(const VideoCallOptionsInputs& in, Options& out) {
  auto* bandwidth = out.mutable_down_stream_media_bandwidth();
  if (auto min = InRange(in.minDownStreamBandwidthKbps, 1, 5000)) bandwidth->set_min_down_stream_bandwidth_kbps(*min);
  if (auto max = InRange(in.maxDownStreamBandwidthKbps, 1, 22000)) bandwidth->set_max_down_stream_bandwidth_kbps(*max);
  bandwidth->set_start_down_stream_bandwidth_kbps(
      InRange(in.startDownStreamBandwidthKbps, 1, 9999).value_or(kDefaultStartDownStreamKbps));
}

}  // namespace

VideoCallOptions BuildVideoCallOptions(const VideoCallOptionsInputs& in) {
  Options out;

  // 1. Polling and meeting features.
  if (auto period = Fits32(in.audioMonitorStatsPollInterval)) out.set_audio_monitor_poll_period_millis(*period);
  out.set_merge_get_stats_polling(true);
  out.set_enable_audio_video_locks(true);
  out.set_enable_questions(true);
  out.set_enable_hand_raise(true);
  out.set_enable_breakout_rooms(true);
  out.set_enable_polls(true);

  // 2. Effects.
  out.set_allow_mediapipe(in.callExperimentsAllowEffects);
  out.set_allow_background_blur(in.callExperimentsAllowEffects);

  // 3. Viewer mode for a livestream.
  if (in.isLivestream && in.isVoskLiveEnabled) {
    out.set_virtual_video_ssrc_count(kLivestreamVirtualVideoSsrcs);
    out.mutable_viewer_config()->set_enable_viewer_mode(true);
    out.mutable_viewer_config()->set_use_largeaudience_api_for_session(true);
    out.set_optimize_video_stream_registration(false);
  } else {
    out.set_optimize_video_stream_registration(true);
  }

  // 4. Constants.
  out.set_enable_level_control(true);
  out.set_enable_send_side_bandwidth_estimation(true);
  out.set_use_virtual_audio_ssrcs(true);
  out.set_enable_cpu_adaptation(true);
  out.set_enable_versioned_collection_sync(true);
  out.set_enable_batch_collection_sync(true);
  out.set_enable_echo_detector_v2(true);
  out.set_average_stateful_neteq_stats(true);
  out.set_use_tarnholt_kvoz_url(true);
  out.set_allow_captions(true);
  out.set_enable_server_side_speaker_switching(true);
  out.set_use_mas_versioned_sync(true);
  out.set_skip_handling_remote_mute(true);
  out.set_enable_audio_adaptation(true);
  out.set_use_tolvane_message_collection(true);
  out.set_enable_audio_minimize_resampling(true);
  out.set_enable_invite(true);

  // 5. Field trials, selection controller, layering.
  if (in.webrtcFieldTrials) out.set_webrtc_field_trials(*in.webrtcFieldTrials);
  if (in.isWENLOEnabled) *out.mutable_wenlo_config() = in.wenloConfig;
  out.set_adaptive_layering_mode(in.isSinglecastViaLayerActivationWithPellorEnabled
                                     ? Options::SINGLECAST_VIA_LAYER_ACTIVATION_WITH_PELLOR
                                     : Options::PELLOR);
  out.set_disable_any_address_ports(in.disableAnyAddressPorts);
  out.set_log_stats_to_support_server(in.callExperimentsLogStatsToSupportServer);

  // 6. Denoiser.
  FillDenoiser(in, out);

  // 7. Knocking: never below the default; a value past 32 bits is ignored.
  if (auto knocking = Fits32(in.knockingTimeoutSeconds)) {
    out.set_knocking_timeout_seconds(*knocking <= kMinKnockingTimeoutSeconds ? kMinKnockingTimeoutSeconds : *knocking);
  }

  // 8. Event log and echo-canceller dump.
  out.set_rtc_event_log_filename(in.rtcEventLogFilename);
  if (in.aecDumpPath) {
    out.set_aec_dump_filename(*in.aecDumpPath);
    EUK_LOG_INFO("MeetingService: Writing AEC dump to %@.", *in.aecDumpPath);
  }

  // 9. Codecs.
  out.set_allow_vp9(true);
  out.set_send_vp9(in.isInjectableVideoEncodersEnabled && in.isSendVP9Enabled);
  out.set_send_av1(in.isInjectableVideoEncodersEnabled && in.isSendAV1Enabled);
  out.set_recv_av1(in.isInjectableVideoDecodersEnabled && in.isRecvAV1Enabled);

  // 10. View request and outgoing sizes, receive adaptation.
  if (in.isMaxViewRequestSizeEnabled) {
    if (auto size = Fits32(in.maxViewRequestSize)) out.set_max_view_request_size(*size);
  }
  if (in.isMaxOutgoingVideoSizeEnabled) {
    if (auto size = Fits32(in.maxOutgoingVideoSize)) out.set_max_outgoing_video_size(*size);
  }
  *out.mutable_receive_stream_adapter_config() = in.receiveStreamAdapterConfig;

  // 11. Downstream bandwidth bounds.
  FillDownstreamBandwidth(in, out);

  // 12. Data-channel RPCs.
  out.set_enable_media_stream_modify_rpcs_over_datachannel(in.isStreamModifyRpcOverDatachannelEnabled);
  out.set_enable_media_stream_search_rpcs_over_datachannel(in.isStreamSearchRpcOverDatachannelEnabled);
  out.set_enable_media_stream_register_over_datachannel(in.isStreamRegisterRpcOverDatachannelEnabled);
  if (auto seconds = Fits32(in.rpcOverDataChannelTimeoutSeconds)) out.set_dcrpc_timeout_seconds(*seconds);
  if (auto attempts = Fits32(in.rpcOverDataChannelMaxAttempts)) out.set_dcrpc_max_attempts(*attempts);
  out.set_enable_batching_media_stream_modify_rpcs(true);

  // 13. Routing.
  out.set_media_router_shard(in.mediaRouterShard);

  // 14. Render volume: only an attenuation is taken.
  if (in.isRenderVolumeControlEnabled) {
    if (in.renderVolumeControlGainDB < 0) {
      out.set_enable_render_volume_control(true);
      out.set_render_volume_control_gain_db(static_cast<float>(in.renderVolumeControlGainDB));
    } else {
      EUK_LOG_ERROR("Render volume control gain %f ignored, must be < 0 dB.", in.renderVolumeControlGainDB);
    }
  }

  // 15. Audio selections, threads, resolution, codec preferences, data saver.
  out.set_aec_selection(in.aecSelection);
  out.set_webrtc_noise_suppression_selection(in.webRTCNoiseSuppressionSelection);
  out.set_use_separate_network_thread(in.isUseSeparateNetworkThreadEnabled);
  out.set_enable_new_getstats(true);
  if (in.isSendResolutionConfigurationEnabled) *out.mutable_send_resolution_configuration() = in.sendResolutionConfiguration;
  if (in.isSendVideoCodecPreferencesEnabled) *out.mutable_send_video_codec_preferences() = in.sendVideoCodecPreferences;
  if (in.isDataSaverModeEnabled) {
    *out.mutable_saver_mode_config() = in.dataSaverModeConfig;
    out.mutable_saver_mode_config()->set_saver_mode_enabled(in.accountDataSaverEnabled);
  }

  // 16. Audio levels, degradation, connectivity.
  out.set_use_post_denoiser_audio_levels(in.isPostDenoiserAudioLevelsEnabled);
  out.set_use_rtp_header_audio_levels(in.isNonStatsAudioLevelSourcesEnabled);
  out.set_use_audio_levels_from_apmz3(true);
  if (in.isBalancedDegradationSinglecastEnabled) out.set_degradation_preference_singlecast(Options::BALANCED);
  if (in.isConnectivitySettingsEnabled) *out.mutable_connectivity_settings() = in.connectivitySettings;

  // 17. HEVC only with layer activation.
  if (out.adaptive_layering_mode() == Options::SINGLECAST_VIA_LAYER_ACTIVATION_WITH_PELLOR) {
    out.set_recv_h265x(in.isInjectableVideoDecodersEnabled && in.isHEVCDecoderEnabled);
    out.set_send_h265x(in.isInjectableVideoEncodersEnabled && in.isHEVCEncoderEnabled);
  }

  // 18. The remaining switches.
  out.set_gzip_compressed_collection_pushes(in.isGzipCompressedCollectionPushesEnabled);
  out.set_enable_audio_nack(in.isAudioNackEnabled);
  out.set_enable_audio_non_sender_rtt(in.isAudioNonSenderRttEnabled);
  if (in.dtlsSrtpCryptoSuite == Options::AEAD_AES_128_GCM || in.dtlsSrtpCryptoSuite == Options::AEAD_AES_256_GCM) {
    out.set_srtp_crypto_suite(static_cast<Options::SrtpCryptoSuite>(in.dtlsSrtpCryptoSuite));
  }
  out.set_use_meetings_api_for_session(in.isSessionOnMasEnabled);
  out.set_ios_enable_power_saver_mode(in.isPowerSaverModeEnabled);
  out.set_supports_up_stream_request(in.isUpstreamRequestEnabled);
  out.set_log_stats_through_data_channel(in.isLogStatsThroughDataChannelEnabled);
  out.set_rollout_flags(in.stennicRolloutFlags);
  out.set_treat_audio_silence_as_mute(in.isTreatAudioSilenceAsMuteEnabled);
  out.set_capture_system_pressure_enabled_ios(in.isCaptureSystemPressureEnabled);
  out.set_audio_screenshare_enabled(in.isAudioScreenshareEnabled);
  if (auto size = Fits32(in.audioScreenshareBufferSize)) out.set_audio_screenshare_buffer_size(*size);
  out.set_audio_observation_enabled(in.isAudioPuppeteeringEnabled);
  return out;
}

}  // namespace options
