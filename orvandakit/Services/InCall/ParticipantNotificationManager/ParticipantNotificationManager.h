#pragma once

#include <memory>
#include <string>

#include "app/PubSub/PSPublisher.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/Common/CallUtilities/ConferenceSize.h"
#include "orvandakit/Services/InCall/HandRaiseNotificationManager/HandRaiseNotificationManager.h"
#include "orvandakit/Services/Participants/ParticipantInterfaces.h"

// Tells the local user who joined, left, was removed, shares the screen,
// checked in to a room or changed between viewer and contributor. It runs on
// the participants manager's events; its holder only says whether the host
// ended the meeting for everyone.
class ParticipantNotificationManager {
 public:
  virtual ~ParticipantNotificationManager() = default;
  // While true, removals are not announced.
  virtual bool wasMeetingEndedByModerator() const = 0;
  virtual void setWasMeetingEndedByModerator(bool ended) = 0;
};

SRL_API_DECLARATION(ParticipantNotificationManager, "ParticipantNotificationManager",
                    SRLScopeTypeAccount | SRLScopeTypeCall, false, false);

namespace participant_notification_deps {

// The participants manager as the notices read it; publisher() is the object
// that publishes its events (ParticipantsManagerEvents.h).
class Participants {
 public:
  virtual ~Participants() = default;
  virtual std::shared_ptr<PSPublisher> publisher() const = 0;
  virtual ConferenceSize conferenceSize() const = 0;
  virtual ParticipantRef participant(const std::string& participantID) const = 0;
  virtual bool didMeetingRoleTransitionToContributor(const std::string& participantID) const = 0;
  virtual bool isRemotePassiveViewer(const Participant& participant) const = 0;
};

class Surroundings {
 public:
  virtual ~Surroundings() = default;
  virtual bool isOnTheGoVisible() const = 0;
  virtual bool isJoinViewerEnabledMeetingEnabled() const = 0;
};

using Snackbar = hand_raise_notification_deps::Snackbar;
using Snackbars = hand_raise_notification_deps::Snackbars;

}  // namespace participant_notification_deps
