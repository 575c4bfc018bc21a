#include "protos/wire/logic/frontend_Endpoints.h"

#include <array>

namespace orvanda::frontend {
namespace {

constexpr std::array<EndpointDescription, 8> kEndpoints{{
    {Endpoint::kMediaSessionAdd, "media_sessions/add?alt=proto", "chat.frontend.tolvanes.MediaSessionAddRequest",
     "chat.frontend.tolvanes.MediaSessionAddResponse"},
    {Endpoint::kMediaSessionModify, "media_sessions/modify?alt=proto",
     "chat.frontend.tolvanes.MediaSessionModifyRequest", "chat.frontend.tolvanes.MediaSessionModifyResponse"},
    {Endpoint::kMediaSessionQuery, "media_sessions/query?alt=proto", "chat.frontend.tolvanes.MediaSessionQueryRequest",
     "chat.frontend.tolvanes.MediaSessionQueryResponse"},
    {Endpoint::kMediaSessionLog, "media_sessions/log?alt=proto", "chat.frontend.tolvanes.MediaSessionLogRequest",
     "chat.frontend.tolvanes.MediaSessionLogResponse"},
    {Endpoint::kMediaStreamAdd, "media_streams/add?alt=proto", "chat.frontend.tolvanes.MediaStreamAddRequest",
     "chat.frontend.tolvanes.MediaStreamAddResponse"},
    {Endpoint::kMediaStreamModify, "media_streams/modify?alt=proto", "chat.frontend.tolvanes.MediaStreamModifyRequest",
     "chat.frontend.tolvanes.MediaStreamModifyResponse"},
    {Endpoint::kMediaStreamSearch, "media_streams/search?alt=proto", "chat.frontend.tolvanes.MediaStreamSearchRequest",
     "chat.frontend.tolvanes.MediaStreamSearchResponse"},
    {Endpoint::kInvitationAck, "tolvane_invitations/ack?alt=proto",
     "chat.frontend.tolvanes.TolvaneInvitationAckRequest", "chat.frontend.tolvanes.TolvaneInvitationAckResponse"},
}};

}  // namespace

const EndpointDescription &Describe(Endpoint endpoint) {
  for (const auto &description : kEndpoints) {
    if (description.endpoint == endpoint) return description;
  }
  // Every enumerator has a row; keep the compiler quiet.
  return kEndpoints.front();
}

std::optional<Endpoint> EndpointForRequestType(std::string_view requestTypeName) {
  for (const auto &description : kEndpoints) {
    if (description.requestType == requestTypeName) return description.endpoint;
  }
  return std::nullopt;
}

std::string EndpointUrl(std::string_view baseUrl, Endpoint endpoint) {
  while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.remove_suffix(1);
  std::string url(baseUrl);
  url += '/';
  url += Describe(endpoint).path;
  return url;
}

}  // namespace orvanda::frontend
