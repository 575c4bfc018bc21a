#include "orvandakit/Services/LocalParticipantPrivileges/Privilege.h"

#include <algorithm>
#include <vector>

namespace {

struct PrivilegeRow {
  Privilege privilege;
  std::string_view description;
  int32_t serverValue;
};

// Indexed by the case index.
constexpr PrivilegeRow kRows[kPrivilegeCaseCount] = {
    {Privilege::canEject, "Eject", 1},
    {Privilege::canEnableCaptions, "EnableCaptions", 40},
    {Privilege::canLowerOthersHand, "LowerOthersHand", 27},
    {Privilege::canPresent, "Present", 15},
    {Privilege::canRemoteMute, "RemoteMute", 10},
    {Privilege::canSendMessage, "SendMessage", 14},
    {Privilege::canSendReactions, "SendReactions", 57},
    {Privilege::canEndConference, "EndConference", 20},
    {Privilege::canRaiseHand, "RaiseHand", 12},
    {Privilege::canSetParticipationState, "SetParticipationState", 52},
    {Privilege::canManageAccessLock, "ManageAccessLock", 24},
    {Privilege::canManageJoiningBeforeHost, "ManageJoiningBeforeHostLock", 75},
    {Privilege::canManageAccessType, "ManageAccessType", 76},
    {Privilege::canManageChatLock, "ManageChatLock", 25},
    {Privilege::canManagePresentLock, "ManagePresentLock", 26},
    {Privilege::canManagePronouns, "ManagePronouns", 72},
    {Privilege::canManageAudioLock, "ManageAudioLock", 33},
    {Privilege::canManageVideoLock, "ManageVideoLock", 34},
    {Privilege::canManageReactionsLock, "ManageReactionsLock", 58},
    {Privilege::canUseQuestions, "UseQuestions", 17},
    {Privilege::canManageQuestions, "ManageQuestions", 16},
    {Privilege::canUseAnonymousQuestionsPolls, "UseAnonymousQuestionsPolls", 49},
    {Privilege::canSendAudio, "SendAudio", 31},
    {Privilege::canSendVideo, "SendVideo", 32},
    {Privilege::canSendRingInvites, "SendRingInvites", 37},
    {Privilege::canUsePolls, "UsePolls", 19},
    {Privilege::canManagePolls, "ManagePolls", 18},
    {Privilege::canManageModeration, "ManageModeration", 38},
    {Privilege::canManageCohosts, "ManageCohosts", 39},
    {Privilege::canBulkMute, "BulkMute", 35},
    {Privilege::canViewAccessLock, "ViewAccessLock", 41},
    {Privilege::canViewJoiningBeforeHost, "ViewJoiningBeforeHostLock", 77},
    {Privilege::canViewAccessType, "ViewAccessType", 78},
    {Privilege::canViewChatLock, "ViewChatLock", 42},
    {Privilege::canViewPresentLock, "ViewPresentLock", 43},
    {Privilege::canViewAudioLock, "ViewAudioLock", 44},
    {Privilege::canViewVideoLock, "ViewVideoLock", 45},
    {Privilege::canViewReactionsLock, "ViewReactionsLock", 56},
    {Privilege::canViewModeration, "ViewModeration", 47},
    {Privilege::canUseCloudDenoiser, "UseCloudDenoiser", 65},
    {Privilege::canUseCloudDenoiserDefaultOn, "UseCloudDenoiserDefaultOn", 53},
    {Privilege::canReportAbuse, "ReportAbuse", 79},
    // The server's spelling of this log text has always lacked the "i".
    {Privilege::canManageCoActivitySessions, "ManageCoActvitySessions", 68},
};

constexpr int32_t kHighestMappedServerValue = 79;

// Server value -> case index + 1 (0: no case).
struct ServerLookup {
  std::array<uint8_t, kHighestMappedServerValue + 1> entries{};
  constexpr ServerLookup() {
    for (size_t i = 0; i < kPrivilegeCaseCount; ++i) entries[kRows[i].serverValue] = static_cast<uint8_t>(i + 1);
  }
};
constexpr ServerLookup kServerLookup;

}  // namespace

const std::array<Privilege, kPrivilegeCaseCount>& allPrivileges() {
  static const std::array<Privilege, kPrivilegeCaseCount> all = [] {
    std::array<Privilege, kPrivilegeCaseCount> a{};
    for (size_t i = 0; i < kPrivilegeCaseCount; ++i) a[i] = kRows[i].privilege;
    return a;
  }();
  return all;
}

std::string_view privilegeDescription(Privilege privilege) {
  const auto index = static_cast<size_t>(privilege);
  return index < kPrivilegeCaseCount ? kRows[index].description : std::string_view();
}

std::optional<Privilege> privilegeFromServerValue(int32_t serverValue) {
  if (serverValue < 1 || serverValue > kHighestMappedServerValue) return std::nullopt;
  const uint8_t entry = kServerLookup.entries[serverValue];
  if (entry == 0) return std::nullopt;
  return kRows[entry - 1].privilege;
}

std::optional<PrivilegeDisabledReason> disabledReasonFromServerValue(int32_t serverValue) {
  switch (serverValue) {
    case 0:
      return PrivilegeDisabledReason::unspecified;
    case 1:
      return PrivilegeDisabledReason::encryptedMeeting;
    case 2:
      return PrivilegeDisabledReason::adminPolicy;
    case 4:
      return PrivilegeDisabledReason::viewerRole;
    default:
      return std::nullopt;
  }
}

std::string privilegesDescription(const PrivilegeSet& privileges) {
  std::vector<std::string_view> texts;
  texts.reserve(privileges.size());
  for (Privilege p : privileges) texts.push_back(privilegeDescription(p));
  std::sort(texts.begin(), texts.end());
  std::string out = "[";
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ", ";
    out += '"';
    out += texts[i];
    out += '"';
  }
  out += ']';
  return out;
}
