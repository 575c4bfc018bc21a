#pragma once

#include <cstdint>
#include <optional>

#include "app/PubSub/PSEvent.h"
#include "orvandakit/VoskKitShim/Entities/MeetingEntities.h"

enum class ScreenSharingState : int64_t {
  inactive = 0,
  starting = 1,
  active = 2,
  ending = 3,
};

enum class ScreenSharingEndCause : int64_t {
  unknown = 0,
  userEnded = 1,
  anotherParticipantBecamePresenter = 2,
  extensionWasStoppedViaSystemMenus = 3,
  noMeetingToShareScreenTo = 4,
  screenSharingNotAllowed = 5,
};

// Nothing outside 0...3 and 0...5; the manager reads such stored values as
// inactive and unknown.
std::optional<ScreenSharingState> ScreenSharingStateFromRawValue(int64_t raw);
std::optional<ScreenSharingEndCause> ScreenSharingEndCauseFromRawValue(int64_t raw);

// The predicates and endScreenSharing are requirements with default
// implementations; isScreenSharingStartingOrActive asks through the
// interface, so an implementation that replaces either predicate changes it.
class ScreenSharingManager {
 public:
  virtual ~ScreenSharingManager() = default;

  virtual ScreenSharingState screenSharingState() const = 0;
  virtual void setScreenSharingState(ScreenSharingState state) = 0;
  virtual ScreenSharingEndCause screenSharingEndCause() const = 0;
  virtual void setScreenSharingEndCause(ScreenSharingEndCause cause) = 0;

  virtual bool isScreenSharingActive() const { return screenSharingState() == ScreenSharingState::active; }
  virtual bool isScreenSharingStarting() const { return screenSharingState() == ScreenSharingState::starting; }
  virtual bool isScreenSharingInactive() const { return screenSharingState() == ScreenSharingState::inactive; }

  bool isScreenSharingStartingOrActive() const { return isScreenSharingStarting() || isScreenSharingActive(); }

  // The cause is written first, so an observer of the state change finds it
  // in place.
  virtual void endScreenSharing(ScreenSharingEndCause cause) {
    setScreenSharingEndCause(cause);
    setScreenSharingState(ScreenSharingState::ending);
  }
};

// The call id shared with the screen-broadcast extension changed; each value
// is absent when missing or not a UUID.
class CallIDChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(CallIDChangedEvent, PSEvent)
 public:
  CallIDChangedEvent(std::optional<MeetingUUID> oldValue, std::optional<MeetingUUID> newValue)
      : oldValue_(std::move(oldValue)), newValue_(std::move(newValue)) {}
  const std::optional<MeetingUUID>& oldValue() const { return oldValue_; }
  const std::optional<MeetingUUID>& newValue() const { return newValue_; }

 private:
  const std::optional<MeetingUUID> oldValue_;
  const std::optional<MeetingUUID> newValue_;
};
