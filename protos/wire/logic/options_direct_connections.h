#pragma once

// The switches of direct peer-to-peer connections, as the video-call options
// carry them, and the meeting identifier of the options.

#include <cstdint>
#include <optional>
#include <string>

#include "protos/wire/com/zintra/wolk/mediaengines/sdk/meeting_id.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "protos/wire/communication/meetings/p2p/p2p_message.pb.h"
#include "protos/wire/logic/captions_events.h"

namespace options {

using com::zintra::wolk::mediaengines::sdk::MeetingId;
using com::zintra::wolk::mediaengines::sdk::VideoCallOptions;
using communication::meetings::p2p::Invitation;
using communications::meetings::p2p::stennic::P2PConfig;

// Direct connections exist only when the options carry a peer-to-peer
// configuration, even an empty one.
bool DirectConnectionsEnabled(const VideoCallOptions& options);

// The switches in force: the carried configuration, or the defaults
// (accepting on, everything else off).
const P2PConfig& DirectConnectionSwitches(const VideoCallOptions& options);

enum class InvitationVerdict {
  kMayAccept,
  // "Decline invitation, accept disabled by config"
  kDeclineAcceptDisabled,
  // Neither side wants invitations between conference devices.
  kDeclineNeitherSideSends,
};

// What the configuration alone says of a received invitation (the session
// state and tie-break rules come on top).
InvitationVerdict CheckInvitation(const P2PConfig& config, const Invitation& invitation);

// The tie-break token of a new invitation, 1 to 99, from a random value.
int32_t InvitationToken(uint32_t randomValue);

// A livestream joins with its livestream id; otherwise the meeting's link or
// code as for the meeting identifier. nullopt when nothing identifies it.
std::optional<MeetingId> MeetingIdFor(const std::string& livestreamId,
                                      const captions::MeetingIdentifierSource& source);

}  // namespace options
