#pragma once

// What the client puts into the meeting space service's requests, and the
// field paths of call-settings updates.

#include <string>
#include <vector>

#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/vosk_id.pb.h"

namespace meetings {

namespace v1 = zintra::rtc::meetings::v1;

// A resolve request and the typed identifier the caller keeps beside it.
struct ResolveRequest {
  v1::ResolveMeetingSpaceRequest request;
  v1::VoskId voskId;
};

// A link is never taken as an alias, unless it is a lookup link.
ResolveRequest makeResolveByLinkRequest(const std::string& link);
ResolveRequest makeResolveByCodeRequest(const std::string& code);
// The meeting model's own resolve of a code.
v1::ResolveMeetingSpaceRequest makeResolveCodeRequest(const std::string& code, bool treatAsAlias);
// Fetching a meeting token for a code.
v1::ResolveMeetingSpaceRequest makeMeetingTokenRequest(const std::string& code);

// An empty, non-instant space.
v1::CreateMeetingSpaceRequest makeCreateSpaceFromCollectionsRequest();
// A space for a chat conversation; |chatId| is left out when empty.
v1::CreateMeetingSpaceRequest makeCreateSpaceForChatRequest(const std::string& chatId);

v1::ResolveForTolvanesChatRequest makeResolveForChatGroupRequest(const std::string& chatGroupId, bool audioCall);

v1::UpdateMeetingSpaceRequest makeUpdateMeetingSpaceRequest(const v1::MeetingSpace& space,
                                                            const std::vector<std::string>& paths);

v1::EndConferenceRequest makeEndConferenceRequest(const std::string& meetingSpaceId);

// The boolean call settings a host changes.
enum class CallLock {
  kAccessLock,
  kAllowJoiningBeforeHost,
  kChatLock,
  kPresentLock,
  kAudioLock,
  kVideoLock,
  kReactionsLock,
  kModerationEnabled,
};

// The per-call path always; the persistent settings' path too when the change
// is to persist and the setting exists there (audio and video locks do not).
std::vector<std::string> callLockUpdatePaths(CallLock lock, bool persist);
std::vector<std::string> accessTypeUpdatePaths(bool persist);

// A space update of one call setting of |meetingSpaceId|.
v1::UpdateMeetingSpaceRequest makeCallLockUpdate(const std::string& meetingSpaceId, CallLock lock, bool value,
                                                 bool persist);
v1::UpdateMeetingSpaceRequest makeAccessTypeUpdate(const std::string& meetingSpaceId, v1::AccessType accessType,
                                                   bool persist);

}  // namespace meetings
