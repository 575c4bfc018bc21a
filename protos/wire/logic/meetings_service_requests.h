#pragma once

// What the client puts into the hand raise, invite, message and user
// services' requests.

#include <optional>
#include <string>
#include <vector>

#include "protos/wire/logic/meetings_dedupe_counter.h"
#include "protos/wire/logic/meetings_request_error.h"
#include "protos/wire/zintra/rtc/meetings/v1/hand_raise_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/invite_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/message_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/user_service.pb.h"

namespace meetings {

namespace v1 = zintra::rtc::meetings::v1;

inline constexpr char kInvalidInviteId[] = "Invalid invite ID.";
inline constexpr char kInvalidEndpointId[] = "Invalid endpoint ID.";
inline constexpr char kInvalidMeetingToken[] = "Invalid meeting token.";
inline constexpr char kSignedInUserName[] = "users/me";

v1::CreateHandRaiseRequest makeRaiseHandRequest(const std::string& meetingSpaceId);
// Lowers the hand of |meetingDeviceId|; nothing when it has no hand raise.
std::optional<v1::DeleteHandRaiseRequest> makeLowerHandRequest(const std::vector<v1::HandRaise>& handRaises,
                                                               const std::string& meetingDeviceId);
v1::ClearHandRaisesRequest makeLowerAllHandsRequest(const std::string& meetingSpaceId);

// Rings |userIds| in their order. Every invite of the batch carries the
// counter's current value, which then moves on by one.
v1::BatchCreateMeetingInvitesRequest makeRingInvitesRequest(const std::string& meetingSpaceId,
                                                            const std::vector<std::string>& userIds,
                                                            DedupeCounter& counter);
v1::GetMeetingInviteRequest makeGetInviteRequest(const std::string& inviteId);
// The meeting token is not part of the request but travels with the call;
// an empty one refuses the request as well.
RequestOrError<v1::DeclineMeetingInviteRequest> makeDeclineInviteRequest(const std::string& inviteId,
                                                                          const std::string& endpointId,
                                                                          const std::string& clientId,
                                                                          const std::string& meetingToken);
RequestOrError<v1::LogEventRequest> makeRingOutcomeRequest(const std::string& inviteId,
                                                           const std::string& endpointId,
                                                           v1::LogEventRequest::ClientAction outcome);
// The invites a batch created; items with a status failed for their invitee.
std::vector<v1::MeetingInvite> createdInvites(const v1::BatchCreateMeetingInvitesResponse& response);

// A chat message with the counter's next dedupe id.
v1::CreateMeetingMessageRequest makeChatMessageRequest(const std::string& meetingSpaceId, const std::string& text,
                                                       DedupeCounter& counter);
v1::ListMeetingMessagesRequest makeListMessagesRequest(const std::string& meetingSpaceId);

v1::GetUserRequest makeGetSignedInUserRequest();

}  // namespace meetings
