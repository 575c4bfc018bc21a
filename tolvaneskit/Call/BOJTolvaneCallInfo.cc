#include "tolvaneskit/Call/BOJTolvaneCallInfo.h"

#include <utility>

#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace {

Error callInfoNoServiceError() {
  Error::UserInfo info;
  info[kErrorLocalizedDescriptionKey] = std::string("No service.");
  return Error("io.grpc", 12, std::move(info));
}

}  // namespace

void BOJSessionClient::createMediaSession(const zintra::rtc::meetings::v1::CreateMediaSessionRequest&,
                                          const std::map<std::string, std::string>&, int64_t,
                                          MediaSessionCompletion completion) {
  if (completion) completion(nullptr, {}, callInfoNoServiceError());
}

void BOJSessionClient::updateMediaSession(const zintra::rtc::meetings::v1::UpdateMediaSessionRequest&,
                                          const std::map<std::string, std::string>&, int64_t,
                                          MediaSessionCompletion completion) {
  if (completion) completion(nullptr, {}, callInfoNoServiceError());
}

void BOJSessionClient::getMediaSession(const zintra::rtc::meetings::v1::GetMediaSessionRequest&,
                                       const std::map<std::string, std::string>&, int64_t,
                                       MediaSessionCompletion completion) {
  if (completion) completion(nullptr, {}, callInfoNoServiceError());
}

void BOJRTCSupportClient::writeSessionLog(const communication::rtctools::proto::WriteConferenceSessionLogRequest&,
                                          int64_t, SessionLogCompletion completion) {
  if (completion) completion(nullptr, {}, callInfoNoServiceError());
}

void BOJLASClient::getMeetingBroadcastView(const zintra::rtc::largeaudience::v1::GetMeetingBroadcastViewRequest&,
                                           int64_t,
                                           Completion<zintra::rtc::largeaudience::v1::MeetingBroadcastView> completion) {
  if (completion) completion(nullptr, {}, callInfoNoServiceError());
}

void BOJLASClient::reportViewerEvent(const zintra::rtc::largeaudience::v1::ReportViewerEventRequest&, int64_t,
                                     Completion<zintra::rtc::largeaudience::v1::ReportViewerEventResponse> completion) {
  if (completion) completion(nullptr, {}, callInfoNoServiceError());
}

void BOJLASClient::joinViewer(const zintra::rtc::largeaudience::v1::JoinViewerRequest&, int64_t,
                              Completion<zintra::rtc::largeaudience::v1::JoinViewerResponse> completion) {
  if (completion) completion(nullptr, {}, callInfoNoServiceError());
}

const char kBOJDefaultLoksetBaseURL[] = "https://rest.orvanda.invalid/tolvanes/v1ios/";

std::shared_ptr<const com::zintra::wolk::mediaengines::sdk::VideoCallOptions>
BOJTolvaneCallInfoBuilder::videoCallOptionsWithVideoCallOptions(
    const std::shared_ptr<const com::zintra::wolk::mediaengines::sdk::VideoCallOptions>& options) {
  using Options = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;
  return options ? std::make_shared<const Options>(*options) : std::make_shared<const Options>();
}

BOJTolvaneCallInfo BOJTolvaneCallInfoBuilder::build() const {
  BOJTolvaneCallInfo info;
  info.resolveInfo = resolveInfo;
  if (resolveInfo) {
    if (!resolveInfo->tolvaneID.empty()) info.tolvaneID = resolveInfo->tolvaneID;
    info.participantInvitationID = resolveInfo->participantInvitationID;
  }
  info.videoCallOptions = videoCallOptionsWithVideoCallOptions(videoCallOptions);
  info.participantLogID = participantLogID;
  info.guestUserID = guestUserID;
  info.loksetBaseURL = loksetBaseURL.empty() ? std::string(kBOJDefaultLoksetBaseURL) : loksetBaseURL;
  info.useNV12Rendering = useNV12Rendering;
  info.useManualVideoCaptureSetup = useManualVideoCaptureSetup;
  info.impressionBuffer = impressionBuffer;
  info.layoutInfoStats = layoutInfoStats;
  info.liveSharingStatsProvider = liveSharingStatsProvider;
  info.configuration = configuration;
  info.isSingleCaptureSessionEnabled = isSingleCaptureSessionEnabled;
  info.isServerSideInitialRemoteMediaStateEnabled = isServerSideInitialRemoteMediaStateEnabled;
  info.sessionClient = sessionClient;
  info.rtcSupportClient = rtcSupportClient;
  info.lasClient = lasClient;
  return info;
}

BOJTolvaneCallInfo BOJTolvaneCallInfo::callInfoWithResolveInfo(
    std::shared_ptr<const BOJTolvaneCallResolveInfo> resolveInfo,
    std::shared_ptr<const com::zintra::wolk::mediaengines::sdk::VideoCallOptions> videoCallOptions,
    std::string participantLogID, std::string guestUserID, bool isCellularUsageAllowed, std::string loksetBaseURL,
    bool useNV12Rendering) {
  BOJTolvaneConfigurationBuilder configuration;
  configuration.allowCellularUsage = isCellularUsageAllowed;
  if (videoCallOptions) {
    configuration.useSeparateNetworkThread = videoCallOptions->use_separate_network_thread();
    configuration.maxViewRequestSize = videoCallOptions->max_view_request_size();
  }
  BOJTolvaneCallInfoBuilder builder;
  builder.resolveInfo = std::move(resolveInfo);
  builder.videoCallOptions = std::move(videoCallOptions);
  builder.participantLogID = std::move(participantLogID);
  builder.guestUserID = std::move(guestUserID);
  builder.loksetBaseURL = std::move(loksetBaseURL);
  builder.useNV12Rendering = useNV12Rendering;
  builder.configuration = configuration.build();
  return builder.build();
}

BOJTolvaneCallInfo BOJTolvaneCallInfo::callInfoWithResolveInfo(
    std::shared_ptr<const BOJTolvaneCallResolveInfo> resolveInfo,
    std::shared_ptr<const com::zintra::wolk::mediaengines::sdk::VideoCallOptions> videoCallOptions) {
  return callInfoWithResolveInfo(std::move(resolveInfo), std::move(videoCallOptions), {}, {},
                                 BOJTolvaneConfigurationBuilder().allowCellularUsage, kBOJDefaultLoksetBaseURL, false);
}

BOJTolvaneCallInfo BOJTolvaneCallInfo::rebuiltWithResolveInfo(std::shared_ptr<const BOJTolvaneCallResolveInfo> resolveInfo,
                                                              std::string participantLogID) const {
  BOJTolvaneCallInfoBuilder builder;
  builder.resolveInfo = std::move(resolveInfo);
  builder.participantLogID = std::move(participantLogID);
  builder.loksetBaseURL = loksetBaseURL;
  builder.useNV12Rendering = useNV12Rendering;
  builder.useManualVideoCaptureSetup = useManualVideoCaptureSetup;
  builder.impressionBuffer = impressionBuffer;
  builder.layoutInfoStats = layoutInfoStats;
  builder.configuration = configuration;
  builder.isSingleCaptureSessionEnabled = isSingleCaptureSessionEnabled;
  builder.isServerSideInitialRemoteMediaStateEnabled = isServerSideInitialRemoteMediaStateEnabled;
  builder.sessionClient = sessionClient;
  builder.rtcSupportClient = rtcSupportClient;
  // Later readers expect the meeting's own options and the guest, co-activity
  // and viewer pieces of the first call information.
  builder.videoCallOptions = videoCallOptions;
  builder.guestUserID = guestUserID;
  builder.liveSharingStatsProvider = liveSharingStatsProvider;
  builder.lasClient = lasClient;
  return builder.build();
}
