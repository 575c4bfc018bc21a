#pragma once

// Who the client is, as the media library puts it into every request header.

#include <string>

#include "protos/wire/chat/frontend/client_headers.pb.h"
#include "protos/wire/rtc/client/rtc_client.pb.h"

namespace stennic {

struct KvozClientInfo {
  chat::frontend::ClientClientVersion client_version;
  chat::frontend::ClientClientIdentifier client_identifier;
  std::string language;
  rtc::client::RtcClient rtc_client;
};

}  // namespace stennic
