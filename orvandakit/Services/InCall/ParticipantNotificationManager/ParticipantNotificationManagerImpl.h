#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "orvandakit/Services/InCall/ParticipantNotificationManager/ParticipantNotificationManager.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantLeftReason.h"

class ParticipantsManagerImpl;

// Snackbars about other participants, by call size: one per person in small
// calls, 5 s batches per participation mode in medium calls, one "several
// participants" notice in large calls; removals in 1 s batches in any call.
// Main queue only; timers and bus handlers hold it weakly.
class ParticipantNotificationManagerImpl final
    : public ParticipantNotificationManager,
      public PSObject,
      public std::enable_shared_from_this<ParticipantNotificationManagerImpl> {
 public:
  static std::shared_ptr<ParticipantNotificationManagerImpl> create(
      std::shared_ptr<participant_notification_deps::Participants> participants,
      std::shared_ptr<participant_notification_deps::Snackbars> snackbars,
      std::shared_ptr<participant_notification_deps::Surroundings> surroundings);

  bool wasMeetingEndedByModerator() const override { return wasMeetingEndedByModerator_; }
  void setWasMeetingEndedByModerator(bool ended) override { wasMeetingEndedByModerator_ = ended; }

  static constexpr std::chrono::milliseconds kEjectBundlingDelay{1000};
  static constexpr std::chrono::milliseconds kJoinBundlingDelay{5000};
  static constexpr std::chrono::milliseconds kLeaveBundlingDelay{5000};

 private:
  struct BundledNotificationState {
    uint64_t timer;  // the generation its one-shot timer carries
    ParticipantRef latestParticipant;
    int64_t participantCount;
  };
  using Batches = std::map<ParticipationMode, BundledNotificationState>;

  ParticipantNotificationManagerImpl(std::shared_ptr<participant_notification_deps::Participants> participants,
                                     std::shared_ptr<participant_notification_deps::Snackbars> snackbars,
                                     std::shared_ptr<participant_notification_deps::Surroundings> surroundings);
  void setUpSubscriptions();
  bool isJoinViewerEnabled() const;
  void showNotification(std::string message, std::string accessibilityLabel);
  void handlePresenterChanged(const ParticipantRef& participant, const ParticipantRef& previousPresenter);
  void handleJoinedEvent(const ParticipantRef& participant);
  void handleLeftEvent(const ParticipantRef& participant, ParticipantLeftReason reason);
  void handleParticipantJoined(const ParticipantRef& participant);
  void handleParticipantLeft(const ParticipantRef& participant);
  void handleParticipantEjected(const ParticipantRef& participant);
  void notifyParticipantJoined(const Participant& participant);
  void notifyParticipantLeft(const Participant& participant);
  void devicesJoined(const Participant& participant, int64_t numberOfDevices);
  void devicesLeft(const Participant& participant, int64_t numberOfDevices);
  void notifyParticipantsPaired(const std::vector<ParticipantRef>& participants);
  void showSeveralJoinedIfLarge();
  // Adds |participant| to the open batch of its mode or opens one.
  void bundle(Batches& batches, const ParticipantRef& participant, std::chrono::milliseconds delay, bool joins);
  void batchTimerFired(bool joins, ParticipationMode mode, uint64_t timer);
  void ejectTimerFired(uint64_t timer);
  uint64_t scheduleTimer(std::chrono::milliseconds delay, std::function<void(ParticipantNotificationManagerImpl&, uint64_t)> fired);

  Batches bundledJoinNotificationStates_;
  Batches bundledLeaveNotificationStates_;
  std::optional<BundledNotificationState> bundledEjectNotificationState_;
  bool hasShownManyParticipantsJoinedNotification_ = false;
  bool hasShownManyParticipantsLeftNotification_ = false;
  const std::shared_ptr<participant_notification_deps::Participants> participants_;
  const std::shared_ptr<participant_notification_deps::Snackbars> snackbars_;
  const std::shared_ptr<participant_notification_deps::Surroundings> surroundings_;
  bool wasMeetingEndedByModerator_ = false;
  uint64_t timerGeneration_ = 0;
};

// The participants manager seen through the notices' narrow interface; it
// stays the publisher of the events.
std::shared_ptr<participant_notification_deps::Participants> ParticipantNotificationParticipants(
    std::shared_ptr<ParticipantsManagerImpl> manager);
