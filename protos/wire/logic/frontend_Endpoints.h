#pragma once

// The REST paths of the media-session front end. Each request is posted as
// a binary body to a path relative to the API's base URL; the response
// comes back in binary form.

#include <optional>
#include <string>
#include <string_view>

namespace orvanda::frontend {

enum class Endpoint {
  kMediaSessionAdd,
  kMediaSessionModify,
  kMediaSessionQuery,
  kMediaSessionLog,
  kMediaStreamAdd,
  kMediaStreamModify,
  kMediaStreamSearch,
  kInvitationAck,
};

struct EndpointDescription {
  Endpoint endpoint;
  std::string_view path;
  // Full type names of the request and response bodies.
  std::string_view requestType;
  std::string_view responseType;
};

const EndpointDescription &Describe(Endpoint endpoint);

// The endpoint whose request body has this full type name.
std::optional<Endpoint> EndpointForRequestType(std::string_view requestTypeName);

// The endpoint's address under the base URL, with exactly one "/" between
// the two.
std::string EndpointUrl(std::string_view baseUrl, Endpoint endpoint);

}  // namespace orvanda::frontend
