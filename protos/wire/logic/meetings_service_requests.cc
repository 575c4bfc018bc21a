#include "protos/wire/logic/meetings_service_requests.h"

namespace meetings {

v1::CreateHandRaiseRequest makeRaiseHandRequest(const std::string& meetingSpaceId) {
  v1::CreateHandRaiseRequest request;
  request.set_parent(meetingSpaceId);
  return request;
}

std::optional<v1::DeleteHandRaiseRequest> makeLowerHandRequest(const std::vector<v1::HandRaise>& handRaises,
                                                               const std::string& meetingDeviceId) {
  for (const v1::HandRaise& handRaise : handRaises) {
    if (handRaise.meeting_device_id() != meetingDeviceId) continue;
    v1::DeleteHandRaiseRequest request;
    request.set_name(handRaise.name());
    return request;
  }
  return std::nullopt;
}

v1::ClearHandRaisesRequest makeLowerAllHandsRequest(const std::string& meetingSpaceId) {
  v1::ClearHandRaisesRequest request;
  request.set_meeting_space_id(meetingSpaceId);
  return request;
}

v1::BatchCreateMeetingInvitesRequest makeRingInvitesRequest(const std::string& meetingSpaceId,
                                                            const std::vector<std::string>& userIds,
                                                            DedupeCounter& counter) {
  const int64_t dedupeId = counter.take();
  v1::BatchCreateMeetingInvitesRequest batch;
  batch.set_parent(meetingSpaceId);
  for (const std::string& userId : userIds) {
    v1::CreateMeetingInviteRequest* invite = batch.add_requests();
    invite->set_parent(meetingSpaceId);
    invite->mutable_invitee_info()->set_user_id(userId);
    invite->set_requested_notification_type(v1::RING);
    invite->set_client_dedupe_id(dedupeId);
  }
  return batch;
}

v1::GetMeetingInviteRequest makeGetInviteRequest(const std::string& inviteId) {
  v1::GetMeetingInviteRequest request;
  request.set_name(inviteId);
  return request;
}

RequestOrError<v1::DeclineMeetingInviteRequest> makeDeclineInviteRequest(const std::string& inviteId,
                                                                          const std::string& endpointId,
                                                                          const std::string& clientId,
                                                                          const std::string& meetingToken) {
  if (inviteId.empty()) return RequestError{kInvalidInviteId};
  if (endpointId.empty()) return RequestError{kInvalidEndpointId};
  if (meetingToken.empty()) return RequestError{kInvalidMeetingToken};
  v1::DeclineMeetingInviteRequest request;
  request.set_name(inviteId);
  request.set_invitee_endpoint_id(endpointId);
  request.set_client_id(clientId);
  return request;
}

RequestOrError<v1::LogEventRequest> makeRingOutcomeRequest(const std::string& inviteId,
                                                           const std::string& endpointId,
                                                           v1::LogEventRequest::ClientAction outcome) {
  if (inviteId.empty()) return RequestError{kInvalidInviteId};
  if (endpointId.empty()) return RequestError{kInvalidEndpointId};
  v1::LogEventRequest request;
  request.set_name(inviteId);
  request.set_invitee_endpoint_id(endpointId);
  request.set_client_action(outcome);
  request.set_delivered_notification_type(v1::RING);
  return request;
}

std::vector<v1::MeetingInvite> createdInvites(const v1::BatchCreateMeetingInvitesResponse& response) {
  std::vector<v1::MeetingInvite> invites;
  for (const auto& item : response.response_items()) {
    if (item.has_meeting_invite()) invites.push_back(item.meeting_invite());
  }
  return invites;
}

v1::CreateMeetingMessageRequest makeChatMessageRequest(const std::string& meetingSpaceId, const std::string& text,
                                                       DedupeCounter& counter) {
  v1::CreateMeetingMessageRequest request;
  request.set_meeting_space_id(meetingSpaceId);
  v1::MeetingMessage* message = request.mutable_meeting_message();
  message->set_content_type(v1::MeetingMessage::CHAT);
  message->mutable_message_content()->set_text_message(text);
  message->set_client_dedupe_id(counter.take());
  return request;
}

v1::ListMeetingMessagesRequest makeListMessagesRequest(const std::string& meetingSpaceId) {
  v1::ListMeetingMessagesRequest request;
  request.set_meeting_space_id(meetingSpaceId);
  return request;
}

v1::GetUserRequest makeGetSignedInUserRequest() {
  v1::GetUserRequest request;
  request.set_name(kSignedInUserName);
  return request;
}

}  // namespace meetings
