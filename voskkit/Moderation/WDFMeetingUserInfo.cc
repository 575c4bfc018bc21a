#include "voskkit/Moderation/WDFMeetingUserInfo.h"

#include <google/protobuf/unknown_field_set.h>

#include "protos/wire/logic/meetings_user_info.h"

namespace {

constexpr int kUserInfoUpgradePathField = 17;

int32_t userInfoUpgradePath(const zintra::rtc::meetings::v1::User& user) {
  const google::protobuf::UnknownFieldSet& unknown = user.GetReflection()->GetUnknownFields(user);
  int32_t value = 0;
  for (int i = 0; i < unknown.field_count(); ++i) {
    const google::protobuf::UnknownField& field = unknown.field(i);
    // The last occurrence wins, as for a known field.
    if (field.number() == kUserInfoUpgradePathField && field.type() == google::protobuf::UnknownField::TYPE_VARINT) {
      value = static_cast<int32_t>(field.varint());
    }
  }
  return value;
}

}  // namespace

WDFMeetingUserInfo WDFMeetingUserInfo::infoFromUser(const User& user) {
  WDFMeetingUserInfo info;
  info.hasCreateMeetingSpacePermission = user.may_create_meeting_space();
  info.hasCreateMeetingDevicePermission = user.may_create_meeting_device();
  info.hasMaySendRingInvitesPermission = user.may_send_ring_invites();
  info.hasSendToRoomPermission = user.may_send_to_room();
  info.mayResolveMeetingSpaceByAlias = user.may_resolve_meeting_space_by_alias();
  info.mayBeIncludedInAbuseRecordings = user.may_be_included_in_abuse_recordings();
  info.mayOptInForEmailUpdates = user.may_opt_in_for_email_updates();
  info.mayShowNewVoskAppPromo = meetings::showsNewAppPromotion(user);
  info.logUploadPolicy = user.log_upload_policy();
  info.denoiserMode = user.denoiser_mode();
  info.upgradePath = userInfoUpgradePath(user);
  info.organizationBackgrounds.assign(user.organization_virtual_backgrounds().begin(),
                                      user.organization_virtual_backgrounds().end());
  if (user.has_cse_identity_provider_fallback()) info.cseIdentityProviderFallback = user.cse_identity_provider_fallback();
  return info;
}

WDFMeetingUserInfo WDFMeetingUserInfo::defaultUser() { return WDFMeetingUserInfo(); }
