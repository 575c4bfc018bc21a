#include "orvandakit/Services/InCall/VideoCallOptions/VideoCallOptionsMaker.h"

#include <variant>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Clients/Qem/Settings/AccountSettingsDeps.h"
#include "orvandakit/Services/BackendConfig/BackendConfig.h"
#include "orvandakit/Services/BackendConfig/Shard.h"
#include "orvandakit/Services/CallContextService/CallExperiments.h"
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsService.h"
#include "orvandakit/Services/Experiments/TUOExperimentsService.h"
#include "orvandakit/Services/Experiments/dorvel_config.pb.h"
#include "orvandakit/Services/InCall/VideoCallOptions/AECDumpFile.h"
#include "orvandakit/VoskKitShim/Entities/ConferenceIdentifier.h"
#include "platform/storage/DataRoot.h"
#include "platform/storage/UserDefaults.h"
#include "protos/wire/logic/options_video_call_options_builder.h"

namespace {

using Options = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

constexpr int64_t kDefaultPollPeriodMillis = 100;
constexpr int64_t kSupportedPollPeriodsMillis[] = {100, 125, 200, 250, 500, 1000};

template <typename T>
std::shared_ptr<T> ask(const std::function<std::shared_ptr<T>()>& injector) {
  return injector ? injector() : nullptr;
}

// Copies a message flag into a field; an absent flag leaves the default.
template <typename Message>
void copyFlag(const std::shared_ptr<const Message>& flag, Message& field) {
  if (flag) field = *flag;
}

// Flag values outside the enumeration keep the message default: the media
// stack must never see a value it does not know.
Options::AecSelection aecSelectionOf(int32_t value) {
  if (Options::AecSelection_IsValid(value)) return static_cast<Options::AecSelection>(value);
  EUK_LOG_ERROR("MeetingService: Unknown AEC selection %d ignored.", value);
  return Options::AEC_UNSPECIFIED;
}

Options::WebrtcNoiseSuppressionSelection noiseSuppressionOf(int32_t value) {
  if (Options::WebrtcNoiseSuppressionSelection_IsValid(value)) {
    return static_cast<Options::WebrtcNoiseSuppressionSelection>(value);
  }
  EUK_LOG_ERROR("MeetingService: Unknown noise suppression selection %d ignored.", value);
  return Options::NOISE_SUPPRESSION_UNSPECIFIED;
}

void readAccountFlags(TUOExperimentsService& flags, options::VideoCallOptionsInputs& in) {
  in.audioMonitorStatsPollInterval = VideoCallOptionsSupportedPollPeriod(flags.audioMonitorStatsPollInterval());
  in.webrtcFieldTrials = flags.webrtcFieldTrials();
  // The connection-selection controller's configuration travels as an opaque
  // flag message; its fields are the options' own.
  in.isWENLOEnabled = flags.isDORVELEnabled();
  if (in.isWENLOEnabled) {
    if (auto config = flags.dorvelConfig(); config && !in.wenloConfig.ParseFromString(config->SerializeAsString())) {
      EUK_LOG_ERROR("MeetingService: Connection selection configuration ignored, it does not parse.");
      in.isWENLOEnabled = false;
    }
  }
  in.isSinglecastViaLayerActivationWithPellorEnabled = flags.isSinglecastViaLayerActivationWithPellanEnabled();
  in.disableAnyAddressPorts = flags.disableAnyAddressPorts();
  in.knockingTimeoutSeconds = flags.knockingTimeoutSeconds();

  in.isInjectableVideoEncodersEnabled = flags.isInjectableVideoEncodersEnabled();
  in.isInjectableVideoDecodersEnabled = flags.isInjectableVideoDecodersEnabled();
  in.isSendVP9Enabled = flags.isSendVP9Enabled();
  in.isSendAV1Enabled = flags.isSendAV1Enabled();
  in.isRecvAV1Enabled = flags.isRecvAV1Enabled();

  in.isMaxViewRequestSizeEnabled = flags.isMaxViewRequestSizeEnabled();
  in.maxViewRequestSize = flags.maxViewRequestSize();
  in.isMaxOutgoingVideoSizeEnabled = flags.isMaxOutgoingVideoSizeEnabled();
  in.maxOutgoingVideoSize = flags.maxOutgoingVideoSize();
  copyFlag(flags.receiveStreamAdapterConfig(), in.receiveStreamAdapterConfig);

  in.minDownStreamBandwidthKbps = flags.minDownStreamBandwidthKbps();
  in.maxDownStreamBandwidthKbps = flags.maxDownStreamBandwidthKbps();
  in.startDownStreamBandwidthKbps = flags.startDownStreamBandwidthKbps();

  in.isStreamModifyRpcOverDatachannelEnabled = flags.isStreamModifyRpcOverDatachannelEnabled();
  in.isStreamSearchRpcOverDatachannelEnabled = flags.isStreamSearchRpcOverDatachannelEnabled();
  in.isStreamRegisterRpcOverDatachannelEnabled = flags.isStreamRegisterRpcOverDatachannelEnabled();
  in.rpcOverDataChannelTimeoutSeconds = flags.rpcOverDataChannelTimeoutSeconds();
  in.rpcOverDataChannelMaxAttempts = flags.rpcOverDataChannelMaxAttempts();

  in.isRenderVolumeControlEnabled = flags.isRenderVolumeControlEnabled();
  in.renderVolumeControlGainDB = flags.renderVolumeControlGainDB();
  in.aecSelection = aecSelectionOf(flags.aecSelection());
  in.webRTCNoiseSuppressionSelection = noiseSuppressionOf(flags.webRTCNoiseSuppressionSelection());
  in.isUseSeparateNetworkThreadEnabled = flags.isUseSeparateNetworkThreadEnabled();
  in.isSendResolutionConfigurationEnabled = flags.isSendResolutionConfigurationEnabled();
  copyFlag(flags.sendResolutionConfiguration(), in.sendResolutionConfiguration);
  in.isSendVideoCodecPreferencesEnabled = flags.isSendVideoCodecPreferencesEnabled();
  copyFlag(flags.sendVideoCodecPreferences(), in.sendVideoCodecPreferences);
  in.isDataSaverModeEnabled = flags.isDataSaverModeEnabled();
  copyFlag(flags.dataSaverModeConfig(), in.dataSaverModeConfig);

  in.isPostDenoiserAudioLevelsEnabled = flags.isPostDenoiserAudioLevelsEnabled();
  in.isNonStatsAudioLevelSourcesEnabled = flags.isNonStatsAudioLevelSourcesEnabled();
  in.isBalancedDegradationSinglecastEnabled = flags.isBalancedDegradationSinglecastEnabled();
  in.isConnectivitySettingsEnabled = flags.isConnectivitySettingsEnabled();
  copyFlag(flags.connectivitySettings(), in.connectivitySettings);
  in.isHEVCDecoderEnabled = flags.isHEVCDecoderEnabled();

  in.isGzipCompressedCollectionPushesEnabled = flags.isGzipCompressedCollectionPushesEnabled();
  in.isAudioNackEnabled = flags.isAudioNackEnabled();
  in.isAudioNonSenderRttEnabled = flags.isAudioNonSenderRttEnabled();
  in.dtlsSrtpCryptoSuite = flags.dtlsSrtpCryptoSuite();
  in.isSessionOnMasEnabled = flags.isSessionOnMasEnabled();
  in.isPowerSaverModeEnabled = flags.isPowerSaverModeEnabled();
  in.isUpstreamRequestEnabled = flags.isUpstreamRequestEnabled();
  in.isLogStatsThroughDataChannelEnabled = flags.isLogStatsThroughDataChannelEnabled();
  in.isCaptureSystemPressureEnabled = flags.isCaptureSystemPressureEnabled();
  in.isAudioPuppeteeringEnabled = flags.isAudioPuppeteeringEnabled();
}

void readDeviceFlags(TUODeviceExperimentsService& device, options::VideoCallOptionsInputs& in) {
  in.isVoskLiveEnabled = device.isVoskLiveEnabled();
  in.isHEVCEncoderEnabled = device.isHEVCEncoderEnabled();
  in.stennicRolloutFlags = device.stennicRolloutFlags();
  in.isTreatAudioSilenceAsMuteEnabled = device.isTreatAudioSilenceAsMuteEnabled();
  in.isAudioScreenshareEnabled = device.isAudioScreenshareEnabled();
  in.audioScreenshareBufferSize = device.audioScreenshareBufferSize();
}

// The account identifier names the event-log file; only a bare name may,
// so a hostile identifier cannot place the log outside its directory.
std::string rtcEventLogFilename(const EUKAccountID& accountID, const VideoCallOptionsDependencies& deps) {
  if (!platform::storage::isPlainFileName(accountID.identifier())) {
    EUK_LOG_ERROR("MeetingService: Account id is not usable in an event log file name; no event log.");
    return "";
  }
  if (!deps.rtcEventLogFilename) return "";
  return deps.rtcEventLogFilename(accountID.identifier()).value_or("");
}

// The options and, when there is one, the dump file they name, released
// together.
struct OptionsWithDump {
  Options options;
  std::shared_ptr<AECDumpFile> aecDump;
};

}  // namespace

int64_t VideoCallOptionsSupportedPollPeriod(int64_t flagValue) {
  for (int64_t supported : kSupportedPollPeriodsMillis) {
    if (flagValue == supported) return flagValue;
  }
  EUK_LOG_ERROR("MeetingService: Audio monitor poll period %lld ms is not supported, using %lld ms.",
                static_cast<long long>(flagValue), static_cast<long long>(kDefaultPollPeriodMillis));
  return kDefaultPollPeriodMillis;
}

std::shared_ptr<const Options> makeVideoCallOptions(const EUKAccountID& accountID,
                                                    const ConferenceIdentifier& identifier,
                                                    const VideoCallOptionsDependencies& deps) {
  options::VideoCallOptionsInputs in;
  in.isLivestream = std::holds_alternative<ConferenceIdentifier::Livestream>(identifier.value());

  const auto flags = ask(deps.experimentsService);
  if (flags) readAccountFlags(*flags, in);
  if (auto call = ask(deps.callExperiments)) {
    in.callExperimentsAllowEffects = call->isMediaPipeVideoProcessingEnabled() || call->isVantrelEnabled();
    in.callExperimentsLogStatsToSupportServer = call->shouldLogStatsToSupportServer();
  }
  if (auto device = ask(deps.deviceExperimentsService)) readDeviceFlags(*device, in);
  if (in.isDataSaverModeEnabled && deps.accountDataSaverModeEnabled) {
    in.accountDataSaverEnabled = deps.accountDataSaverModeEnabled().value_or(false);
  }
  if (auto backend = ask(deps.backendConfig)) in.mediaRouterShard = ShardServerName(backend->mediaRouterShard());
  in.rtcEventLogFilename = rtcEventLogFilename(accountID, deps);

  auto result = std::make_shared<OptionsWithDump>();
  const bool developerSwitch = deps.isAECDumpDeveloperSwitchOn && deps.isAECDumpDeveloperSwitchOn();
  if (flags && flags->isAECDumpEnabled() && developerSwitch) {
    result->aecDump = AECDumpFile::create();
    if (result->aecDump) in.aecDumpPath = result->aecDump->path();
  }

  result->options = options::BuildVideoCallOptions(in);
  if (auto denoiser = ask(deps.audioDenoiserManager)) {
    *result->options.mutable_audio_denoiser_settings() = denoiser->audioDenoiserSettings();
  }
  return std::shared_ptr<const Options>(result, &result->options);
}

VideoCallOptionsDependencies VideoCallOptionsDependenciesFromRegistry(std::weak_ptr<SRLRegistry> registry,
                                                                      const SRLScopeTagSet& callTags) {
  const SRLScopeTagRef accountTag = SRLScopeTagSetTagForIndex(callTags, 0);
  const SRLScopeTagSet accountTags = accountTag ? SRLScopeTagSetCreateWithOneTag(accountTag) : SRLScopeTagSet{};
  auto lookUp = [registry](auto* api, SRLScopeTagSet tags) {
    using API = std::remove_pointer_t<decltype(api)>;
    return std::function<std::shared_ptr<API>()>([registry, tags]() -> std::shared_ptr<API> {
      auto strong = registry.lock();
      if (!strong) return nullptr;
      return std::static_pointer_cast<API>(strong->internalOptionalService(&SRLAPIRecord<API>, tags));
    });
  };
  VideoCallOptionsDependencies deps;
  deps.callExperiments = lookUp(static_cast<CallExperiments*>(nullptr), callTags);
  deps.experimentsService = lookUp(static_cast<TUOExperimentsService*>(nullptr), accountTags);
  deps.backendConfig = lookUp(static_cast<BackendConfig*>(nullptr), accountTags);
  deps.audioDenoiserManager = lookUp(static_cast<video_call_options_deps::AudioDenoiserManager*>(nullptr), accountTags);
  deps.deviceExperimentsService = lookUp(static_cast<TUODeviceExperimentsService*>(nullptr), SRLScopeTagSet{});
  auto settings = lookUp(static_cast<qem_settings_deps::TUOAccountSettings*>(nullptr), accountTags);
  deps.accountDataSaverModeEnabled = [settings]() -> std::optional<bool> {
    auto accountSettings = settings();
    if (!accountSettings) return std::nullopt;
    return accountSettings->isDataSaverModeEnabled();
  };
  deps.isAECDumpDeveloperSwitchOn = [] {
    return platform::storage::UserDefaults::standard()->boolForKey(kAECDumpDeveloperSwitchKey).value_or(false);
  };
  return deps;
}
