#include "protos/wire/logic/meetings_space_requests.h"

namespace meetings {

namespace {

struct LockPaths {
  const char* field;
  bool persistent;
};

LockPaths lockPaths(CallLock lock) {
  switch (lock) {
    case CallLock::kAccessLock:
      return {"access_lock", true};
    case CallLock::kAllowJoiningBeforeHost:
      return {"allow_joining_before_host", true};
    case CallLock::kChatLock:
      return {"chat_lock", true};
    case CallLock::kPresentLock:
      return {"present_lock", true};
    case CallLock::kAudioLock:
      return {"audio_lock", false};
    case CallLock::kVideoLock:
      return {"video_lock", false};
    case CallLock::kReactionsLock:
      return {"reactions_lock", true};
    case CallLock::kModerationEnabled:
      return {"moderation_enabled", true};
  }
  return {"access_lock", true};
}

std::vector<std::string> pathsFor(const char* field, bool persistent, bool persist) {
  std::vector<std::string> paths{std::string("call_info.settings.") + field};
  if (persist && persistent) paths.push_back(std::string("settings.") + field);
  return paths;
}

void setCallLock(v1::MeetingSpace_CallInfo_CallSettings* s, CallLock lock, bool value) {
  switch (lock) {
    case CallLock::kAccessLock: s->set_access_lock(value); break;
    case CallLock::kAllowJoiningBeforeHost: s->set_allow_joining_before_host(value); break;
    case CallLock::kChatLock: s->set_chat_lock(value); break;
    case CallLock::kPresentLock: s->set_present_lock(value); break;
    case CallLock::kAudioLock: s->set_audio_lock(value); break;
    case CallLock::kVideoLock: s->set_video_lock(value); break;
    case CallLock::kReactionsLock: s->set_reactions_lock(value); break;
    case CallLock::kModerationEnabled: s->set_moderation_enabled(value); break;
  }
}

// Only the persistent settings that exist; their presence carries a false.
void setPersistentLock(v1::MeetingSpace_Settings* s, CallLock lock, bool value) {
  switch (lock) {
    case CallLock::kAccessLock: s->set_access_lock(value); break;
    case CallLock::kAllowJoiningBeforeHost: s->set_allow_joining_before_host(value); break;
    case CallLock::kChatLock: s->set_chat_lock(value); break;
    case CallLock::kPresentLock: s->set_present_lock(value); break;
    case CallLock::kReactionsLock: s->set_reactions_lock(value); break;
    case CallLock::kModerationEnabled: s->set_moderation_enabled(value); break;
    case CallLock::kAudioLock:
    case CallLock::kVideoLock: break;
  }
}

v1::ResolveMeetingSpaceRequest resolveCode(const std::string& code, bool doNotTreatAsAlias) {
  v1::ResolveMeetingSpaceRequest request;
  request.set_meeting_code(code);
  request.set_do_not_treat_as_alias(doNotTreatAsAlias);
  return request;
}

}  // namespace

ResolveRequest makeResolveByLinkRequest(const std::string& link) {
  ResolveRequest resolve;
  resolve.request.set_meeting_url(link);
  resolve.request.set_do_not_treat_as_alias(link.find("/lookup/") == std::string::npos);
  resolve.voskId.set_type(v1::MEETING_URL);
  resolve.voskId.set_value(link);
  return resolve;
}

ResolveRequest makeResolveByCodeRequest(const std::string& code) {
  ResolveRequest resolve;
  resolve.request = resolveCode(code, false);
  resolve.voskId.set_type(v1::MEETING_CODE_OR_ALIAS);
  resolve.voskId.set_value(code);
  return resolve;
}

v1::ResolveMeetingSpaceRequest makeResolveCodeRequest(const std::string& code, bool treatAsAlias) {
  return resolveCode(code, !treatAsAlias);
}

v1::ResolveMeetingSpaceRequest makeMeetingTokenRequest(const std::string& code) { return resolveCode(code, true); }

v1::CreateMeetingSpaceRequest makeCreateSpaceFromCollectionsRequest() {
  v1::CreateMeetingSpaceRequest request;
  request.set_instant_meeting(false);
  request.mutable_meeting_space();
  return request;
}

v1::CreateMeetingSpaceRequest makeCreateSpaceForChatRequest(const std::string& chatId) {
  v1::CreateMeetingSpaceRequest request;
  if (!chatId.empty()) request.set_chat_id(chatId);
  return request;
}

v1::ResolveForTolvanesChatRequest makeResolveForChatGroupRequest(const std::string& chatGroupId, bool audioCall) {
  v1::ResolveForTolvanesChatRequest request;
  request.set_tolvanes_chat_group_id(chatGroupId);
  request.set_media_type(audioCall ? v1::MEETING_MEDIA_TYPE_AUDIO_ONLY : v1::MEETING_MEDIA_TYPE_AUDIO_VIDEO);
  return request;
}

v1::UpdateMeetingSpaceRequest makeUpdateMeetingSpaceRequest(const v1::MeetingSpace& space,
                                                            const std::vector<std::string>& paths) {
  v1::UpdateMeetingSpaceRequest request;
  *request.mutable_meeting_space() = space;
  auto* mask = request.mutable_update_mask();
  for (const std::string& path : paths) mask->add_paths(path);
  return request;
}

v1::EndConferenceRequest makeEndConferenceRequest(const std::string& meetingSpaceId) {
  v1::EndConferenceRequest request;
  request.set_meeting_space_id(meetingSpaceId);
  return request;
}

std::vector<std::string> callLockUpdatePaths(CallLock lock, bool persist) {
  LockPaths p = lockPaths(lock);
  return pathsFor(p.field, p.persistent, persist);
}

std::vector<std::string> accessTypeUpdatePaths(bool persist) { return pathsFor("access_type", true, persist); }

v1::UpdateMeetingSpaceRequest makeCallLockUpdate(const std::string& meetingSpaceId, CallLock lock, bool value,
                                                 bool persist) {
  v1::MeetingSpace space;
  space.set_meeting_space_id(meetingSpaceId);
  setCallLock(space.mutable_call_info()->mutable_settings(), lock, value);
  if (persist && lockPaths(lock).persistent) setPersistentLock(space.mutable_settings(), lock, value);
  return makeUpdateMeetingSpaceRequest(space, callLockUpdatePaths(lock, persist));
}

v1::UpdateMeetingSpaceRequest makeAccessTypeUpdate(const std::string& meetingSpaceId, v1::AccessType accessType,
                                                   bool persist) {
  v1::MeetingSpace space;
  space.set_meeting_space_id(meetingSpaceId);
  space.mutable_call_info()->mutable_settings()->set_access_type(accessType);
  if (persist) space.mutable_settings()->set_access_type(accessType);
  return makeUpdateMeetingSpaceRequest(space, accessTypeUpdatePaths(persist));
}

}  // namespace meetings
