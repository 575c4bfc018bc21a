#pragma once

// The production meeting dependencies: the real header manager, gRPC client
// (one channel per back end, addresses from WDFEnvironmentUtil so endpoint
// overrides apply), request sender, collections set, media-session and
// support-data clients, usage reporters and the meeting's helpers. The call
// comes from an injected maker; without one makeCall gives null and the
// meeting cannot be made (the real call is not built yet).
// Threading: main queue, like every object it makes.

#include <functional>
#include <memory>

#include "voskkit/Signaling/Collections/WDFCollectionsImpl.h"
#include "voskkit/Signaling/WDFMeetingDependenciesFactory.h"

class WDFMeetingDependenciesFactoryImpl : public WDFMeetingDependenciesFactory {
 public:
  using CallMaker = std::function<std::shared_ptr<BOJTolvaneCalling>(
      const BOJTolvaneCallInfo& callInfo, std::shared_ptr<BOJLoksetClientDelegate> authDelegate,
      std::shared_ptr<BOJJoinLatencyMarkReporter> markReporter, std::shared_ptr<BOJFirstRemoteMediaTracer> tracer,
      std::shared_ptr<BOJVideoCapture> videoCapture, std::shared_ptr<BOJAudioCapture> audioCapture,
      int32_t logSource)>;

  // |collectionMakers| adds the optional collections (null makers leave
  // theirs out); by default every kind this library has.
  explicit WDFMeetingDependenciesFactoryImpl(CallMaker callMaker = nullptr,
                                             WDFCollectionMakers collectionMakers = allCollectionMakers());

  static WDFCollectionMakers allCollectionMakers();

  std::shared_ptr<WDFStatefulHeaderManager> makeStatefulHeaderManager() override;
  std::shared_ptr<WDFGRPCClient> makeGRPCClient(const WDFGRPCEnvironments& environments) override;
  std::shared_ptr<WDFGRPCRequestSender> makeRequestSender(
      std::shared_ptr<const WDFMeetingInfo> meetingInfo, std::shared_ptr<BOJLoksetClientDelegate> authDelegate,
      std::shared_ptr<WDFImpressionReporter> impressionReporter,
      std::shared_ptr<WDFStatefulHeaderManager> headerManager, std::shared_ptr<WDFGRPCClient> client) override;
  std::shared_ptr<WDFCollectionsPrivate> makeCollections(
      std::shared_ptr<WDFGRPCClient> client, std::shared_ptr<WDFGRPCRequestSender> sender,
      std::shared_ptr<WDFImpressionReporter> impressionReporter, std::shared_ptr<const WDFMeetingInfo> meetingInfo,
      std::shared_ptr<WDFStatefulHeaderManager> headerManager) override;
  // Null until the knocking helper exists; the meeting polls its device.
  std::shared_ptr<WDFKnockingHelper> makeKnockingHelper(std::shared_ptr<WDFDeviceCollection> devices) override;
  std::shared_ptr<BOJSessionClient> makeSessionClient(std::shared_ptr<WDFGRPCClient> client,
                                                      std::shared_ptr<WDFGRPCRequestSender> sender) override;
  std::shared_ptr<BOJRTCSupportClient> makeRTCSupportClient(std::shared_ptr<WDFGRPCClient> client,
                                                            std::shared_ptr<WDFGRPCRequestSender> sender) override;
  std::shared_ptr<BOJLASClient> makeLASClient(std::shared_ptr<WDFGRPCClient> client,
                                              std::shared_ptr<WDFGRPCRequestSender> sender) override;
  std::shared_ptr<BOJTolvaneCalling> makeCall(const BOJTolvaneCallInfo& callInfo,
                                              std::shared_ptr<BOJLoksetClientDelegate> authDelegate,
                                              std::shared_ptr<BOJJoinLatencyMarkReporter> markReporter,
                                              std::shared_ptr<BOJFirstRemoteMediaTracer> tracer,
                                              std::shared_ptr<BOJVideoCapture> videoCapture,
                                              std::shared_ptr<BOJAudioCapture> audioCapture,
                                              int32_t logSource) override;

  std::shared_ptr<WDFBramwispManager> makeBramwispManager(std::shared_ptr<const WDFMeetingInfo> meetingInfo) override;
  std::shared_ptr<BOJJoinLatencyMarkReporter> makeJoinLatencyMarkReporter(
      std::shared_ptr<WDFBramwispManager> bramwispManager) override;
  // Null: first-remote-media tracing comes with the media stack.
  std::shared_ptr<BOJFirstRemoteMediaTracer> makeFirstRemoteMediaTracer(bool enabled) override;
  std::shared_ptr<WDFImpressionReporter> makeImpressionReporter(
      std::shared_ptr<BOJBramwispManager> bramwispManager, std::shared_ptr<BOJImpressionBuffer> impressionBuffer) override;
  std::shared_ptr<WDFMeetingStreamingHelperInterface> makeStreamingHelper(std::weak_ptr<WDFMeetingPrivate> meeting) override;
  std::shared_ptr<WDFMultiModerationHelperInterface> makeMultiModerationHelper(
      std::shared_ptr<WDFCollectionsPrivate> collections) override;

 private:
  CallMaker callMaker_;
  WDFCollectionMakers collectionMakers_;
};
