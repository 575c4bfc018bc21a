#pragma once

// Fills the video-call options of one call from flag values and services.
// The caller reads the experiment flags, device flags and services and puts
// their values into the inputs; the rules that turn them into options live
// here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace options {

using com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

struct VideoCallOptionsInputs {
  using Options = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;
  using DenoiserMode = Options::AudioDenoiserSettings::DenoiserMode;

  // Account flags unless noted; integers as the flags hold them.
  int64_t audioMonitorStatsPollInterval = 100;
  // The one value of the two call-experiment checks behind the effects.
  bool callExperimentsAllowEffects = false;
  bool callExperimentsLogStatsToSupportServer = false;

  bool isLivestream = false;
  bool isVoskLiveEnabled = false;  // device flag

  std::optional<std::string> webrtcFieldTrials;
  bool isWENLOEnabled = false;
  webrtc_zintra3::wenlo::Config wenloConfig;
  bool isSinglecastViaLayerActivationWithPellorEnabled = false;
  bool disableAnyAddressPorts = false;

  // The audio denoiser manager.
  bool mobileDenoiserModelFilesPresent = false;
  std::vector<std::string> mobileDenoiserModelFiles;
  bool isPreferMobileDenoiserEnabled = false;
  bool denoiserPermissionAllowsMobile = false;
  DenoiserMode userDenoiserMode = Options::AudioDenoiserSettings::NONE;

  int64_t knockingTimeoutSeconds = 30;
  // From the call kit's logging manager.
  std::string rtcEventLogFilename;
  // Set when the echo-canceller dump is enabled and its file was created.
  std::optional<std::string> aecDumpPath;

  bool isInjectableVideoEncodersEnabled = false;
  bool isInjectableVideoDecodersEnabled = false;
  bool isSendVP9Enabled = false;
  bool isSendAV1Enabled = false;
  bool isRecvAV1Enabled = false;

  bool isMaxViewRequestSizeEnabled = false;
  int64_t maxViewRequestSize = 0;
  bool isMaxOutgoingVideoSizeEnabled = false;
  int64_t maxOutgoingVideoSize = 0;
  webrtc_client_video::receive_stream_adapter::ReceiveStreamAdapterConfig receiveStreamAdapterConfig;

  int64_t minDownStreamBandwidthKbps = 0;
  int64_t maxDownStreamBandwidthKbps = 0;
  int64_t startDownStreamBandwidthKbps = 0;

  bool isStreamModifyRpcOverDatachannelEnabled = false;
  bool isStreamSearchRpcOverDatachannelEnabled = false;
  bool isStreamRegisterRpcOverDatachannelEnabled = false;
  int64_t rpcOverDataChannelTimeoutSeconds = 10;
  int64_t rpcOverDataChannelMaxAttempts = 3;

  // Shard name of the back-end configuration.
  std::string mediaRouterShard;

  bool isRenderVolumeControlEnabled = false;
  double renderVolumeControlGainDB = 0;

  Options::AecSelection aecSelection = Options::AEC_UNSPECIFIED;
  Options::WebrtcNoiseSuppressionSelection webRTCNoiseSuppressionSelection = Options::NOISE_SUPPRESSION_UNSPECIFIED;
  bool isUseSeparateNetworkThreadEnabled = false;
  bool isSendResolutionConfigurationEnabled = false;
  Options::SendResolutionConfiguration sendResolutionConfiguration;
  bool isSendVideoCodecPreferencesEnabled = false;
  webrtc_client_video::codec_selector::VideoCodecPreferencesList sendVideoCodecPreferences;
  bool isDataSaverModeEnabled = false;
  com::zintra::wolk::mediaengines::sdk::SaverModeConfig dataSaverModeConfig;
  // The account's data-saver preference.
  bool accountDataSaverEnabled = false;

  bool isPostDenoiserAudioLevelsEnabled = false;
  bool isNonStatsAudioLevelSourcesEnabled = false;
  bool isBalancedDegradationSinglecastEnabled = false;
  bool isConnectivitySettingsEnabled = false;
  Options::ConnectivitySettings connectivitySettings;

  bool isHEVCDecoderEnabled = false;
  bool isHEVCEncoderEnabled = false;  // device flag

  bool isGzipCompressedCollectionPushesEnabled = false;
  bool isAudioNackEnabled = false;
  bool isAudioNonSenderRttEnabled = false;
  int64_t dtlsSrtpCryptoSuite = 0;
  bool isSessionOnMasEnabled = false;
  bool isPowerSaverModeEnabled = false;
  bool isUpstreamRequestEnabled = false;
  bool isLogStatsThroughDataChannelEnabled = false;
  std::string stennicRolloutFlags;             // device flag
  bool isTreatAudioSilenceAsMuteEnabled = false;  // device flag
  bool isCaptureSystemPressureEnabled = false;
  bool isAudioScreenshareEnabled = false;      // device flag
  int64_t audioScreenshareBufferSize = 24000;  // device flag
  bool isAudioPuppeteeringEnabled = false;
};

VideoCallOptions BuildVideoCallOptions(const VideoCallOptionsInputs& inputs);

}  // namespace options
