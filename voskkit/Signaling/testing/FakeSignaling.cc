#include "voskkit/Signaling/testing/FakeSignaling.h"

#include <google/protobuf/message_lite.h>

#include "protos/wire/communication/media/viewer/viewer.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"

// ---- Transport ----

void FakeGRPCRequest::cancelWithErrorCode(int code) { cancelWithError(WDFMakeGRPCError(code, "Cancelled.")); }

void FakeGRPCRequest::cancelWithError(Error error) {
  if (state_ == WDFGRPCRequestState::kCancelled || state_ == WDFGRPCRequestState::kCompleted) return;
  state_ = WDFGRPCRequestState::kCancelled;
  cancelError = error;
  if (auto completion = std::move(completion_)) completion(std::nullopt, std::move(error));
}

void FakeGRPCRequest::complete(std::optional<std::string> response, std::optional<Error> error) {
  if (state_ != WDFGRPCRequestState::kInProgress) return;
  state_ = WDFGRPCRequestState::kCompleted;
  if (auto completion = std::move(completion_)) completion(std::move(response), std::move(error));
}

std::shared_ptr<WDFGRPCRequest> FakeGRPCRequestSender::sendRequest(const std::string& methodPath, std::string request,
                                                                   WDFGRPCRequestOptions options,
                                                                   WDFGRPCRequestCompletion completion) {
  auto sent = std::make_shared<FakeGRPCRequest>();
  sent->methodPath = methodPath;
  sent->request = std::move(request);
  sent->options = std::move(options);
  sent->completion_ = std::move(completion);
  requests.push_back(sent);
  return sent;
}

void FakeGRPCRequestSender::succeed(size_t i, const google::protobuf::MessageLite& response) {
  requests.at(i)->complete(response.SerializeAsString(), std::nullopt);
}

void FakeGRPCRequestSender::fail(size_t i, Error error) { requests.at(i)->complete(std::nullopt, std::move(error)); }

void FakeGRPCCall::cancel() {
  cancelled = true;
  complete(std::nullopt, WDFMakeGRPCError(1, "Cancelled."));
}

void FakeGRPCCall::complete(std::optional<std::string> response, std::optional<Error> error) {
  if (completed) return;
  completed = true;
  if (auto handler = std::move(handler_)) handler(std::move(response), std::move(error));
}

std::shared_ptr<WDFGRPCCall> FakeGRPCClient::startUnaryCall(const std::string& methodPath, std::string request,
                                                            WDFGRPCCallOptions options,
                                                            WDFGRPCResponseHandler handler) {
  auto call = std::make_shared<FakeGRPCCall>();
  call->methodPath = methodPath;
  call->request = std::move(request);
  call->options = std::move(options);
  call->handler_ = std::move(handler);
  calls.push_back(call);
  return call;
}

// ---- Header manager ----

std::optional<WDFTokenParseError> FakeStatefulHeaderManager::replaceToken(const std::string& header) {
  replacedHeaders.push_back(header);
  const size_t split = header.find(';');
  if (split == std::string::npos || header.find(';', split + 1) != std::string::npos) {
    return WDFTokenParseError::kInvalidHeader;
  }
  int64_t timestamp = 0;
  try {
    timestamp = std::stoll(header.substr(0, split));
  } catch (...) {
    return WDFTokenParseError::kInvalidTimestamp;
  }
  if (timestamp > (token ? token->timestamp : 0)) setToken({header, timestamp, header.substr(split + 1)});
  return std::nullopt;
}

void FakeStatefulHeaderManager::setToken(WDFToken newToken) {
  token = std::move(newToken);
  publishEvent(std::make_shared<const WDFTokenChangedEvent>());
}

void FakeStatefulHeaderManager::expire() { publishEvent(std::make_shared<const WDFTokenExpiredEvent>()); }

// ---- Collections ----

void FakeCollection::handlePushNotification(const zintra::rtc::meetings::v1::MeetingsPushNotification& push) {
  pushes.push_back(push.SerializeAsString());
}

FakeSpaceCollection::~FakeSpaceCollection() {
  for (const auto& [id, promise] : endConferences) promise.cancel();
}

void FakeSpaceCollection::create(SpaceCompletion completion) {
  requests.push_back({Kind::kCreate, {}, false, {}, std::move(completion)});
}

void FakeSpaceCollection::resolveWithTolvanesChatGroupID(const std::string& groupID, bool isAudioCall,
                                                         SpaceCompletion completion) {
  requests.push_back({Kind::kResolveChatGroup, groupID, isAudioCall, {}, std::move(completion)});
}

void FakeSpaceCollection::resolveWithCode(const std::string& meetingCode, SpaceCompletion completion) {
  requests.push_back({Kind::kResolveCode, meetingCode, false, {}, std::move(completion)});
}

void FakeSpaceCollection::resolveWithURL(const std::string& meetingURL, SpaceCompletion completion) {
  requests.push_back({Kind::kResolveURL, meetingURL, false, {}, std::move(completion)});
}

Promise<Void> FakeSpaceCollection::endConference(const std::string& meetingSpaceID) {
  Promise<Void> promise;
  endConferences.emplace_back(meetingSpaceID, promise);
  return promise;
}

void FakeSpaceCollection::update(const zintra::rtc::meetings::v1::MeetingSpace& changes,
                                 std::vector<std::string> updateMaskPaths, SpaceCompletion completion) {
  requests.push_back({Kind::kUpdate, changes.SerializeAsString(), false, std::move(updateMaskPaths),
                      std::move(completion)});
}

void FakeSpaceCollection::succeed(size_t i, WDFMeetingSpaceRef answer) {
  space = answer;
  if (auto completion = std::move(requests.at(i).completion)) completion(std::move(answer), std::nullopt);
}

void FakeSpaceCollection::fail(size_t i, Error error) {
  if (auto completion = std::move(requests.at(i).completion)) completion(nullptr, std::move(error));
}

FakeDeviceCollection::~FakeDeviceCollection() {
  for (const Create& create : creates) create.promise.cancel();
  for (const Update& update : updates) update.promise.cancel();
  for (const HostAction& action : hostActions) action.promise.cancel();
  for (const auto& [mask, promise] : localDeviceFetches) promise.cancel();
}

Promise<WDFMeetingDeviceRef> FakeDeviceCollection::createForMeetingSpaceID(const std::string& meetingSpaceID,
                                                                           const std::string& cloudMediaSessionID,
                                                                           int32_t joinState,
                                                                           const std::string& inviteID,
                                                                           std::optional<std::string> displayName) {
  Promise<WDFMeetingDeviceRef> promise;
  creates.push_back({meetingSpaceID, cloudMediaSessionID, joinState, inviteID, std::move(displayName), promise});
  return promise;
}

Promise<WDFRequestResult> FakeDeviceCollection::update(const zintra::rtc::meetings::v1::MeetingDevice& device,
                                                       std::vector<std::string> maskPaths) {
  Promise<WDFRequestResult> promise;
  updates.push_back({{device.meeting_device_id()},
                     std::make_shared<const zintra::rtc::meetings::v1::MeetingDevice>(device),
                     std::move(maskPaths),
                     promise});
  return promise;
}

Promise<WDFRequestResult> FakeDeviceCollection::updateDevicesWithIDs(
    std::vector<std::string> deviceIDs, const zintra::rtc::meetings::v1::MeetingDevice& desiredState,
    std::vector<std::string> updateMaskPaths) {
  Promise<WDFRequestResult> promise;
  updates.push_back({std::move(deviceIDs),
                     std::make_shared<const zintra::rtc::meetings::v1::MeetingDevice>(desiredState),
                     std::move(updateMaskPaths),
                     promise});
  return promise;
}

Promise<WDFRequestResult> FakeDeviceCollection::blockUser(const std::string& userID) {
  Promise<WDFRequestResult> promise;
  hostActions.push_back({"block", userID, promise});
  return promise;
}

Promise<WDFRequestResult> FakeDeviceCollection::promoteDeviceToCohost(const std::string& deviceID) {
  Promise<WDFRequestResult> promise;
  hostActions.push_back({"promote", deviceID, promise});
  return promise;
}

Promise<WDFRequestResult> FakeDeviceCollection::demoteDeviceFromCohost(const std::string& deviceID) {
  Promise<WDFRequestResult> promise;
  hostActions.push_back({"demote", deviceID, promise});
  return promise;
}

void FakeDeviceCollection::list(const std::string& meetingSpaceID, DevicesCompletion completion) {
  lists.push_back({meetingSpaceID, std::move(completion)});
}

Promise<WDFMeetingDeviceRef> FakeDeviceCollection::getLocalDeviceWithFieldMask(const std::string& fieldMask) {
  Promise<WDFMeetingDeviceRef> promise;
  localDeviceFetches.emplace_back(fieldMask, promise);
  return promise;
}

void FakeDeviceCollection::succeedCreate(size_t i, WDFMeetingDeviceRef device) {
  local = device;
  creates.at(i).promise.resolve(std::move(device));
}

FakeCollections::FakeCollections()
    : devices(std::make_shared<FakeDeviceCollection>()),
      space(std::make_shared<FakeSpaceCollection>()),
      messages(std::make_shared<FakeCollection>()),
      pollSeries(std::make_shared<FakeCollection>()),
      polls(std::make_shared<FakeCollection>()),
      questionSeries(std::make_shared<FakeCollection>()),
      questions(std::make_shared<FakeCollection>()),
      breakoutState(std::make_shared<FakeCollection>()),
      breakoutMembers(std::make_shared<FakeCollection>()),
      handRaises(std::make_shared<FakeCollection>()),
      invites(std::make_shared<FakeCollection>()) {}

void FakeCollections::handleViewerEvent(const communication::media::viewer::ViewerChannelToClient& resource) {
  viewerEvents.push_back(resource.SerializeAsString());
}

// ---- The factory ----

FakeMeetingDependenciesFactory::FakeMeetingDependenciesFactory()
    : headerManager(std::make_shared<FakeStatefulHeaderManager>()),
      grpcClient(std::make_shared<FakeGRPCClient>()),
      sender(std::make_shared<FakeGRPCRequestSender>()),
      collections(std::make_shared<FakeCollections>()),
      knockingHelper(std::make_shared<FakeKnockingHelper>()) {}

std::shared_ptr<WDFStatefulHeaderManager> FakeMeetingDependenciesFactory::makeStatefulHeaderManager() {
  return headerManager;
}

std::shared_ptr<WDFGRPCClient> FakeMeetingDependenciesFactory::makeGRPCClient(const WDFGRPCEnvironments& environments) {
  clientEnvironments.push_back(environments);
  return grpcClient;
}

std::shared_ptr<WDFGRPCRequestSender> FakeMeetingDependenciesFactory::makeRequestSender(
    std::shared_ptr<const WDFMeetingInfo> meetingInfo, std::shared_ptr<BOJLoksetClientDelegate>,
    std::shared_ptr<WDFImpressionReporter>, std::shared_ptr<WDFStatefulHeaderManager>, std::shared_ptr<WDFGRPCClient>) {
  senderMeetingInfos.push_back(std::move(meetingInfo));
  return sender;
}

std::shared_ptr<WDFCollectionsPrivate> FakeMeetingDependenciesFactory::makeCollections(
    std::shared_ptr<WDFGRPCClient>, std::shared_ptr<WDFGRPCRequestSender>, std::shared_ptr<WDFImpressionReporter>,
    std::shared_ptr<const WDFMeetingInfo>, std::shared_ptr<WDFStatefulHeaderManager>) {
  ++collectionsMade;
  return collections;
}

std::shared_ptr<WDFKnockingHelper> FakeMeetingDependenciesFactory::makeKnockingHelper(
    std::shared_ptr<WDFDeviceCollection>) {
  ++knockingHelpersMade;
  return knockingHelper;
}

std::shared_ptr<BOJSessionClient> FakeMeetingDependenciesFactory::makeSessionClient(
    std::shared_ptr<WDFGRPCClient>, std::shared_ptr<WDFGRPCRequestSender>) {
  return std::make_shared<BOJSessionClient>();
}

std::shared_ptr<BOJRTCSupportClient> FakeMeetingDependenciesFactory::makeRTCSupportClient(
    std::shared_ptr<WDFGRPCClient>, std::shared_ptr<WDFGRPCRequestSender>) {
  return std::make_shared<BOJRTCSupportClient>();
}

std::shared_ptr<BOJLASClient> FakeMeetingDependenciesFactory::makeLASClient(std::shared_ptr<WDFGRPCClient>,
                                                                           std::shared_ptr<WDFGRPCRequestSender>) {
  return std::make_shared<BOJLASClient>();
}

std::shared_ptr<BOJTolvaneCalling> FakeMeetingDependenciesFactory::makeCall(
    const BOJTolvaneCallInfo& callInfo, std::shared_ptr<BOJLoksetClientDelegate> authDelegate,
    std::shared_ptr<BOJJoinLatencyMarkReporter> markReporter, std::shared_ptr<BOJFirstRemoteMediaTracer> tracer,
    std::shared_ptr<BOJVideoCapture>, std::shared_ptr<BOJAudioCapture>, int32_t logSource) {
  ++callsMade;
  if (failToMakeCall) return nullptr;
  if (!call) call = FakeTolvaneCall::make(authDelegate);
  callLogSource = logSource;
  callMarkReporter = std::move(markReporter);
  callTracer = std::move(tracer);
  callParticipantLogID = callInfo.participantLogID;
  callLoksetBaseURL = callInfo.loksetBaseURL;
  callAuthDelegate = authDelegate;
  return call;
}

std::shared_ptr<WDFBramwispManager> FakeMeetingDependenciesFactory::makeBramwispManager(
    std::shared_ptr<const WDFMeetingInfo>) {
  return bramwispManager;
}

std::shared_ptr<BOJJoinLatencyMarkReporter> FakeMeetingDependenciesFactory::makeJoinLatencyMarkReporter(
    std::shared_ptr<WDFBramwispManager>) {
  return joinLatencyMarkReporter;
}

std::shared_ptr<BOJFirstRemoteMediaTracer> FakeMeetingDependenciesFactory::makeFirstRemoteMediaTracer(bool) {
  return firstRemoteMediaTracer;
}

std::shared_ptr<WDFImpressionReporter> FakeMeetingDependenciesFactory::makeImpressionReporter(
    std::shared_ptr<BOJBramwispManager>, std::shared_ptr<BOJImpressionBuffer>) {
  return impressionReporter;
}

std::shared_ptr<WDFMeetingStreamingHelperInterface> FakeMeetingDependenciesFactory::makeStreamingHelper(
    std::weak_ptr<WDFMeetingPrivate>) {
  ++streamingHelpersMade;
  return streamingHelper;
}

std::shared_ptr<WDFMultiModerationHelperInterface> FakeMeetingDependenciesFactory::makeMultiModerationHelper(
    std::shared_ptr<WDFCollectionsPrivate>) {
  ++multiModerationHelpersMade;
  return multiModerationHelper;
}
