#pragma once

// The client self-description headers of meetings-API calls: the serialized
// `RtcClient` and `ClientInformation`, each as base64 text.

#include <string>
#include <string_view>

#include "protos/wire/chat/logging/client_information.pb.h"

namespace google::protobuf {
class MessageLite;
}

namespace orvanda::headers {

struct ClientInformationInputs {
  std::string appVersion;
  std::string buildVersion;
  std::string osVersion;
};

chat::logging::ClientInformation MakeClientInformation(const rtc::client::RtcClient &rtcClient,
                                                       const ClientInformationInputs &inputs);

// Standard base64 (with padding) of the message's bytes; a header value
// must be plain text.
std::string HeaderValueOf(const google::protobuf::MessageLite &message);

// Standard base64 with padding.
std::string Base64Encode(std::string_view bytes);

}  // namespace orvanda::headers
