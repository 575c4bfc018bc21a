// The call context's life: construction, status, join, pre-join and leave,
// the meeting's events, knocking, the background task and app lifecycle.
// Audio, video and denoiser are in CallContextMedia.cc; streaming
// acknowledgements and ring invites in CallContextStreaming.cc.

#include "orvandakit/Services/CallContextService/Implementation/CallContextImpl.h"

#include <map>
#include <mutex>
#include <random>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Services/AudioVideo/AVMuteStateEvents.h"
#include "orvandakit/Services/CallContextService/CallContextEvents.h"
#include "orvandakit/Services/CallContextService/Implementation/CallContextLogging.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/InCall/CallID/CallIDManager.h"
#include "orvandakit/Services/InCall/InCallAssert.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerEvents.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "tolvaneskit/Analytics/Tracing/BOJFirstRemoteMediaTracerImpl.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"
#include "voskkit/Signaling/WDFCollections.h"
#include "voskkit/Values/WDFMeetingEvents.h"

using call_context_log::userData;
using FEKMeetingDevice = zintra::rtc::meetings::v1::MeetingDevice;

namespace {

constexpr int32_t kMarkPrejoinCompleted = 806;
constexpr int32_t kMarkJoinIntent = 804;
constexpr int32_t kMarkBreakoutJoin = 1800;
constexpr int32_t kActionJoinExisting = 2;
constexpr int32_t kActionCreate = 3;
constexpr int32_t kActionIncomingRing = 17;
constexpr int32_t kActionOutgoingRing = 18;
constexpr int32_t kActionJoinStarted = 20;

constexpr int32_t kImpressionCallJoined = 5654;
constexpr int32_t kImpressionJoinedAsHost = 9148;
constexpr int32_t kImpressionDeviceAdded = 7639;
constexpr int32_t kImpressionMicrophoneDenied = 4199;
constexpr int32_t kImpressionCameraDenied = 4200;
constexpr int32_t kImpressionMultipleCellularServices = 6798;
constexpr int32_t kImpressionJoinedWithMultipleCellularServices = 6799;
constexpr int32_t kImpressionMuteAllIncomingVideo = 10120;
constexpr int32_t kImpressionScreenSharingStoppedMeetingEnded = 5856;

// Meeting roles that host the meeting when passive viewers may join.
constexpr int32_t kMeetingRoleHost = 1;
constexpr int32_t kMeetingRoleCoHostOwner = 5;

// A fresh random (version 4) UUID text, used to name a port.
std::string randomUUIDString() {
  static thread_local std::mt19937_64 engine{std::random_device{}()};
  std::array<uint8_t, 16> bytes;
  for (auto& byte : bytes) byte = static_cast<uint8_t>(engine());
  bytes[6] = (bytes[6] & 0x0F) | 0x40;
  bytes[8] = (bytes[8] & 0x3F) | 0x80;
  return MeetingUUID(bytes).toString();
}

// Starts the meeting's join tracer (only the tracer the meeting library
// makes can be started; others trace from their creation).
void startTracer(Meeting& meeting) {
  if (auto tracer = std::dynamic_pointer_cast<BOJFirstRemoteMediaTracerImpl>(meeting.tracer())) tracer->start();
}


// Live contexts per call id. A context that was replaced under the same call
// id may outlive its successor's start; only the last one to go may end the
// call scope they share the name of.
std::mutex gLiveContextsLock;
std::map<std::string, int>& liveContexts() {
  static auto* contexts = new std::map<std::string, int>();
  return *contexts;
}

void retainCallScope(const TUOCallIDRef& callID) {
  std::lock_guard<std::mutex> lock(gLiveContextsLock);
  ++liveContexts()[callID->description()];
}

// True when no other context of the call id is alive.
bool releaseCallScope(const TUOCallIDRef& callID) {
  std::lock_guard<std::mutex> lock(gLiveContextsLock);
  auto found = liveContexts().find(callID->description());
  if (found == liveContexts().end()) return true;
  if (--found->second > 0) return false;
  liveContexts().erase(found);
  return true;
}

}  // namespace

std::shared_ptr<CallContextImpl> CallContextImpl::create(CallContextImplDeps deps) {
  std::shared_ptr<CallContextImpl> context(new CallContextImpl(std::move(deps)));
  context->start();
  return context;
}

CallContextImpl::CallContextImpl(CallContextImplDeps deps) : deps_(std::move(deps)) {
  retainCallScope(deps_.callID);
  audioTracker_ = std::make_shared<AudioTracker>(deps_.impressionReporter, deps_.timerService, deps_.audioSessionReader);
  // The user's denoiser choice as the call starts; no back-end state is known yet.
  if (deps_.audioDenoiserManager && deps_.audioDenoiserManager->useMobileDenoiser()) {
    denoiserManuallyEnabled_ = deps_.denoiserSettings && deps_.denoiserSettings->isCloudDenoiserSettingEnabled();
  }
}

CallContextImpl::~CallContextImpl() {
  if (releaseCallScope(deps_.callID) && deps_.callIDManager) deps_.callIDManager->removeCallScope(deps_.callID);
  EUK_LOG_INFO("CallContext deinit: %@", userData(deps_.callID));
}

void CallContextImpl::start() {
  applyAudioCaptureMute();
  updateVideoState();

  auto self = shared_from_this();
  auto& meeting = *deps_.meeting;
  meeting.addSubscriber<WDFLocalDeviceJoinedEvent>(self, [](CallContextImpl& c, const WDFLocalDeviceJoinedEvent&) {
    c.handleLocalDeviceJoined();
  });
  meeting.addSubscriber<WDFMeetingJoinedEvent>(self, [](CallContextImpl& c, const WDFMeetingJoinedEvent&) {
    c.handleMeetingJoined();
  });
  meeting.addSubscriber<WDFMeetingJoinedGreenroomEvent>(
      self, [](CallContextImpl& c, const WDFMeetingJoinedGreenroomEvent&) { c.handleMeetingJoinedGreenroom(); });
  meeting.addSubscriber<WDFMeetingLeftEvent>(
      self, [](CallContextImpl& c, const WDFMeetingLeftEvent& e) { c.handleMeetingLeft(e); });
  meeting.addSubscriber<WDFMeetingCreatedEvent>(
      self, [](CallContextImpl& c, const WDFMeetingCreatedEvent&) { c.handleMeetingCreated(); });
  std::shared_ptr<PSPublisher> spaces = deps_.meetingSpaceCollection;
  if (!spaces) {
    if (auto collections = meeting.collections()) spaces = collections->spaceCollection();
  }
  if (spaces) {
    spaces->addSubscriber<WDFMeetingSpaceResolvedEvent>(
        self, [](CallContextImpl& c, const WDFMeetingSpaceResolvedEvent&) { c.handleMeetingSpaceResolved(); });
  }
  meeting.addSubscriber<BOJTolvaneCallMeetingsCloudDenoiserEnabledStateEvent>(
      self, "EntireCallDenoiserStateListener",
      [](CallContextImpl& c, const BOJTolvaneCallMeetingsCloudDenoiserEnabledStateEvent& e) {
        c.handleCloudDenoiserState(e.cloudDenoiserEnabledState());
      });
  meeting.addSubscriber<BOJTolvaneCallMeetingsCloudDenoiserEnabledStateEvent>(
      self, "OneTimeDenoiserStateListenerForImpressionLogging",
      [](CallContextImpl& c, const BOJTolvaneCallMeetingsCloudDenoiserEnabledStateEvent& e) {
        c.handleOneTimeDenoiserImpression(e.cloudDenoiserEnabledState());
      });
  deps_.callState->addSubscriber<ParticipationModeChangedEvent>(
      self, [](CallContextImpl& c, const ParticipationModeChangedEvent& e) {
        c.updateVideoState();
        c.applyAudioCaptureMute();
        c.updateAudioState();
        if (c.deps_.screenSharingManager) c.deps_.screenSharingManager->setScreenSharingEnabled(c.mayPresent());
        if (e.participationMode() == ParticipationMode::companion) {
          if (c.deps_.avMuteState) {
            c.deps_.avMuteState->setIsAudioEnabledByUser(false);
            c.deps_.avMuteState->setVideoMutedByUser();
          }
          if (c.deps_.localParticipantAudioMonitor) c.deps_.localParticipantAudioMonitor->stop();
        }
      });
  if (deps_.participants) {
    deps_.participants->addSubscriber<MeetingBecameLargeEvent>(
        self, [](CallContextImpl& c, const MeetingBecameLargeEvent&) {
          c.shouldPlaySoundOnJoin_ = false;
        });
  }
  if (deps_.avMuteState) {
    deps_.avMuteState->addSubscriber<AudioStateChangedEvent>(
        self, [](CallContextImpl& c, const AudioStateChangedEvent&) { c.applyAudioCaptureMute(); });
    deps_.avMuteState->addSubscriber<VideoStateChangedEvent>(
        self, [](CallContextImpl& c, const VideoStateChangedEvent&) { c.updateVideoState(); });
  }
  observeAppLifecycle();
  observeCameraPermission();
  // The meeting-space owner may make the denoiser available to a user whose
  // own policy does not.
  const auto policy = deps_.denoiserSettings ? deps_.denoiserSettings->cloudDenoiserPolicy() : std::nullopt;
  if (deps_.privileges && (!policy || *policy == call_context_deps::CloudDenoiserPolicy::unavailable)) {
    ownerDenoiserHandlerActive_ = true;
    deps_.privileges->addSubscriber<::PrivilegesChangedEvent>(
        self, "HandlerForDenoiserByMeetingSpaceOwnerPrivilegeChange",
        [](CallContextImpl& c, const ::PrivilegesChangedEvent& e) {
          c.handleOwnerDenoiserPrivileges(e);
        });
  }
  registerBackgroundTask();
  if (hasMultipleActiveCellularServices()) report(kImpressionMultipleCellularServices);
  observeScreenSharing();
}

bool CallContextImpl::hasMultipleActiveCellularServices() const {
  return deps_.cellularNetworkInfo && deps_.cellularNetworkInfo->activeCellularServiceCount() > 1;
}

CallContextStatus CallContextImpl::status() const { return deps_.callState->status(); }

void CallContextImpl::setStatus(CallContextStatus status) {
  deps_.callState->setStatus(status);
  if (auto delegate = delegate_.lock()) delegate->callContextDidChangeStatus(*this, this->status());
  updateVideoState();
  deps_.callState->publishEvent(std::make_shared<CallStatusChangedEvent>(this->status()));
}

MeetingUUID CallContextImpl::callUUID() const {
  if (auto* room = std::get_if<ConferenceIdentifier::BreakoutRoom>(&conferenceIdentifier().value())) {
    return room->initialCallUUID;
  }
  return deps_.callID->uuid();
}

bool CallContextImpl::isInGreenRoom() const {
  switch (status()) {
    case CallContextStatus::joiningHidden:
    case CallContextStatus::hidden:
    case CallContextStatus::lobby:
      return true;
    case CallContextStatus::joining:
      return knockingState_ != GreenRoomKnockingState::none;
    default:
      return false;
  }
}

bool CallContextImpl::isCompanion() const {
  return deps_.callState->participationMode() == ParticipationMode::companion;
}

CallContext::Date CallContextImpl::now() const { return platform::dispatch::clock().wallNow(); }

void CallContextImpl::report(int32_t impression) {
  if (deps_.impressionReporter) deps_.impressionReporter->reportImpression(impression);
}
void CallContextImpl::addMark(int32_t mark) {
  if (deps_.joinLatencyMarkReporter) deps_.joinLatencyMarkReporter->addMark(mark);
}
void CallContextImpl::addAction(int32_t action) {
  if (deps_.joinLatencyMarkReporter) deps_.joinLatencyMarkReporter->addAction(action);
}

// ---- Join, pre-join, leave ----

void CallContextImpl::join() {
  const auto type = conferenceIdentifier().type();
  using Type = ConferenceIdentifier::EnumType;
  if (status() == CallContextStatus::lobby || status() == CallContextStatus::hidden) {
    addMark(kMarkPrejoinCompleted);
  } else {
    switch (type) {
      case Type::livestream:
      case Type::calendarEntry:
      case Type::meetingCode:
      case Type::liveSharing:
        addAction(kActionJoinExisting);
        break;
      case Type::incomingRing:
        addAction(kActionJoinExisting);
        addAction(kActionIncomingRing);
        break;
      case Type::outgoingRing:
        addAction(kActionCreate);
        addAction(kActionOutgoingRing);
        break;
      case Type::newMeeting:
        addAction(kActionCreate);
        break;
      case Type::breakoutRoom: {
        const auto& room = std::get<ConferenceIdentifier::BreakoutRoom>(conferenceIdentifier().value());
        for (int32_t action : room.latencyMarkInfo.joinActions()) addAction(action);
        addMark(kMarkBreakoutJoin);
        break;
      }
    }
    if (!deps_.flags.isIntentToJoinMetricsExtensionEnabled) addMark(kMarkJoinIntent);
    startTracer(*deps_.meeting);
  }
  addAction(kActionJoinStarted);
  if (deps_.joinLatencyMarkReporter) deps_.joinLatencyMarkReporter->setStartTime(now());

  if (type == Type::outgoingRing) {
    EUK_LOG_INFO("CallContext: Joining the meeting: %@.", userData(conferenceIdentifier().description()));
    setStatus(CallContextStatus::joining);
    deps_.meeting->join();
  } else if (type == Type::newMeeting) {
    setStatus(CallContextStatus::creating);
    deps_.meeting->joinNewMeeting();
  } else {
    const bool guestAlreadyJoining = deps_.flags.isGuestJoinsEnabled && deps_.accountID->isNoAccountID() &&
                                     status() == CallContextStatus::joining;
    if (!guestAlreadyJoining) setStatus(CallContextStatus::joining);
    const bool pronouns = deps_.callExperiments && deps_.callExperiments->arePronounsMilestone1Enabled() &&
                          deps_.flags.clientSidePronounsEnabled;
    deps_.meeting->updateJoinInfo(isCompanion() ? 2 : 1, pronouns);
    deps_.meeting->join();
  }
  audioTracker_->callJoined();
}

void CallContextImpl::joinGreenroom() {
  if (!deps_.flags.isIntentToJoinMetricsExtensionEnabled) addMark(kMarkJoinIntent);
  startTracer(*deps_.meeting);
  if (status() != CallContextStatus::joiningHidden) setStatus(CallContextStatus::joiningHidden);
  updateAudioState();
  deps_.meeting->joinGreenroom();
}

void CallContextImpl::createMeetingDevice(std::function<void()> completion) {
  deps_.meeting->createMeetingDevice(std::move(completion));
}

void CallContextImpl::leave(uint64_t reason) {
  audioTracker_->callLeft();
  setStatus(CallContextStatus::leaving);
  if (deps_.participants) deps_.participants->unsubscribeFromAllPublishers();
  if (knockingState_ == GreenRoomKnockingState::knocking) setGreenRoomKnockingState(GreenRoomKnockingState::canceled);
  deps_.meeting->leave(reason);
}

void CallContextImpl::lonelyMeetingExtended() { publishEvent(std::make_shared<LonelyMeetingExtendedEvent>()); }

// ---- The meeting's events ----

void CallContextImpl::handleMeetingCreated() { setStatus(CallContextStatus::joining); }

// A guest's meeting makes no device of its own: once the space is known the
// guest waits in the lobby until it has given its name and asks to join.
void CallContextImpl::handleMeetingSpaceResolved() {
  if (!deps_.flags.isGuestJoinsEnabled || !deps_.accountID->isNoAccountID()) return;
  EUK_LOG_INFO("CallContext: WDFMeetingSpaceResolvedEvent");
  if (deps_.participants) deps_.participants->refreshLocalParticipant();
  // A space resolved again later (a refresh) must not move the call back.
  if (status() < CallContextStatus::lobby) setStatus(CallContextStatus::lobby);
  updateAudioState();
  publishEvent(std::make_shared<GuestCallReadyToFullyJoinEvent>(status()));
}

void CallContextImpl::handleMeetingJoinedGreenroom() {
  EUK_LOG_INFO("CallContext: WDFMeetingJoinedGreenroomEvent");
  auto device = deps_.meeting->localDevice();
  const int joinState = device ? device->join_state() : 0;
  if (!device || (joinState != FEKMeetingDevice::HIDDEN && joinState != FEKMeetingDevice::LOBBY)) {
    EUK_LOG_ERROR("CallContext: Error joining greenroom.");
    return;
  }
  if (deps_.participants) deps_.participants->refreshLocalParticipant();
  EUK_LOG_INFO("CallContext: WDFMeetingJoinedGreenroomEvent CallStatus is: %d", joinState);
  if (joinState == FEKMeetingDevice::LOBBY) {
    const bool guestAlreadyInLobby = deps_.flags.isGuestJoinsEnabled && deps_.accountID->isNoAccountID() &&
                                     status() == CallContextStatus::lobby;
    if (!guestAlreadyInLobby) setStatus(CallContextStatus::lobby);
    if (status() == CallContextStatus::lobby && knockingState_ == GreenRoomKnockingState::none) {
      setGreenRoomKnockingState(GreenRoomKnockingState::lobby);
      auto self = shared_from_this();
      deps_.meeting->addSubscriber<WDFMeetingKnockingStartedEvent>(
          self, [](CallContextImpl& c, const WDFMeetingKnockingStartedEvent&) {
            c.setGreenRoomKnockingState(GreenRoomKnockingState::knocking);
          });
      deps_.meeting->addSubscriber<WDFMeetingKnockingStoppedEvent>(
          self, [](CallContextImpl& c, const WDFMeetingKnockingStoppedEvent& e) {
            if (c.knockingState_ == GreenRoomKnockingState::canceled) return;
            c.setGreenRoomKnockingState(e.knockAccepted() ? GreenRoomKnockingState::accepted
                                                          : GreenRoomKnockingState::denied);
          });
    }
  } else {
    setStatus(CallContextStatus::hidden);
  }
  updateAudioState();
  publishEvent(std::make_shared<CallJoinedEvent>(status()));
}

void CallContextImpl::handleLocalDeviceJoined() {
  EUK_LOG_INFO("CallContext: WDFLocalDeviceJoinedEvent");
  auto device = deps_.meeting->localDevice();
  if (!device || device->join_state() != FEKMeetingDevice::JOINED) {
    IN_CALL_RESUMABLE_ASSERT("CallContext: localDevice not available or not in joined state.");
    return;
  }
  if (isCompanion() || !deps_.avMuteState || !deps_.privileges) return;
  deps_.avMuteState->setHasAudioPrivilege(deps_.privileges->hasPrivilege(Privilege::canSendAudio));
  deps_.avMuteState->setHasVideoPrivilege(deps_.privileges->hasPrivilege(Privilege::canSendVideo));
}

void CallContextImpl::handleMeetingJoined() {
  EUK_LOG_INFO("CallContext: WDFMeetingJoinedEvent");
  auto device = deps_.meeting->localDevice();
  if (!device) {
    IN_CALL_RESUMABLE_ASSERT("CallContext: localDevice not available in joined state.");
    return;
  }
  report(kImpressionCallJoined);
  const bool isHost = deps_.flags.isJoiningAsPassiveViewerEnabled
                          ? (device->meeting_role() == kMeetingRoleHost || device->meeting_role() == kMeetingRoleCoHostOwner)
                          : device->host();
  if (isHost) report(kImpressionJoinedAsHost);
  const bool hasParticipants = deps_.participants && !deps_.participants->participantAccountIDs().empty();
  if (hasParticipants) report(kImpressionDeviceAdded);

  const Date joinedAt = now();
  const auto type = conferenceIdentifier().type();
  const bool waitingForCallee = type == ConferenceIdentifier::EnumType::outgoingRing && !hasParticipants;
  joinedDate_ = joinedAt;
  if (deps_.avMuteState) deps_.avMuteState->setCallJoinedDate(joinedDate_);
  if (!waitingForCallee) startDate_ = joinedAt;

  if (const auto& sharing = deps_.screenSharingManager) {
    sharing->setScreenSharingEndCause(ScreenSharingEndCause::unknown);
    sharing->setCallInformation(deps_.callID->uuid(), mayPresent(), randomUUIDString());
  }
  if (deps_.participants) deps_.participants->refreshLocalParticipant();
  setStatus(CallContextStatus::joined);
  if (type == ConferenceIdentifier::EnumType::outgoingRing) {
    const auto& ring = std::get<ConferenceIdentifier::OutgoingRing>(conferenceIdentifier().value());
    sendRingInvites({ring.callee.tumoID()});
  }
  updateAudioState();
  if (deps_.permissionManager) {
    if (deps_.permissionManager->permissionStatus(call_context_deps::kPermissionResourceMicrophone) == call_context_deps::kPermissionStatusDenied) {
      report(kImpressionMicrophoneDenied);
    }
    if (deps_.permissionManager->permissionStatus(call_context_deps::kPermissionResourceCamera) == call_context_deps::kPermissionStatusDenied) {
      report(kImpressionCameraDenied);
    }
  }
  if (hasMultipleActiveCellularServices()) report(kImpressionJoinedWithMultipleCellularServices);
  if (deps_.participants) {
    deps_.participants->addSubscriber<PresentingParticipantChangedEvent>(
        shared_from_this(), [](CallContextImpl& c, const PresentingParticipantChangedEvent& e) {
          using call_context_deps::Presenter;
          const ParticipantRef& presenter = e.participant();
          c.handlePresenterChanged(!presenter            ? Presenter::none
                                   : presenter->isLocal() ? Presenter::localParticipant
                                                          : Presenter::remoteParticipant);
        });
    deps_.participants->addSubscriber<ParticipantJoinedEvent>(
        shared_from_this(),
        [](CallContextImpl& c, const ParticipantJoinedEvent&) { c.handleParticipantJoined(); });
  }
  if (deps_.isMuteAllIncomingVideoSettingEnabled && deps_.isMuteAllIncomingVideoSettingEnabled()) {
    report(kImpressionMuteAllIncomingVideo);
  }
  publishEvent(std::make_shared<CallJoinedEvent>(status()));
  if (!waitingForCallee) runCallStarted(joinedAt);
  setBackgroundTask(0);
}

void CallContextImpl::handleParticipantJoined() {
  const bool hasParticipants = deps_.participants && !deps_.participants->participantAccountIDs().empty();
  if (!startDate_ && hasParticipants) {
    startDate_ = now();
    runCallStarted(*startDate_);
  }
  report(kImpressionDeviceAdded);
}

void CallContextImpl::runCallStarted(Date startDate) {
  publishEvent(std::make_shared<CallStartedEvent>(startDate));
  if (!isCompanion() && deps_.localParticipantAudioMonitor) deps_.localParticipantAudioMonitor->start();
}

void CallContextImpl::handleMeetingLeft(const WDFMeetingLeftEvent& event) {
  EUK_LOG_INFO("CallContext: WDFMeetingLeftEvent reason: %lu", static_cast<unsigned long>(event.reason()));
  const bool sharedForThisCall = isSharingScreenForThisCall();
  const bool wasScreenSharing = sharedForThisCall && deps_.screenSharingManager->isScreenSharingActive();
  const bool wasJoined = joinedDate_.has_value();
  const int64_t maxParticipants = deps_.participants ? deps_.participants->participantsAndViewersCountMax() : 0;
  std::optional<std::string> pstnDialURL = deps_.pstnDialURL ? deps_.pstnDialURL() : std::nullopt;
  auto info = std::make_shared<const CallLeftInfo>(conferenceIdentifier(), event.reason(), wasJoined, pstnDialURL,
                                                   wasScreenSharing, event.meetingDuration(), maxParticipants);
  deps_.callState->setCallLeftInfo(info);
  setStatus(CallContextStatus::left);
  deps_.meeting->removeSubscriber(this);
  if (deps_.avMuteState) deps_.avMuteState->removeSubscriber(this);
  if (wasScreenSharing) report(kImpressionScreenSharingStoppedMeetingEnded);
  if (sharedForThisCall) deps_.screenSharingManager->resetCallInformation();
  screenCaptureManager_.reset();
  publishEvent(std::make_shared<CallLeftEvent>(info));
  setBackgroundTask(0);
  if (deps_.joinLatencyMarkReporter) deps_.joinLatencyMarkReporter->sendReport();
}

// ---- Knocking ----

void CallContextImpl::setGreenRoomKnockingState(GreenRoomKnockingState state) {
  if (GreenRoomKnockingStateRawValue(knockingState_) >= GreenRoomKnockingStateRawValue(state)) {
    // A step back or a repeat says nothing new about the admission: the state
    // keeps its value rather than undo an answer already given.
    IN_CALL_RESUMABLE_ASSERT("CallContext: Invalid GreenRoom knocking progression.");
    return;
  }
  knockingState_ = state;
  EUK_LOG_INFO("CallContext: GreenRoom knocking updated to \"\n%@.", std::string(GreenRoomKnockingStateName(state)));
  publishEvent(std::make_shared<GreenRoomKnockingStateChangedEvent>(state));
}

// ---- Background task and app lifecycle ----

void CallContextImpl::registerBackgroundTask() {
  if (!deps_.backgroundTasks) return;
  std::weak_ptr<CallContextImpl> weakSelf = weak_from_this();
  const uint64_t identifier = deps_.backgroundTasks->beginBackgroundTask([weakSelf] {
    auto self = weakSelf.lock();
    if (!self) return;
    EUK_LOG_INFO("CallContext: background task status: expired (id=%@)",
                 self->backgroundTask_ ? std::to_string(self->backgroundTask_) : std::string("nil"));
    self->setBackgroundTask(0);
    if (self->knockingState_ == GreenRoomKnockingState::knocking) self->leave(call_leave_reason::kKnockTimeout);
  });
  setBackgroundTask(identifier);
  EUK_LOG_INFO("CallContext: background task status: registered (id=%@)",
               identifier ? std::to_string(identifier) : std::string("nil"));
}

void CallContextImpl::setBackgroundTask(uint64_t identifier) {
  const uint64_t old = backgroundTask_;
  if (old != 0 && identifier != old && deps_.backgroundTasks) {
    deps_.backgroundTasks->endBackgroundTask(old);
    EUK_LOG_INFO("CallContext: background task status: ended (id=%@)", std::to_string(old));
  }
  backgroundTask_ = identifier;
}

void CallContextImpl::observeAppLifecycle() {
  namespace storage = platform::storage;
  storage::NotificationCenter& center =
      deps_.notificationCenter ? *deps_.notificationCenter : storage::NotificationCenter::defaultCenter();
  std::weak_ptr<CallContextImpl> weakSelf = weak_from_this();
  auto observe = [&](const char* name, void (CallContextImpl::*handler)()) {
    lifecycleObservers_.push_back(center.addObserver(name, nullptr, platform::dispatch::DispatchQueue::main(),
                                                     [weakSelf, handler](const storage::Notification&) {
                                                       if (auto self = weakSelf.lock()) ((*self).*handler)();
                                                     }));
  };
  observe(storage::kApplicationDidEnterBackgroundNotification, &CallContextImpl::handleAppDidEnterBackground);
  observe(storage::kApplicationWillEnterForegroundNotification, &CallContextImpl::handleAppWillEnterForeground);
  observe(storage::kApplicationDidReceiveMemoryWarningNotification, &CallContextImpl::handleMemoryWarning);
  observe(storage::kApplicationWillTerminateNotification, &CallContextImpl::handleAppWillTerminate);
}

void CallContextImpl::handleAppDidEnterBackground() {
  EUK_LOG_INFO("CallContext: App entering background.");
  enteredBackgroundDate_ = now();
}

void CallContextImpl::handleAppWillEnterForeground() {
  EUK_LOG_INFO("CallContext: App entering foreground.");
  enteredBackgroundDate_.reset();
  if (backgroundTask_ == 0 && status() < CallContextStatus::leaving) registerBackgroundTask();
}

void CallContextImpl::handleMemoryWarning() {
  EUK_LOG_INFO("CallContext: Received memory warning.");
  memoryWarningDate_ = now();
}

void CallContextImpl::handleAppWillTerminate() {
  EUK_LOG_INFO("CallContext: App will terminate.");
  const CallContextStatus current = status();
  if (current == CallContextStatus::initial || CallContextStatusIsLeavingOrLeft(current)) return;
  const Date at = now();
  uint64_t reason;
  if (enteredBackgroundDate_ && at - *enteredBackgroundDate_ < std::chrono::seconds(3)) {
    EUK_LOG_INFO("CallContext: App terminated shortly after entering background.");
    reason = call_leave_reason::kClientCloseOrRefresh;
  } else if (memoryWarningDate_ && at - *memoryWarningDate_ < std::chrono::seconds(20)) {
    EUK_LOG_INFO("CallContext: App terminated shortly after receiving memory warning.");
    reason = call_leave_reason::kOSEndedResourceExhaustion;
  } else if (enteredBackgroundDate_ && current == CallContextStatus::joining) {
    EUK_LOG_INFO("CallContext: App terminated in the background while joining.");
    reason = call_leave_reason::kBackgroundTerminationDuringJoin;
  } else if (enteredBackgroundDate_ && current < CallContextStatus::joining) {
    EUK_LOG_INFO("CallContext: App terminated in the background before attempting to join.");
    reason = call_leave_reason::kBackgroundTerminationBeforeAttemptingJoin;
  } else {
    EUK_LOG_INFO("CallContext: App terminated due to unknown reason.");
    reason = call_leave_reason::kOsEndedUnknown;
  }
  deps_.meeting->leave(reason);
  deps_.meeting->forceImmediateTermination();
}
