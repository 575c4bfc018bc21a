#include "orvandakit/Services/BreakoutRooms/BreakoutRoomEntities.h"

#include <chrono>

#include "orvandakit/Common/Localization/LocalizedString.h"
#include "platform/dispatch/Clock.h"

namespace {

// Inclusive bound of the "ending soon" phase.
constexpr double kEndingSoonSeconds = 600;

// The device clock, seconds since 1970.
double now() {
  return std::chrono::duration<double>(platform::dispatch::clock().wallNow().time_since_epoch()).count();
}

std::string returnToMainText() {
  return orvandakit::localizedString("BreakoutRoom_returnToMainBannerText", "Tap to return to main call");
}

}  // namespace

std::optional<TimerInfo> BreakoutRoomBanner::timerInfo() const {
  if (auto* active = std::get_if<Active>(&value_)) return active->timerInfo;
  return std::nullopt;
}

std::optional<double> BreakoutRoomBanner::timeUntilCountdown() const {
  auto timer = timerInfo();
  if (!timer || !timer->countdownStartTime) return std::nullopt;
  return *timer->countdownStartTime - timer->serverClockSkew - now();
}

std::optional<double> BreakoutRoomBanner::remainingTime() const {
  auto timer = timerInfo();
  if (!timer) return std::nullopt;
  return timer->endTime - timer->serverClockSkew - now();
}

BreakoutRoomBanner::TimerPhase BreakoutRoomBanner::timerPhase() const {
  auto timer = timerInfo();
  if (!timer) return TimerPhase::noTimer;
  const double at = now();
  if (timer->countdownStartTime && *timer->countdownStartTime - timer->serverClockSkew - at <= 0) {
    return TimerPhase::countdown;
  }
  if (timer->endTime - timer->serverClockSkew - at <= kEndingSoonSeconds) return TimerPhase::endingSoon;
  return TimerPhase::running;
}

bool BreakoutRoomBanner::isCountdownActive() const { return timerPhase() == TimerPhase::countdown; }

std::optional<double> BreakoutRoomBanner::timerStep() const {
  switch (timerPhase()) {
    case TimerPhase::noTimer:
      return std::nullopt;
    case TimerPhase::countdown:
      return 1;
    case TimerPhase::endingSoon:
    case TimerPhase::running:
      return 60;
  }
  return std::nullopt;
}

BreakoutRoomBanner::RemainingDurationAlertState BreakoutRoomBanner::remainingDurationAlertState() const {
  switch (timerPhase()) {
    case TimerPhase::countdown:
      return RemainingDurationAlertState::warn;
    case TimerPhase::endingSoon:
      return RemainingDurationAlertState::caution;
    case TimerPhase::noTimer:
    case TimerPhase::running:
      return RemainingDurationAlertState::none;
  }
  return RemainingDurationAlertState::none;
}

bool BreakoutRoomBanner::isTappable() const { return !std::holds_alternative<MainRoomUnassigned>(value_); }

MTGVoskVE BreakoutRoomBanner::visualElement() const {
  if (std::holds_alternative<MainRoomAssigned>(value_)) return kMTGVoskVEBreakoutAssignedBanner;
  if (std::holds_alternative<MainRoomUnassigned>(value_)) return kMTGVoskVEBreakoutInSessionBanner;
  switch (timerPhase()) {
    case TimerPhase::countdown:
      return kMTGVoskVEBreakoutCountdownBanner;
    case TimerPhase::endingSoon:
      return kMTGVoskVEBreakoutEndingSoonBanner;
    case TimerPhase::noTimer:
    case TimerPhase::running:
      return kMTGVoskVEBreakoutActiveBanner;
  }
  return kMTGVoskVEBreakoutActiveBanner;
}

std::string BreakoutRoomBanner::title() const {
  if (auto* assigned = std::get_if<MainRoomAssigned>(&value_)) {
    return orvandakit::formatLocalized(
        orvandakit::localizedString("BreakoutRoom_joinBreakoutBannerText", "Tap to join \"%@\""), assigned->roomName);
  }
  if (std::holds_alternative<MainRoomUnassigned>(value_)) {
    return orvandakit::localizedString("BreakoutRoom_breakoutInSessionBannerText", "Breakout rooms are in session");
  }
  return returnToMainText();
}

std::optional<std::string> BreakoutRoomBanner::timerText(BreakoutRoomUnitsStyle unitsStyle,
                                                         double remainingTime) const {
  if (!std::holds_alternative<Active>(value_)) return std::nullopt;
  const auto unit = isCountdownActive() ? BreakoutRoomDurationUnit::seconds : BreakoutRoomDurationUnit::minutes;
  return BreakoutRoomFormatDuration(std::max(0.0, remainingTime), unit, unitsStyle);
}

std::string BreakoutRoomBanner::text(double remainingTime, bool omitsTimer, BreakoutRoomUnitsStyle unitsStyle) const {
  if (omitsTimer || !std::holds_alternative<Active>(value_)) return title();
  auto time = timerText(unitsStyle, remainingTime);
  if (!time) return title();
  return orvandakit::formatLocalized(
      orvandakit::localizedString("BreakoutRoom_endingBreakoutWithTimerBannerText",
                                  "Ending in %@ \u2022 Tap to return to main call"),
      *time);
}

bool BreakoutRoomDialog::operator==(const BreakoutRoomDialog& other) const {
  if (value_.index() != other.value_.index()) return false;
  if (auto* force = std::get_if<ForceJoin>(&value_)) return force->roomName == std::get<ForceJoin>(other.value_).roomName;
  if (auto* join = std::get_if<Join>(&value_)) return join->roomName == std::get<Join>(other.value_).roomName;
  return true;
}

std::string BreakoutRoomDialog::title() const {
  if (std::holds_alternative<Unassigned>(value_)) {
    return orvandakit::localizedString("BreakoutRoom_ReturnToMainDialog_title", "Join the main call");
  }
  if (std::holds_alternative<Ended>(value_)) {
    return orvandakit::localizedString("BreakoutRoom_EndedDialog_title", "Breakout room has ended");
  }
  return orvandakit::localizedString("BreakoutRoom_JoinDialog_title", "Join a breakout room");
}

std::optional<std::string> BreakoutRoomDialog::message() const {
  const std::string* roomName = nullptr;
  if (auto* force = std::get_if<ForceJoin>(&value_)) roomName = &force->roomName;
  if (auto* join = std::get_if<Join>(&value_)) roomName = &join->roomName;
  if (roomName) {
    return orvandakit::formatLocalized(
        orvandakit::localizedString(
            "BreakoutRoom_JoinDialog_textFormat",
            "You\u2019ve been invited to join \"%@\". You can return to the main call at any time."),
        *roomName);
  }
  if (std::holds_alternative<Unassigned>(value_)) {
    return orvandakit::localizedString("BreakoutRoom_ReturnToMainDialog_text",
                                       "You\u2019ve been invited to join the main call");
  }
  return std::nullopt;
}

std::string BreakoutRoomDialog::actionTitle() const {
  if (std::holds_alternative<ForceJoin>(value_) || std::holds_alternative<Join>(value_)) {
    return orvandakit::localizedString("join", "Join");
  }
  return orvandakit::localizedString("BreakoutRoom_EndedDialog_action", "Return to main call");
}

std::optional<std::string> BreakoutRoomDialog::declineActionTitle() const {
  if (!std::holds_alternative<Join>(value_)) return std::nullopt;
  return orvandakit::localizedString("cancel", "Cancel");
}

std::function<void()> BreakoutRoomDialog::declineCompletion() const {
  if (auto* join = std::get_if<Join>(&value_)) return join->declineCompletionBlock;
  return nullptr;
}

MTGVoskVE BreakoutRoomDialog::visualElement() const {
  static constexpr MTGVoskVE kByCase[] = {kMTGVoskVEBreakoutForceJoinDialog, kMTGVoskVEBreakoutJoinDialog,
                                          kMTGVoskVEBreakoutReturnToMainDialog, kMTGVoskVEBreakoutEndedDialog};
  return kByCase[value_.index()];
}

MTGVoskVE BreakoutRoomDialog::actionVisualElement() const {
  static constexpr MTGVoskVE kByCase[] = {kMTGVoskVEBreakoutForceJoinDialogAction, kMTGVoskVEBreakoutJoinDialogAction,
                                          kMTGVoskVEBreakoutReturnToMainDialogAction,
                                          kMTGVoskVEBreakoutEndedDialogAction};
  return kByCase[value_.index()];
}

std::optional<MTGVoskVE> BreakoutRoomDialog::declineActionVisualElement() const {
  if (!std::holds_alternative<Join>(value_)) return std::nullopt;
  return kMTGVoskVEBreakoutJoinDialogDecline;
}
