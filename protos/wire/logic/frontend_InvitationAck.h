#pragma once

// The client's answer to a ring, posted to the invitation-ack endpoint.

#include <cstdint>
#include <string_view>

#include "protos/wire/chat/frontend/tolvanes/invitation.pb.h"

namespace orvanda::frontend {

chat::frontend::tolvanes::TolvaneInvitationAckRequest MakeInvitationAckRequest(
    const chat::frontend::ClientRequestHeader &header, std::string_view tolvaneId, int64_t invitationId,
    chat::frontend::tolvanes::TolvaneInvitationAck::UserAction userAction,
    chat::frontend::tolvanes::TolvaneInvitationAck::IndirectUserAction indirectAction);

}  // namespace orvanda::frontend
