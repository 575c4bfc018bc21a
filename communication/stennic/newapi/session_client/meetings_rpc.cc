#include "communication/stennic/newapi/session_client/meetings_rpc.h"

#include <absl/strings/ascii.h>
#include <absl/strings/numbers.h>

#include "communication/stennic/kvoz/kvoz_client.h"

namespace stennic {

std::optional<int64_t> MeetingsRpcEtagVersion(const std::map<std::string, std::string>& response_headers) {
  for (const auto& [name, value] : response_headers) {
    if (absl::AsciiStrToLower(name) != kMeetingsRpcEtagHeader) continue;
    int64_t version = 0;
    if (absl::SimpleAtoi(value, &version)) return version;
    return std::nullopt;
  }
  return std::nullopt;
}

MeetingsRpcClientBase::MeetingsRpcClientBase(std::unique_ptr<SessionClientTransportInterface> platform_client,
                                             const VideoCallOptions& options, const char* log_prefix)
    : options_(options),
      platform_client_(std::move(platform_client)),
      signaling_thread_(webrtc::TaskQueueBase::Current()),
      log_prefix_(log_prefix),
      alive_(std::make_shared<int>(0)) {
  RTC_CHECK(platform_client_) << "platform_client_";
}

MeetingsRpcClientBase::~MeetingsRpcClientBase() = default;

double MeetingsRpcClientBase::timeout_seconds() const {
  return static_cast<double>(KvozRpcTimeout(options_.rpc_timeout_seconds()).seconds());
}

void MeetingsRpcClientBase::CheckAnswerThread(const char* message) const {
  RTC_CHECK(signaling_thread_ != nullptr && signaling_thread_->IsCurrent()) << message;
}

void MeetingsRpcClientBase::CompleteLater(std::unique_ptr<KvozRpcInterface> call, KvozRpcResult result,
                                          chat::frontend::ClientResponseStatus status) {
  std::weak_ptr<void> weak = alive_;
  webrtc::TaskQueueBase::Current()->PostTask([weak, call = std::move(call), result, status] {
    if (weak.expired()) return;
    call->SignalComplete(call.get(), result, status);
  });
}

}  // namespace stennic
