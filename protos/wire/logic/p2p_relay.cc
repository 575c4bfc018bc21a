#include "protos/wire/logic/p2p_relay.h"

#include "app/Logging/EUKLog.h"
#include "protos/wire/communication/meetings/e2e_messaging/e2e_messaging.pb.h"

namespace p2p {

using communication::meetings::e2e_messaging::MessageFromClient;
using communication::meetings::e2e_messaging::MessageToClient;

std::vector<std::string> WrapForRelay(const Identity& peer, const P2PMessage& envelope, size_t maxWholeBytes,
                                      const FragmentIdSource& idSource) {
  std::vector<std::string> out;
  for (const P2PMessage& part : SplitEnvelope(envelope, maxWholeBytes, idSource)) {
    MessageFromClient relay;
    relay.set_payload(part.SerializeAsString());
    relay.add_destination_participant_ids(ParticipantIdOf(peer));
    out.push_back(relay.SerializeAsString());
  }
  return out;
}

RelayReceiveResult RelayReceiver::Receive(std::string_view bytes) {
  RelayReceiveResult result;
  MessageToClient relay;
  if (!relay.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    EUK_LOG_ERROR("Unable to parse message as MessageToClient");
    result.outcome = RelayReceiveOutcome::kUnparsableRelayMessage;
    return result;
  }
  P2PMessage envelope;
  if (!envelope.ParseFromString(relay.payload())) {
    EUK_LOG_ERROR("Unable to parse message as P2PMessage");
    result.outcome = RelayReceiveOutcome::kUnparsableEnvelope;
    return result;
  }
  if (envelope.sender().endpoint_case() != Identity::kMpParticipantId ||
      envelope.sender().mp_participant_id() != relay.source_participant_id()) {
    EUK_LOG_ERROR("Dropping message whose sender is not its source participant");
    result.outcome = RelayReceiveOutcome::kWrongSender;
    return result;
  }
  if (!envelope.has_fragment()) {
    result.outcome = RelayReceiveOutcome::kEnvelope;
    result.envelope = std::move(envelope);
    return result;
  }
  FragmentJoinResult joined = joiner_.Add(relay.source_participant_id(), envelope);
  result.joinOutcome = joined.outcome;
  if (joined.envelope) {
    result.outcome = RelayReceiveOutcome::kEnvelope;
    result.envelope = std::move(joined.envelope);
  } else {
    result.outcome = RelayReceiveOutcome::kFragmentHeld;
  }
  return result;
}

}  // namespace p2p
