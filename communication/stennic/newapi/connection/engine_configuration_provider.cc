#include "communication/stennic/newapi/connection/engine_configuration_provider.h"

#include <api/audio/echo_canceller3_config.h>
#include <api/audio/echo_canceller3_factory.h>
#include <api/audio_options.h>
#include <api/make_ref_counted.h>
#include <api/neteq/neteq_controller_factory.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <modules/audio_processing/include/audio_processing.h>
#include <modules/audio_processing/residual_echo_detector.h>
#include <p2p/base/port_allocator.h>
#include <rtc_base/logging.h>
#include <system_wrappers/include/field_trial.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "absl/status/status.h"
#include "communication/stennic/api/analytics_logger.h"
#include "communication/stennic/audioprocessor/render_volume_control.h"
#include "platform/storage/DataRoot.h"

namespace stennic {

using EngineConfigCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

const char kBaseFieldTrials[] =
    "WebRTC-H264Simulcast/Disabled/WebRTC-LegacySimulcastLayerLimit/Enabled/"
    "WebRTC-Video-DiscardPacketsWithUnknownSsrc/Enabled/"
    "WebRTC-Video-QualityScaling/Enabled-29,95,149,205,24,37,26,36,0.9995,0.9999,1/"
    "WebRTC-Audio-NetEqDecisionLogicSettings/estimate_dtx_delay:true,time_stretch_cn:true/"
    "WebRTC-VideoLayersAllocationAdvertised/Enabled/"
    "WebRTC-Video-BalancedDegradationSettings/pixels:43200|76800|172800|307200,fps:7|7|12|18,"
    "fps_diff:-100|-100|2|2,kbps:0|40|80|200,kbps_res:0|60|160|240/"
    "WebRTC-Video-QualityScalerSettings/min_frames:40,initial_scale_factor:2.0,scale_factor:1.0/"
    "WebRTC-Bwe-NewInterArrivalDelta/Enabled/"
    "WebRTC-Audio-NetEqDelayManagerConfig/quantile:0.95,forget_factor:0.983,resample_interval_ms:500/"
    "WebRTC-Video-PreferTemporalSupportOnBaseLayer/Enabled/";

namespace {

constexpr char kEngineConfigSendSideBweTrials[] =
    "WebRTC-CongestionWindow/QueueSize:800,MinBitrate:30000/WebRTC-AddPacingToCongestionWindowPushback/Enabled/"
    "WebRTC-Bwe-MaxRttLimit/persist,limit:3s,fraction:.8,interval:1s/"
    "WebRTC-Bwe-ProbingBehavior/min_probe_packets_sent:4/";
constexpr char kEngineConfigMinimizeResamplingTrials[] = "WebRTC-Audio-MinimizeResamplingOnMobile/Enabled/";
constexpr char kEngineConfigAudioAdaptationTrials[] =
    "WebRTC-Audio-LegacyOverhead/Enabled/WebRTC-Pacer-IgnoreTransportOverhead/Enabled/"
    "WebRTC-Audio-Allocation/min:5.7kbps,max:53.3kbps,rate_prio:0.2/WebRTC-Audio-AlrProbing/Disabled/";
constexpr char kEngineConfigEndToEndTrials[] =
    "WebRTC-DependencyDescriptorAdvertised/Enabled/WebRTC-GenericDescriptorAuth/Disabled/";
constexpr char kEngineConfigH265xTrials[] = "WebRTC-GenericCodecDependencyDescriptor/Enabled/";

// The trials of a valid string, as (name, group) in their order.
std::vector<std::pair<std::string_view, std::string_view>> EngineConfigSplitTrials(std::string_view trials) {
  std::vector<std::pair<std::string_view, std::string_view>> out;
  while (!trials.empty()) {
    const size_t name_end = trials.find('/');
    if (name_end == std::string_view::npos) break;
    const size_t group_end = trials.find('/', name_end + 1);
    if (group_end == std::string_view::npos) break;
    out.emplace_back(trials.substr(0, name_end), trials.substr(name_end + 1, group_end - name_end - 1));
    trials.remove_prefix(group_end + 1);
  }
  return out;
}

std::string EngineConfigValidOrDropped(const std::string& trials, AnalyticsLogger* analytics_logger) {
  if (webrtc::field_trial::FieldTrialsStringIsValid(trials)) return trials;
  RTC_LOG(LS_ERROR) << "Invalid Field Trial String: " << trials;
  if (analytics_logger) analytics_logger->LogImpression("", kInvalidFieldTrialsImpression);
  return "";
}

void EngineConfigWriteFloat(google::protobuf::io::CodedOutputStream* out, int field, float value) {
  out->WriteTag(static_cast<uint32_t>(field << 3 | 5));
  uint32_t bits;
  static_assert(sizeof(bits) == sizeof(value));
  std::memcpy(&bits, &value, sizeof(bits));
  out->WriteLittleEndian32(bits);
}

void EngineConfigWriteInt(google::protobuf::io::CodedOutputStream* out, int field, int32_t value) {
  out->WriteTag(static_cast<uint32_t>(field << 3));
  out->WriteVarint32SignExtended(value);
}

void EngineConfigWriteBytes(google::protobuf::io::CodedOutputStream* out, int field, const std::string& bytes) {
  out->WriteTag(static_cast<uint32_t>(field << 3 | 2));
  out->WriteVarint32(static_cast<uint32_t>(bytes.size()));
  out->WriteString(bytes);
}

template <typename Write>
std::string EngineConfigEncode(Write write) {
  std::string bytes;
  {
    google::protobuf::io::StringOutputStream stream(&bytes);
    google::protobuf::io::CodedOutputStream out(&stream);
    write(&out);
  }
  return bytes;
}

// Without a denoiser in this libwebrtc, creation always fails; the status
// says why, the first reason first.
absl::Status EngineConfigCreateMobileDenoiser(const EngineConfigCallOptions& options,
                                              const std::filesystem::path& caches_dir) {
  absl::StatusOr<std::vector<std::string>> paths = ResolveDenoiserModelPaths(options, caches_dir);
  if (!paths.ok()) return paths.status();
  return absl::UnimplementedError("MobileDenoiser is not available in this build");
}

}  // namespace

std::string ValidFieldTrialsOrEmpty(const std::string& trials) {
  if (webrtc::field_trial::FieldTrialsStringIsValid(trials)) return trials;
  RTC_LOG(LS_ERROR) << "Ignoring invalid field trials string: " << trials;
  return "";
}

std::string MergeFieldTrials(std::string_view first, std::string_view second) {
  auto merged = EngineConfigSplitTrials(first);
  for (const auto& [name, group] : EngineConfigSplitTrials(second)) {
    auto it = std::find_if(merged.begin(), merged.end(), [&](const auto& trial) { return trial.first == name; });
    if (it != merged.end()) {
      it->second = group;
    } else {
      merged.emplace_back(name, group);
    }
  }
  std::string out;
  for (const auto& [name, group] : merged) {
    out.append(name).append("/").append(group).append("/");
  }
  return out;
}

std::string BuildFieldTrials(const EngineConfigCallOptions& options, AnalyticsLogger* analytics_logger) {
  std::string extra;
  if (options.enable_send_side_bandwidth_estimation()) extra += kEngineConfigSendSideBweTrials;
  if (options.enable_audio_minimize_resampling()) extra += kEngineConfigMinimizeResamplingTrials;
  if (options.enable_audio_adaptation()) {
    extra += options.has_audio_adaptation_field_trials() ? options.audio_adaptation_field_trials()
                                                         : std::string(kEngineConfigAudioAdaptationTrials);
  }
  if (options.end_to_end_encrypted()) extra += kEngineConfigEndToEndTrials;
  if (options.send_h265x()) extra += kEngineConfigH265xTrials;

  const std::string base = EngineConfigValidOrDropped(kBaseFieldTrials, analytics_logger);
  extra = EngineConfigValidOrDropped(extra, analytics_logger);
  const std::string custom = EngineConfigValidOrDropped(options.webrtc_field_trials(), analytics_logger);
  return EngineConfigValidOrDropped(MergeFieldTrials(MergeFieldTrials(base, extra), custom), analytics_logger);
}

uint32_t GetPortAllocatorFlags(const EngineConfigCallOptions& options, uint32_t flags) {
  flags |= cricket::PORTALLOCATOR_ENABLE_IPV6 | cricket::PORTALLOCATOR_ENABLE_SHARED_SOCKET;
  if (!options.disable_any_address_ports()) flags |= cricket::PORTALLOCATOR_ENABLE_ANY_ADDRESS_PORTS;
  // Relay candidates stay only for the TLS fallback, which needs a TURN/TLS server.
  const auto& connectivity = options.connectivity_settings();
  if (!connectivity.enable_tls_fallback() && !connectivity.force_tls()) flags |= cricket::PORTALLOCATOR_DISABLE_RELAY;
  return flags;
}

std::string DefaultAudioNetworkAdaptorConfig() {
  // webrtc.audio_network_adaptor.config: ControllerManager.controllers = 1,
  // Controller.frame_length_controller = 22, Controller.bitrate_controller = 25.
  const std::string frame_length = EngineConfigEncode([](google::protobuf::io::CodedOutputStream* out) {
    EngineConfigWriteFloat(out, 1, 0.1f);
    EngineConfigWriteFloat(out, 2, 0.2f);
    EngineConfigWriteInt(out, 5, 25000);
    EngineConfigWriteInt(out, 6, 30000);
    EngineConfigWriteInt(out, 9, 45000);
    EngineConfigWriteInt(out, 10, 50000);
    EngineConfigWriteInt(out, 11, 30000);
    EngineConfigWriteInt(out, 12, 35000);
  });
  const std::string frame_length_controller = EngineConfigEncode(
      [&](google::protobuf::io::CodedOutputStream* out) { EngineConfigWriteBytes(out, 22, frame_length); });
  const std::string bitrate_controller =
      EngineConfigEncode([](google::protobuf::io::CodedOutputStream* out) { EngineConfigWriteBytes(out, 25, ""); });
  return EngineConfigEncode([&](google::protobuf::io::CodedOutputStream* out) {
    EngineConfigWriteBytes(out, 1, frame_length_controller);
    EngineConfigWriteBytes(out, 1, bitrate_controller);
  });
}

cricket::AudioOptions CreateAudioOptions(const EngineConfigCallOptions& options) {
  cricket::AudioOptions audio;
  if (options.ios_force_software_aec_hack()) {
    RTC_LOG(LS_WARNING) << "Forcing software AEC on iOS.";
#if defined(WEBRTC_IOS)
    audio.ios_force_software_aec_HACK = true;
#endif
  }
  switch (options.webrtc_noise_suppression_selection()) {
    case EngineConfigCallOptions::NOISE_SUPPRESSION_DISABLED:
      audio.noise_suppression = false;
      break;
    case EngineConfigCallOptions::NOISE_SUPPRESSION_ENABLED:
      audio.noise_suppression = true;
      break;
    default:
      break;
  }
  if (options.enable_audio_adaptation()) {
    audio.audio_network_adaptor = true;
    audio.audio_network_adaptor_config =
        options.has_audio_network_adaptor_config() ? options.audio_network_adaptor_config()
                                                   : DefaultAudioNetworkAdaptorConfig();
  }
  return audio;
}

absl::StatusOr<std::string> CacheFilePath(const std::filesystem::path& caches_dir, std::string_view name) {
  if (!platform::storage::isPlainFileName(name)) {
    return absl::InvalidArgumentError("not a bare file name: " + std::string(name));
  }
  if (caches_dir.empty()) return absl::FailedPreconditionError("no caches directory");
  return (caches_dir / std::string(name)).string();
}

absl::StatusOr<std::vector<std::string>> ResolveDenoiserModelPaths(const EngineConfigCallOptions& options,
                                                                  const std::filesystem::path& caches_dir) {
  const auto& names = options.audio_denoiser_settings().mobile_denoiser_file_paths();
  if (names.empty()) return absl::InvalidArgumentError("MobileDenoiser model files list is empty");
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    absl::StatusOr<std::string> path = CacheFilePath(caches_dir, name);
    if (!path.ok()) {
      return absl::InvalidArgumentError("MobileDenoiser model file refused: " + std::string(path.status().message()));
    }
    paths.push_back(*std::move(path));
  }
  return paths;
}

AudioProcessingObjects CreateAudioProcessing(const EngineConfigCallOptions& options, AnalyticsLogger* analytics_logger,
                                             const std::filesystem::path& caches_dir) {
  RTC_LOG(LS_INFO) << "Creating the audio processing module.";
  webrtc::AudioProcessingBuilder builder;

  switch (options.aec_selection()) {
    case EngineConfigCallOptions::AEC3: {
      RTC_LOG(LS_INFO) << "Using AEC3 with optionally customized config";
      webrtc::EchoCanceller3Config config;
      if (options.has_aec3_options()) {
        config.ep_strength.bounded_erl = options.aec3_options().bounded_erl();
        config.echo_removal_control.has_clock_drift = options.aec3_options().has_clock_drift();
      }
      builder.SetEchoControlFactory(std::make_unique<webrtc::EchoCanceller3Factory>(config));
      break;
    }
    case EngineConfigCallOptions::AEC3_MOBILE: {
      RTC_LOG(LS_INFO) << "Using AEC3 with mobile config";
      webrtc::EchoCanceller3Config config;
      config.delay.down_sampling_factor = 8;
      config.delay.num_filters = 5;
      config.suppressor.conservative_hf_suppression = true;
      builder.SetEchoControlFactory(std::make_unique<webrtc::EchoCanceller3Factory>(config));
      break;
    }
    case EngineConfigCallOptions::HARDWARE_AEC_WITH_SONTEQ:
      RTC_LOG(LS_WARNING) << "The in-house echo canceller is not available; echo cancellation is left to the platform.";
      break;
    default:
      break;
  }

  const auto mode = options.has_audio_denoiser_settings()
                        ? options.audio_denoiser_settings().mobile_denoiser_mode()
                        : EngineConfigCallOptions::AudioDenoiserSettings::NONE;
  if (mode != EngineConfigCallOptions::AudioDenoiserSettings::NONE) {
    const absl::Status denoiser = EngineConfigCreateMobileDenoiser(options, caches_dir);
    if (denoiser.ok()) {
      RTC_LOG(LS_INFO) << "APM: MobileDenoiser activated";
      if (analytics_logger) analytics_logger->LogImpression("", kMobileDenoiserCreatedImpression);
    } else {
      RTC_LOG(LS_INFO) << "APM: MobileDenoiser NOT activated, not able to create Denoiser: " << denoiser.ToString();
    }
  }
  if (options.enable_level_control()) {
    RTC_LOG(LS_WARNING) << "The level controller is not available; capture is not post-processed.";
  }

  if (options.enable_render_volume_control() && options.render_volume_control_gain_db() < 0.0f) {
    builder.SetRenderPreProcessing(std::make_unique<RenderVolumeControl>(options.render_volume_control_gain_db()));
  }

  AudioProcessingObjects objects;
  if (options.enable_echo_detector_v2()) {
    // libwebrtc's residual echo detector stands in for the in-house one.
    objects.echo_detector = rtc::make_ref_counted<webrtc::ResidualEchoDetector>();
    builder.SetEchoDetector(objects.echo_detector);
  }
  objects.audio_processing = builder.Create();
  if (!objects.audio_processing) return objects;

  webrtc::AudioProcessing::Config config = objects.audio_processing->GetConfig();
  bool adjusted = false;
  if (options.has_pre_amplifier_fixed_gain_factor()) {
    config.pre_amplifier.enabled = true;
    config.pre_amplifier.fixed_gain_factor = options.pre_amplifier_fixed_gain_factor();
    adjusted = true;
  }
  if (options.has_enable_aec()) {
    config.echo_canceller.enabled = options.enable_aec();
    config.echo_canceller.mobile_mode = options.enable_aec();
    adjusted = true;
    if (options.aec_selection() != EngineConfigCallOptions::AEC_UNSPECIFIED &&
        options.aec_selection() != EngineConfigCallOptions::HARDWARE_AEC) {
      RTC_LOG(LS_WARNING) << (options.enable_aec()
                                  ? "The set value for enable_aec deactivates the specified echo control factory"
                                  : "The echo control factory overrules the set value for enable_aec in the sense "
                                    "that an AEC effect is active");
    }
  }
  if (options.has_disable_32khz_capping_on_arm() && options.disable_32khz_capping_on_arm()) {
    config.pipeline.maximum_internal_processing_rate = 48000;
    adjusted = true;
  }
  if (options.use_audio_levels_from_apmz3() || options.enable_audio_processing_metrics()) {
    // This libwebrtc's configuration has no metrics reporter switch; its
    // statistics are always gathered.
    adjusted = true;
  }
  if (adjusted) objects.audio_processing->ApplyConfig(config);
  return objects;
}

std::vector<webrtc_client_video::codec_selector::VideoCodecWithParams> SelectCodecPreferences(
    const webrtc_client_video::codec_selector::VideoConditions& conditions,
    const webrtc_client_video::codec_selector::VideoCodecPreferencesList& list) {
  const webrtc_client_video::codec_selector::VideoCodecPreferences* best = nullptr;
  for (const auto& entry : list.codec_preferences()) {
    const auto& c = entry.video_conditions();
    if (c.is_simulcast() != conditions.is_simulcast() || c.is_screencast() != conditions.is_screencast() ||
        c.is_cpu_limited() != conditions.is_cpu_limited() || c.pixel_count() < conditions.pixel_count()) {
      continue;
    }
    if (!best || c.pixel_count() < best->video_conditions().pixel_count()) best = &entry;
  }
  if (!best) return {};
  return {best->preferred_codecs().begin(), best->preferred_codecs().end()};
}

std::string EngineConfigurationProvider::BuildFieldTrials(const EngineConfigCallOptions& options,
                                                          AnalyticsLogger* analytics_logger) {
  return stennic::BuildFieldTrials(options, analytics_logger);
}

AudioProcessingObjects EngineConfigurationProvider::CreateAudioProcessing(const EngineConfigCallOptions& options) {
  return stennic::CreateAudioProcessing(options, nullptr, platform::storage::userCachesDirectory());
}

std::unique_ptr<webrtc::NetEqControllerFactory> EngineConfigurationProvider::CreateNetEqControllerFactory(
    const EngineConfigCallOptions& options) {
  if (options.use_neteq_rl()) RTC_LOG(LS_WARNING) << "Model-driven NetEq is not available; using the default.";
  return nullptr;
}

}  // namespace stennic
