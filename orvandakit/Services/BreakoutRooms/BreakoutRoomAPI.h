#pragma once

// The contract between the breakout-room service (which watches the
// meeting's breakout state) and the in-call screens (which present it): the
// required action, the ask-for-help state, their bus events, and the
// service, info and call-scoped provider interfaces.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/PubSub/PSEvent.h"
#include "app/PubSub/PSPublisher.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/Services/BreakoutRooms/BreakoutRoomEntities.h"
#include "orvandakit/VoskKitShim/Entities/ConferenceIdentifier.h"

class CallExperiments;
class LatencyMarkReporter;
class Meeting;

// What the screens must do now.
class BreakoutRoomAction {
 public:
  // Show the dialog; its primary action moves the user to the identifier.
  struct PresentDialog {
    BreakoutRoomDialog dialog;
    ConferenceIdentifier conferenceIdentifier;
    bool operator==(const PresentDialog&) const = default;
  };
  // Show the banner; tapping moves the user to the identifier when present.
  struct PresentBanner {
    BreakoutRoomBanner banner;
    std::optional<ConferenceIdentifier> conferenceIdentifier;
    bool operator==(const PresentBanner&) const = default;
  };
  // Move without asking.
  struct MoveToRoom {
    ConferenceIdentifier conferenceIdentifier;
    bool operator==(const MoveToRoom&) const = default;
  };
  struct None {
    bool operator==(const None&) const = default;
  };
  using Value = std::variant<PresentDialog, PresentBanner, MoveToRoom, None>;

  BreakoutRoomAction(Value value) : value_(std::move(value)) {}
  const Value& value() const { return value_; }
  bool operator==(const BreakoutRoomAction&) const = default;

 private:
  Value value_;
};

// Whether the user has asked the host for help.
class BreakoutRoomAskForHelpState {
 public:
  struct Requested {
    // Whether the request may still be withdrawn.
    bool mayCancelRequest = false;
    bool operator==(const Requested&) const = default;
  };
  struct Off {
    bool operator==(const Off&) const = default;
  };
  using Value = std::variant<Requested, Off>;

  BreakoutRoomAskForHelpState(Value value) : value_(value) {}
  const Value& value() const { return value_; }
  bool isRequested() const { return std::holds_alternative<Requested>(value_); }
  bool operator==(const BreakoutRoomAskForHelpState&) const = default;

 private:
  Value value_;
};

// The required action changed (or an active banner's clock skew did).
class BreakoutRoomEvent : public PSEvent {
  PS_EVENT_CLASS(BreakoutRoomEvent, PSEvent)
 public:
  explicit BreakoutRoomEvent(BreakoutRoomAction action) : action_(std::move(action)) {}
  const BreakoutRoomAction& action() const { return action_; }

 private:
  const BreakoutRoomAction action_;
};

// The display name of the room the call is in changed.
class BreakoutRoomTitleUpdatedEvent : public PSEvent {
  PS_EVENT_CLASS(BreakoutRoomTitleUpdatedEvent, PSEvent)
 public:
  explicit BreakoutRoomTitleUpdatedEvent(std::string title) : title_(std::move(title)) {}
  const std::string& title() const { return title_; }

 private:
  const std::string title_;
};

class BreakoutRoomAskForHelpUpdatedEvent : public PSEvent {
  PS_EVENT_CLASS(BreakoutRoomAskForHelpUpdatedEvent, PSEvent)
 public:
  BreakoutRoomAskForHelpUpdatedEvent(BreakoutRoomAskForHelpState askForHelpState, bool shouldAnnounceChange)
      : askForHelpState_(askForHelpState), shouldAnnounceChange_(shouldAnnounceChange) {}

  // The event for a change from |previous| to |current|: announced only when
  // a known "off" becomes "requested".
  static std::shared_ptr<BreakoutRoomAskForHelpUpdatedEvent> changing(
      const std::optional<BreakoutRoomAskForHelpState>& previous, BreakoutRoomAskForHelpState current);

  const BreakoutRoomAskForHelpState& askForHelpState() const { return askForHelpState_; }
  bool shouldAnnounceChange() const { return shouldAnnounceChange_; }

 private:
  const BreakoutRoomAskForHelpState askForHelpState_;
  const bool shouldAnnounceChange_;
};

// The breakout state of one call. Publishes the three events above with
// itself as publisher.
class BreakoutRoomInfo : public virtual PSPublisher {
 public:
  virtual BreakoutRoomAction requiredAction() const = 0;
  virtual std::string meetingTitle() const = 0;
  // Latency marks of breakout joins; screens add marks and actions.
  virtual std::shared_ptr<LatencyMarkReporter> breakoutRoomMarkReporter() const = 0;
  virtual std::optional<BreakoutRoomAskForHelpState> askForHelpState() const = 0;
  // Absent in the main call.
  virtual std::optional<std::string> currentBreakoutSessionID() const = 0;
  virtual bool hasBreakoutState() const = 0;
};

// The account's breakout-room service.
class BreakoutRoomService {
 public:
  virtual ~BreakoutRoomService() = default;
  virtual std::shared_ptr<BreakoutRoomInfo> makeBreakoutRoomInfo(
      const std::shared_ptr<Meeting>& meeting, const std::shared_ptr<CallExperiments>& callExperiments,
      const MeetingUUID& callUUID, const std::string& participantLogID,
      const std::optional<std::string>& previousBreakoutSessionID, int32_t startAction) = 0;
  // Identifiers other than breakout rooms are ignored.
  virtual void moveToBreakoutRoom(const ConferenceIdentifier& conferenceIdentifier) = 0;
};

// The call's breakout info, kept in the call scope.
class BreakoutRoomInfoProvider {
 public:
  virtual ~BreakoutRoomInfoProvider() = default;
  virtual std::shared_ptr<BreakoutRoomInfo> breakoutRoomInfo() const = 0;
};

SRL_API(BreakoutRoomService, SRLScopeTypeAccount);
SRL_API(BreakoutRoomInfoProvider, SRLScopeTypeAccount | SRLScopeTypeCall);

// The call's provider from the shared registry (account id as tag 0, call id
// as tag 1). A missing tag is reported ("Scope tag must not be nil!") and
// gives nullptr.
std::shared_ptr<BreakoutRoomInfoProvider> SRLResolveBreakoutRoomInfoProvider(const SRLScopeTagRef& accountID,
                                                                             const SRLScopeTagRef& callID);
