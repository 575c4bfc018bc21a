// The user's actions on participants: requests to the meeting, pins and the
// local view roles.

#include "app/Logging/EUKLog.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerEvents.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerImpl.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerLogging.h"
#include "platform/dispatch/DispatchQueue.h"

using participants_manager_logging::userData;

namespace {

using platform::dispatch::DispatchQueue;

constexpr int32_t kImpressionMuteRequested = 3468;
constexpr int32_t kImpressionMuteSucceeded = 3469;
constexpr int32_t kImpressionMuteFailed = 3470;
constexpr int32_t kImpressionEjectRequested = 3471;
constexpr int32_t kImpressionEjectSucceeded = 3472;
constexpr int32_t kImpressionEjectFailed = 3473;
constexpr int32_t kImpressionPromoteSucceeded = 8258;
constexpr int32_t kImpressionPromoteFailed = 8259;
constexpr int32_t kImpressionDemoteSucceeded = 8260;
constexpr int32_t kImpressionDemoteFailed = 8261;
constexpr int32_t kImpressionLocalPinnedPresenting = 4449;
constexpr int32_t kImpressionLocalPinned = 4445;
constexpr int32_t kImpressionPinnedWhilePresenting = 7399;
constexpr int32_t kImpressionPinned = 3443;
constexpr int32_t kImpressionPinnedWithOthers = 8918;
constexpr int32_t kImpressionPresenterUnpinnedManually = 7400;
constexpr int32_t kImpressionPresenterUnpinnedAutomatically = 7644;
constexpr int32_t kImpressionUnpinned = 3444;
constexpr int32_t kImpressionMinimized = 8766;
constexpr int32_t kImpressionUnminimized = 8767;
constexpr int32_t kImpressionDontWatch = 10102;
constexpr int32_t kImpressionWatch = 10103;

Error actionRefusedError() { return Error("", -1); }
Error noLocalParticipantError() { return Error("ParticipantsManagerError", 0); }

// Runs |success| or |failure| on the main queue when |request| settles, then
// settles the returned promise the same way, the request's error unchanged.
template <class Success, class Failure>
Promise<Void> chain(const Promise<Void>& request, Success success, Failure failure) {
  Promise<Void> result;
  request.then(DispatchQueue::main(), [result, success](const Void&) {
    success();
    result.resolve();
  });
  request.catchError(DispatchQueue::main(), [result, failure](const Error& error) {
    failure(error);
    result.reject(error);
  });
  return result;
}

}  // namespace

void ParticipantsManagerImpl::reportImpression(int32_t impression) const {
  if (deps_.impressionReporter) deps_.impressionReporter->reportImpression(impression);
}

void ParticipantsManagerImpl::reportImpression(int32_t impression, int64_t count) const {
  if (deps_.impressionReporter) {
    deps_.impressionReporter->reportImpressionWithAdditionalData(impression, std::to_string(count));
  }
}

// ---- Requests to the meeting ----

void ParticipantsManagerImpl::mute(const ParticipantRef& participant) {
  if (!participant || participant->isLocal()) return;
  EUK_LOG_INFO("ParticipantsManager muting participant: %@", userData(participant->id()));
  reportImpression(kImpressionMuteRequested);
  std::weak_ptr<ParticipantsManagerImpl> weak = weak_from_this();
  auto reporter = deps_.impressionReporter;
  chain(
      deps_.meeting->muteAudio(participant->id()),
      [weak, participant, reporter] {
        EUK_LOG_INFO("ParticipantsManager mute success.");
        if (auto self = weak.lock()) {
          auto name = participant->displayName();
          self->publishEvent(std::make_shared<MutedRemoteParticipantEvent>(
              name ? name->text(ParticipantDisplayName::AnonymousCallerFormat::the, false) : std::string()));
        }
        if (reporter) reporter->reportImpression(kImpressionMuteSucceeded);
      },
      [reporter](const Error& error) {
        EUK_LOG_ERROR("ParticipantsManager mute failed %@", error.localizedDescription());
        if (reporter) reporter->reportImpressionWithAdditionalData(kImpressionMuteFailed, error.localizedDescription());
      });
}

Promise<Void> ParticipantsManagerImpl::eject(const ParticipantRef& participant) {
  if (!participant || participant->isLocal()) return Promise<Void>::withError(actionRefusedError());
  EUK_LOG_INFO("ParticipantsManager ejecting participant: %@", userData(participant->id()));
  reportImpression(kImpressionEjectRequested);
  auto reporter = deps_.impressionReporter;
  return chain(
      deps_.meeting->eject(participant->id()),
      [reporter] {
        EUK_LOG_INFO("ParticipantsManager eject success.");
        if (reporter) reporter->reportImpression(kImpressionEjectSucceeded);
      },
      [reporter](const Error& error) {
        EUK_LOG_ERROR("ParticipantsManager eject failed %@", error.localizedDescription());
        if (reporter) reporter->reportImpressionWithAdditionalData(kImpressionEjectFailed, error.localizedDescription());
      });
}

Promise<Void> ParticipantsManagerImpl::block(const ParticipantRef& participant) {
  if (!participant || participant->isLocal()) {
    EUK_LOG_ERROR("ParticipantsManager: block fails because participant is local.");
    return Promise<Void>::withError(actionRefusedError());
  }
  EUK_LOG_INFO("ParticipantsManager: attempt to block participant: %@", userData(participant->id()));
  return chain(
      deps_.meeting->blockUser(participant->id()), [] { EUK_LOG_INFO("ParticipantsManager: block succeeds."); },
      [](const Error& error) {
        EUK_LOG_ERROR("ParticipantsManager: block fails with error %@", error.localizedDescription());
      });
}

Promise<Void> ParticipantsManagerImpl::promoteParticipantToCohost(const ParticipantRef& participant) {
  if (!participant) return Promise<Void>::withError(actionRefusedError());
  const std::string id = participant->id();
  EUK_LOG_INFO("ParticipantsManager making participant: %@ cohost", userData(id));
  auto reporter = deps_.impressionReporter;
  return chain(
      deps_.meeting->promoteToCohost(id),
      [reporter, id] {
        EUK_LOG_INFO("ParticipantsManager: successfully promoted %@ to cohost", userData(id));
        if (reporter) reporter->reportImpression(kImpressionPromoteSucceeded);
      },
      [reporter](const Error& error) {
        EUK_LOG_ERROR("ParticipantsManager: promotion to cohost failed %@", error.localizedDescription());
        if (reporter) reporter->reportImpression(kImpressionPromoteFailed);
      });
}

Promise<Void> ParticipantsManagerImpl::demoteParticipantFromCohost(const ParticipantRef& participant) {
  if (!participant) return Promise<Void>::withError(actionRefusedError());
  const std::string id = participant->id();
  EUK_LOG_INFO("ParticipantsManager demoting participant: %@ from cohost", userData(id));
  auto reporter = deps_.impressionReporter;
  return chain(
      deps_.meeting->demoteFromCohost(id),
      [reporter, id] {
        EUK_LOG_INFO("ParticipantsManager: successfully demoted %@ from cohost", userData(id));
        if (reporter) reporter->reportImpression(kImpressionDemoteSucceeded);
      },
      [reporter](const Error& error) {
        EUK_LOG_ERROR("ParticipantsManager: demotion from cohost failed %@", error.localizedDescription());
        if (reporter) reporter->reportImpression(kImpressionDemoteFailed);
      });
}

Promise<Void> ParticipantsManagerImpl::pairToRoom(const ParticipantRef& room) {
  if (!deps_.experiments || !deps_.experiments->isRoomCheckInEnabled()) {
    return Promise<Void>::withError(actionRefusedError());
  }
  ParticipantImplRef local = participants_.local();
  if (!local) return Promise<Void>::withError(noLocalParticipantError());
  std::optional<std::string> roomID = room ? std::optional<std::string>(room->id()) : std::nullopt;
  return chain(
      deps_.meeting->pairToRoom(roomID),
      [local, roomID] {
        EUK_LOG_INFO("ParticipantsManager: successfully paired to %@", userData(roomID.value_or("")));
        local->setPairedRoomDeviceID(roomID);
      },
      [](const Error& error) {
        EUK_LOG_ERROR("ParticipantsManager: Pairing failed %@", error.localizedDescription());
      });
}

// ---- Hands ----

Promise<Void> ParticipantsManagerImpl::raiseHand() {
  ParticipantImplRef local = participants_.local();
  if (!local) return Promise<Void>::withError(noLocalParticipantError());
  const std::string id = local->id();
  EUK_LOG_INFO("ParticipantsManager: raise the hand of the local participant: %@", userData(id));
  std::weak_ptr<ParticipantsManagerImpl> weak = weak_from_this();
  auto refresh = [weak, id] {
    if (auto self = weak.lock()) self->updateHandRaiseStatusForParticipant(id);
  };
  Promise<Void> result = chain(deps_.meeting->createHandRaise(), [] {}, [](const Error&) {});
  result.then(DispatchQueue::main(), [refresh](const Void&) { refresh(); });
  result.catchError(DispatchQueue::main(), [refresh](const Error&) { refresh(); });
  return result;
}

Promise<Void> ParticipantsManagerImpl::lowerHand() {
  ParticipantImplRef local = participants_.local();
  if (!local) return Promise<Void>::withError(noLocalParticipantError());
  const std::string id = local->id();
  EUK_LOG_INFO("ParticipantsManager: lower the hand of the local participant: %@", userData(id));
  // Only a stored hand gives a deletion to tell apart from the host's.
  if (deps_.meeting->handRaiseDate(id)) isOwnHandLoweringPending_ = true;
  std::weak_ptr<ParticipantsManagerImpl> weak = weak_from_this();
  auto refresh = [weak, id](bool failed) {
    if (auto self = weak.lock()) {
      if (failed) self->isOwnHandLoweringPending_ = false;
      self->updateHandRaiseStatusForParticipant(id);
    }
  };
  Promise<Void> result = chain(deps_.meeting->removeHandRaise(id, true), [] {}, [](const Error&) {});
  result.then(DispatchQueue::main(), [refresh](const Void&) { refresh(false); });
  result.catchError(DispatchQueue::main(), [refresh](const Error&) { refresh(true); });
  return result;
}

Promise<Void> ParticipantsManagerImpl::lowerHand(const ParticipantRef& participant) {
  if (!participant) return Promise<Void>::withError(actionRefusedError());
  const std::string id = participant->id();
  EUK_LOG_INFO("ParticipantsManager: lowering hand of participant: %@", userData(id));
  std::weak_ptr<ParticipantsManagerImpl> weak = weak_from_this();
  return chain(
      deps_.meeting->removeHandRaise(id, false),
      [weak, participant, id] {
        EUK_LOG_INFO("ParticipantsManager: successfully lowered hand of %@.", userData(id));
        if (auto self = weak.lock()) {
          self->updateHandRaiseStatusForParticipant(id);
          self->publishEvent(std::make_shared<LoweredOtherParticipantHandEvent>(participant));
        }
      },
      [](const Error& error) {
        EUK_LOG_ERROR("ParticipantsManager: lowering other's hand failed %@", error.localizedDescription());
      });
}

Promise<Void> ParticipantsManagerImpl::lowerAllHands() {
  ParticipantImplRef local = participants_.local();
  if (!local) return Promise<Void>::withError(noLocalParticipantError());
  EUK_LOG_INFO("ParticipantsManager: lowering all hands.");
  if (deps_.meeting->handRaiseDate(local->id())) isOwnHandLoweringPending_ = true;
  std::weak_ptr<ParticipantsManagerImpl> weak = weak_from_this();
  return chain(
      deps_.meeting->clearHandRaises(),
      [weak] {
        if (auto self = weak.lock()) {
          for (const auto& participant : self->participants_.handRaised()) {
            self->updateHandRaiseStatusForParticipant(participant->id());
          }
        }
      },
      [weak](const Error&) {
        if (auto self = weak.lock()) self->isOwnHandLoweringPending_ = false;
      });
}

// ---- Pins ----

void ParticipantsManagerImpl::pin(const ParticipantRef& participant) { pin(participant, true); }

void ParticipantsManagerImpl::pin(const ParticipantRef& participant, bool) {
  if (!participant || !canPinParticipant()) return;
  EUK_LOG_INFO("ParticipantsManager pinning participant: %@", userData(participant->id()));
  auto object = lookUp(participant->id());
  if (!object) {
    EUK_LOG_ERROR("ParticipantsManager: Unable to retrieve participant for device id: %@.", userData(participant->id()));
    return;
  }
  object->addRole(ParticipantRole::pinned);
  participants_.updatePinned(object);
  const int64_t pinnedCount = static_cast<int64_t>(participants_.pinned().size());
  const bool somebodyPresents = participants_.participant(ParticipantRole::presenting) != nullptr;
  if (object->isLocal()) {
    reportImpression(object->isPresenting() ? kImpressionLocalPinnedPresenting : kImpressionLocalPinned);
  } else if (somebodyPresents) {
    reportImpression(kImpressionPinnedWhilePresenting, pinnedCount);
  } else {
    reportImpression(kImpressionPinned, pinnedCount);
    if (pinnedCount >= 2) reportImpression(kImpressionPinnedWithOthers);
  }
  publishCompositionChanged();
}

void ParticipantsManagerImpl::unpin(const ParticipantRef& participant) {
  if (!participant) return;
  auto object = lookUp(participant->id());
  if (!object) {
    EUK_LOG_ERROR("ParticipantsManager: Unable to retrieve participant for device id: %@.", userData(participant->id()));
    return;
  }
  EUK_LOG_INFO("ParticipantsManager unpinning participant: %@", userData(object->id()));
  object->removeRole(ParticipantRole::pinned);
  participants_.updatePinned(object);
  reportUnpinImpression(*object, true);
  publishCompositionChanged();
}

void ParticipantsManagerImpl::reportUnpinImpression(const Participant& participant, bool manually) const {
  const int64_t pinnedCount = static_cast<int64_t>(participants_.pinned().size());
  if (participant.isPresenting()) {
    reportImpression(manually ? kImpressionPresenterUnpinnedManually : kImpressionPresenterUnpinnedAutomatically,
                     pinnedCount);
  } else {
    reportImpression(kImpressionUnpinned, pinnedCount);
  }
}

void ParticipantsManagerImpl::unpinAll() {
  EUK_LOG_INFO("ParticipantsManager unpinning all participants");
  for (const auto& object : participants_.pinned()) {
    const int64_t pinnedCount = static_cast<int64_t>(participants_.pinned().size());
    reportImpression(object->isPresenting() ? kImpressionPresenterUnpinnedManually : kImpressionUnpinned, pinnedCount);
    object->removeRole(ParticipantRole::pinned);
    participants_.updatePinned(object);
  }
  publishCompositionChanged();
}

// ---- View roles ----

void ParticipantsManagerImpl::fullScreen(const ParticipantRef& participant) {
  if (participant) {
    EUK_LOG_INFO("ParticipantsManager showing participant in full screen: %@", userData(participant->id()));
    participants_.assignRole(ParticipantRole::fullScreen, participant->id());
  } else {
    EUK_LOG_INFO("ParticipantsManager exiting full screen for participant");
    participants_.unassignRole(ParticipantRole::fullScreen);
  }
  publishCompositionChanged();
}

void ParticipantsManagerImpl::minimize(const ParticipantRef& participant) {
  if (!participant || !participant->isLocal() || participant->isMinimized()) return;
  reportImpression(kImpressionMinimized);
  auto object = lookUp(participant->id());
  if (!object) {
    EUK_LOG_ERROR("ParticipantsManager: Unable to retrieve participant for device id: %@.", userData(participant->id()));
    return;
  }
  object->addRole(ParticipantRole::minimized);
  publishCompositionChanged();
}

void ParticipantsManagerImpl::unminimize(const ParticipantRef& participant) {
  if (!participant || !participant->isLocal() || !participant->isMinimized()) return;
  reportImpression(kImpressionUnminimized);
  auto object = lookUp(participant->id());
  if (!object) {
    EUK_LOG_ERROR("ParticipantsManager: Unable to retrieve participant for device id: %@.", userData(participant->id()));
    return;
  }
  object->removeRole(ParticipantRole::minimized);
  publishCompositionChanged();
}

void ParticipantsManagerImpl::dontWatch(const ParticipantRef& participant) {
  if (!participant) return;
  EUK_LOG_INFO("ParticipantsManager don't watch participant: %@", userData(participant->id()));
  auto object = lookUp(participant->id());
  if (!object) {
    EUK_LOG_ERROR("ParticipantsManager: Unable to retrieve participant for device id: %@.", userData(participant->id()));
    return;
  }
  object->addRole(ParticipantRole::dontWatch);
  participants_.updatePartition(object);
  reportImpression(kImpressionDontWatch);
  scheduleCompositionUpdate();
}

void ParticipantsManagerImpl::watch(const ParticipantRef& participant) {
  if (!participant) return;
  EUK_LOG_INFO("ParticipantsManager watch participant: %@", userData(participant->id()));
  auto object = lookUp(participant->id());
  if (!object) {
    EUK_LOG_ERROR("ParticipantsManager: Unable to retrieve participant for device id: %@.", userData(participant->id()));
    return;
  }
  object->removeRole(ParticipantRole::dontWatch);
  participants_.updatePartition(object);
  reportImpression(kImpressionWatch);
  scheduleCompositionUpdate();
}

bool ParticipantsManagerImpl::didMeetingRoleTransitionToContributor(const std::string& participantID) const {
  if (auto object = lookUp(participantID)) return object->didTransitionToContributor();
  // The id is user data: logged classified, not through the plain assertion.
  EUK_LOG_FAULT("Participant %@ doesn't exist.", userData(participantID));
  EUK_LOG_INFO("Will go to ResumableAssertDebugTrap");
  return false;
}
