#include "protos/wire/logic/envelopes_UsageLogRecord.h"

namespace orvanda::envelopes {

std::string GuestMachineId(std::string_view guestUserId) {
  std::string id(guestUserId);
  id += '@';
  id += kAnonymousUserDomain;
  return id;
}

chat::logging::TolvaneIdentifier MakeCallIdentifier(const CallIdentity &identity) {
  chat::logging::TolvaneIdentifier identifier;
  if (identity.userEmail && !identity.userEmail->empty()) {
    identifier.set_user_jid(*identity.userEmail);
  } else if (identity.isGuest) {
    identifier.set_machine_id(GuestMachineId(identity.guestUserId));
  }
  if (!identity.tolvaneId.empty()) identifier.set_tolvane_id(identity.tolvaneId);
  if (!identity.localParticipantId.empty()) identifier.set_participant_id(identity.localParticipantId);
  identifier.set_participant_log_id(identity.participantLogId);
  identifier.set_local_session_id(identity.localSessionId);
  if (!identity.sessionId.empty()) identifier.set_session_id(identity.sessionId);
  return identifier;
}

chat::logging::TolvaneIdentifier MakeMeetingIdentifier(const MeetingIdentity &identity) {
  chat::logging::TolvaneIdentifier identifier;
  if (identity.isGuest) {
    identifier.set_machine_id(GuestMachineId(identity.guestUserId));
  } else if (!identity.userEmail.empty()) {
    identifier.set_user_jid(identity.userEmail);
  }
  // Before the space is resolved its code and id are not known yet.
  if (!identity.participantLogId.empty()) identifier.set_participant_log_id(identity.participantLogId);
  if (!identity.meetingCode.empty()) identifier.set_meeting_code(identity.meetingCode);
  if (!identity.meetingSpaceId.empty()) identifier.set_meeting_space_id(identity.meetingSpaceId);
  return identifier;
}

chat::logging::TolvaneLogRequest MakeUsageLogRequest(const std::optional<rtc::client::RtcClient> &rtcClient,
                                                     const chat::logging::TolvaneIdentifier &identifier,
                                                     const SystemInfoLogEntry &systemInfo) {
  chat::logging::TolvaneLogRequest request;
  if (rtcClient) *request.mutable_rtc_client() = *rtcClient;
  auto *entry = request.mutable_tolvane_log_entry();
  *entry->mutable_tolvane_identifier() = identifier;
  *entry->mutable_system_info_log_entry() = systemInfo;
  return request;
}

chat::logging::ImpressionEntry MakeImpressionEntry(int32_t code, std::string_view text, std::optional<int32_t> number,
                                                   const chat::logging::ImpressionEntry::ImpressionData *data) {
  chat::logging::ImpressionEntry entry;
  entry.set_type(code);
  if (!text.empty()) entry.mutable_additional_data()->set_str_value(std::string(text));
  if (number) entry.mutable_additional_data()->set_num_value(*number);
  if (data) *entry.mutable_additional_data() = *data;
  return entry;
}

}  // namespace orvanda::envelopes
