#pragma once

// One attempt to take part in one meeting: resolves or creates the meeting
// space, has the call prepare its media session, creates the local meeting
// device, follows the join state the server gives it (pre-join, knocking,
// waiting, missing prerequisites), joins the call, routes the call's pushes
// to the collections and republishes its events, and turns every failure
// into one leave through the leave handler.
//
//   auto meeting = WDFMeetingImpl::make({info, delegate, dependencies});
//   meeting->addSubscriber<WDFMeetingJoinedEvent>(observer, ...);
//   meeting->join(WDFMeetingJoinInfo::withCode("abc-defg-hij"));
//
// Threading: main queue only; no lock. Bus handlers run on the queue that
// subscribed (the main queue); timers run on the main run loop through the
// process clock.
// Ownership: the embedder owns the meeting. Completions and timers hold it
// weakly, so a released meeting ignores late answers; releasing a meeting
// whose call has not ended tells the call to leave.
// Errors: none reach the caller; every failure ends in one
// WDFMeetingLeftEvent with the leave handler's reason.
//
// The implementation is split by concern: WDFMeetingImpl.cc (construction,
// state, leaving), WDFMeetingImplJoin.cc (join flows), WDFMeetingImplDevice.cc
// (local device and join progress), WDFMeetingImplEvents.cc (call, push and
// collection events, media switches).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/PubSub/PSObject.h"
#include "platform/dispatch/Clock.h"
#include "voskkit/Meeting/JoinTracker.h"
#include "voskkit/Meeting/WDFMeeting.h"
#include "voskkit/Meeting/WDFMeetingHelpers.h"
#include "voskkit/Meeting/WDFMeetingLeaveHandler.h"
#include "voskkit/Signaling/WDFCollections.h"
#include "voskkit/Signaling/WDFGRPCRequestSender.h"
#include "voskkit/Values/WDFMeetingDelegate.h"
#include "voskkit/Values/WDFMeetingJoinInfo.h"

namespace com::zintra::wolk::mediaengines::sdk {
class MeetingId;
}

class BOJJoinLatencyMarkReporter;
class BOJTolvaneCallCloudMediaSessionIDAvailableEvent;
class BOJTolvaneCallJoinErrorEvent;
class BOJTolvaneCallLeftEvent;
class BOJTolvaneCallMeetingsPushNotificationEvent;
class WDFBramwispManager;
class WDFGRPCClient;
class WDFMeetingDependenciesFactory;
class BOJLoksetClientDelegate;

// What a meeting is made from. Everything past |dependencies| is optional:
// a missing latency reporter (with its usage-log manager), tracer, gRPC
// client or call is made through |dependencies|.
struct WDFMeetingImplParams {
  std::shared_ptr<const WDFMeetingInfo> meetingInfo;
  std::weak_ptr<WDFMeetingDelegate> delegate;
  std::shared_ptr<WDFMeetingDependenciesFactory> dependencies;
  std::shared_ptr<BOJJoinLatencyMarkReporter> joinLatencyMarkReporter;
  std::shared_ptr<WDFBramwispManager> bramwispManager;
  std::shared_ptr<BOJFirstRemoteMediaTracer> tracer;
  std::shared_ptr<WDFGRPCClient> grpcClient;
  std::shared_ptr<BOJTolvaneCalling> call;
};

class WDFMeetingImpl : public PSObject,
                       public WDFMeetingPrivate,
                       public WDFCollectionsSyncDelegate,
                       public WDFMeetingLeaveHandlerDelegate,
                       public std::enable_shared_from_this<WDFMeetingImpl> {
 public:
  // Constructs and initialises.
  static std::shared_ptr<WDFMeetingImpl> make(WDFMeetingImplParams params);

  // A subclass is made with std::make_shared and then initialize()d once;
  // until then the meeting has no collaborators.
  explicit WDFMeetingImpl(WDFMeetingImplParams params);
  ~WDFMeetingImpl() override;
  // False when no call could be made: such a meeting cannot be used.
  bool initialize();

  // The API delegate of meetings whose information carries none (a program
  // joining without an account binds a guest's); null clears it.
  static void setFallbackAuthDelegate(std::shared_ptr<BOJLoksetClientDelegate> delegate);
  static std::shared_ptr<BOJLoksetClientDelegate> fallbackAuthDelegate();

  // ---- WDFMeeting ----
  void joinGreenroom(const WDFMeetingJoinInfo& joinInfo) override;
  void join(const WDFMeetingJoinInfo& joinInfo) override;
  void joinNewMeeting() override;
  void createMeetingDevice(std::function<void()> completion) override;
  void leave() override;
  void leaveWithReason(uint64_t reason) override;
  void forceImmediateTermination() override;
  void setCaptionsEnabled(bool enabled) override;
  void setCloudDenoiserEnabled(bool enabled) override;
  void setMobileDenoiserEnabled(bool enabled) override;
  void setCloudBlurRadius(int32_t radius) override;
  void clearPendingRemoteMuteRequests() override;
  void setVexalKeyData(std::shared_ptr<const communication::meetings::cse::VexalKeyData> keyData) override;
  Promise<Void> endConference() override;
  std::shared_ptr<BOJTolvaneCalling> call() const override { return call_; }
  std::shared_ptr<BOJBramwispManager> bramwispManager() const override;
  WDFMeetingDeviceRef localDevice() const override;
  std::string currentMeetingToken() const override;
  std::shared_ptr<WDFCollections> collections() const override { return collections_; }
  bool isRecording() const override { return streamingHelper_ && streamingHelper_->isRecording(); }
  bool isBroadcasting() const override { return streamingHelper_ && streamingHelper_->isBroadcasting(); }
  bool isInGreenroom() const override { return joinTracker_.currentState() == WDFMeetingJoinStateInGreenroom; }
  bool isJoined() const override { return joinTracker_.currentState() == WDFMeetingJoinStateJoined; }
  bool isKnocking() const override { return isKnocking_; }
  bool isWaiting() const override { return isWaiting_; }
  std::shared_ptr<BOJFirstRemoteMediaTracer> tracer() const override { return tracer_; }
  bool isLivestream() const override;

  // ---- WDFMeetingPrivate ----
  std::shared_ptr<WDFMeetingDelegate> delegate() const override { return delegate_.lock(); }
  std::shared_ptr<WDFImpressionReporter> impressionReporter() const override { return impressionReporter_; }
  std::shared_ptr<const WDFMeetingInfo> meetingInfo() const override { return meetingInfo_; }
  std::shared_ptr<WDFCollectionsPrivate> collectionsPrivate() const override { return collections_; }
  void setCollections(std::shared_ptr<WDFCollectionsPrivate> collections) override;
  std::shared_ptr<WDFStatefulHeaderManager> statefulHeaderManager() const override { return headerManager_; }
  bool createdMeetingSpace() const override { return createdMeetingSpace_; }
  void setCreatedMeetingSpace(bool created) override { createdMeetingSpace_ = created; }

  // ---- WDFCollectionsSyncDelegate ----
  bool shouldSyncBreakoutRooms() const override;
  bool shouldSyncPolls() const override;
  bool shouldSyncQuestions() const override;
  void handleCollectionSyncEncounteredFatalError(const Error& error) override;

  // ---- WDFMeetingLeaveHandlerDelegate ----
  void handleLeave() override;
  int32_t startAction() override { return startAction_; }
  bool isNewMeeting() override { return isNewMeeting_; }
  bool wasCallJoined() override;

  // ---- Read-only state for the facade and tests ----
  const JoinTracker& joinTracker() const { return joinTracker_; }
  const std::shared_ptr<WDFMeetingLeaveHandler>& leaveHandler() const { return leaveHandler_; }
  const std::shared_ptr<WDFGRPCRequestSender>& requestSender() const { return requestSender_; }
  const std::shared_ptr<WDFGRPCClient>& grpcClient() const { return grpcClient_; }
  const std::shared_ptr<BOJJoinLatencyMarkReporter>& joinLatencyMarkReporter() const { return markReporter_; }
  const std::shared_ptr<WDFMeetingStreamingHelperInterface>& streamingHelper() const { return streamingHelper_; }
  const std::shared_ptr<WDFMultiModerationHelperInterface>& multiModerationHelper() const { return multiModerationHelper_; }
  const std::optional<WDFMeetingJoinInfo>& meetingJoinInfo() const { return meetingJoinInfo_; }
  const std::string& cloudMediaSessionID() const { return cloudMediaSessionID_; }
  bool isGuestUser() const { return isGuestUser_; }
  bool isWaitingForToken() const { return isWaitingForToken_; }
  bool isCseMeeting() const;
  std::string spaceId() const;
  int64_t numKnockingProgressChecksMade() const { return numKnockingProgressChecksMade_; }
  int64_t maxKnockingProgressChecks() const { return maxKnockingProgressChecks_; }
  // The options of a request the meeting sends itself: the meeting token
  // and debug id headers, then the account's common headers (which win).
  WDFGRPCRequestOptions defaultRequestOptions() const;
  // The id the call prepares its media session for; nullopt when the join
  // info names nothing (see the .cc).
  std::optional<com::zintra::wolk::mediaengines::sdk::MeetingId> meetingIdForJoinInfo(
      const std::optional<WDFMeetingJoinInfo>& joinInfo) const;

 protected:
  // The local device's join-state steps; library-private, reachable by a
  // subclass.
  void createOrUpdateMeetingDeviceWithJoinState(int32_t joinState);
  void createMeetingDeviceWithJoinState(int32_t joinState, std::function<void()> completion);
  void updateMeetingDeviceWithJoinState(int32_t joinState);
  void processLocalDevice(const WDFMeetingDeviceRef& device);

 private:
  // ---- Join flows (WDFMeetingImplJoin.cc) ----
  void joinWithJoinInfo(const std::optional<WDFMeetingJoinInfo>& joinInfo);
  void setUpMediaSessionWithJoinInfo(const std::optional<WDFMeetingJoinInfo>& joinInfo);
  void createOrResolveMeetingSpace();
  void handleMeetingSpaceAnswer(const WDFMeetingSpaceRef& space, const std::optional<Error>& error);
  void handleTokenChangedEvent();
  void handleTokenExpiredEvent();
  void handleCloudMediaSessionIDEvent(const BOJTolvaneCallCloudMediaSessionIDAvailableEvent& event);
  // Join state 2 (hidden) while joining the pre-join stage, else 1 (joined).
  int32_t wantedDeviceJoinState() const;

  // ---- Local device and join progress (WDFMeetingImplDevice.cc) ----
  void monitorWaitingToJoin(int32_t joinState);
  void scheduleProgressCheckTimer(platform::dispatch::Duration delay);
  void cancelProgressCheckTimer();
  void retryJoiningMeeting();
  void retryJoinToCompletePrerequisites();
  void sendJoinAfterMissingPrerequisites();
  void didJoinGreenroom();
  void joinMeeting();
  void addCallSubscriptions();
  void setIsKnocking(bool knocking);
  void setIsWaiting(bool waiting);
  void handleDevicesModifiedEvent(const WDFCollectionResourcesEvent& event);
  void handleDevicesDeletedEvent(const WDFCollectionResourcesEvent& event);
  WDFMeetingDeviceRef getLocalDeviceFromResources(const std::vector<WDFResourceRef>& resources) const;
  std::optional<std::string> displayName() const;

  // ---- Leaving (WDFMeetingImpl.cc) ----
  void cleanUpAndPublishMeetingLeftEvent();
  void deleteLocalDeviceIfNeeded();

  // ---- Events (WDFMeetingImplEvents.cc) ----
  void handleCallJoinedEvent();
  void handleCallJoinErrorEvent(const BOJTolvaneCallJoinErrorEvent& event);
  void handleCallLeftEvent(const BOJTolvaneCallLeftEvent& event);
  void handlePushEvent(const BOJTolvaneCallMeetingsPushNotificationEvent& event);
  bool didHandleConferenceGoneError(const Error& error);

  // ---- Small helpers ----
  void addMark(int32_t mark);
  void reportImpression(int32_t type, std::optional<std::string> additionalData = std::nullopt);
  void beginTracerSection(int32_t section);
  void endTracerSection(int32_t section);
  // Publishes |event| on the meeting between the two signpost log lines.
  void publishWithSignpost(const char* name, const PSEventRef& event);
  std::weak_ptr<WDFMeetingImpl> weakSelf() { return weak_from_this(); }

  WDFMeetingImplParams params_;
  std::shared_ptr<WDFStatefulHeaderManager> headerManager_;
  std::shared_ptr<WDFGRPCClient> grpcClient_;
  std::string cloudMediaSessionID_;
  JoinTracker joinTracker_;
  std::optional<WDFMeetingJoinInfo> meetingJoinInfo_;
  int64_t numKnockingProgressChecksMade_ = 0;
  // The pending progress check: its clock, timer id and generation (a
  // check already posted to the main queue runs only while current).
  std::shared_ptr<platform::dispatch::Clock> progressCheckClock_;
  std::optional<platform::dispatch::TimerId> progressCheckTimer_;
  uint64_t progressCheckGeneration_ = 0;
  // The pending step re-sends the join (missing prerequisites) instead of
  // checking progress.
  bool pendingStepIsJoinResend_ = false;
  int32_t startAction_ = 0;
  std::shared_ptr<BOJJoinLatencyMarkReporter> markReporter_;
  std::shared_ptr<WDFBramwispManager> bramwispManager_;
  std::shared_ptr<WDFMeetingStreamingHelperInterface> streamingHelper_;
  std::shared_ptr<WDFMultiModerationHelperInterface> multiModerationHelper_;
  int64_t maxKnockingProgressChecks_ = 0;
  std::shared_ptr<WDFMeetingLeaveHandler> leaveHandler_;
  std::shared_ptr<WDFGRPCRequestSender> requestSender_;
  bool isWaitingForToken_ = false;
  // The join from the pre-join stage came before the first media session
  // (a guest's device is made early): the device is updated once it exists.
  bool isJoinWaitingForMediaSession_ = false;
  bool isGuestUser_ = false;
  std::shared_ptr<const communication::meetings::cse::VexalKeyData> vexalKeyData_;
  bool isNewMeeting_ = false;
  bool createdMeetingSpace_ = false;
  bool isWaiting_ = false;
  bool isKnocking_ = false;
  std::shared_ptr<WDFCollectionsPrivate> collections_;
  std::shared_ptr<const WDFMeetingInfo> meetingInfo_;
  std::shared_ptr<BOJFirstRemoteMediaTracer> tracer_;
  std::weak_ptr<WDFMeetingDelegate> delegate_;
  std::shared_ptr<WDFImpressionReporter> impressionReporter_;
  std::shared_ptr<BOJTolvaneCalling> call_;
  // Re-sends of the join after missing prerequisites so far.
  int32_t missingPrerequisitesRetries_ = 0;
  bool publishedLeftEvent_ = false;
  bool subscribedToTokenEvents_ = false;
  bool addedCallSubscriptions_ = false;
};
