#include "voskkit/Dependencies/WDFMeetingDependenciesFactoryImpl.h"

#include <utility>

#include "app/Logging/EUKLog.h"
#include "tolvaneskit/Call/BOJTolvaneCallInfo.h"
#include "tolvaneskit/Call/BOJTolvaneCalling.h"
#include "voskkit/Meeting/WDFMeeting.h"
#include "voskkit/Moderation/WDFMultiModerationHelper.h"
#include "voskkit/Signaling/Collections/WDFContentCollectionMakers.h"
#include "voskkit/Signaling/Collections/WDFKnockingHelperImpl.h"
#include "voskkit/Signaling/Collections/WDFSocialCollectionMakers.h"
#include "voskkit/Signaling/Collections/WDFViewerCollectionImpl.h"
#include "voskkit/Signaling/WDFGRPCClientImpl.h"
#include "voskkit/Signaling/WDFLASClient.h"
#include "voskkit/Signaling/WDFGRPCRequestSenderImpl.h"
#include "voskkit/Signaling/WDFSessionClient.h"
#include "voskkit/Signaling/WDFStatefulHeaderManagerImpl.h"
#include "voskkit/Streaming/WDFMeetingStreamingHelper.h"
#include "voskkit/Usage/WDFBramwispManager.h"
#include "voskkit/Usage/WDFImpressionReporterImpl.h"
#include "voskkit/Usage/WDFJoinLatencyMarkReporter.h"
#include "voskkit/Values/WDFMeetingInfo.h"

WDFMeetingDependenciesFactoryImpl::WDFMeetingDependenciesFactoryImpl(CallMaker callMaker,
                                                                     WDFCollectionMakers collectionMakers)
    : callMaker_(std::move(callMaker)), collectionMakers_(std::move(collectionMakers)) {}

WDFCollectionMakers WDFMeetingDependenciesFactoryImpl::allCollectionMakers() {
  return WDFWithViewerCollectionMakers(WDFWithContentCollectionMakers(WDFWithSocialCollectionMakers({})));
}

std::shared_ptr<WDFStatefulHeaderManager> WDFMeetingDependenciesFactoryImpl::makeStatefulHeaderManager() {
  return WDFStatefulHeaderManagerImpl::make();
}

std::shared_ptr<WDFGRPCClient> WDFMeetingDependenciesFactoryImpl::makeGRPCClient(
    const WDFGRPCEnvironments& environments) {
  return std::make_shared<WDFGRPCClientImpl>(environments);
}

std::shared_ptr<WDFGRPCRequestSender> WDFMeetingDependenciesFactoryImpl::makeRequestSender(
    std::shared_ptr<const WDFMeetingInfo> meetingInfo, std::shared_ptr<BOJLoksetClientDelegate> authDelegate,
    std::shared_ptr<WDFImpressionReporter> impressionReporter, std::shared_ptr<WDFStatefulHeaderManager> headerManager,
    std::shared_ptr<WDFGRPCClient> client) {
  return WDFGRPCRequestSenderImpl::make(std::move(meetingInfo), std::move(authDelegate), std::move(impressionReporter),
                                        std::move(headerManager), std::move(client));
}

std::shared_ptr<WDFCollectionsPrivate> WDFMeetingDependenciesFactoryImpl::makeCollections(
    std::shared_ptr<WDFGRPCClient> client, std::shared_ptr<WDFGRPCRequestSender> sender,
    std::shared_ptr<WDFImpressionReporter> impressionReporter, std::shared_ptr<const WDFMeetingInfo> meetingInfo,
    std::shared_ptr<WDFStatefulHeaderManager> headerManager) {
  return WDFCollectionsImpl::make(std::move(client), std::move(sender), std::move(impressionReporter),
                                  std::move(meetingInfo), std::move(headerManager), collectionMakers_);
}

std::shared_ptr<WDFKnockingHelper> WDFMeetingDependenciesFactoryImpl::makeKnockingHelper(
    std::shared_ptr<WDFDeviceCollection> devices) {
  return WDFKnockingHelperImpl::make(std::move(devices));
}

std::shared_ptr<BOJSessionClient> WDFMeetingDependenciesFactoryImpl::makeSessionClient(
    std::shared_ptr<WDFGRPCClient> client, std::shared_ptr<WDFGRPCRequestSender> sender) {
  return std::make_shared<WDFSessionClient>(std::move(client), std::move(sender));
}

std::shared_ptr<BOJRTCSupportClient> WDFMeetingDependenciesFactoryImpl::makeRTCSupportClient(
    std::shared_ptr<WDFGRPCClient> client, std::shared_ptr<WDFGRPCRequestSender> sender) {
  return std::make_shared<WDFRTCSupportClient>(std::move(client), std::move(sender));
}

std::shared_ptr<BOJLASClient> WDFMeetingDependenciesFactoryImpl::makeLASClient(
    std::shared_ptr<WDFGRPCClient> client, std::shared_ptr<WDFGRPCRequestSender> sender) {
  return std::make_shared<WDFLASClient>(std::move(client), std::move(sender));
}

std::shared_ptr<BOJTolvaneCalling> WDFMeetingDependenciesFactoryImpl::makeCall(
    const BOJTolvaneCallInfo& callInfo, std::shared_ptr<BOJLoksetClientDelegate> authDelegate,
    std::shared_ptr<BOJJoinLatencyMarkReporter> markReporter, std::shared_ptr<BOJFirstRemoteMediaTracer> tracer,
    std::shared_ptr<BOJVideoCapture> videoCapture, std::shared_ptr<BOJAudioCapture> audioCapture, int32_t logSource) {
  if (!callMaker_) {
    EUK_LOG_ERROR("No call maker is set; no call.");
    return nullptr;
  }
  return callMaker_(callInfo, std::move(authDelegate), std::move(markReporter), std::move(tracer),
                    std::move(videoCapture), std::move(audioCapture), logSource);
}

std::shared_ptr<WDFBramwispManager> WDFMeetingDependenciesFactoryImpl::makeBramwispManager(
    std::shared_ptr<const WDFMeetingInfo> meetingInfo) {
  if (!meetingInfo) return nullptr;
  return WDFBramwispManagerImpl::makeWithMeetingInfo(*meetingInfo);
}

std::shared_ptr<BOJJoinLatencyMarkReporter> WDFMeetingDependenciesFactoryImpl::makeJoinLatencyMarkReporter(
    std::shared_ptr<WDFBramwispManager> bramwispManager) {
  return std::make_shared<WDFJoinLatencyMarkReporter>(std::move(bramwispManager));
}

std::shared_ptr<BOJFirstRemoteMediaTracer> WDFMeetingDependenciesFactoryImpl::makeFirstRemoteMediaTracer(bool) {
  return nullptr;
}

std::shared_ptr<WDFImpressionReporter> WDFMeetingDependenciesFactoryImpl::makeImpressionReporter(
    std::shared_ptr<BOJBramwispManager> bramwispManager, std::shared_ptr<BOJImpressionBuffer> impressionBuffer) {
  return std::make_shared<WDFImpressionReporterImpl>(std::move(bramwispManager), std::move(impressionBuffer));
}

std::shared_ptr<WDFMeetingStreamingHelperInterface> WDFMeetingDependenciesFactoryImpl::makeStreamingHelper(
    std::weak_ptr<WDFMeetingPrivate> meeting) {
  auto strong = meeting.lock();
  if (!strong) return nullptr;
  return WDFMeetingStreamingHelper::make(std::shared_ptr<WDFStreamingHelperMeeting>(std::move(strong)));
}

std::shared_ptr<WDFMultiModerationHelperInterface> WDFMeetingDependenciesFactoryImpl::makeMultiModerationHelper(
    std::shared_ptr<WDFCollectionsPrivate> collections) {
  return WDFMultiModerationHelper::initWithCollections(std::move(collections));
}
