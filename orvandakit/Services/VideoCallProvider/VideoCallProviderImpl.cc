#include "orvandakit/Services/VideoCallProvider/VideoCallProviderImpl.h"

#include <type_traits>
#include <utility>
#include <variant>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Services/InCall/InCallAssert.h"
#include "orvandakit/Services/VideoCallProvider/ConferenceJoinError.h"

namespace {

// Only a ring or a code that asks for it turns video on when it brings the
// ongoing call back.
bool asksToUnmuteVideoOnRejoin(const ConferenceIdentifier& identifier) {
  if (auto* ring = std::get_if<ConferenceIdentifier::OutgoingRing>(&identifier.value())) return ring->unmuteVideoOnRejoin;
  if (auto* code = std::get_if<ConferenceIdentifier::MeetingCode>(&identifier.value())) return code->unmuteVideoOnRejoin;
  return false;
}

// The meeting a breakout room belongs to: the call the rooms were opened
// from. A call that is itself a room belongs to that room's meeting.
MeetingUUID mainMeetingUUID(const CallContext& call) {
  const auto& identifier = call.conferenceIdentifier();
  if (auto* room = std::get_if<ConferenceIdentifier::BreakoutRoom>(&identifier.value())) return room->initialCallUUID;
  return call.callID()->uuid();
}

}  // namespace

std::shared_ptr<VideoCallProviderImpl> VideoCallProviderImpl::create(VideoCallProviderImplDeps deps) {
  std::shared_ptr<VideoCallProviderImpl> provider(new VideoCallProviderImpl(std::move(deps)));
  provider->weakSelf_ = provider;
  return provider;
}

VideoCallProviderImpl::VideoCallProviderImpl(VideoCallProviderImplDeps deps) : deps_(std::move(deps)) {}

VideoCallProvider::ScreenPromise VideoCallProviderImpl::joinVideoConference(
    const std::optional<ConferenceIdentifier>& identifier, const CallContextRef& callContext,
    std::any performanceMonitoringContext, bool canSkipGreenroom, StartDate startDate) {
  // 1. What is joined.
  std::optional<ConferenceIdentifier> resolved = identifier;
  if (!resolved && callContext) resolved = callContext->conferenceIdentifier();
  if (!resolved) {
    IN_CALL_RESUMABLE_ASSERT("An identifier or a CallContext must be provided");
    return ScreenPromise::withError(ConferenceJoinErrorMake(ConferenceJoinError::invalidCallSpecifier));
  }

  // 2. The call already in progress.
  const auto& monitor = deps_.ongoingCallMonitor;
  if (monitor->isOngoingCall(*resolved, deps_.accountID) && monitor->ongoingCallViewController() &&
      monitor->ongoingCallContext()) {
    return returnOngoingCallScreen(*resolved);
  }

  // 3. A forced upgrade wins over every new join.
  if (auto upgrade = forcedUpgradeScreen()) return ScreenPromise::withValue(upgrade);

  // 4. A guest moving between rooms carries the ongoing meeting's token; a
  // prepared call context is taken as it is.
  if (identifier && identifier->type() == ConferenceIdentifier::EnumType::breakoutRoom &&
      deps_.deviceExperimentsService->isGuestJoinsEnabled()) {
    resolved = withOngoingMeetingToken(*identifier);
  }

  // 5. The call context.
  CallContextRef call = callContext ? callContext : deps_.callContextService->makeCallContext(*resolved);

  // 6-7. Latency marks.
  recordIntentToJoin(*call, std::move(performanceMonitoringContext), startDate);

  // 8. The screen.
  return screenFor(*resolved, call, canSkipGreenroom);
}

VideoCallProvider::ScreenPromise VideoCallProviderImpl::greenRoomViewController(
    const ConferenceIdentifier& identifier) {
  CallContextRef call = deps_.callContextService->makeCallContext(identifier);
  recordIntentToJoin(*call, std::any(), std::nullopt);
  return ScreenPromise::withValue(makeGreenRoomViewController(call, /*joinGreenroom=*/false));
}

VideoCallProvider::ScreenPromise VideoCallProviderImpl::returnOngoingCallScreen(
    const ConferenceIdentifier& identifier) {
  const auto& monitor = deps_.ongoingCallMonitor;
  auto screen = monitor->ongoingCallViewController();
  auto ongoing = monitor->ongoingCallContext();
  EUK_LOG_INFO("VideoCallProvider: Returning view controller for matching ongoing call.");
  auto& environment = *deps_.environment;
  environment.reportAccountImpression(join_entry_codes::kActiveCallExpanded);
  if (identifier.type() == ConferenceIdentifier::EnumType::calendarEntry) {
    environment.reportAccountImpression(join_entry_codes::kActiveCallOpenedViaMeetingList);
  }
  auto muteState = environment.muteState(*ongoing);
  if (muteState && !muteState->videoStateChosenByUser().isUnmuted() && asksToUnmuteVideoOnRejoin(identifier)) {
    EUK_LOG_INFO("VideoCallProvider: Turning on video for ongoing call.");
    muteState->setVideoStateChosenByUser(VideoState::unmuted(VideoState::Source::camera));
    environment.reportAccountImpression(join_entry_codes::kVideoUnmutedWhileRejoiningFromLockscreen);
  }
  deps_.viewTransitionService->dismissTransitionView();
  return ScreenPromise::withValue(screen);
}

platform::ui::ViewController::Ptr VideoCallProviderImpl::forcedUpgradeScreen() {
  const auto& upgrades = deps_.hostUpgradeService;
  if (!upgrades) return nullptr;
  const bool forceUpdateApp = upgrades->shouldForceUpdateAppFromExperiment();
  if (!forceUpdateApp && !upgrades->shouldForceUpgradeCallsFromExperiment()) return nullptr;
  // No screen is no error: the join goes on.
  return upgrades->hardBrickingVCForTab(join_entry_codes::kUpgradeTab, /*shouldShowAppBar=*/!forceUpdateApp);
}

ConferenceIdentifier VideoCallProviderImpl::withOngoingMeetingToken(const ConferenceIdentifier& identifier) {
  auto room = std::get<ConferenceIdentifier::BreakoutRoom>(identifier.value());
  room.meetingTokenFromLastMeeting.reset();
  // The token admits its bearer to the meeting it was issued for: it is
  // handed only to a room of that same meeting, never to another meeting's
  // room. It is never logged.
  if (auto ongoing = deps_.ongoingCallMonitor->ongoingCallContext()) {
    if (mainMeetingUUID(*ongoing) == room.initialCallUUID) {
      room.meetingTokenFromLastMeeting = deps_.environment->currentMeetingToken(*ongoing);
    }
  }
  return ConferenceIdentifier(std::move(room));
}

void VideoCallProviderImpl::recordIntentToJoin(const CallContext& call, std::any performanceMonitoringContext,
                                               StartDate startDate) {
  std::shared_ptr<video_call_provider_deps::LatencyMarkReporter> reporter;
  if (performanceMonitoringContext.has_value()) {
    reporter = deps_.environment->latencyMarkReporter(call);
    if (reporter) reporter->setPerformanceMonitoringContext(std::move(performanceMonitoringContext));
  }
  if (!deps_.deviceExperimentsService->isIntentToJoinMetricsExtensionEnabled()) return;
  if (!reporter) reporter = deps_.environment->latencyMarkReporter(call);
  if (!reporter) return;
  if (!startDate) {
    reporter->addMark(join_entry_codes::kIntentToJoinMeetingMark);
    return;
  }
  reporter->addAction(join_entry_codes::kLaunchTimeProvidedAction);
  reporter->addMark(join_entry_codes::kIntentToJoinReceivedMark);
  reporter->addMarkAtTime(join_entry_codes::kIntentToJoinMeetingMark, *startDate);
}

VideoCallProvider::ScreenPromise VideoCallProviderImpl::screenFor(const ConferenceIdentifier& identifier,
                                                                  const CallContextRef& call,
                                                                  bool canSkipGreenroom) {
  using Type = ConferenceIdentifier::EnumType;
  const auto& monitor = deps_.ongoingCallMonitor;
  switch (identifier.type()) {
    case Type::livestream:
      return joinNow(call);
    case Type::incomingRing:
      // Already joining out of sight (answered from the system call screen):
      // a second join request would start the call twice.
      if (call->status() == CallContextStatus::joiningHidden) {
        return ScreenPromise::withValue(makeVideoCallViewController(call));
      }
      return joinNow(call);
    case Type::outgoingRing:
    case Type::newMeeting:
      if (auto ongoing = monitor->ongoingCallContext()) {
        ScreenPromise promise;
        handleOngoingCallTransition(call, ongoing, promise);
        return promise;
      }
      return joinNow(call);
    case Type::breakoutRoom: {
      const auto& room = std::get<ConferenceIdentifier::BreakoutRoom>(identifier.value());
      transferSettingsOnBreakoutSessionChange(monitor->ongoingCallContext(), call, room.autoMoved);
      if (canSkipGreenroom) return joinNow(call);
      return ScreenPromise::withValue(makeGreenRoomViewController(call, /*joinGreenroom=*/true));
    }
    case Type::calendarEntry:
    case Type::meetingCode:
    case Type::liveSharing:
      if (monitor->ongoingCallViewController()) {
        if (auto reporter = deps_.environment->callImpressionReporter(*call)) {
          reporter->reportImpression(join_entry_codes::kOpenGreenRoomWithActiveCall);
        }
      }
      return ScreenPromise::withValue(makeGreenRoomViewController(call, /*joinGreenroom=*/true));
  }
  return ScreenPromise::withValue(makeGreenRoomViewController(call, /*joinGreenroom=*/true));
}

VideoCallProvider::ScreenPromise VideoCallProviderImpl::joinNow(const CallContextRef& call) {
  deps_.callContextService->join(call->callID());
  return ScreenPromise::withValue(makeVideoCallViewController(call));
}

VideoCallViewControllerRef VideoCallProviderImpl::makeVideoCallViewController(const CallContextRef& call) {
  auto& environment = *deps_.environment;
  environment.beginSignpost("Initializing VideoCallViewController", "videoCall");
  environment.beginMainEventSection(*call, join_entry_codes::kVideoCallSection);
  auto screen = environment.makeVideoCallViewController(deps_.accountID, call);
  environment.endSignpost("Initializing VideoCallViewController");
  if (!screen) {
    IN_CALL_RESUMABLE_ASSERT("VideoCallProvider: no in-call screen was made.");
    return nullptr;
  }
  screen->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
  deps_.ongoingCallMonitor->videoCallWillStart(call, screen);
  return screen;
}

platform::ui::ViewController::Ptr VideoCallProviderImpl::makeGreenRoomViewController(const CallContextRef& call,
                                                                                     bool joinGreenroom) {
  if (joinGreenroom) deps_.callContextService->joinGreenroom(call->callID());
  auto& environment = *deps_.environment;
  environment.beginSignpost("Initializing GreenRoomViewController", "greenRoom");
  environment.beginMainEventSection(*call, join_entry_codes::kGreenRoomSection);
  auto screen = environment.makeGreenRoomViewController(deps_.accountID, call);
  environment.endSignpost("Initializing GreenRoomViewController");
  return screen;
}

std::shared_ptr<video_call_provider_deps::AlertUIService> VideoCallProviderImpl::alertUIService() {
  if (!alertUIService_ && deps_.alertUIServiceInjector) alertUIService_ = deps_.alertUIServiceInjector();
  return alertUIService_;
}

std::shared_ptr<video_call_provider_deps::NavigationService> VideoCallProviderImpl::navigationService() {
  if (!navigationService_ && deps_.navigationServiceInjector) navigationService_ = deps_.navigationServiceInjector();
  return navigationService_;
}
