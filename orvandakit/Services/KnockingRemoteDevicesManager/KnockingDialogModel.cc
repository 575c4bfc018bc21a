#include "orvandakit/Services/KnockingRemoteDevicesManager/KnockingDialogModel.h"

#include <algorithm>

#include "orvandakit/Common/Localization/LocalizedString.h"
#include "orvandakit/Services/Participants/ParticipantDisplayName.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerRecords.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"

namespace {
using zintra::rtc::meetings::v1::MeetingDevice;
using orvandakit::localizedString;
}  // namespace

KnockingWarningState KnockingWarningStateForDevice(const MeetingDevice& device) {
  const int value = (device.anonymous() ? 2 : 0) +
                    (device.knock_warning_reason() == MeetingDevice::KNOCK_WARNING_REASON_SUSPICIOUS_USER ? 1 : 0);
  return static_cast<KnockingWarningState>(value);
}

std::string KnockingDeviceName(const MeetingDevice& device) {
  ParticipantDisplayName name(participants_manager_records::displayName(device));
  return name.text(ParticipantDisplayName::AnonymousCallerFormat::capitalized, false);
}

KnockingDialogContent KnockingDialogContentForDevice(const MeetingDevice& device, bool isOnTheGo) {
  KnockingDialogContent content;
  content.title = localizedString("Knocking_someoneWantsToJoinThisCall", "Someone wants to join this call");
  content.displayName = KnockingDeviceName(device);
  if (device.avatar_url().starts_with("https://")) content.avatarURL = device.avatar_url();
  content.warningState = KnockingWarningStateForDevice(device);
  content.isOnTheGo = isOnTheGo;
  return content;
}

std::string KnockingDialogContent::emailText() const {
  return email ? *email : localizedString("Knocking_unverified", "(Unverified)");
}

std::optional<std::string> KnockingDialogContent::bannerTitle() const {
  switch (warningState) {
    case KnockingWarningState::noKnockingWarning:
      return std::nullopt;
    case KnockingWarningState::anonymousUserWarning:
      return localizedString("Knocking_WarningBanner_anonymousWarningTitle", "Be sure you know who this is");
    case KnockingWarningState::suspiciousUserWarning:
    case KnockingWarningState::suspiciousAnonymousUserWarning:
      return localizedString("Knocking_WarningBanner_suspiciousTitle", "Suspicious user");
  }
  return std::nullopt;
}

std::optional<std::string> KnockingDialogContent::bannerText() const {
  switch (warningState) {
    case KnockingWarningState::noKnockingWarning:
      return std::nullopt;
    case KnockingWarningState::suspiciousUserWarning:
      return localizedString("Knocking_WarningBanner_suspiciousReason",
                             "This person is suspected of being abusive in the past");
    case KnockingWarningState::anonymousUserWarning:
      return localizedString(
          "Knocking_WarningBanner_anonymousWarningReason",
          "This person isn't signed in with a Zintra Account. They might not be who they claim to be.");
    case KnockingWarningState::suspiciousAnonymousUserWarning:
      return localizedString("Knocking_WarningBanner_anonymousSuspiciousReason",
                             "This person's actions during the call have been concerning");
  }
  return std::nullopt;
}

KnockingDialogContent::VisualElements KnockingDialogContent::visualElements() const {
  switch (warningState) {
    case KnockingWarningState::noKnockingWarning:
      return {128477, 128478, 128479};
    case KnockingWarningState::suspiciousUserWarning:
      return {128480, 128481, 128482};
    case KnockingWarningState::anonymousUserWarning:
      return {152311, 152312, 152313};
    case KnockingWarningState::suspiciousAnonymousUserWarning:
      return {152314, 152315, 152316};
  }
  return {128477, 128478, 128479};
}

bool KnockingDialogButtonsFitSideBySide(double admitWidth, double denyWidth) {
  return admitWidth + denyWidth + 3 * kKnockingDialogButtonGap < kKnockingDialogWidth;
}

double KnockingDialogPreferredHeight(KnockingWarningState state, double fittedHeight) {
  if (state == KnockingWarningState::noKnockingWarning) return kKnockingDialogCompactHeight;
  return std::min(kKnockingDialogMaximumHeight, fittedHeight);
}
