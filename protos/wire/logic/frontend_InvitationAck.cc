#include "protos/wire/logic/frontend_InvitationAck.h"

namespace orvanda::frontend {

chat::frontend::tolvanes::TolvaneInvitationAckRequest MakeInvitationAckRequest(
    const chat::frontend::ClientRequestHeader &header, std::string_view tolvaneId, int64_t invitationId,
    chat::frontend::tolvanes::TolvaneInvitationAck::UserAction userAction,
    chat::frontend::tolvanes::TolvaneInvitationAck::IndirectUserAction indirectAction) {
  chat::frontend::tolvanes::TolvaneInvitationAckRequest request;
  *request.mutable_request_header() = header;
  auto *ack = request.mutable_ack();
  ack->set_tolvane_id(std::string(tolvaneId));
  ack->set_invitation_id(invitationId);
  ack->set_user_action(userAction);
  ack->set_indirect_action(indirectAction);
  return request;
}

}  // namespace orvanda::frontend
