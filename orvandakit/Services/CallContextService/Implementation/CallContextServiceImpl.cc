#include "orvandakit/Services/CallContextService/Implementation/CallContextServiceImpl.h"

#include <random>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Services/AudioVideo/AudioManagerEvents.h"
#include "orvandakit/Services/CallContextService/CallContextEvents.h"
#include "orvandakit/Services/CallContextService/Implementation/CallContextLogging.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/InCall/CallID/CallIDManager.h"
#include "tolvaneskit/Services/BramwispManagerService/BOJLog.h"

using call_context_log::userData;

namespace {

MeetingUUID randomUUID() {
  static thread_local std::mt19937_64 engine{std::random_device{}()};
  std::array<uint8_t, 16> bytes;
  for (auto& byte : bytes) byte = static_cast<uint8_t>(engine());
  bytes[6] = (bytes[6] & 0x0F) | 0x40;  // version 4
  bytes[8] = (bytes[8] & 0x3F) | 0x80;  // RFC 4122 variant
  return MeetingUUID(bytes);
}

std::string key(const TUOCallIDRef& callID) { return callID->uuid().toString(); }

constexpr char kSignpostName[] = "Initializing CallContext";
constexpr char kSignpostCategory[] = "CallContextService";

// Ends the signpost interval on every way out of making a context.
class SignpostInterval {
 public:
  explicit SignpostInterval(const std::shared_ptr<call_context_deps::SignpostRecorder>& recorder)
      : recorder_(recorder) {
    if (recorder_) recorder_->begin(kSignpostName, kSignpostCategory);
  }
  ~SignpostInterval() {
    if (recorder_) recorder_->end(kSignpostName, kSignpostCategory);
  }

 private:
  const std::shared_ptr<call_context_deps::SignpostRecorder> recorder_;
};

bool isIncomingRing(const ConferenceIdentifier& identifier) {
  return identifier.type() == ConferenceIdentifier::EnumType::incomingRing;
}

bool isAudioCall(const ConferenceIdentifier& identifier) {
  if (auto* ring = std::get_if<ConferenceIdentifier::IncomingRing>(&identifier.value())) return ring->isAudioCall;
  if (auto* ring = std::get_if<ConferenceIdentifier::OutgoingRing>(&identifier.value())) return ring->isAudioCall;
  return false;
}

}  // namespace

std::shared_ptr<CallContextServiceImpl> CallContextServiceImpl::create(CallContextServiceImplDeps deps) {
  std::shared_ptr<CallContextServiceImpl> service(new CallContextServiceImpl(std::move(deps)));
  service->start();
  return service;
}

CallContextServiceImpl::CallContextServiceImpl(CallContextServiceImplDeps deps) : deps_(std::move(deps)) {
  // The call kit's own log lines go to the shared log from now on.
  BOJEnableEUKLogger();
}

CallContextServiceImpl::~CallContextServiceImpl() { EUK_LOG_INFO("CallContextServiceImpl deinit."); }

void CallContextServiceImpl::start() {
  auto self = shared_from_this();
  if (deps_.callKitManager) {
    deps_.callKitManager->addSubscriber<call_context_deps::CallEndedEvent>(
        self, [](CallContextServiceImpl& s, const call_context_deps::CallEndedEvent&) { s.handleSystemCallEnded(); });
    deps_.callKitManager->addSubscriber<call_context_deps::CallKeptAliveForBreakoutRoomEvent>(
        self, [](CallContextServiceImpl& s, const call_context_deps::CallKeptAliveForBreakoutRoomEvent&) {
          s.handleSystemCallKeptAliveForBreakoutRoom();
        });
  }
  if (deps_.audioManager) {
    deps_.audioManager->addSubscriber<IncomingAudioPlayoutMutedStateChanged>(
        self, [](CallContextServiceImpl& s, const IncomingAudioPlayoutMutedStateChanged& e) {
          s.handleIncomingPlayoutMuted(e.isAudioMuted());
        });
    deps_.audioManager->addSubscriber<AudioSessionInterruptionShouldEndCallsEvent>(
        self, [](CallContextServiceImpl& s, const AudioSessionInterruptionShouldEndCallsEvent&) {
          s.handleAudioInterruption();
        });
  }
  if (deps_.pictureInPictureManager) deps_.pictureInPictureManager->addTransitionObserver(self);
}

// ---- Making and releasing contexts ----

CallContextRef CallContextServiceImpl::makeCallContext(const ConferenceIdentifier& identifier) {
  return makeCallContext(deps_.callIDManager->makeCallID(randomUUID(), identifier));
}

CallContextRef CallContextServiceImpl::makeCallContext(const TUOCallIDRef& callID) {
  const ConferenceIdentifier& identifier = callID->metadata().identifier();
  EUK_LOG_INFO("CallContextService: Making new call context with %@", userData(identifier.description()));

  // A live context under the same UUID would share the new call's scope and
  // meeting: end it first and give the new call a scope of its own.
  auto existing = callContextMap_.find(key(callID));
  if (existing != callContextMap_.end()) {
    CallContextRef old = existing->second;
    EUK_LOG_ERROR("CallContextService: Replacing live call context with %@", userData(old->callID()));
    if (!CallContextStatusIsLeavingOrLeft(old->status())) old->leave(call_leave_reason::kLocalDeviceEnded);
    if (queuedCallContext_ == old) queuedCallContext_.reset();
    releaseCallContext(old->callID(), old.get());
    deps_.callIDManager->removeCallScope(callID);
  }
  const SignpostInterval signpost(deps_.signposts);

  if (auto muteState = deps_.avMuteState ? deps_.avMuteState(callID) : nullptr) {
    const bool otherInPip = deps_.pictureInPictureManager && deps_.pictureInPictureManager->currentCallID();
    muteState->setIsAnotherCallInPictureInPicture(otherInPip);
  }
  if (!mostRecentCallInfoManager_ && deps_.mostRecentCallInfoService) {
    mostRecentCallInfoManager_ = deps_.mostRecentCallInfoService();
  }
  requestCallPermissions(identifier);

  CallContextRef context = deps_.makeContext(callID);
  if (!context) {
    EUK_LOG_ERROR("CallContextService: could not make a call context with %@", userData(callID));
    return nullptr;
  }
  context->setDelegate(shared_from_this());
  auto denoiser = deps_.audioDenoiserManager ? deps_.audioDenoiserManager(callID) : nullptr;
  if (auto impression = denoiser ? denoiser->mobileDenoiserImpression() : std::nullopt) {
    if (auto reporter = deps_.impressionReporter ? deps_.impressionReporter(callID) : nullptr) {
      reporter->reportImpression(*impression);
    }
  }
  callContextMap_[key(callID)] = context;
  EUK_LOG_INFO("CallContextService: created CallContext with %@", userData(callID));
  createdEvent_.publish(context);
  if (!isIncomingRing(identifier) && deps_.callKitManager) deps_.callKitManager->reportOutgoingConference(context);

  std::weak_ptr<CallContext> weakContext = context;
  context->addSubscriber<CallLeftEvent>(
      shared_from_this(), [callID, weakContext](CallContextServiceImpl& service, const CallLeftEvent&) {
        // Only the context that left is released, never a newer one that
        // took its place in the map.
        auto sender = weakContext.lock();
        if (sender) service.releaseCallContext(callID, sender.get());
      });
  return context;
}

void CallContextServiceImpl::releaseCallContext(const TUOCallIDRef& callID, const CallContext* sender) {
  EUK_LOG_INFO("CallContextService: releasing call context with %@", userData(callID));
  auto found = callContextMap_.find(key(callID));
  if (found == callContextMap_.end() || found->second.get() != sender) {
    EUK_LOG_ERROR("Could not find CallContext with %@", userData(callID));
    return;
  }
  CallContextRef keepAlive = found->second;  // released after the announcement
  callContextMap_.erase(found);
  releasedEvent_.publish(callID);
}

void CallContextServiceImpl::requestCallPermissions(const ConferenceIdentifier& identifier) {
  if (isIncomingRing(identifier) || !deps_.permissionManager) return;
  if (!isAudioCall(identifier)) deps_.permissionManager->requestPermission(call_context_deps::kPermissionResourceCamera, false);
  deps_.permissionManager->requestPermission(call_context_deps::kPermissionResourceMicrophone, false);
  deps_.permissionManager->requestNotificationPermissionIfNeeded();
}

// ---- Requests for one call ----

CallContextRef CallContextServiceImpl::callContext(const TUOCallIDRef& callID) const {
  auto found = callContextMap_.find(key(callID));
  return found == callContextMap_.end() ? nullptr : found->second;
}

bool CallContextServiceImpl::isAnyCallContextInGreenRoom() const {
  for (const auto& [uuid, context] : callContextMap_) {
    if (context->isInGreenRoom()) return true;
  }
  return false;
}

void CallContextServiceImpl::leaveCall(const TUOCallIDRef& callID, uint64_t reason) {
  EUK_LOG_INFO("CallContextService: leaveCall with %@", userData(callID));
  auto context = callContext(callID);
  if (!context) {
    EUK_LOG_ERROR("CallContextService: Could not find CallContext with %@", userData(callID));
    return;
  }
  context->leave(reason);
}

void CallContextServiceImpl::joinGreenroom(const TUOCallIDRef& callID) {
  EUK_LOG_INFO("CallContextService: join greenroom  with %@", userData(callID));
  auto context = callContext(callID);
  if (!context) {
    EUK_LOG_ERROR("CallContextService: Could not find CallContext with %@", userData(callID));
    return;
  }
  context->joinGreenroom();
}

void CallContextServiceImpl::createMeetingDevice(const TUOCallIDRef& callID, std::function<void()> completion) {
  EUK_LOG_INFO("CallContextService: createMeetingDevice with %@", userData(callID));
  auto context = callContext(callID);
  if (!context) {
    EUK_LOG_ERROR("CallContextService: Could not find CallContext with %@", userData(callID));
    // The caller waits on its completion: it must learn that nothing happens.
    if (completion) completion();
    return;
  }
  context->createMeetingDevice(std::move(completion));
}

bool CallContextServiceImpl::isOngoing(const CallContextRef& ongoing, const CallContext& context) const {
  return ongoing && ongoing->callID()->uuid() == context.callID()->uuid();
}

void CallContextServiceImpl::join(const TUOCallIDRef& callID) {
  EUK_LOG_INFO("CallContextService: join with %@", userData(callID));
  auto context = callContext(callID);
  if (!context) {
    EUK_LOG_ERROR("CallContextService: Could not find CallContext with %@", userData(callID));
    return;
  }
  CallContextRef ongoing = deps_.ongoingCallContext ? deps_.ongoingCallContext() : nullptr;
  if (!ongoing || !CallContextStatusIsJoiningOrJoined(ongoing->status())) {
    EUK_LOG_INFO("CallContextService: Joining call");
    context->join();
    return;
  }
  if (isOngoing(ongoing, *context)) {
    // Leaving the call to join it again would drop the user out of it.
    EUK_LOG_ERROR("CallContextService: Call is already ongoing: %@", userData(callID));
    return;
  }
  const uint64_t reason =
      context->conferenceIdentifier().type() == ConferenceIdentifier::EnumType::breakoutRoom
          ? call_leave_reason::kLocalDeviceMovedBetweenBreakoutRooms
          : call_leave_reason::kLocalDeviceJoinedAnotherMeeting;
  if (!deps_.callKitManager || !deps_.callKitManager->hasActiveCalls()) {
    EUK_LOG_INFO("CallContextService: Leaving ongoing call and joining call");
    ongoing->leave(reason);
    context->join();
    return;
  }
  if (queuedCallContext_) {
    EUK_LOG_INFO("CallContextService: Leaving queued call");
    queuedCallContext_->leave(reason);
  }
  EUK_LOG_INFO("CallContextService: Queueing call and leaving ongoing call");
  queuedCallContext_ = context;
  context->setWasQueued(true);
  ongoing->leave(reason);
}

// ---- The system call screen ----

void CallContextServiceImpl::handleSystemCallEnded() {
  if (!queuedCallContext_) {
    EUK_LOG_INFO("CallContextService: No queued context to join after CallKit call ended");
    return;
  }
  if (deps_.callKitManager && deps_.callKitManager->hasActiveCalls()) {
    EUK_LOG_INFO("CallContextService: Not joining queued call context due to ongoing CallKit call(s)");
    return;
  }
  CallContextRef queued = std::move(queuedCallContext_);
  queuedCallContext_.reset();
  EUK_LOG_INFO("CallContextService: Joining queued call context after CallKit call ended");
  queued->join();
}

void CallContextServiceImpl::handleSystemCallKeptAliveForBreakoutRoom() {
  if (!queuedCallContext_) {
    EUK_LOG_INFO("CallContextService: No queued context to join after CallKit prepared for room change");
    return;
  }
  CallContextRef queued = std::move(queuedCallContext_);
  queuedCallContext_.reset();
  EUK_LOG_INFO("CallContextService: Joining queued call context on CallKit CallKeptAliveForBreakoutRoomEvent");
  queued->join();
}

// ---- Audio ----

AudioState CallContextServiceImpl::audioStateForCallContext(CallContext& callContext) {
  auto callState = deps_.callState ? deps_.callState(callContext.callID()) : nullptr;
  CallContextRef ongoing = deps_.ongoingCallContext ? deps_.ongoingCallContext() : nullptr;
  const bool companion = callState && callState->participationMode() == ParticipationMode::companion;
  if (companion || (ongoing && !isOngoing(ongoing, callContext))) {
    EUK_LOG_INFO("CallContextService: Audio should be disabled for %@", userData(callContext.callID()));
    return AudioState::disabled;
  }
  const bool playoutMuted = deps_.audioManager && deps_.audioManager->isIncomingAudioPlayoutMuted();
  const AudioState state = playoutMuted ? AudioState::sendOnly : AudioState::sendAndReceive;
  EUK_LOG_INFO("CallContextService: Audio should be %@ for %@", std::string(AudioStateName(state)),
               userData(callContext.callID()));
  return state;
}

void CallContextServiceImpl::callContextDidChangeStatus(CallContext& callContext, CallContextStatus status) {
  EUK_LOG_INFO("CallContextService: Context %@ changed status to %@.", userData(callContext.callID()),
               std::string(CallContextStatusName(status)));
  if (!deps_.audioManager) return;
  // While another call holds the audio its joined status stays; a call that
  // is itself the ongoing one always updates it, so its own leaving and left
  // reach the audio manager.
  CallContextRef ongoing = deps_.ongoingCallContext ? deps_.ongoingCallContext() : nullptr;
  if (deps_.audioManager->callStatus() == kAudioCallStatusJoined && ongoing && !isOngoing(ongoing, callContext)) {
    return;
  }
  int32_t callStatus = kAudioCallStatusNone;
  switch (status) {
    case CallContextStatus::creating:
    case CallContextStatus::joining:
      callStatus = kAudioCallStatusJoining;
      break;
    case CallContextStatus::joined:
      callStatus = kAudioCallStatusJoined;
      break;
    case CallContextStatus::leaving:
      callStatus = kAudioCallStatusLeaving;
      break;
    default:
      callStatus = kAudioCallStatusNone;
      break;
  }
  deps_.audioManager->setCallStatus(callStatus);
}

void CallContextServiceImpl::handleIncomingPlayoutMuted(bool muted) {
  EUK_LOG_INFO("CallContextService: incoming audio playout mute state changed to %@",
               std::string(muted ? "true" : "false"));
  for (const auto& [uuid, context] : callContextMap_) context->updateAudioState();
}

void CallContextServiceImpl::handleAudioInterruption() {
  EUK_LOG_INFO("CallContextService: Ending calls for audio interruption");
  if (queuedCallContext_) {
    CallContextRef queued = std::move(queuedCallContext_);
    queuedCallContext_.reset();
    queued->leave(call_leave_reason::kLocalDeviceEnded);
    EUK_LOG_INFO("CallContextService: Ended queued call for audio interruption: %@",
                 userData(queued->callID()->uuid().toString()));
  }
  // Leaving may release contexts; walk a copy.
  auto contexts = callContextMap_;
  for (const auto& [uuid, context] : contexts) {
    if (CallContextStatusIsLeavingOrLeft(context->status())) continue;
    context->leave(call_leave_reason::kLocalDeviceEnded);
    EUK_LOG_INFO("CallContextService: Ended call for audio interruption: %@", userData(uuid));
  }
}

void CallContextServiceImpl::refreshPictureInPicture() {
  TUOCallIDRef current = deps_.pictureInPictureManager ? deps_.pictureInPictureManager->currentCallID() : nullptr;
  for (const auto& [uuid, context] : callContextMap_) {
    auto muteState = deps_.avMuteState ? deps_.avMuteState(context->callID()) : nullptr;
    if (!muteState) continue;
    muteState->setIsAnotherCallInPictureInPicture(current && !current->isEqual(*context->callID()));
  }
}
