#pragma once

// Push envelopes of the "collections" data channel as the app reads them,
// and the hand-over of messages between the media library's generated form
// and the app's (always as bytes).

#include <optional>
#include <string_view>

#include "protos/wire/chat/frontend/tolvanes/push_notification.pb.h"

namespace google::protobuf {
class MessageLite;
}

namespace orvanda::frontend {

// Converts one meetings push received from the media library (its
// serialized envelope) into the app's envelope. Nothing for bytes that do
// not parse or an envelope without a meetings push.
std::optional<chat::frontend::tolvanes::PushNotification> ReadMeetingsPushEnvelope(std::string_view bytes);

// Moves a message between the two generated forms by its bytes. A message
// whose required fields are not all set is not converted (false, |to| left
// unchanged), nor is one whose bytes |to| cannot parse.
bool ConvertBetweenForms(const google::protobuf::MessageLite &from, google::protobuf::MessageLite &to);

}  // namespace orvanda::frontend
