#include "tolvaneskit/Call/BOJTolvaneCallInfo.h"

#include <gtest/gtest.h>

#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "tolvaneskit/Call/BOJCallReporters.h"

namespace {

using VideoCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

std::shared_ptr<const BOJTolvaneCallResolveInfo> CallInfoTestResolve(std::string tolvaneID,
                                                                     std::optional<int64_t> invitation) {
  BOJTolvaneCallResolveInfo resolve;
  resolve.tolvaneID = std::move(tolvaneID);
  resolve.participantInvitationID = invitation;
  resolve.meetingCode = "abc-defg-hij";
  return std::make_shared<const BOJTolvaneCallResolveInfo>(resolve);
}

TEST(BOJTolvaneCallInfoTest, EmptyBuilderBuildsDefaults) {
  const BOJTolvaneCallInfo info = BOJTolvaneCallInfoBuilder().build();
  ASSERT_NE(info.videoCallOptions, nullptr);
  EXPECT_EQ(info.videoCallOptions->ByteSizeLong(), 0u);
  EXPECT_EQ(info.loksetBaseURL, kBOJDefaultLoksetBaseURL);
  EXPECT_EQ(info.loksetBaseURL.rfind("https://", 0), 0u);
  EXPECT_NE(info.loksetBaseURL.find("/tolvanes/v1ios/"), std::string::npos);
  EXPECT_EQ(info.resolveInfo, nullptr);
  EXPECT_EQ(info.tolvaneID, std::nullopt);
  EXPECT_EQ(info.participantInvitationID, std::nullopt);
  EXPECT_TRUE(info.participantLogID.empty());
  EXPECT_TRUE(info.guestUserID.empty());
  EXPECT_EQ(info.configuration, nullptr);
  EXPECT_FALSE(info.useNV12Rendering || info.useManualVideoCaptureSetup || info.isSingleCaptureSessionEnabled ||
               info.isServerSideInitialRemoteMediaStateEnabled);
  EXPECT_FALSE(info.roomName || info.roomDomain || info.calendarID || info.eventID || info.externalKeyName ||
               info.externalKeyID || info.tolvaneUrl);
}

TEST(BOJTolvaneCallInfoTest, CallIdFollowsTheResolveInfo) {
  struct Case {
    const char* name;
    std::shared_ptr<const BOJTolvaneCallResolveInfo> resolve;
    std::optional<std::string> tolvaneID;
    std::optional<int64_t> invitation;
  };
  const std::vector<Case> cases = {
      {"no resolve info", nullptr, std::nullopt, std::nullopt},
      {"resolved", CallInfoTestResolve("call-1", 17), "call-1", 17},
      {"resolved without ids", CallInfoTestResolve("", std::nullopt), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BOJTolvaneCallInfoBuilder builder;
    builder.resolveInfo = c.resolve;
    const BOJTolvaneCallInfo info = builder.build();
    EXPECT_EQ(info.resolveInfo, c.resolve);
    EXPECT_EQ(info.tolvaneID, c.tolvaneID);
    EXPECT_EQ(info.participantInvitationID, c.invitation);
  }
}

TEST(BOJTolvaneCallInfoTest, BuildCopiesOptionsAndPassesValuesThrough) {
  auto options = std::make_shared<VideoCallOptions>();
  options->set_max_view_request_size(640);
  BOJTolvaneCallInfoBuilder builder;
  builder.videoCallOptions = options;
  builder.participantLogID = "log-id";
  builder.guestUserID = "guest";
  builder.loksetBaseURL = "https://127.0.0.1:1/tolvanes/v1ios/";
  builder.useNV12Rendering = true;
  builder.useManualVideoCaptureSetup = true;
  builder.isSingleCaptureSessionEnabled = true;
  builder.isServerSideInitialRemoteMediaStateEnabled = true;
  builder.configuration = BOJTolvaneConfigurationBuilder().build();
  builder.layoutInfoStats = std::make_shared<BOJLayoutInfoStats>();
  builder.sessionClient = std::make_shared<BOJSessionClient>();
  builder.rtcSupportClient = std::make_shared<BOJRTCSupportClient>();
  builder.lasClient = std::make_shared<BOJLASClient>();
  const BOJTolvaneCallInfo info = builder.build();

  // The options are a copy: a later change to the builder's message does not reach it.
  ASSERT_NE(info.videoCallOptions, nullptr);
  EXPECT_NE(info.videoCallOptions.get(), options.get());
  options->set_max_view_request_size(1);
  EXPECT_EQ(info.videoCallOptions->max_view_request_size(), 640);
  EXPECT_EQ(info.participantLogID, "log-id");
  EXPECT_EQ(info.guestUserID, "guest");
  EXPECT_EQ(info.loksetBaseURL, "https://127.0.0.1:1/tolvanes/v1ios/");
  EXPECT_TRUE(info.useNV12Rendering && info.useManualVideoCaptureSetup && info.isSingleCaptureSessionEnabled &&
              info.isServerSideInitialRemoteMediaStateEnabled);
  EXPECT_EQ(info.configuration, builder.configuration);
  EXPECT_EQ(info.layoutInfoStats, builder.layoutInfoStats);
  EXPECT_EQ(info.sessionClient, builder.sessionClient);
  EXPECT_EQ(info.rtcSupportClient, builder.rtcSupportClient);
  EXPECT_EQ(info.lasClient, builder.lasClient);

  // An empty base URL is absent; the builder keeps what it was given.
  builder.loksetBaseURL = "";
  EXPECT_EQ(builder.build().loksetBaseURL, kBOJDefaultLoksetBaseURL);
  EXPECT_EQ(builder.loksetBaseURL, "");
}

TEST(BOJTolvaneCallInfoTest, ConvenienceConstructorsBuildTheConfiguration) {
  auto options = std::make_shared<VideoCallOptions>();
  options->set_use_separate_network_thread(true);
  options->set_max_view_request_size(1280);
  auto resolve = CallInfoTestResolve("call-2", std::nullopt);

  struct Case {
    const char* name;
    BOJTolvaneCallInfo info;
    bool cellular;
    std::string baseURL;
    std::string logID;
    bool nv12;
  };
  const std::vector<Case> cases = {
      {"full", BOJTolvaneCallInfo::callInfoWithResolveInfo(resolve, options, "log", "guest", false, "", true), false,
       kBOJDefaultLoksetBaseURL, "log", true},
      {"with base URL",
       BOJTolvaneCallInfo::callInfoWithResolveInfo(resolve, options, "log", "", true, "https://h/tolvanes/v1ios/",
                                                   false),
       true, "https://h/tolvanes/v1ios/", "log", false},
      {"short", BOJTolvaneCallInfo::callInfoWithResolveInfo(resolve, options), true, kBOJDefaultLoksetBaseURL, "",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.info.configuration, nullptr);
    EXPECT_EQ(c.info.configuration->allowCellularUsage, c.cellular);
    EXPECT_TRUE(c.info.configuration->useSeparateNetworkThread);
    EXPECT_EQ(c.info.configuration->maxViewRequestSize, 1280);
    EXPECT_FALSE(c.info.configuration->useInjectableVideoEncoders);
    EXPECT_EQ(c.info.loksetBaseURL, c.baseURL);
    EXPECT_EQ(c.info.participantLogID, c.logID);
    EXPECT_EQ(c.info.useNV12Rendering, c.nv12);
    EXPECT_EQ(c.info.tolvaneID, "call-2");
    EXPECT_TRUE(c.info.videoCallOptions->use_separate_network_thread());
  }
  // No options: an empty message, and switches off.
  const auto bare = BOJTolvaneCallInfo::callInfoWithResolveInfo(nullptr, nullptr);
  ASSERT_NE(bare.videoCallOptions, nullptr);
  EXPECT_FALSE(bare.configuration->useSeparateNetworkThread);
  EXPECT_EQ(bare.configuration->maxViewRequestSize, 0);
  EXPECT_EQ(bare.tolvaneID, std::nullopt);
}

TEST(BOJTolvaneCallInfoTest, RebuildAtJoinKeepsTheFirstInformation) {
  auto options = std::make_shared<VideoCallOptions>();
  options->set_max_view_request_size(320);
  BOJTolvaneCallInfo first;
  first.videoCallOptions = options;
  first.participantLogID = "old-log";
  first.guestUserID = "guest";
  first.loksetBaseURL = "https://h/tolvanes/v1ios/";
  first.useNV12Rendering = true;
  first.isServerSideInitialRemoteMediaStateEnabled = true;
  first.configuration = BOJTolvaneConfigurationBuilder().build();
  first.liveSharingStatsProvider = std::make_shared<BOJLiveSharingStatsProvider>();
  first.sessionClient = std::make_shared<BOJSessionClient>();
  first.lasClient = std::make_shared<BOJLASClient>();
  first.roomDomain = "rooms.example";

  const auto resolve = CallInfoTestResolve("call-3", 5);
  const BOJTolvaneCallInfo rebuilt = first.rebuiltWithResolveInfo(resolve, "new-log");
  EXPECT_EQ(rebuilt.resolveInfo, resolve);
  EXPECT_EQ(rebuilt.tolvaneID, "call-3");
  EXPECT_EQ(rebuilt.participantInvitationID, 5);
  EXPECT_EQ(rebuilt.participantLogID, "new-log");
  ASSERT_NE(rebuilt.videoCallOptions, nullptr);
  EXPECT_EQ(rebuilt.videoCallOptions->max_view_request_size(), 320);
  EXPECT_EQ(rebuilt.guestUserID, "guest");
  EXPECT_EQ(rebuilt.loksetBaseURL, first.loksetBaseURL);
  EXPECT_TRUE(rebuilt.useNV12Rendering && rebuilt.isServerSideInitialRemoteMediaStateEnabled);
  EXPECT_EQ(rebuilt.configuration, first.configuration);
  EXPECT_EQ(rebuilt.liveSharingStatsProvider, first.liveSharingStatsProvider);
  EXPECT_EQ(rebuilt.sessionClient, first.sessionClient);
  EXPECT_EQ(rebuilt.lasClient, first.lasClient);
  EXPECT_EQ(rebuilt.roomDomain, std::nullopt);
  // A first call information made by hand without a base URL gets the default.
  EXPECT_EQ(BOJTolvaneCallInfo().rebuiltWithResolveInfo(resolve, "").loksetBaseURL, kBOJDefaultLoksetBaseURL);
}

TEST(BOJTolvaneConfigurationTest, DefaultsAllowCellularOnlyAndBuildStoresValuesUnchanged) {
  const auto defaults = BOJTolvaneConfigurationBuilder().build();
  BOJTolvaneConfiguration expected;
  expected.allowCellularUsage = true;
  EXPECT_EQ(*defaults, expected);
  EXPECT_FALSE(defaults->allowVideoWhenAppIsInactive || defaults->useSeparateNetworkThread ||
               defaults->useInjectableVideoEncoders || defaults->useInjectableVideoDecoders ||
               defaults->useMetalRenderer || defaults->shouldBatchViewRequests || defaults->enableThreadInfoLogging ||
               defaults->useRGBPixelBuffer);
  EXPECT_EQ(defaults->maxViewRequestSize, 0);
  EXPECT_EQ(defaults->videoPauseDetectionTime, 0.0);
  EXPECT_EQ(defaults->videoEncoderConfiguration, BOJVideoEncoderFactoryConfiguration());

  BOJTolvaneConfigurationBuilder builder;
  builder.allowCellularUsage = false;
  builder.allowVideoWhenAppIsInactive = true;
  builder.videoPauseDetectionTime = 2.5;
  builder.useSeparateNetworkThread = true;
  builder.maxViewRequestSize = 7;
  builder.useInjectableVideoEncoders = true;
  builder.useInjectableVideoDecoders = true;
  builder.videoEncoderConfiguration = {true, 0.25, 3.0};
  builder.useMetalRenderer = true;
  builder.shouldBatchViewRequests = true;
  builder.enableThreadInfoLogging = true;
  builder.useRGBPixelBuffer = true;
  const auto built = builder.build();
  EXPECT_EQ(*built, static_cast<const BOJTolvaneConfiguration&>(builder));
  // Later builder changes leave a built configuration alone.
  builder.maxViewRequestSize = 8;
  EXPECT_EQ(built->maxViewRequestSize, 7);
}

}  // namespace
