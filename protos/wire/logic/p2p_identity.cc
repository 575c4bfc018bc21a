#include "protos/wire/logic/p2p_identity.h"

#include <functional>
#include <string>

namespace p2p {
namespace {

const std::string* EndpointValue(const Identity& identity) {
  switch (identity.endpoint_case()) {
    case Identity::kMpParticipantId:
      return &identity.mp_participant_id();
    case Identity::kRegistrationId:
      return &identity.registration_id();
    case Identity::kRuvRegistrationToken:
      return &identity.ruv_registration_token();
    case Identity::kLocalIdentity:
      return &identity.local_identity();
    case Identity::ENDPOINT_NOT_SET:
      break;
  }
  return nullptr;
}

}  // namespace

Identity IdentityFromParticipantId(std::string_view participantId) {
  Identity identity;
  identity.set_mp_participant_id(std::string(participantId));
  return identity;
}

Identity IdentityFromRegistration(const Registration& registration) {
  Identity identity;
  switch (registration.endpoint_case()) {
    case Registration::kRegistrationId:
      identity.set_registration_id(registration.registration_id());
      break;
    case Registration::kRuvRegistrationToken:
      identity.set_ruv_registration_token(registration.ruv_registration_token());
      break;
    case Registration::ENDPOINT_NOT_SET:
      break;
  }
  return identity;
}

size_t IdentityHash(const Identity& identity) {
  const std::string* value = EndpointValue(identity);
  return value ? std::hash<std::string>{}(*value) : 0;
}

bool SameEndpoint(const Identity& a, const Identity& b) {
  if (a.endpoint_case() != b.endpoint_case()) return false;
  const std::string* va = EndpointValue(a);
  const std::string* vb = EndpointValue(b);
  return va == nullptr || *va == *vb;
}

const std::string& ParticipantIdOf(const Identity& identity) {
  static const std::string kEmpty;
  return identity.endpoint_case() == Identity::kMpParticipantId ? identity.mp_participant_id() : kEmpty;
}

}  // namespace p2p
