#include <gtest/gtest.h>

#include <cctype>

#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

using com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

bool WDFMeetingInfoTestIsLogID(const std::string& id) {
  if (id.size() != 11) return false;
  for (char c : id) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

TEST(WDFMeetingInfoTest, BuilderWithOnlyTheDelegateBuildsTheDefaults) {
  auto delegate = std::make_shared<FakeLoksetClientDelegate>();
  auto info = WDFMeetingInfoBuilder(delegate).build();

  EXPECT_EQ(info->authDelegate, delegate);
  ASSERT_TRUE(info->videoCallOptions);
  EXPECT_EQ(info->videoCallOptions->ByteSizeLong(), 0u);
  EXPECT_TRUE(WDFMeetingInfoTestIsLogID(info->participantLogID)) << info->participantLogID;
  EXPECT_EQ(info->logSource, 50);
  for (uint64_t env : {info->lasClientEnvironment, info->meetingsClientEnvironment, info->mediaClientEnvironment,
                       info->rtcSupportEnvironment}) {
    EXPECT_EQ(env, 1u);
  }
  EXPECT_TRUE(info->allowCellularUsage);
  for (bool off : {info->useManualVideoCaptureSetup, info->isTerminateMeetingFromFatalRPCErrorEnabled,
                   info->isSyncOptimizationEnabled, info->isFirstRemoteMediaTracingEnabled,
                   info->isSingleCaptureSessionEnabled, info->isClientSideEncryptionEnabled,
                   info->arePronounsMilestone1Enabled, info->areClientSidePronounsEnabled,
                   info->canJoinViewerEnabledMeeting, info->canJoinAsPassiveViewer, info->allowVideoWhenAppIsInactive,
                   info->useSeparateNetworkThread, info->useInjectableVideoEncoders, info->useInjectableVideoDecoders,
                   info->useMetalRenderer, info->shouldBatchViewRequests, info->enableThreadInfoLogging,
                   info->useRGBPixelBuffer, info->isAckFallbackEnabled, info->isVoskLiveEnabled,
                   info->isServerSideInitialRemoteMediaStateEnabled}) {
    EXPECT_FALSE(off);
  }
  EXPECT_EQ(info->pushReorderTimeout, 0.0);
  EXPECT_EQ(info->startAction, 0);
  EXPECT_EQ(info->retryPolicy, WDFRequestRetryPolicy::defaultRetryPolicy());
  EXPECT_FALSE(info->meetingTokenFromLastMeeting);
  ASSERT_TRUE(info->tolvaneConfiguration);
  EXPECT_TRUE(info->tolvaneConfiguration->allowCellularUsage);
}

TEST(WDFMeetingInfoTest, EmptyLogIDIsReplacedAndAGivenOneKept) {
  WDFMeetingInfoBuilder builder(nullptr);
  builder.participantLogID = "";
  auto generated = builder.build();
  EXPECT_TRUE(WDFMeetingInfoTestIsLogID(generated->participantLogID));
  EXPECT_NE(generated->participantLogID, builder.build()->participantLogID);
  builder.participantLogID = "mine";
  EXPECT_EQ(builder.build()->participantLogID, "mine");
}

TEST(WDFMeetingInfoTest, CallConfigurationTakesThreadAndViewSizeFromTheOptions) {
  auto options = std::make_shared<VideoCallOptions>();
  options->set_use_separate_network_thread(false);
  options->set_max_view_request_size(640);
  WDFMeetingInfoBuilder builder(nullptr);
  builder.videoCallOptions = options;
  builder.useSeparateNetworkThread = true;
  builder.maxViewRequestSize = 99;
  builder.allowCellularUsage = false;
  builder.useRGBPixelBufferForRemoteVideo = true;
  builder.hevcLimiterTimeInterval = 2.5;

  auto info = builder.build();
  EXPECT_TRUE(info->useSeparateNetworkThread);
  EXPECT_EQ(info->maxViewRequestSize, 99);
  EXPECT_TRUE(info->useRGBPixelBuffer);
  const BOJTolvaneConfiguration& config = *info->tolvaneConfiguration;
  EXPECT_FALSE(config.useSeparateNetworkThread);
  EXPECT_EQ(config.maxViewRequestSize, 640);
  EXPECT_FALSE(config.allowCellularUsage);
  EXPECT_TRUE(config.useRGBPixelBuffer);
  EXPECT_EQ(config.videoEncoderConfiguration.hevcLimiterTimeInterval, 2.5);
  EXPECT_EQ(info->videoEncoderConfiguration, config.videoEncoderConfiguration);
}

TEST(WDFMeetingInfoTest, EachBuildIsIndependent) {
  WDFMeetingInfoBuilder builder(nullptr);
  builder.participantLogID = "p";
  auto first = builder.build();
  builder.startAction = 7;
  auto second = builder.build();
  EXPECT_NE(first, second);
  EXPECT_NE(first->tolvaneConfiguration, second->tolvaneConfiguration);
  EXPECT_EQ(*first->tolvaneConfiguration, *second->tolvaneConfiguration);
  EXPECT_EQ(first->startAction, 0);
  EXPECT_EQ(second->startAction, 7);
  EXPECT_NE(builder.tolvaneConfiguration(), builder.tolvaneConfiguration());
}

}  // namespace
