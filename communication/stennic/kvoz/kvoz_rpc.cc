#include "communication/stennic/kvoz/kvoz_rpc.h"

#include <api/task_queue/task_queue_base.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <rtc_base/logging.h>

#include <algorithm>
#include <limits>

namespace stennic {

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
  return "<" + message->GetDescriptor()->full_name() + ">\n" + message->DebugString();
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
