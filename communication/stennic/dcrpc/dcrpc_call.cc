#include "communication/stennic/dcrpc/dcrpc_call.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/reflection.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string_view>
#include <vector>

namespace stennic {
namespace {

constexpr char kDcrpcRedacted[] = "<redacted>";

bool DcrpcIsSecretField(const google::protobuf::FieldDescriptor& field) {
  static constexpr std::array<std::string_view, 6> kWords = {"password", "pwd", "credential", "cookie", "secret",
                                                            "token"};
  std::string name = field.name();
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  for (std::string_view word : kWords) {
    if (name.find(word) != std::string::npos) return true;
  }
  // A TURN server's user name is half of its credential.
  return name == "username" && field.containing_type()->name().find("IceServer") != std::string::npos;
}

void DcrpcRedact(google::protobuf::Message* message, bool secret, int depth) {
  if (depth > 64) {
    message->Clear();
    return;
  }
  const google::protobuf::Reflection* reflection = message->GetReflection();
  std::vector<const google::protobuf::FieldDescriptor*> fields;
  reflection->ListFields(*message, &fields);
  for (const google::protobuf::FieldDescriptor* field : fields) {
    const bool field_secret = secret || DcrpcIsSecretField(*field);
    if (field->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE) {
      if (field->is_repeated()) {
        for (int i = 0; i < reflection->FieldSize(*message, field); ++i) {
          DcrpcRedact(reflection->MutableRepeatedMessage(message, field, i), field_secret, depth + 1);
        }
      } else {
        DcrpcRedact(reflection->MutableMessage(message, field), field_secret, depth + 1);
      }
    } else if (field_secret && field->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_STRING) {
      if (field->is_repeated()) {
        for (int i = 0; i < reflection->FieldSize(*message, field); ++i) {
          reflection->SetRepeatedString(message, field, i, kDcrpcRedacted);
        }
      } else {
        reflection->SetString(message, field, kDcrpcRedacted);
      }
    } else if (field_secret) {
      reflection->ClearField(message, field);
    }
  }
  // Unknown fields may carry anything.
  if (!reflection->GetUnknownFields(*message).empty()) reflection->MutableUnknownFields(message)->Clear();
}

}  // namespace

std::string RedactedDebugText(const google::protobuf::Message& message) {
  std::unique_ptr<google::protobuf::Message> copy(message.New());
  copy->CopyFrom(message);
  DcrpcRedact(copy.get(), false, 0);
  return copy->ShortDebugString();
}

std::optional<webrtc::TimeDelta> DcrpcRetryDelay(int attempt, int max_attempts) {
  max_attempts = std::max(max_attempts, 1);
  if (attempt < 1 || attempt >= max_attempts) return std::nullopt;
  // 1 s, 2 s, 4 s, ... capped at 32 s.
  return webrtc::TimeDelta::Seconds(int64_t{1} << std::min(attempt - 1, 5));
}

}  // namespace stennic
