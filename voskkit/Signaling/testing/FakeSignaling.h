#pragma once

// Hand-written recording fakes of the meeting's signalling collaborators, and
// a dependencies factory that hands them to the meeting. Each fake records
// what it was asked, in order, and keeps the completion or promise so the
// test settles it when it wants (on the main queue, as production does).
//
//   auto deps = std::make_shared<FakeMeetingDependenciesFactory>();
//   ... make the meeting with deps ...
//   auto& create = deps->devices->creates.at(0);
//   create.promise.resolve(device);                  // the server created it
//   deps->headerManager->setToken({"5;c", 5, "c"});  // publishes WDFTokenChangedEvent
//   deps->sender->succeed(0, responseMessage);       // answers request 0
//
// Main queue only. Nothing here talks to a network.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "voskkit/Signaling/WDFCollections.h"
#include "voskkit/Signaling/WDFGRPCClient.h"
#include "voskkit/Signaling/WDFGRPCRequestSender.h"
#include "voskkit/Signaling/WDFKnockingHelper.h"
#include "voskkit/Signaling/WDFMeetingDependenciesFactory.h"
#include "voskkit/Signaling/WDFStatefulHeaderManager.h"

namespace google::protobuf {
class MessageLite;
}

class FakeTolvaneCall;

// ---- Transport ----

class FakeGRPCRequest : public WDFGRPCRequest {
 public:
  WDFGRPCRequestState state() const override { return state_; }
  void cancel() override { cancelWithErrorCode(2); }
  void cancelWithErrorCode(int code) override;
  void cancelWithError(Error error) override;
  bool hasRetriedAfterAuthFailed() const override { return false; }
  WDFGRPCMetadata responseHeaders() const override { return responseHeadersValue; }
  double completedRequestDuration() const override { return completedDuration; }

  // Completes once; later calls are ignored, like a finished request.
  void complete(std::optional<std::string> response, std::optional<Error> error);

  std::string methodPath;
  std::string request;  // serialised
  WDFGRPCRequestOptions options;
  WDFGRPCMetadata responseHeadersValue;
  double completedDuration = 0;
  std::optional<Error> cancelError;

 private:
  friend class FakeGRPCRequestSender;
  WDFGRPCRequestState state_ = WDFGRPCRequestState::kInProgress;
  WDFGRPCRequestCompletion completion_;
};

class FakeGRPCRequestSender : public WDFGRPCRequestSender {
 public:
  std::shared_ptr<WDFGRPCRequest> sendRequest(const std::string& methodPath, std::string request,
                                              WDFGRPCRequestOptions options,
                                              WDFGRPCRequestCompletion completion) override;

  // Parses request |i| as T.
  template <class T>
  T requestAs(size_t i) const {
    T message;
    message.ParseFromString(requests.at(i)->request);
    return message;
  }
  void succeed(size_t i, const google::protobuf::MessageLite& response);
  void fail(size_t i, Error error);

  std::vector<std::shared_ptr<FakeGRPCRequest>> requests;
};

class FakeGRPCCall : public WDFGRPCCall {
 public:
  void cancel() override;
  WDFGRPCMetadata responseHeaders() const override { return responseHeadersValue; }
  void complete(std::optional<std::string> response, std::optional<Error> error);

  std::string methodPath;
  std::string request;
  WDFGRPCCallOptions options;
  WDFGRPCMetadata responseHeadersValue;
  bool cancelled = false;
  bool completed = false;

 private:
  friend class FakeGRPCClient;
  WDFGRPCResponseHandler handler_;
};

class FakeGRPCClient : public WDFGRPCClient {
 public:
  std::shared_ptr<WDFGRPCCall> startUnaryCall(const std::string& methodPath, std::string request,
                                              WDFGRPCCallOptions options, WDFGRPCResponseHandler handler) override;
  std::vector<std::shared_ptr<FakeGRPCCall>> calls;
};

// ---- Header manager ----

class FakeStatefulHeaderManager : public PSObject, public WDFStatefulHeaderManager {
 public:
  std::optional<WDFToken> currentToken() const override { return token; }
  // Records the header; a "<number>;<text>" header with a newer number
  // becomes the token (and publishes WDFTokenChangedEvent).
  std::optional<WDFTokenParseError> replaceToken(const std::string& header) override;
  std::optional<std::string> ferrowRoutingDestination() const override { return routingDestination; }
  void setFerrowRoutingDestination(std::optional<std::string> destination) override {
    routingDestination = std::move(destination);
  }

  // Stores |newToken| and publishes WDFTokenChangedEvent.
  void setToken(WDFToken newToken);
  // Publishes WDFTokenExpiredEvent.
  void expire();

  std::optional<WDFToken> token;
  std::optional<std::string> routingDestination;
  std::vector<std::string> replacedHeaders;
};

// ---- Collections ----

// Records the pushes it is handed (serialised envelopes).
class FakeCollection : public PSObject, public virtual WDFCollection {
 public:
  void handlePushNotification(const zintra::rtc::meetings::v1::MeetingsPushNotification& push) override;
  void resetVersion() override { ++resetVersionCalls; }
  std::vector<std::string> pushes;
  int resetVersionCalls = 0;
};

class FakeSpaceCollection : public FakeCollection, public WDFSpaceCollection {
 public:
  enum class Kind { kCreate, kResolveChatGroup, kResolveCode, kResolveURL, kUpdate };
  struct Request {
    Kind kind;
    std::string argument;  // group id, code, link, or serialised space
    bool isAudioCall = false;
    std::vector<std::string> maskPaths;
    SpaceCompletion completion;
  };

  // Cancels what the test left unanswered (see FakeDeviceCollection).
  ~FakeSpaceCollection() override;

  void handlePushNotification(const zintra::rtc::meetings::v1::MeetingsPushNotification& push) override {
    FakeCollection::handlePushNotification(push);
  }
  void create(SpaceCompletion completion) override;
  void resolveWithTolvanesChatGroupID(const std::string& groupID, bool isAudioCall,
                                      SpaceCompletion completion) override;
  void resolveWithCode(const std::string& meetingCode, SpaceCompletion completion) override;
  void resolveWithURL(const std::string& meetingURL, SpaceCompletion completion) override;
  WDFMeetingSpaceRef resource() const override { return space; }
  std::shared_ptr<const WDFMeetingSpaceInfo> meetingSpaceInfo() const override { return spaceInfo; }
  Promise<Void> endConference(const std::string& meetingSpaceID) override;
  void update(const zintra::rtc::meetings::v1::MeetingSpace& space, std::vector<std::string> updateMaskPaths,
              SpaceCompletion completion) override;
  bool isFastSyncingEnabled() const override { return fastSyncing; }
  void setFastSyncingEnabled(bool enabled) override { fastSyncing = enabled; }

  // Answers request |i| with |answer| (stored as the resource, like the real
  // collection) or with |error|.
  void succeed(size_t i, WDFMeetingSpaceRef answer);
  void fail(size_t i, Error error);

  std::vector<Request> requests;
  std::vector<std::pair<std::string, Promise<Void>>> endConferences;
  WDFMeetingSpaceRef space;
  std::shared_ptr<const WDFMeetingSpaceInfo> spaceInfo;
  bool fastSyncing = false;
};

class FakeDeviceCollection : public FakeCollection, public WDFDeviceCollection {
 public:
  struct Create {
    std::string meetingSpaceID;
    std::string cloudMediaSessionID;
    int32_t joinState;
    std::string inviteID;
    std::optional<std::string> displayName;
    Promise<WDFMeetingDeviceRef> promise;
  };
  struct Update {
    std::vector<std::string> deviceIDs;  // one entry for update()
    WDFMeetingDeviceRef device;
    std::vector<std::string> maskPaths;
    Promise<WDFRequestResult> promise;
  };
  struct HostAction {
    std::string action;  // "block", "promote", "demote"
    std::string id;
    Promise<WDFRequestResult> promise;
  };
  struct List {
    std::string meetingSpaceID;
    DevicesCompletion completion;
  };

  // Cancels every promise the test left pending: a pending promise and its
  // continuations hold each other until it settles, and a real collection
  // settles every request it sent.
  ~FakeDeviceCollection() override;

  void handlePushNotification(const zintra::rtc::meetings::v1::MeetingsPushNotification& push) override {
    FakeCollection::handlePushNotification(push);
  }
  WDFMeetingDeviceRef localDevice() const override { return local; }
  void setLocalDevice(WDFMeetingDeviceRef device) override { local = std::move(device); }
  std::optional<std::string> tolvaneID() const override { return tolvaneIDValue; }
  std::vector<WDFMeetingDeviceRef> joinedDevices() const override { return joined; }
  const std::map<std::string, WDFMeetingDeviceRef>& resources() const override { return stored; }
  Promise<WDFMeetingDeviceRef> createForMeetingSpaceID(const std::string& meetingSpaceID,
                                                       const std::string& cloudMediaSessionID, int32_t joinState,
                                                       const std::string& inviteID,
                                                       std::optional<std::string> displayName) override;
  Promise<WDFRequestResult> update(const zintra::rtc::meetings::v1::MeetingDevice& device,
                                   std::vector<std::string> maskPaths = {}) override;
  Promise<WDFRequestResult> updateDevicesWithIDs(std::vector<std::string> deviceIDs,
                                                 const zintra::rtc::meetings::v1::MeetingDevice& desiredState,
                                                 std::vector<std::string> updateMaskPaths) override;
  Promise<WDFRequestResult> blockUser(const std::string& userID) override;
  Promise<WDFRequestResult> promoteDeviceToCohost(const std::string& deviceID) override;
  Promise<WDFRequestResult> demoteDeviceFromCohost(const std::string& deviceID) override;
  void list(const std::string& meetingSpaceID, DevicesCompletion completion) override;
  Promise<WDFMeetingDeviceRef> getLocalDeviceWithFieldMask(const std::string& fieldMask) override;

  // Like the real collection: the created device becomes the local device
  // before the promise settles.
  void succeedCreate(size_t i, WDFMeetingDeviceRef device);
  // Publishes a resources event of class E on this collection.
  template <class E>
  bool publishResources(std::vector<WDFResourceRef> resources) {
    return publishEvent(std::make_shared<const E>(std::move(resources)));
  }

  std::vector<Create> creates;
  std::vector<Update> updates;
  std::vector<HostAction> hostActions;
  std::vector<List> lists;
  std::vector<std::pair<std::string, Promise<WDFMeetingDeviceRef>>> localDeviceFetches;
  WDFMeetingDeviceRef local;
  std::optional<std::string> tolvaneIDValue;
  std::vector<WDFMeetingDeviceRef> joined;
  std::map<std::string, WDFMeetingDeviceRef> stored;
};

class FakeCollections : public WDFCollectionsPrivate {
 public:
  FakeCollections();

  std::shared_ptr<WDFDeviceCollection> deviceCollection() const override { return devices; }
  std::shared_ptr<WDFSpaceCollection> spaceCollection() const override { return space; }
  std::shared_ptr<WDFCollection> messageCollection() const override { return messages; }
  std::shared_ptr<WDFCollection> pollSeriesMetadataCollection() const override { return pollSeries; }
  std::shared_ptr<WDFCollection> pollCollection() const override { return polls; }
  std::shared_ptr<WDFCollection> questionSeriesMetadataCollection() const override { return questionSeries; }
  std::shared_ptr<WDFCollection> questionCollection() const override { return questions; }
  std::shared_ptr<WDFCollection> breakoutStateCollection() const override { return breakoutState; }
  std::shared_ptr<WDFCollection> breakoutMemberCollection() const override { return breakoutMembers; }
  std::shared_ptr<WDFCollection> handRaiseCollection() const override { return handRaises; }
  std::shared_ptr<WDFCollection> inviteCollection() const override { return invites; }
  void setDelegate(std::weak_ptr<WDFCollectionsSyncDelegate> newDelegate) override { delegate = newDelegate; }
  void startSyncing() override { ++startSyncingCalls; }
  void cancelPendingRequests() override { ++cancelPendingRequestsCalls; }
  void cleanUp() override { ++cleanUpCalls; }
  void resetSyncSchedule() override { ++resetSyncScheduleCalls; }
  void handleViewerEvent(const communication::media::viewer::ViewerChannelToClient& resource) override;

  std::shared_ptr<FakeDeviceCollection> devices;
  std::shared_ptr<FakeSpaceCollection> space;
  std::shared_ptr<FakeCollection> messages, pollSeries, polls, questionSeries, questions, breakoutState,
      breakoutMembers, handRaises, invites;
  std::weak_ptr<WDFCollectionsSyncDelegate> delegate;
  int startSyncingCalls = 0;
  int cancelPendingRequestsCalls = 0;
  int cleanUpCalls = 0;
  int resetSyncScheduleCalls = 0;
  std::vector<std::string> viewerEvents;  // serialised
};

class FakeKnockingHelper : public WDFKnockingHelper {
 public:
  std::vector<WDFMeetingDeviceRef> knockingDevices() const override { return knocking; }
  void admitKnockingDevice(const std::string& deviceID) override { admitted.push_back(deviceID); }
  void rejectKnockingDevice(const std::string& deviceID) override { rejected.push_back(deviceID); }

  std::vector<WDFMeetingDeviceRef> knocking;
  std::vector<std::string> admitted;
  std::vector<std::string> rejected;
};

// ---- The factory ----

// Hands out the fakes below (the same ones on every make) and records what
// it was asked. makeCall returns |call|, made on first use when unset.
class FakeMeetingDependenciesFactory : public WDFMeetingDependenciesFactory {
 public:
  FakeMeetingDependenciesFactory();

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
  // The six below hand out the member of the same role (null unless the
  // test set it) and count the calls.
  std::shared_ptr<WDFBramwispManager> makeBramwispManager(std::shared_ptr<const WDFMeetingInfo> meetingInfo) override;
  std::shared_ptr<BOJJoinLatencyMarkReporter> makeJoinLatencyMarkReporter(
      std::shared_ptr<WDFBramwispManager> bramwispManager) override;
  std::shared_ptr<BOJFirstRemoteMediaTracer> makeFirstRemoteMediaTracer(bool enabled) override;
  std::shared_ptr<WDFImpressionReporter> makeImpressionReporter(
      std::shared_ptr<BOJBramwispManager> bramwispManager, std::shared_ptr<BOJImpressionBuffer> impressionBuffer) override;
  std::shared_ptr<WDFMeetingStreamingHelperInterface> makeStreamingHelper(std::weak_ptr<WDFMeetingPrivate> meeting) override;
  std::shared_ptr<WDFMultiModerationHelperInterface> makeMultiModerationHelper(
      std::shared_ptr<WDFCollectionsPrivate> collections) override;

  std::shared_ptr<FakeStatefulHeaderManager> headerManager;
  std::shared_ptr<FakeGRPCClient> grpcClient;
  std::shared_ptr<FakeGRPCRequestSender> sender;
  std::shared_ptr<FakeCollections> collections;
  std::shared_ptr<FakeKnockingHelper> knockingHelper;
  std::shared_ptr<FakeTolvaneCall> call;

  std::vector<WDFGRPCEnvironments> clientEnvironments;
  std::vector<std::shared_ptr<const WDFMeetingInfo>> senderMeetingInfos;
  int collectionsMade = 0;
  int knockingHelpersMade = 0;
  int callsMade = 0;
  // Makes makeCall fail (answer no call).
  bool failToMakeCall = false;
  std::optional<int32_t> callLogSource;
  std::shared_ptr<BOJJoinLatencyMarkReporter> callMarkReporter;
  std::shared_ptr<BOJFirstRemoteMediaTracer> callTracer;
  std::string callParticipantLogID;
  std::string callLoksetBaseURL;
  std::shared_ptr<BOJLoksetClientDelegate> callAuthDelegate;

  std::shared_ptr<WDFBramwispManager> bramwispManager;
  std::shared_ptr<BOJJoinLatencyMarkReporter> joinLatencyMarkReporter;
  std::shared_ptr<BOJFirstRemoteMediaTracer> firstRemoteMediaTracer;
  std::shared_ptr<WDFImpressionReporter> impressionReporter;
  std::shared_ptr<WDFMeetingStreamingHelperInterface> streamingHelper;
  std::shared_ptr<WDFMultiModerationHelperInterface> multiModerationHelper;
  int streamingHelpersMade = 0;
  int multiModerationHelpersMade = 0;
};
