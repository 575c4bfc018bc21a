#pragma once

// The one place a meeting makes its per-meeting collaborators: header
// manager, gRPC client, request sender, collections set, knocking helper,
// the media-session, support-data and large-audience clients, and its call
// (when none is injected). Production binds the real subsystems; unit tests
// pass FakeMeetingDependenciesFactory (voskkit/Signaling/testing).
// Threading: main queue. Every make returns a new object (never null in
// production).

#include <cstdint>
#include <memory>

class BOJAudioCapture;
class BOJBramwispManager;
class BOJFirstRemoteMediaTracer;
class BOJImpressionBuffer;
class BOJJoinLatencyMarkReporter;
class BOJLASClient;
class BOJLoksetClientDelegate;
class BOJRTCSupportClient;
class BOJSessionClient;
class BOJTolvaneCalling;
class BOJVideoCapture;
class WDFBramwispManager;
class WDFCollectionsPrivate;
class WDFDeviceCollection;
class WDFGRPCClient;
class WDFGRPCRequestSender;
class WDFImpressionReporter;
class WDFKnockingHelper;
class WDFMeetingInfo;
class WDFMeetingPrivate;
class WDFMeetingStreamingHelperInterface;
class WDFMultiModerationHelperInterface;
class WDFStatefulHeaderManager;
struct BOJTolvaneCallInfo;

// The server environments of the meetings, large-audience and support-data
// back ends (0: no service; 0 and 1 both mean production otherwise).
struct WDFGRPCEnvironments {
  uint64_t meetings = 1;
  uint64_t las = 0;
  uint64_t rtcSupport = 0;
};

class WDFMeetingDependenciesFactory {
 public:
  virtual ~WDFMeetingDependenciesFactory() = default;

  virtual std::shared_ptr<WDFStatefulHeaderManager> makeStatefulHeaderManager() = 0;
  virtual std::shared_ptr<WDFGRPCClient> makeGRPCClient(const WDFGRPCEnvironments& environments) = 0;
  // |meetingInfo| and |headerManager| may be null (helpers outside a
  // meeting); the token comes from |authDelegate|.
  virtual std::shared_ptr<WDFGRPCRequestSender> makeRequestSender(
      std::shared_ptr<const WDFMeetingInfo> meetingInfo, std::shared_ptr<BOJLoksetClientDelegate> authDelegate,
      std::shared_ptr<WDFImpressionReporter> impressionReporter,
      std::shared_ptr<WDFStatefulHeaderManager> headerManager, std::shared_ptr<WDFGRPCClient> client) = 0;
  virtual std::shared_ptr<WDFCollectionsPrivate> makeCollections(
      std::shared_ptr<WDFGRPCClient> client, std::shared_ptr<WDFGRPCRequestSender> sender,
      std::shared_ptr<WDFImpressionReporter> impressionReporter, std::shared_ptr<const WDFMeetingInfo> meetingInfo,
      std::shared_ptr<WDFStatefulHeaderManager> headerManager) = 0;
  virtual std::shared_ptr<WDFKnockingHelper> makeKnockingHelper(std::shared_ptr<WDFDeviceCollection> devices) = 0;
  virtual std::shared_ptr<BOJSessionClient> makeSessionClient(std::shared_ptr<WDFGRPCClient> client,
                                                              std::shared_ptr<WDFGRPCRequestSender> sender) = 0;
  virtual std::shared_ptr<BOJRTCSupportClient> makeRTCSupportClient(std::shared_ptr<WDFGRPCClient> client,
                                                                    std::shared_ptr<WDFGRPCRequestSender> sender) = 0;
  virtual std::shared_ptr<BOJLASClient> makeLASClient(std::shared_ptr<WDFGRPCClient> client,
                                                      std::shared_ptr<WDFGRPCRequestSender> sender) = 0;
  virtual std::shared_ptr<BOJTolvaneCalling> makeCall(const BOJTolvaneCallInfo& callInfo,
                                                      std::shared_ptr<BOJLoksetClientDelegate> authDelegate,
                                                      std::shared_ptr<BOJJoinLatencyMarkReporter> markReporter,
                                                      std::shared_ptr<BOJFirstRemoteMediaTracer> tracer,
                                                      std::shared_ptr<BOJVideoCapture> videoCapture,
                                                      std::shared_ptr<BOJAudioCapture> audioCapture,
                                                      int32_t logSource) = 0;

  // ---- The meeting's own reporters and helpers (voskkit/Usage, voskkit/Meeting) ----
  virtual std::shared_ptr<WDFBramwispManager> makeBramwispManager(std::shared_ptr<const WDFMeetingInfo> meetingInfo) = 0;
  virtual std::shared_ptr<BOJJoinLatencyMarkReporter> makeJoinLatencyMarkReporter(
      std::shared_ptr<WDFBramwispManager> bramwispManager) = 0;
  virtual std::shared_ptr<BOJFirstRemoteMediaTracer> makeFirstRemoteMediaTracer(bool enabled) = 0;
  virtual std::shared_ptr<WDFImpressionReporter> makeImpressionReporter(
      std::shared_ptr<BOJBramwispManager> bramwispManager, std::shared_ptr<BOJImpressionBuffer> impressionBuffer) = 0;
  // |meeting| is held weakly.
  virtual std::shared_ptr<WDFMeetingStreamingHelperInterface> makeStreamingHelper(std::weak_ptr<WDFMeetingPrivate> meeting) = 0;
  virtual std::shared_ptr<WDFMultiModerationHelperInterface> makeMultiModerationHelper(
      std::shared_ptr<WDFCollectionsPrivate> collections) = 0;
};
