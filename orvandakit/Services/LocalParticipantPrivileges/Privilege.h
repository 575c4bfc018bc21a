#pragma once

// What the local participant may do in the current meeting, and why a
// privilege is withheld. The server decides both; these are the client's
// own cases, mapped from the server's values.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

// The declaration order is the case index (also the order of allPrivileges()).
enum class Privilege : uint8_t {
  canEject,
  canEnableCaptions,
  canLowerOthersHand,
  canPresent,
  canRemoteMute,
  canSendMessage,
  canSendReactions,
  canEndConference,
  canRaiseHand,
  canSetParticipationState,
  canManageAccessLock,
  canManageJoiningBeforeHost,
  canManageAccessType,
  canManageChatLock,
  canManagePresentLock,
  canManagePronouns,
  canManageAudioLock,
  canManageVideoLock,
  canManageReactionsLock,
  canUseQuestions,
  canManageQuestions,
  canUseAnonymousQuestionsPolls,
  canSendAudio,
  canSendVideo,
  canSendRingInvites,
  canUsePolls,
  canManagePolls,
  canManageModeration,
  canManageCohosts,
  canBulkMute,
  canViewAccessLock,
  canViewJoiningBeforeHost,
  canViewAccessType,
  canViewChatLock,
  canViewPresentLock,
  canViewAudioLock,
  canViewVideoLock,
  canViewReactionsLock,
  canViewModeration,
  canUseCloudDenoiser,
  canUseCloudDenoiserDefaultOn,
  canReportAbuse,
  canManageCoActivitySessions,
};

inline constexpr size_t kPrivilegeCaseCount = 43;

using PrivilegeSet = std::set<Privilege>;

const std::array<Privilege, kPrivilegeCaseCount>& allPrivileges();

// The text logs use for |privilege|.
std::string_view privilegeDescription(Privilege privilege);

// The client case of a server privilege value; none for values the client
// has no case for (they are dropped).
std::optional<Privilege> privilegeFromServerValue(int32_t serverValue);

// Why a privilege is disabled; the declaration order is the case index.
enum class PrivilegeDisabledReason : uint8_t {
  unspecified,
  encryptedMeeting,
  adminPolicy,
  viewerRole,
};

std::optional<PrivilegeDisabledReason> disabledReasonFromServerValue(int32_t serverValue);

// ["A", "B"]: the descriptions of |privileges| in ascending text order.
std::string privilegesDescription(const PrivilegeSet& privileges);
