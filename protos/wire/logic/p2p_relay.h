#pragma once

// The relayed signalling channel ("vosk-p2p-signaling"): each envelope, or
// each fragment of a large one, travels in a relay wrapper that names the
// destination participant on the way out and the source participant on the
// way in. Not thread-safe: one receiver belongs to one signalling thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protos/wire/logic/p2p_fragments.h"
#include "protos/wire/logic/p2p_identity.h"

namespace p2p {

// The serialised relay messages that carry |envelope| to |peer|, in the order
// to send them. A peer that is not a cloud-meeting participant is addressed
// by the empty id.
std::vector<std::string> WrapForRelay(const Identity& peer, const P2PMessage& envelope,
                                      size_t maxWholeBytes = kMaxWholeEnvelopeBytes,
                                      const FragmentIdSource& idSource = RandomFragmentId);

enum class RelayReceiveOutcome {
  // A whole envelope, received whole or joined from its fragments.
  kEnvelope,
  // A fragment was taken; see `joinOutcome` for why nothing is delivered.
  kFragmentHeld,
  kUnparsableRelayMessage,
  kUnparsableEnvelope,
  // The envelope's sender is not the participant the relay names.
  kWrongSender,
};

struct RelayReceiveResult {
  RelayReceiveOutcome outcome = RelayReceiveOutcome::kUnparsableRelayMessage;
  // Set for fragments.
  std::optional<FragmentJoinOutcome> joinOutcome;
  std::optional<P2PMessage> envelope;
};

class RelayReceiver {
 public:
  explicit RelayReceiver(FragmentJoinLimits limits = {}) : joiner_(limits) {}

  // One data-channel message of the relayed channel.
  RelayReceiveResult Receive(std::string_view bytes);

  const FragmentJoiner& joiner() const { return joiner_; }

 private:
  FragmentJoiner joiner_;
};

}  // namespace p2p
