#include "communication/stennic/kvoz/kvoz_rpc.h"

#include <api/task_queue/task_queue_base.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/reflection.h>
#include <google/protobuf/unknown_field_set.h>
#include <rtc_base/logging.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace stennic {
namespace {

constexpr char kKvozRedacted[] = "<redacted>";
// Deeper nesting is not worth printing and must not exhaust the stack.
constexpr int kKvozRedactMaxDepth = 64;

bool KvozIsSecretField(const google::protobuf::FieldDescriptor& field) {
  static constexpr std::array<std::string_view, 6> kWords = {"password", "pwd",    "credential",
                                                            "cookie",   "secret", "token"};
  std::string name = field.name();
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (std::string_view word : kWords) {
    if (name.find(word) != std::string::npos) return true;
  }
  // A TURN server's user name is half of its credential.
  return name == "username" && field.containing_type()->name().find("IceServer") != std::string::npos;
}

void KvozRedact(google::protobuf::Message* message, bool secret, int depth) {
  if (depth > kKvozRedactMaxDepth) {
    message->Clear();
    return;
  }
  const google::protobuf::Reflection* reflection = message->GetReflection();
  std::vector<const google::protobuf::FieldDescriptor*> fields;
  reflection->ListFields(*message, &fields);
  for (const google::protobuf::FieldDescriptor* field : fields) {
    const bool field_secret = secret || KvozIsSecretField(*field);
    if (field->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE) {
      if (field->is_repeated()) {
        for (int i = 0; i < reflection->FieldSize(*message, field); ++i) {
          KvozRedact(reflection->MutableRepeatedMessage(message, field, i), field_secret, depth + 1);
        }
      } else {
        KvozRedact(reflection->MutableMessage(message, field), field_secret, depth + 1);
      }
    } else if (field_secret && field->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_STRING) {
      if (field->is_repeated()) {
        for (int i = 0; i < reflection->FieldSize(*message, field); ++i) {
          reflection->SetRepeatedString(message, field, i, kKvozRedacted);
        }
      } else {
        reflection->SetString(message, field, kKvozRedacted);
      }
    } else if (field_secret) {
      reflection->ClearField(message, field);
    }
  }
  // Unknown fields may carry anything.
  if (!reflection->GetUnknownFields(*message).empty()) reflection->MutableUnknownFields(message)->Clear();
}

}  // namespace

absl::Status KvozRpcResultToStatus(KvozRpcResult result, chat::frontend::ClientResponseStatus response_status) {
  switch (result) {
    case KvozRpcResult::kSuccess:
      return absl::OkStatus();
    case KvozRpcResult::kMaxRetriesReached:
      return absl::UnavailableError("Max retries reached.");
    case KvozRpcResult::kRpcFailed:
      if (response_status == chat::frontend::ERROR_INVALID_REQUEST) {
        return absl::InvalidArgumentError("Invalid request.");
      }
      return absl::UnknownError("RPC failed with code: " + std::to_string(static_cast<int>(response_status)));
    case KvozRpcResult::kSendFailed:
      return absl::UnknownError("Failed to send RPC.");
    case KvozRpcResult::kViewerPermissionDenied:
      return absl::PermissionDeniedError("Viewer lacks of permission.");
  }
  return absl::UnknownError("Unknown RPC result: " + std::to_string(static_cast<int>(result)));
}

std::optional<webrtc::TimeDelta> KvozRetryDelay(uint32_t attempt, int32_t max_attempts, uint64_t backoff_millis) {
  const int64_t max = std::max<int32_t>(max_attempts, 1);
  if (int64_t{attempt} >= max - 1) return std::nullopt;
  // Keeps the exponent and the server's wish within what TimeDelta holds.
  constexpr int64_t kKvozMaxDelayMillis = std::numeric_limits<int64_t>::max() / 4000;
  const int64_t doubling = int64_t{1000} << std::min<uint32_t>(attempt, 40);
  const int64_t delay_ms =
      std::min(std::max<uint64_t>(backoff_millis, static_cast<uint64_t>(doubling)), uint64_t{kKvozMaxDelayMillis});
  RTC_LOG(LS_INFO) << "Scheduling retry attempt #: " << attempt << " after waiting for: " << delay_ms << " ms.";
  return webrtc::TimeDelta::Millis(delay_ms);
}

std::string KvozDebugText(const google::protobuf::Message* message) {
  if (message == nullptr) return "<empty>";
  std::unique_ptr<google::protobuf::Message> copy(message->New());
  copy->CopyFrom(*message);
  KvozRedact(copy.get(), /*secret=*/false, /*depth=*/0);
  return "<" + message->GetDescriptor()->full_name() + ">\n" + copy->DebugString();
}

void CompleteAsync(absl::AnyInvocable<void(absl::Status) &&> callback, absl::Status status) {
  if (!callback) return;
  webrtc::TaskQueueBase* queue = webrtc::TaskQueueBase::Current();
  if (queue == nullptr) {
    RTC_LOG(LS_ERROR) << "CompleteAsync called off any task queue; completion dropped.";
    return;
  }
  queue->PostTask([callback = std::move(callback), status = std::move(status)]() mutable {
    std::move(callback)(std::move(status));
  });
}

}  // namespace stennic
