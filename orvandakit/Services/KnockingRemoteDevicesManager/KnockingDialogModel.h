#pragma once

// What the knocking dialog shows, decided without a view: the warning state,
// its banner texts, the e-mail line, the visual-element ids and whether the
// two buttons fit side by side.

#include <cstdint>
#include <optional>
#include <string>

namespace zintra::rtc::meetings::v1 {
class MeetingDevice;
}

enum class KnockingWarningState : uint8_t {
  noKnockingWarning = 0,
  suspiciousUserWarning = 1,
  anonymousUserWarning = 2,
  suspiciousAnonymousUserWarning = 3,
};

// 2 when the device is anonymous, plus 1 when it is flagged as suspicious.
KnockingWarningState KnockingWarningStateForDevice(const zintra::rtc::meetings::v1::MeetingDevice& device);

struct KnockingDialogContent {
  std::string title;
  // "Unverified caller" for an anonymous knocker.
  std::string displayName;
  std::optional<std::string> avatarURL;
  // The address, or "(Unverified)"; the manager always passes none.
  std::optional<std::string> email;
  KnockingWarningState warningState = KnockingWarningState::noKnockingWarning;
  bool isOnTheGo = false;
  bool showsEmail() const {
    return warningState != KnockingWarningState::anonymousUserWarning &&
           warningState != KnockingWarningState::suspiciousAnonymousUserWarning;
  }
  std::string emailText() const;
  std::optional<std::string> bannerTitle() const;
  std::optional<std::string> bannerText() const;
  struct VisualElements {
    int64_t root, admit, deny;
  };
  VisualElements visualElements() const;
};

// The dialog's content for |device|; avatars are kept only when https.
KnockingDialogContent KnockingDialogContentForDevice(const zintra::rtc::meetings::v1::MeetingDevice& device,
                                                     bool isOnTheGo);

// The knocker's name as every knocking text shows it.
std::string KnockingDeviceName(const zintra::rtc::meetings::v1::MeetingDevice& device);

inline constexpr double kKnockingDialogWidth = 312;
inline constexpr double kKnockingDialogCompactHeight = 218;
inline constexpr double kKnockingDialogMaximumHeight = 568;
inline constexpr double kKnockingDialogButtonGap = 24;

// Side by side when both titles and three 24-point gaps fit in 312.
bool KnockingDialogButtonsFitSideBySide(double admitWidth, double denyWidth);
// The preferred height: 218 without a warning, else the fitted height capped
// at 568.
double KnockingDialogPreferredHeight(KnockingWarningState state, double fittedHeight);
