#pragma once

// The signed-in user's meeting permissions and settings, filled once from
// the server's user message ("users/me") and then only read.

#include <cstdint>
#include <optional>
#include <vector>

#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"

struct WDFMeetingUserInfo {
  using User = zintra::rtc::meetings::v1::User;

  static WDFMeetingUserInfo infoFromUser(const User& user);
  // Every flag false, no log upload, the denoiser unavailable, no
  // backgrounds and no identity provider.
  static WDFMeetingUserInfo defaultUser();

  bool hasCreateMeetingSpacePermission = false;
  bool hasCreateMeetingDevicePermission = false;
  bool hasMaySendRingInvitesPermission = false;
  bool hasSendToRoomPermission = false;
  bool mayResolveMeetingSpaceByAlias = false;
  bool mayBeIncludedInAbuseRecordings = false;
  bool mayOptInForEmailUpdates = false;
  bool mayShowNewVoskAppPromo = false;
  int32_t logUploadPolicy = User::NEVER;
  int32_t denoiserMode = User::DENOISER_MODE_UNAVAILABLE;
  // Field 17 of the user message, which the schema keeps opaque.
  int32_t upgradePath = 0;
  std::vector<zintra::rtc::meetings::v1::VirtualBackground> organizationBackgrounds;
  std::optional<User::CseIdentityProvider> cseIdentityProviderFallback;
};
