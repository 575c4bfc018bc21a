#include "protos/wire/logic/options_direct_connections.h"

#include "app/Logging/EUKLog.h"

namespace options {

bool DirectConnectionsEnabled(const VideoCallOptions& options) { return options.has_p2p_config(); }

const P2PConfig& DirectConnectionSwitches(const VideoCallOptions& options) {
  // An absent message reads as its defaults.
  return options.p2p_config();
}

InvitationVerdict CheckInvitation(const P2PConfig& config, const Invitation& invitation) {
  if (!config.accept_conference_invitations()) {
    EUK_LOG_INFO("Decline invitation, accept disabled by config");
    return InvitationVerdict::kDeclineAcceptDisabled;
  }
  if (!config.send_conference_invitations() && !invitation.send_conference_invitations()) {
    EUK_LOG_INFO("Decline invitation, neither remote or local has send_conference_invitations() enabled");
    return InvitationVerdict::kDeclineNeitherSideSends;
  }
  return InvitationVerdict::kMayAccept;
}

int32_t InvitationToken(uint32_t randomValue) { return static_cast<int32_t>(randomValue % 99) + 1; }

std::optional<MeetingId> MeetingIdFor(const std::string& livestreamId,
                                      const captions::MeetingIdentifierSource& source) {
  MeetingId id;
  if (!livestreamId.empty()) {
    id.set_livestream_id(livestreamId);
    return id;
  }
  std::optional<captions::VoskId> voskId = captions::VoskIdFor(source);
  if (!voskId) return std::nullopt;
  *id.mutable_vosk_id() = std::move(*voskId);
  return id;
}

}  // namespace options
