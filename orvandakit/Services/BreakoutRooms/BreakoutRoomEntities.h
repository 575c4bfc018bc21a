#pragma once

// What the breakout-room screens show: the banner of a user in the main call
// or in a room, with the session timer's arithmetic, and the dialogs that
// invite or send the user somewhere. Immutable values; any thread. The banner
// reads the device clock at every call, so two calls may differ.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "orvandakit/Services/BreakoutRooms/BreakoutRoomDurationFormatter.h"

// Visual-element identifiers logged when the banners and dialogs are shown.
using MTGVoskVE = int32_t;
inline constexpr MTGVoskVE kMTGVoskVEBreakoutEndedDialog = 105848;
inline constexpr MTGVoskVE kMTGVoskVEBreakoutEndedDialogAction = 105849;
inline constexpr MTGVoskVE kMTGVoskVEBreakoutForceJoinDialog = 105850;
inline constexpr MTGVoskVE kMTGVoskVEBreakoutForceJoinDialogAction = 105851;
inline constexpr MTGVoskVE kMTGVoskVEBreakoutJoinDialog = 105852;
inline constexpr MTGVoskVE kMTGVoskVEBreakoutJoinDialogAction = 105853;
inline constexpr MTGVoskVE kMTGVoskVEBreakoutJoinDialogDecline = 105854;
inline constexpr MTGVoskVE kMTGVoskVEBreakoutAssignedBanner = 105855;
inline constexpr MTGVoskVE kMTGVoskVEBreakoutInSessionBanner = 105858;
inline constexpr MTGVoskVE kMTGVoskVEBreakoutActiveBanner = 105859;
inline constexpr MTGVoskVE kMTGVoskVEBreakoutCountdownBanner = 105861;
inline constexpr MTGVoskVE kMTGVoskVEBreakoutReturnToMainDialog = 105863;
inline constexpr MTGVoskVE kMTGVoskVEBreakoutReturnToMainDialogAction = 105864;
inline constexpr MTGVoskVE kMTGVoskVEBreakoutEndingSoonBanner = 138223;

// The breakout session's timer, in server-clock seconds since 1970.
struct TimerInfo {
  // When the final countdown begins; absent when the session has none.
  std::optional<double> countdownStartTime;
  double endTime = 0;
  // How far the server clock is ahead of the device clock.
  double serverClockSkew = 0;

  bool operator==(const TimerInfo&) const = default;
};

class BreakoutRoomBanner {
 public:
  // The user is in a breakout room; tapping returns to the main call.
  struct Active {
    std::optional<TimerInfo> timerInfo;
    bool operator==(const Active&) const = default;
  };
  // The user is in the main call and assigned to |roomName|.
  struct MainRoomAssigned {
    std::string roomName;
    bool operator==(const MainRoomAssigned&) const = default;
  };
  // The user is in the main call without a room while rooms are in session.
  struct MainRoomUnassigned {
    bool operator==(const MainRoomUnassigned&) const = default;
  };
  using Value = std::variant<Active, MainRoomAssigned, MainRoomUnassigned>;

  enum class RemainingDurationAlertState { warn, caution, none };

  BreakoutRoomBanner(Value value) : value_(std::move(value)) {}
  const Value& value() const { return value_; }
  bool operator==(const BreakoutRoomBanner&) const = default;

  // The timer of an active banner.
  std::optional<TimerInfo> timerInfo() const;
  bool isCountdownActive() const;
  // Seconds until the countdown begins (negative once it has).
  std::optional<double> timeUntilCountdown() const;
  // Seconds until the session ends (may be negative).
  std::optional<double> remainingTime() const;
  // How often the timer text changes: 1 s in the countdown, else 60 s.
  std::optional<double> timerStep() const;
  RemainingDurationAlertState remainingDurationAlertState() const;
  bool isTappable() const;
  MTGVoskVE visualElement() const;
  // The text without timer.
  std::string title() const;
  // |remainingTime| (negative shown as zero) in seconds during the
  // countdown, else in minutes; active banners only.
  std::optional<std::string> timerText(BreakoutRoomUnitsStyle unitsStyle, double remainingTime) const;
  // "Ending in <time> • Tap to return to main call" for an active banner,
  // else (or when omitting the timer or when no time text is made) title().
  std::string text(double remainingTime, bool omitsTimer, BreakoutRoomUnitsStyle unitsStyle) const;

 private:
  enum class TimerPhase { noTimer, countdown, endingSoon, running };
  TimerPhase timerPhase() const;

  Value value_;
};

class BreakoutRoomDialog {
 public:
  // The user is sent into |roomName| and can only accept.
  struct ForceJoin {
    std::string roomName;
  };
  // The user is invited into |roomName|; declining runs the block.
  struct Join {
    std::string roomName;
    std::function<void()> declineCompletionBlock;
  };
  // The user, in |currentRoomName|, is invited to the main call.
  struct Unassigned {
    std::string currentRoomName;
  };
  // The user's room has ended.
  struct Ended {};
  using Value = std::variant<ForceJoin, Join, Unassigned, Ended>;

  BreakoutRoomDialog(Value value) : value_(std::move(value)) {}
  const Value& value() const { return value_; }

  // Room names decide for forceJoin and join (closures are never compared);
  // any two unassigned dialogs are equal, so a rename alone never presents
  // the dialog again.
  bool operator==(const BreakoutRoomDialog& other) const;

  std::string title() const;
  std::optional<std::string> message() const;
  std::string actionTitle() const;
  std::optional<std::string> declineActionTitle() const;
  std::function<void()> declineCompletion() const;
  MTGVoskVE visualElement() const;
  MTGVoskVE actionVisualElement() const;
  std::optional<MTGVoskVE> declineActionVisualElement() const;

 private:
  Value value_;
};
