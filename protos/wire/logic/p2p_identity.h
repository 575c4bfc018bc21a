#pragma once

// Building and hashing the endpoints of peer-to-peer signalling.

#include <cstddef>
#include <string_view>

#include "protos/wire/communication/meetings/p2p/p2p_message.pb.h"

namespace p2p {

using communication::meetings::p2p::Identity;
using communication::meetings::p2p::Registration;

// An identity naming a device of the cloud meeting by its participant id.
Identity IdentityFromParticipantId(std::string_view participantId);

// The registration's endpoint as an identity; an empty registration gives an
// empty identity. The auxiliary value is not carried over.
Identity IdentityFromRegistration(const Registration& registration);

// The endpoint string alone (its kind is not mixed in); 0 without endpoint.
size_t IdentityHash(const Identity& identity);

// The same endpoint kind with the same value; other fields do not count.
bool SameEndpoint(const Identity& a, const Identity& b);

// For hash maps keyed by identity.
struct IdentityHasher {
  size_t operator()(const Identity& identity) const { return IdentityHash(identity); }
};
struct IdentityEndpointEqual {
  bool operator()(const Identity& a, const Identity& b) const { return SameEndpoint(a, b); }
};

// The participant id of a cloud-meeting identity; empty for any other kind.
const std::string& ParticipantIdOf(const Identity& identity);

}  // namespace p2p
