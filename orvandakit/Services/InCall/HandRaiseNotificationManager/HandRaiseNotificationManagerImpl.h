#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "orvandakit/Services/InCall/HandRaiseNotificationManager/HandRaiseNotificationManager.h"
#include "orvandakit/Services/Participants/ParticipantInterfaces.h"

class ParticipantsManagerImpl;

// Collects other participants' raises for a window (0.25 s in small calls,
// 3 s otherwise), then shows one snackbar for the batch and plays the
// hand-raise sound; the next window opens at once, so there is at most one
// notice per window. Main queue only; its timer and handlers hold it weakly.
class HandRaiseNotificationManagerImpl final : public HandRaiseNotificationManager,
                                               public PSObject,
                                               public std::enable_shared_from_this<HandRaiseNotificationManagerImpl> {
 public:
  static std::shared_ptr<HandRaiseNotificationManagerImpl> create(
      std::shared_ptr<ParticipantsManagerImpl> participantsManager,
      std::shared_ptr<hand_raise_notification_deps::Snackbars> snackbars,
      std::shared_ptr<hand_raise_notification_deps::Surroundings> surroundings);

  std::weak_ptr<HandRaiseNotificationManagerDelegate> delegate() const override { return delegate_; }
  void setDelegate(std::weak_ptr<HandRaiseNotificationManagerDelegate> delegate) override {
    delegate_ = std::move(delegate);
  }

 private:
  HandRaiseNotificationManagerImpl(std::shared_ptr<ParticipantsManagerImpl> participantsManager,
                                   std::shared_ptr<hand_raise_notification_deps::Snackbars> snackbars,
                                   std::shared_ptr<hand_raise_notification_deps::Surroundings> surroundings);

  void handleHandRaiseStatusChanged(const ParticipantRef& participant);
  void maybeDisplayPendingNotification();
  void timerFired(uint64_t generation);
  void displayNotifications(const std::vector<ParticipantRef>& batch);
  void displayNotificationsV1(const std::vector<ParticipantRef>& batch);
  void displayNotificationsV2(const std::vector<ParticipantRef>& batch);
  std::optional<hand_raise_notification_deps::Snackbar::Action> showAction(bool withVisualElement);
  void showSnackbar(std::string message, std::string label, std::optional<hand_raise_notification_deps::Snackbar::Action> action,
                    bool playsSound, bool showsDuringOnTheGo);
  void handleHostLoweredLocalHand();

  const std::shared_ptr<ParticipantsManagerImpl> participantsManager_;
  const std::shared_ptr<hand_raise_notification_deps::Snackbars> snackbars_;
  const std::shared_ptr<hand_raise_notification_deps::Surroundings> surroundings_;
  std::vector<ParticipantRef> pendingHandRaises_;
  // The generation of the scheduled window; none while idle.
  std::optional<uint64_t> bundledNotification_;
  uint64_t timerGeneration_ = 0;
  std::weak_ptr<HandRaiseNotificationManagerDelegate> delegate_;
};
