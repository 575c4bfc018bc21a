#include "voskkit/Values/WDFMeetingInfo.h"

#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "tolvaneskit/Call/BOJUtilities.h"

WDFMeetingInfo::WDFMeetingInfo(std::shared_ptr<BOJLoksetClientDelegate> authDelegate, WDFMeetingInfoSettings settings,
                               BOJTolvaneConfigurationRef tolvaneConfiguration,
                               BOJVideoEncoderFactoryConfiguration videoEncoderConfiguration, bool useRGBPixelBuffer)
    : WDFMeetingInfoSettings(std::move(settings)),
      authDelegate(std::move(authDelegate)),
      tolvaneConfiguration(std::move(tolvaneConfiguration)),
      videoEncoderConfiguration(videoEncoderConfiguration),
      useRGBPixelBuffer(useRGBPixelBuffer) {
  if (!videoCallOptions) {
    videoCallOptions = std::make_shared<const com::zintra::wolk::mediaengines::sdk::VideoCallOptions>();
  }
  if (participantLogID.empty()) participantLogID = BOJCreateParticipantLogID();
}

BOJVideoEncoderFactoryConfiguration WDFMeetingInfoBuilder::encoderConfiguration() const {
  return {hevcShouldTriggerFallbackForDebug, hevcLimiterDeltaThreshold, hevcLimiterTimeInterval};
}

BOJTolvaneConfigurationRef WDFMeetingInfoBuilder::tolvaneConfiguration() const {
  BOJTolvaneConfigurationBuilder builder;
  builder.allowCellularUsage = allowCellularUsage;
  builder.allowVideoWhenAppIsInactive = allowVideoWhenAppIsInactive;
  builder.videoPauseDetectionTime = videoPauseDetectionTime;
  if (videoCallOptions) {
    builder.useSeparateNetworkThread = videoCallOptions->use_separate_network_thread();
    builder.maxViewRequestSize = videoCallOptions->max_view_request_size();
  }
  builder.useInjectableVideoEncoders = useInjectableVideoEncoders;
  builder.useInjectableVideoDecoders = useInjectableVideoDecoders;
  builder.videoEncoderConfiguration = encoderConfiguration();
  builder.useMetalRenderer = useMetalRenderer;
  builder.shouldBatchViewRequests = shouldBatchViewRequests;
  builder.enableThreadInfoLogging = enableThreadInfoLogging;
  builder.useRGBPixelBuffer = useRGBPixelBufferForRemoteVideo;
  return builder.build();
}

std::shared_ptr<const WDFMeetingInfo> WDFMeetingInfoBuilder::build() const {
  return std::make_shared<const WDFMeetingInfo>(authDelegate_, static_cast<const WDFMeetingInfoSettings&>(*this),
                                                tolvaneConfiguration(), encoderConfiguration(),
                                                useRGBPixelBufferForRemoteVideo);
}
