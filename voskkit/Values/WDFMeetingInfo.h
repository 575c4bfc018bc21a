#pragma once

// The configuration of one meeting: the account's token provider, the
// video-call options, the telemetry objects, the server environments, the
// call configuration and the feature switches. The facade fills a
// WDFMeetingInfoBuilder from flags; build() gives the information, which the
// meeting, its collections, its gRPC client and its call read and never
// change (share it as std::shared_ptr<const WDFMeetingInfo>).
// Threading: build on the main queue; the built value may be read anywhere.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tolvaneskit/Call/BOJTolvaneConfiguration.h"
#include "voskkit/Signaling/WDFRequestRetryPolicy.h"

namespace com::zintra::wolk::mediaengines::sdk {
class VideoCallOptions;
}

class BOJAudioCapture;
class BOJImpressionBuffer;
class BOJLayoutInfoStats;
class BOJLiveSharingStatsProvider;
class BOJLoksetClientDelegate;
class BOJVideoCapture;

// The fields the builder sets, with the builder's defaults.
struct WDFMeetingInfoSettings {
  // Null becomes an empty message in the information.
  std::shared_ptr<const com::zintra::wolk::mediaengines::sdk::VideoCallOptions> videoCallOptions;
  // Empty becomes a new id in the information.
  std::string participantLogID;
  // The renderers' graphics share group; opaque here.
  std::shared_ptr<void> sharegroup;
  std::shared_ptr<BOJVideoCapture> videoCapture;
  std::shared_ptr<BOJAudioCapture> audioCapture;
  int32_t logSource = 50;
  uint64_t lasClientEnvironment = 1;
  uint64_t meetingsClientEnvironment = 1;
  uint64_t mediaClientEnvironment = 1;
  uint64_t rtcSupportEnvironment = 1;
  std::shared_ptr<BOJImpressionBuffer> impressionBuffer;
  std::shared_ptr<BOJLayoutInfoStats> layoutInfoStats;
  std::shared_ptr<BOJLiveSharingStatsProvider> liveSharingStatsProvider;
  bool useManualVideoCaptureSetup = false;
  // Seconds a collection holds an out-of-order push; also the wait for a
  // missing push after a conference-gone error.
  double pushReorderTimeout = 0.0;
  bool isTerminateMeetingFromFatalRPCErrorEnabled = false;
  bool isSyncOptimizationEnabled = false;
  int32_t startAction = 0;
  // A meeting token; never log it.
  std::optional<std::string> meetingTokenFromLastMeeting;
  std::optional<std::string> uuidPerAppInstall;
  bool isFirstRemoteMediaTracingEnabled = false;
  bool isSingleCaptureSessionEnabled = false;
  bool isClientSideEncryptionEnabled = false;
  bool arePronounsMilestone1Enabled = false;
  bool areClientSidePronounsEnabled = false;
  bool canJoinViewerEnabledMeeting = false;
  bool canJoinAsPassiveViewer = false;
  bool allowCellularUsage = true;
  bool allowVideoWhenAppIsInactive = false;
  double videoPauseDetectionTime = 0.0;
  bool useSeparateNetworkThread = false;
  int32_t maxViewRequestSize = 0;
  bool useInjectableVideoEncoders = false;
  bool useInjectableVideoDecoders = false;
  bool useMetalRenderer = false;
  bool shouldBatchViewRequests = false;
  bool enableThreadInfoLogging = false;
  bool isAckFallbackEnabled = false;
  bool isVoskLiveEnabled = false;
  WDFRequestRetryPolicy retryPolicy = WDFRequestRetryPolicy::defaultRetryPolicy();
  bool isServerSideInitialRemoteMediaStateEnabled = false;
};

class WDFMeetingInfo : public WDFMeetingInfoSettings {
 public:
  // Stores every field, giving a null videoCallOptions an empty message and
  // an empty participantLogID a new id.
  WDFMeetingInfo(std::shared_ptr<BOJLoksetClientDelegate> authDelegate, WDFMeetingInfoSettings settings,
                 BOJTolvaneConfigurationRef tolvaneConfiguration,
                 BOJVideoEncoderFactoryConfiguration videoEncoderConfiguration, bool useRGBPixelBuffer);

  std::shared_ptr<BOJLoksetClientDelegate> authDelegate;
  BOJTolvaneConfigurationRef tolvaneConfiguration;
  BOJVideoEncoderFactoryConfiguration videoEncoderConfiguration;
  bool useRGBPixelBuffer = false;
};

class WDFMeetingInfoBuilder : public WDFMeetingInfoSettings {
 public:
  explicit WDFMeetingInfoBuilder(std::shared_ptr<BOJLoksetClientDelegate> authDelegate)
      : authDelegate_(std::move(authDelegate)) {}

  // A new call configuration on every call. Its useSeparateNetworkThread
  // and maxViewRequestSize come from the video-call options, not from the
  // builder's own fields of those names.
  BOJTolvaneConfigurationRef tolvaneConfiguration() const;
  std::shared_ptr<const WDFMeetingInfo> build() const;

  // Builder-only fields.
  bool hevcShouldTriggerFallbackForDebug = false;
  double hevcLimiterDeltaThreshold = 0.0;
  double hevcLimiterTimeInterval = 0.0;
  bool useRGBPixelBufferForRemoteVideo = false;

 private:
  BOJVideoEncoderFactoryConfiguration encoderConfiguration() const;

  std::shared_ptr<BOJLoksetClientDelegate> authDelegate_;
};
