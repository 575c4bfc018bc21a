#include "communication/stennic/kvoz/kvoz_client.h"

#include <google/protobuf/message.h>
#include <rtc_base/logging.h>

#include <algorithm>
#include <random>

#include "communication/stennic/timing/timing_log.h"

namespace stennic {
namespace {

// About one successful RPC in this many gets its timing entry logged.
constexpr double kKvozTimingSampleRate = 1.0 / 1000;

const char* KvozBoolText(bool value) { return value ? "true" : "false"; }

bool KvozIsRetriableStatus(chat::frontend::ClientResponseStatus status) {
  return status == chat::frontend::ERROR_BUSY || status == chat::frontend::ERROR_UNEXPECTED;
}

std::string KvozSpanText(absl::Span<const uint8_t> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

webrtc::TimeDelta KvozRpcTimeout(int32_t option_seconds) {
  if (option_seconds <= 0) {
    RTC_LOG(LS_WARNING) << "RPC time-out of " << option_seconds << " s would never end; using "
                        << kKvozDefaultRpcTimeoutSeconds << " s.";
    option_seconds = kKvozDefaultRpcTimeoutSeconds;
  }
  return webrtc::TimeDelta::Seconds(std::min(option_seconds, kKvozMaxRpcTimeoutSeconds));
}

LoksetCall::LoksetCall(webrtc::TimeDelta timeout, std::unique_ptr<KvozRpcInterface> rpc,
                       std::unique_ptr<TimingLog> timing_log)
    : timeout_(timeout), rpc_(std::move(rpc)), timing_log_(std::move(timing_log)) {
  for (const auto& [name, value] : rpc_->request_headers()) request_headers_.emplace(name, value);
}

LoksetCall::~LoksetCall() = default;

const std::string& LoksetCall::path() const { return rpc_->path(); }

const google::protobuf::MessageLite& LoksetCall::request() const { return rpc_->request(); }

google::protobuf::MessageLite* LoksetCall::mutable_response() { return rpc_->mutable_response(); }

int64_t LoksetCall::timeout() const { return timeout_.ms(); }

const std::unordered_map<std::string, std::string>& LoksetCall::request_headers() const { return request_headers_; }

void LoksetCall::SetResponseHeader(absl::Span<const uint8_t> name, absl::Span<const uint8_t> value) {
  if (rpc_) rpc_->SetResponseHeader(KvozSpanText(name), KvozSpanText(value));
}

KvozClient::KvozClient(std::shared_ptr<LoksetClient> lokset_client, std::unique_ptr<TimingLogHelper> timing_log_helper,
                       KvozClientInfo client_info, VideoCallOptions options)
    : signaling_queue_(webrtc::TaskQueueBase::Current()),
      safety_flag_(webrtc::PendingTaskSafetyFlag::Create()),
      lokset_client_(std::move(lokset_client)),
      timing_log_helper_(std::move(timing_log_helper)),
      client_info_(std::move(client_info)),
      options_(std::move(options)),
      timeout_(KvozRpcTimeout(options_.rpc_timeout_seconds())) {}

KvozClient::~KvozClient() { safety_flag_->SetNotAlive(); }

void KvozClient::SetRequestRetryEnabled(bool enabled) { request_retry_enabled_ = enabled; }

void KvozClient::Execute(std::unique_ptr<KvozRpcInterface> rpc) {
  if (rpc == nullptr) return;
  // A client made off any queue takes the one its first user runs on.
  if (signaling_queue_ == nullptr) signaling_queue_ = webrtc::TaskQueueBase::Current();
  if (lokset_client_ == nullptr) {
    RTC_LOG(LS_ERROR) << "No REST client; cannot send RPC, path: " << rpc->path();
    rpc->SignalComplete(rpc.get(), KvozRpcResult::kSendFailed, chat::frontend::UNKNOWN);
    return;
  }
  Send(MakeCall(std::move(rpc)));
}

void KvozClient::SetCookie(const std::string& cookie, int64_t timestamp) {
  if (cookie_ && cookie_->second > timestamp) {
    RTC_LOG(LS_WARNING) << "Discarding cookie because it is older than the "
                        << "current cookie.";
    return;
  }
  cookie_.emplace(cookie, timestamp);
}

std::unique_ptr<LoksetCall> KvozClient::MakeCall(std::unique_ptr<KvozRpcInterface> rpc) {
  rpc->FillRequestHeader(client_info_);
  rpc->set_retry_attempt(0);
  if (cookie_) rpc->SetRequestTolvaneCookie(cookie_->first);
  if (routing_destination_) rpc->AddRequestHeader(kKvozRoutingDestinationHeader, *routing_destination_);

  std::unique_ptr<TimingLog> timing_log;
  if (timing_log_helper_) {
    timing_log = timing_log_helper_->CreateTimingLog();
    timing_log->AddMark(kTimingMarkClientRequestFirstAttemptSent);
    if (std::optional<int32_t> action = rpc->timing_log_type()) timing_log->AddAction(*action);
  }
  return std::make_unique<LoksetCall>(timeout_, std::move(rpc), std::move(timing_log));
}

void KvozClient::Send(std::unique_ptr<LoksetCall> call) {
  RTC_LOG(LS_INFO) << "Making RPC, path: " << call->path() << ", request: " << call->rpc()->RequestDebugText();
  call->SignalDone.connect(this, &KvozClient::HandleRpcResponse);
  lokset_client_->Execute(call.release());
}

void KvozClient::HandleRpcResponse(LoksetRpcInterface* lokset_call, bool success) {
  if (signaling_queue_ == nullptr || !signaling_queue_->IsCurrent()) {
    RTC_LOG(LS_ERROR) << "Lokset callback not received on signaling thread!!";
    return;
  }
  // Only calls made here are connected to this slot.
  auto* call = static_cast<LoksetCall*>(lokset_call);
  std::unique_ptr<KvozRpcInterface> rpc = call->TakeRpc();
  if (rpc == nullptr) return;  // A call that fired twice.
  UpdateFromResponse(*rpc);
  RTC_LOG(LS_INFO) << "Handling RPC response, path: " << rpc->path() << ", lokset_success: " << (success ? 1 : 0)
                   << ", response: " << rpc->ResponseDebugText();

  const chat::frontend::ClientResponseStatus status =
      success ? rpc->response_status_if_set() : chat::frontend::ERROR_UNEXPECTED;
  if (status == chat::frontend::OK) {
    rpc->SignalComplete(rpc.get(), KvozRpcResult::kSuccess, status);
    if (ShouldLogTimingEntry()) {
      if (TimingLog* timing_log = call->timing_log()) {
        timing_log->AddMark(kTimingMarkClientFinalSuccessResponseReceived);
        timing_log->Log();
      }
    }
    return;  // The RPC dies here, the timing log with the call.
  }

  RTC_LOG(LS_WARNING) << "RPC was not successful lokset_success: " << (success ? 1 : 0)
                      << ", Kvoz response status: " << static_cast<int>(status);
  const bool retriable = KvozIsRetriableStatus(status);
  RTC_LOG(LS_INFO) << "request is retryable = " << KvozBoolText(retriable)
                   << " request_retry_enabled = " << KvozBoolText(request_retry_enabled_);
  if (!retriable || !request_retry_enabled_) {
    rpc->SignalComplete(rpc.get(), KvozRpcResult::kRpcFailed, status);
    return;
  }
  // Counts of 0 or less allow one attempt (see KvozRetryDelay), so the
  // option cannot reach the RPC's check for a positive default.
  const std::optional<webrtc::TimeDelta> delay = rpc->GetNextRetryDelay(std::max(options_.rpc_max_attempts(), 1));
  if (!delay) {
    rpc->SignalComplete(rpc.get(), KvozRpcResult::kMaxRetriesReached, chat::frontend::ERROR_RETRY_LIMIT);
    return;
  }
  auto retry = std::make_unique<LoksetCall>(call->timeout_delta(), std::move(rpc), call->TakeTimingLog());
  signaling_queue_->PostDelayedTask(
      webrtc::SafeTask(safety_flag_, [this, retry = std::move(retry)]() mutable { Send(std::move(retry)); }), *delay);
}

void KvozClient::UpdateFromResponse(const KvozRpcInterface& rpc) {
  if (std::optional<std::string> cookie = rpc.response_tolvane_cookie()) {
    SetCookie(*cookie, rpc.response_tolvane_cookie_timestamp().value_or(0));
  }
  if (options_.disable_parvox_headers_for_kvoz()) return;
  if (std::optional<std::string> destination = rpc.GetResponseHeader(kKvozRoutingDestinationHeader)) {
    routing_destination_ = std::move(destination);
  }
}

bool KvozClient::ShouldLogTimingEntry() {
  if (timing_sampler_) return timing_sampler_();
  static thread_local std::minstd_rand engine{std::random_device{}()};
  return std::bernoulli_distribution(kKvozTimingSampleRate)(engine);
}

}  // namespace stennic
