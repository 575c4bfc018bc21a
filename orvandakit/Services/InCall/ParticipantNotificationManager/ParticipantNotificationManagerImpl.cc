#include "orvandakit/Services/InCall/ParticipantNotificationManager/ParticipantNotificationManagerImpl.h"

#include <string>
#include <utility>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Services/InCall/ParticipantNotificationManager/ParticipantNotificationTexts.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerEvents.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerImpl.h"
#include "platform/dispatch/DispatchQueue.h"

namespace {

using platform::dispatch::DispatchQueue;

constexpr int64_t kCategoryInCall = 4;
constexpr double kSnackbarDuration = 4;
using Format = ParticipantDisplayName::AnonymousCallerFormat;

bool isCompanion(const Participant& p) { return p.participationMode() == ParticipationMode::companion; }

std::string nameOf(const Participant& p, std::optional<Format> format) {
  auto name = p.displayName();
  return name ? name->text(format, false) : std::string();
}
// "Unverified caller" for an anonymous caller.
std::string messageName(const Participant& p) { return nameOf(p, Format::capitalized); }
// Empty for an anonymous caller.
std::string batchName(const Participant& p) { return nameOf(p, std::nullopt); }
std::string pairingName(const Participant& p) { return nameOf(p, Format::general); }
std::string labelName(const Participant& p) {
  auto name = p.displayName();
  return name ? name->accessibilityText(false) : std::string();
}

struct Pattern {
  const char* key;
  const char* english;
};

constexpr Pattern kJoined{"Calling_Participants_joinedFormat", "%@ joined"};
constexpr Pattern kJoinedCompanion{"Calling_Participants_joinedCompanionFormat", "%@ is using Companion mode"};
constexpr Pattern kLeft{"Calling_Participants_leftFormat", "%@ has left this call"};
constexpr Pattern kLeftCompanion{"Calling_Participants_leftCompanionFormat", "%@ stopped using Companion mode"};
constexpr Pattern kJoinedMultiple{"Calling_Participants_joinedMultiple",
                                  "{0, plural, =1{{1} and {0} more joined} other{{1} and {0} more joined}}"};
constexpr Pattern kJoinedCompanionMultiple{
    "Calling_Participants_joinedCompanionMultiple",
    "{0, plural, =1{{1} and {0} more are using Companion mode} other{{1} and {0} more are using Companion mode}}"};
constexpr Pattern kLeftMultiple{"Calling_Participants_leftMultiple",
                                "{0, plural, =1{{1} and {0} more left} other{{1} and {0} more left}}"};
constexpr Pattern kLeftCompanionMultiple{
    "Calling_Participants_leftCompanionMultiple",
    "{0, plural, =1{{1} and {0} more stopped using Companion mode} other{{1} and {0} more stopped using Companion "
    "mode}}"};
constexpr Pattern kManyJoined{"Calling_Participants_manyParticipantsJoined", "Several participants joined the meeting"};
constexpr Pattern kManyLeft{"Calling_Participants_manyParticipantsLeft", "Several participants left the meeting"};
constexpr Pattern kEjected{"Calling_Participants_ejectedFormat", "%@ was removed from this call"};
constexpr Pattern kEjectedMultiple{
    "Calling_Participants_ejectedMultiple",
    "{0, plural, =1{{1} and {0} more were removed from this call} other{{1} and {0} more were removed from this "
    "call}}"};
constexpr Pattern kStartedSharing{"Calling_presenterStartedSharingScreen", "%@ is sharing their screen"};
constexpr Pattern kStoppedSharing{"Calling_presenterStoppedSharingScreen", "%@ stopped sharing their screen"};
constexpr Pattern kPaired{"Calling_Pairing_participantPaired", "%1$@ checked in to %2$@ with Companion mode"};
constexpr Pattern kToContributor{"Viewer_transitionedToContributorMessageFormat", "%@ was made a contributor"};
constexpr Pattern kToViewer{"Viewer_transitionedToViewerMessageFormat", "%@ was made a viewer"};

std::string fill(const Pattern& pattern, std::vector<std::string> arguments) {
  return ParticipantNotificationText(pattern.key, pattern.english, arguments);
}
std::string fillPlural(const Pattern& pattern, int64_t others, const std::string& name) {
  return ParticipantNotificationPluralText(pattern.key, pattern.english, others, name);
}
std::string fixed(const Pattern& pattern) { return fill(pattern, {}); }

class ManagerParticipants final : public participant_notification_deps::Participants {
 public:
  explicit ManagerParticipants(std::shared_ptr<ParticipantsManagerImpl> manager) : manager_(std::move(manager)) {}
  std::shared_ptr<PSPublisher> publisher() const override { return manager_; }
  ConferenceSize conferenceSize() const override { return manager_->conferenceSize(); }
  ParticipantRef participant(const std::string& participantID) const override {
    return manager_->participant(participantID);
  }
  bool didMeetingRoleTransitionToContributor(const std::string& participantID) const override {
    return manager_->didMeetingRoleTransitionToContributor(participantID);
  }
  bool isRemotePassiveViewer(const Participant& participant) const override {
    return manager_->isRemotePassiveViewer(participant);
  }

 private:
  const std::shared_ptr<ParticipantsManagerImpl> manager_;
};

}  // namespace

std::shared_ptr<participant_notification_deps::Participants> ParticipantNotificationParticipants(
    std::shared_ptr<ParticipantsManagerImpl> manager) {
  return std::make_shared<ManagerParticipants>(std::move(manager));
}

std::shared_ptr<ParticipantNotificationManagerImpl> ParticipantNotificationManagerImpl::create(
    std::shared_ptr<participant_notification_deps::Participants> participants,
    std::shared_ptr<participant_notification_deps::Snackbars> snackbars,
    std::shared_ptr<participant_notification_deps::Surroundings> surroundings) {
  std::shared_ptr<ParticipantNotificationManagerImpl> manager(new ParticipantNotificationManagerImpl(
      std::move(participants), std::move(snackbars), std::move(surroundings)));
  manager->setUpSubscriptions();
  manager->showSeveralJoinedIfLarge();
  return manager;
}

ParticipantNotificationManagerImpl::ParticipantNotificationManagerImpl(
    std::shared_ptr<participant_notification_deps::Participants> participants,
    std::shared_ptr<participant_notification_deps::Snackbars> snackbars,
    std::shared_ptr<participant_notification_deps::Surroundings> surroundings)
    : participants_(std::move(participants)), snackbars_(std::move(snackbars)), surroundings_(std::move(surroundings)) {}

void ParticipantNotificationManagerImpl::setUpSubscriptions() {
  auto publisher = participants_->publisher();
  if (!publisher) return;
  using Self = ParticipantNotificationManagerImpl;
  auto self = std::static_pointer_cast<PSObject>(shared_from_this());
  publisher->addSubscriber<PresentingParticipantChangedEvent>(
      self, [](PSObject& s, const PresentingParticipantChangedEvent& e) {
        static_cast<Self&>(s).handlePresenterChanged(e.participant(), e.previousPresenter());
      });
  publisher->addSubscriber<ParticipantJoinedEvent>(self, [](PSObject& s, const ParticipantJoinedEvent& e) {
    static_cast<Self&>(s).handleJoinedEvent(e.participant());
  });
  publisher->addSubscriber<ParticipantLeftEvent>(self, [](PSObject& s, const ParticipantLeftEvent& e) {
    static_cast<Self&>(s).handleLeftEvent(e.participant(), e.reason());
  });
  publisher->addSubscriber<ParticipantsPairingStateChangedEvent>(
      self, [](PSObject& s, const ParticipantsPairingStateChangedEvent& e) {
        static_cast<Self&>(s).notifyParticipantsPaired(e.participants());
      });
}

void ParticipantNotificationManagerImpl::showNotification(std::string message, std::string accessibilityLabel) {
  if (surroundings_ && surroundings_->isOnTheGoVisible()) return;
  if (!snackbars_) return;
  participant_notification_deps::Snackbar snackbar;
  snackbar.message = std::move(message);
  snackbar.accessibilityLabel = std::move(accessibilityLabel);
  snackbar.duration = kSnackbarDuration;
  snackbar.category = kCategoryInCall;
  snackbars_->show(std::move(snackbar));
}

void ParticipantNotificationManagerImpl::showSeveralJoinedIfLarge() {
  if (hasShownManyParticipantsJoinedNotification_ || participants_->conferenceSize() != ConferenceSize::large) return;
  showNotification(fixed(kManyJoined), fixed(kManyJoined));
  hasShownManyParticipantsJoinedNotification_ = true;
}

void ParticipantNotificationManagerImpl::handlePresenterChanged(const ParticipantRef& participant,
                                                                const ParticipantRef& previousPresenter) {
  const std::optional<std::string> now = participant ? std::optional(participant->id()) : std::nullopt;
  const std::optional<std::string> before =
      previousPresenter ? std::optional(previousPresenter->id()) : std::nullopt;
  if (now == before) {
    EUK_LOG_INFO("ParticipantNotificationManager.Presenter did not change");
    return;
  }
  const Pattern& pattern = participant ? kStartedSharing : kStoppedSharing;
  const Participant& named = participant ? *participant : *previousPresenter;
  showNotification(fill(pattern, {messageName(named)}), fill(pattern, {labelName(named)}));
}

bool ParticipantNotificationManagerImpl::isJoinViewerEnabled() const {
  return surroundings_ && surroundings_->isJoinViewerEnabledMeetingEnabled();
}

void ParticipantNotificationManagerImpl::handleJoinedEvent(const ParticipantRef& participant) {
  if (!participant) return;
  if (isJoinViewerEnabled() && participants_->didMeetingRoleTransitionToContributor(participant->id())) {
    showNotification(fill(kToContributor, {messageName(*participant)}),
                     fill(kToContributor, {labelName(*participant)}));
    return;
  }
  handleParticipantJoined(participant);
}

void ParticipantNotificationManagerImpl::handleLeftEvent(const ParticipantRef& participant,
                                                         ParticipantLeftReason reason) {
  if (!participant) return;
  if (reason == ParticipantLeftReason::ejected) {
    if (!wasMeetingEndedByModerator_) handleParticipantEjected(participant);
    return;
  }
  if (!isJoinViewerEnabled()) {
    handleParticipantLeft(participant);
    return;
  }
  if (reason == ParticipantLeftReason::userEnded) {
    handleParticipantLeft(participant);
  } else if (participants_->isRemotePassiveViewer(*participant)) {
    showNotification(fill(kToViewer, {messageName(*participant)}), fill(kToViewer, {labelName(*participant)}));
  }
}

void ParticipantNotificationManagerImpl::handleParticipantJoined(const ParticipantRef& participant) {
  if (participant->isLocal()) return;
  switch (participants_->conferenceSize()) {
    case ConferenceSize::small:
      hasShownManyParticipantsLeftNotification_ = false;
      notifyParticipantJoined(*participant);
      return;
    case ConferenceSize::medium:
      if (hasShownManyParticipantsJoinedNotification_) return;
      bundle(bundledJoinNotificationStates_, participant, kJoinBundlingDelay, true);
      return;
    case ConferenceSize::large:
      if (hasShownManyParticipantsJoinedNotification_) return;
      // Open batches are dropped unannounced; their timers find nothing.
      bundledJoinNotificationStates_.clear();
      bundledLeaveNotificationStates_.clear();
      showSeveralJoinedIfLarge();
      return;
  }
}

void ParticipantNotificationManagerImpl::handleParticipantLeft(const ParticipantRef& participant) {
  if (participant->isLocal()) return;
  switch (participants_->conferenceSize()) {
    case ConferenceSize::small:
      hasShownManyParticipantsJoinedNotification_ = false;
      notifyParticipantLeft(*participant);
      return;
    case ConferenceSize::medium:
      // The joined flag, not the left one: after the "several joined" notice a
      // medium call stays quiet until a leave in a small call re-arms it.
      if (hasShownManyParticipantsJoinedNotification_) return;
      bundle(bundledLeaveNotificationStates_, participant, kLeaveBundlingDelay, false);
      return;
    case ConferenceSize::large:
      if (hasShownManyParticipantsLeftNotification_) return;
      showNotification(fixed(kManyLeft), fixed(kManyLeft));
      hasShownManyParticipantsLeftNotification_ = true;
      return;
  }
}

uint64_t ParticipantNotificationManagerImpl::scheduleTimer(
    std::chrono::milliseconds delay, std::function<void(ParticipantNotificationManagerImpl&, uint64_t)> fired) {
  const uint64_t timer = ++timerGeneration_;
  std::weak_ptr<ParticipantNotificationManagerImpl> weak = weak_from_this();
  DispatchQueue::main()->after(delay, [weak, timer, fired = std::move(fired)] {
    if (auto self = weak.lock()) fired(*self, timer);
  });
  return timer;
}

void ParticipantNotificationManagerImpl::bundle(Batches& batches, const ParticipantRef& participant,
                                                std::chrono::milliseconds delay, bool joins) {
  const ParticipationMode mode = participant->participationMode();
  if (auto open = batches.find(mode); open != batches.end()) {
    open->second.participantCount += 1;
    open->second.latestParticipant = participant;
    return;
  }
  const uint64_t timer = scheduleTimer(delay, [joins, mode](ParticipantNotificationManagerImpl& self, uint64_t t) {
    self.batchTimerFired(joins, mode, t);
  });
  batches.emplace(mode, BundledNotificationState{timer, participant, 1});
}

void ParticipantNotificationManagerImpl::batchTimerFired(bool joins, ParticipationMode mode, uint64_t timer) {
  Batches& batches = joins ? bundledJoinNotificationStates_ : bundledLeaveNotificationStates_;
  auto open = batches.find(mode);
  // A batch closed early (the call became large) leaves its timer nothing.
  if (open == batches.end() || open->second.timer != timer) return;
  const BundledNotificationState batch = open->second;
  batches.erase(open);
  if (joins) {
    devicesJoined(*batch.latestParticipant, batch.participantCount);
  } else {
    devicesLeft(*batch.latestParticipant, batch.participantCount);
  }
}

void ParticipantNotificationManagerImpl::notifyParticipantJoined(const Participant& participant) {
  if (participant.isPresentation()) return;
  const Pattern& pattern = isCompanion(participant) ? kJoinedCompanion : kJoined;
  showNotification(fill(pattern, {messageName(participant)}), fill(pattern, {labelName(participant)}));
}

void ParticipantNotificationManagerImpl::notifyParticipantLeft(const Participant& participant) {
  if (participant.isPresentation()) return;
  const Pattern& pattern = isCompanion(participant) ? kLeftCompanion : kLeft;
  showNotification(fill(pattern, {messageName(participant)}), fill(pattern, {labelName(participant)}));
}

void ParticipantNotificationManagerImpl::devicesJoined(const Participant& participant, int64_t numberOfDevices) {
  if (numberOfDevices < 1) {
    EUK_LOG_ERROR("ParticipantNotificationManager.devicesJoined called with 0 devices.");
    return;
  }
  if (numberOfDevices == 1) {
    notifyParticipantJoined(participant);
    return;
  }
  const Pattern& pattern = isCompanion(participant) ? kJoinedCompanionMultiple : kJoinedMultiple;
  showNotification(fillPlural(pattern, numberOfDevices - 1, batchName(participant)),
                   fillPlural(pattern, numberOfDevices - 1, labelName(participant)));
}

void ParticipantNotificationManagerImpl::devicesLeft(const Participant& participant, int64_t numberOfDevices) {
  if (numberOfDevices < 1) {
    EUK_LOG_ERROR("ParticipantNotificationManager.devicesLeft called with 0 devices.");
    return;
  }
  if (numberOfDevices == 1) {
    notifyParticipantLeft(participant);
    return;
  }
  const Pattern& pattern = isCompanion(participant) ? kLeftCompanionMultiple : kLeftMultiple;
  showNotification(fillPlural(pattern, numberOfDevices - 1, batchName(participant)),
                   fillPlural(pattern, numberOfDevices - 1, labelName(participant)));
}

void ParticipantNotificationManagerImpl::handleParticipantEjected(const ParticipantRef& participant) {
  if (participant->isLocal()) return;
  if (bundledEjectNotificationState_) {
    bundledEjectNotificationState_->participantCount += 1;
    bundledEjectNotificationState_->latestParticipant = participant;
    return;
  }
  const uint64_t timer = scheduleTimer(
      kEjectBundlingDelay, [](ParticipantNotificationManagerImpl& self, uint64_t t) { self.ejectTimerFired(t); });
  bundledEjectNotificationState_ = BundledNotificationState{timer, participant, 1};
}

void ParticipantNotificationManagerImpl::ejectTimerFired(uint64_t timer) {
  if (!bundledEjectNotificationState_ || bundledEjectNotificationState_->timer != timer) return;
  const BundledNotificationState batch = *bundledEjectNotificationState_;
  const Participant& latest = *batch.latestParticipant;
  if (batch.participantCount < 2) {
    showNotification(fill(kEjected, {messageName(latest)}), fill(kEjected, {labelName(latest)}));
  } else {
    showNotification(fillPlural(kEjectedMultiple, batch.participantCount - 1, messageName(latest)),
                     fillPlural(kEjectedMultiple, batch.participantCount - 1, labelName(latest)));
  }
  bundledEjectNotificationState_.reset();
}

void ParticipantNotificationManagerImpl::notifyParticipantsPaired(const std::vector<ParticipantRef>& participants) {
  for (const ParticipantRef& participant : participants) {
    if (!participant || !isCompanion(*participant)) continue;
    auto roomID = participant->pairedRoomDeviceID();
    if (!roomID || roomID->empty()) continue;
    // A room that is not (yet) known is skipped silently.
    ParticipantRef room = participants_->participant(*roomID);
    if (!room) continue;
    const std::string text = fill(kPaired, {pairingName(*participant), pairingName(*room)});
    showNotification(text, text);
  }
}
