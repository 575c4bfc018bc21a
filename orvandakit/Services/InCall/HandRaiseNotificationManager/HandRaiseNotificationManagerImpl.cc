#include "orvandakit/Services/InCall/HandRaiseNotificationManager/HandRaiseNotificationManagerImpl.h"

#include <chrono>
#include <set>
#include <string>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Services/InCall/HandRaiseNotificationManager/HandRaiseNotificationTexts.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerEvents.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerImpl.h"
#include "platform/dispatch/DispatchQueue.h"

namespace {

using hand_raise_notification_deps::Snackbar;
using hand_raise_notification_texts::pluralText;
using hand_raise_notification_texts::text;
using platform::dispatch::DispatchQueue;

constexpr auto kSmallCallWindow = std::chrono::milliseconds(250);
constexpr auto kLargerCallWindow = std::chrono::milliseconds(3000);
constexpr int64_t kCategoryInCall = 4;
constexpr int64_t kSnackbarVisualElement = 147374;
constexpr int64_t kShowActionVisualElement = 147375;

bool isCompanion(const Participant& p) { return p.participationMode() == ParticipationMode::companion; }

std::string messageName(const Participant& p) {
  auto name = p.displayName();
  return name ? name->text(ParticipantDisplayName::AnonymousCallerFormat::capitalized, isCompanion(p)) : std::string();
}

std::string labelName(const Participant& p) {
  auto name = p.displayName();
  return name ? name->text(std::nullopt, false) : std::string();
}

std::string oneLabel(const Participant& p) {
  if (isCompanion(p)) {
    return text("Calling_HandRaise_oneCompanionHandRaiseFormat", "%1$@ raised their hand using Companion",
                {labelName(p)});
  }
  return text("Calling_HandRaise_oneNewHandRaiseFormat", "%1$@ raised their hand", {labelName(p)});
}

std::string twoLabel(const Participant& p0, const Participant& p1) {
  const bool c0 = isCompanion(p0), c1 = isCompanion(p1);
  if (c0 == c1) {
    return c0 ? text("Calling_HandRaise_twoCompanionHandRaisesFormat", "%1$@ and %2$@ raised their hands using Companion",
                     {labelName(p0), labelName(p1)})
              : text("Calling_HandRaise_twoNewHandRaisesFormat", "%1$@ and %2$@ raised their hands",
                     {labelName(p0), labelName(p1)});
  }
  const Participant& normal = c0 ? p1 : p0;
  const Participant& companion = c0 ? p0 : p1;
  return text("Calling_HandRaise_oneCompanionWithOneNormalHandRaiseFormat",
              "%1$@ raised their hand. %2$@ raised their hand using Companion.",
              {labelName(normal), labelName(companion)});
}

}  // namespace

std::shared_ptr<HandRaiseNotificationManagerImpl> HandRaiseNotificationManagerImpl::create(
    std::shared_ptr<ParticipantsManagerImpl> participantsManager,
    std::shared_ptr<hand_raise_notification_deps::Snackbars> snackbars,
    std::shared_ptr<hand_raise_notification_deps::Surroundings> surroundings) {
  auto manager = std::shared_ptr<HandRaiseNotificationManagerImpl>(new HandRaiseNotificationManagerImpl(
      std::move(participantsManager), std::move(snackbars), std::move(surroundings)));
  if (auto participants = manager->participantsManager_) {
    auto self = std::static_pointer_cast<PSObject>(manager);
    participants->addSubscriber<ParticipantHandRaiseStatusChangedEvent>(
        self, [](PSObject& subscriber, const ParticipantHandRaiseStatusChangedEvent& event) {
          static_cast<HandRaiseNotificationManagerImpl&>(subscriber).handleHandRaiseStatusChanged(event.participant());
        });
    participants->addSubscriber<ModeratorLoweredLocalParticipantHandEvent>(
        self, [](PSObject& subscriber, const ModeratorLoweredLocalParticipantHandEvent&) {
          static_cast<HandRaiseNotificationManagerImpl&>(subscriber).handleHostLoweredLocalHand();
        });
  }
  return manager;
}

HandRaiseNotificationManagerImpl::HandRaiseNotificationManagerImpl(
    std::shared_ptr<ParticipantsManagerImpl> participantsManager,
    std::shared_ptr<hand_raise_notification_deps::Snackbars> snackbars,
    std::shared_ptr<hand_raise_notification_deps::Surroundings> surroundings)
    : participantsManager_(std::move(participantsManager)),
      snackbars_(std::move(snackbars)),
      surroundings_(std::move(surroundings)) {}

void HandRaiseNotificationManagerImpl::handleHandRaiseStatusChanged(const ParticipantRef& participant) {
  if (!participant || participant->isLocal() || !participant->isHandRaised()) return;
  pendingHandRaises_.push_back(participant);
  if (!bundledNotification_) maybeDisplayPendingNotification();
}

void HandRaiseNotificationManagerImpl::maybeDisplayPendingNotification() {
  EUK_LOG_INFO("HandRaiseNotificationManager: Checking for pending notifications.");
  const bool isSmall = participantsManager_->conferenceSize() == ConferenceSize::small;
  // A new generation invalidates the window scheduled before.
  const uint64_t generation = ++timerGeneration_;
  std::weak_ptr<HandRaiseNotificationManagerImpl> weak = weak_from_this();
  DispatchQueue::main()->after(isSmall ? kSmallCallWindow : kLargerCallWindow, [weak, generation] {
    if (auto self = weak.lock()) self->timerFired(generation);
  });
  bundledNotification_ = generation;
}

void HandRaiseNotificationManagerImpl::timerFired(uint64_t generation) {
  if (bundledNotification_ != generation) return;
  std::vector<ParticipantRef> batch;
  std::set<std::string> seen;
  for (const ParticipantRef& entry : pendingHandRaises_) {
    if (seen.contains(entry->id())) continue;
    ParticipantRef now = participantsManager_->participant(entry->id());
    if (!now) continue;
    seen.insert(entry->id());
    if (now->isHandRaised()) batch.push_back(entry);
  }
  pendingHandRaises_.clear();
  if (batch.empty()) {
    bundledNotification_.reset();
    return;
  }
  displayNotifications(batch);
  maybeDisplayPendingNotification();
}

void HandRaiseNotificationManagerImpl::displayNotifications(const std::vector<ParticipantRef>& batch) {
  if (surroundings_->isHandRaisePolishEnabled()) {
    displayNotificationsV2(batch);
  } else {
    displayNotificationsV1(batch);
  }
}

std::optional<Snackbar::Action> HandRaiseNotificationManagerImpl::showAction(bool withVisualElement) {
  auto delegate = delegate_.lock();
  if (delegate && delegate->isShowingHandRaises(*this)) return std::nullopt;
  std::weak_ptr<HandRaiseNotificationManagerImpl> weak = weak_from_this();
  Snackbar::Action action;
  action.title = text("Calling_HandRaise_showHandRaisesActionTitle", "Show", {});
  if (withVisualElement) action.visualElementID = kShowActionVisualElement;
  action.handler = [weak] {
    auto self = weak.lock();
    if (!self) return;
    EUK_LOG_INFO("HandRaiseNotificationManager: Did select to show hand raises.");
    if (auto d = self->delegate_.lock()) d->didSelectShowHandRaises(*self);
  };
  return action;
}

void HandRaiseNotificationManagerImpl::displayNotificationsV1(const std::vector<ParticipantRef>& batch) {
  const int64_t n = static_cast<int64_t>(batch.size());
  EUK_LOG_INFO("HandRaiseNotificationManager: Display a snackbar for %@ hand raises.", std::to_string(n));
  const Participant& p0 = *batch[0];
  std::string label, message;
  std::optional<Snackbar::Action> action;
  if (n == 1) {
    label = oneLabel(p0);
    message = text("Calling_HandRaise_oneNewHandRaiseFormat", "%1$@ raised their hand", {messageName(p0)});
  } else if (n == 2) {
    label = twoLabel(p0, *batch[1]);
    message = text("Calling_HandRaise_twoNewHandRaisesFormat", "%1$@ and %2$@ raised their hands",
                   {messageName(p0), messageName(*batch[1])});
  } else {
    const std::string others = std::to_string(n - 1);
    label = isCompanion(p0) ? text("Calling_HandRaise_multipleHandRaisesWithCompanionParticipantFormat",
                                   "%1$@ raised their hand using Companion along with %2$d others",
                                   {labelName(p0), others})
                            : text("Calling_HandRaise_multipleHandRaisesFormat", "%1$@ and %2$d more raised their hands",
                                   {labelName(p0), others});
    message = text("Calling_HandRaise_multipleHandRaisesFormat", "%1$@ and %2$d more raised their hands",
                   {messageName(p0), others});
    action = showAction(false);
  }
  showSnackbar(message, label, std::move(action), true, false);
}

void HandRaiseNotificationManagerImpl::displayNotificationsV2(const std::vector<ParticipantRef>& batch) {
  const int64_t a = static_cast<int64_t>(batch.size());
  if (a == 0 || !surroundings_->isHandRaisePolishEnabled()) return;
  int64_t b = participantsManager_->handRaisedCount();
  if (b < a) {
    EUK_LOG_FAULT("Active hand raise count (%@) expected to be at least recent hand raise count (%@).",
                  std::to_string(b), std::to_string(a));
    EUK_LOG_INFO("Will go to ResumableAssertDebugTrap");
    b = a;
  }
  EUK_LOG_INFO("HandRaiseNotificationManager: Display a snackbar for %@ recent hand raises of %@ active hand raises.",
               std::to_string(a), std::to_string(b));
  const Participant& p0 = *batch[0];
  std::string message, label;
  if (a == 2 && b < 3) {
    message = text("Calling_HandRaise_twoNewHandRaisesFormat", "%1$@ and %2$@ raised their hands",
                   {messageName(p0), messageName(*batch[1])});
    label = twoLabel(p0, *batch[1]);
  } else if (a == 1 && b < 2) {
    if (surroundings_->arePronounsMilestone1Enabled() && p0.hasPronouns()) {
      message = text("Calling_HandRaise_oneNewHandRaiseWithPronounsFormat", "%1$@ (%2$@) raised their hand",
                     {messageName(p0), *p0.pronouns()});
    } else {
      message = text("Calling_HandRaise_oneNewHandRaiseFormat", "%1$@ raised their hand", {messageName(p0)});
    }
    label = oneLabel(p0);
  } else {
    const char* pattern =
        "{0, plural, =1{{1} and {0} more have raised their hands} other{{1} and {0} more have raised their hands}}";
    message = pluralText("Calling_HandRaise_multipleHandRaisesNewFormat", pattern, b - 1, messageName(p0));
    label = isCompanion(p0)
                ? pluralText("Calling_HandRaise_multipleHandRaisesWithCompanionParticipantA11yLabel",
                             "{0, plural, =1{{1} raised their hand using Companion along with {0} other} "
                             "other{{1} raised their hand using Companion along with {0} others}}",
                             b - 1, labelName(p0))
                : pluralText("Calling_HandRaise_multipleHandRaisesNewFormat", pattern, b - 1, labelName(p0));
  }
  auto action = showAction(true);
  if (!surroundings_->isOnTheGoVisible()) {
    Snackbar snackbar;
    snackbar.message = std::move(message);
    snackbar.accessibilityLabel = std::move(label);
    snackbar.duration = 6;
    snackbar.category = kCategoryInCall;
    snackbar.action = std::move(action);
    snackbar.visualElementID = kSnackbarVisualElement;
    snackbars_->show(std::move(snackbar));
  }
  surroundings_->playHandRaiseSound();
}

void HandRaiseNotificationManagerImpl::showSnackbar(std::string message, std::string label,
                                                    std::optional<Snackbar::Action> action, bool playsSound,
                                                    bool showsDuringOnTheGo) {
  if (!surroundings_->isOnTheGoVisible() || showsDuringOnTheGo) {
    Snackbar snackbar;
    snackbar.message = std::move(message);
    snackbar.accessibilityLabel = std::move(label);
    snackbar.duration = surroundings_->isHandRaisePolishEnabled() ? 6 : 4;
    snackbar.category = kCategoryInCall;
    snackbar.action = std::move(action);
    snackbars_->show(std::move(snackbar));
  }
  if (playsSound) surroundings_->playHandRaiseSound();
}

void HandRaiseNotificationManagerImpl::handleHostLoweredLocalHand() {
  const std::string notice = text("Calling_HandRaise_localParticipantHandLowered", "The host has lowered your hand", {});
  showSnackbar(notice, notice, std::nullopt, false, true);
}
