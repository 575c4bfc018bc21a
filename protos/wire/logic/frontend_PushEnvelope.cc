#include "protos/wire/logic/frontend_PushEnvelope.h"

#include <memory>
#include <string>

#include "app/Logging/EUKLog.h"

namespace orvanda::frontend {

std::optional<chat::frontend::tolvanes::PushNotification> ReadMeetingsPushEnvelope(std::string_view bytes) {
  EUK_LOG_INFO("Received meetings push notification.");
  chat::frontend::tolvanes::PushNotification envelope;
  if (!envelope.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    EUK_LOG_ERROR("Unable to parse meetings push notification (%d bytes).", static_cast<int>(bytes.size()));
    return std::nullopt;
  }
  if (!envelope.has_meetings_update()) {
    EUK_LOG_ERROR("Push notification carries no meetings push.");
    return std::nullopt;
  }
  return envelope;
}

bool ConvertBetweenForms(const google::protobuf::MessageLite &from, google::protobuf::MessageLite &to) {
  if (!from.IsInitialized()) return false;
  std::string bytes;
  if (!from.SerializeToString(&bytes)) return false;
  std::unique_ptr<google::protobuf::MessageLite> parsed(to.New());
  if (!parsed->ParseFromString(bytes)) return false;
  to.Clear();
  to.CheckTypeAndMergeFrom(*parsed);
  return true;
}

}  // namespace orvanda::frontend
