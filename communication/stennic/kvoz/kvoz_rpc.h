#pragma once

// One Kvoz back-end RPC: request and response messages, their headers, the
// retry bookkeeping and the completion signal. It does not send itself: an
// executor (REST client or data-channel processor) owns and runs it.
// Threading: signalling thread only.

#include <absl/container/flat_hash_map.h>
#include <absl/functional/any_invocable.h>
#include <absl/status/status.h>
#include <api/units/time_delta.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "communication/stennic/api/kvoz_client_info.h"
#include "protos/wire/chat/frontend/client_headers.pb.h"

namespace google::protobuf {
class Message;
}  // namespace google::protobuf

namespace stennic {

enum class KvozRpcResult : int {
  kSuccess = 0,
  kMaxRetriesReached = 1,
  kRpcFailed = 2,
  kSendFailed = 3,
  kViewerPermissionDenied = 4,
};

// What a completion handler answers its own caller with.
absl::Status KvozRpcResultToStatus(KvozRpcResult result, chat::frontend::ClientResponseStatus response_status);

// Wait before the next attempt after attempt |attempt| (0-based) failed, or
// none when |max_attempts| are used up. Counts <= 0 count as 1, so a bad
// option can only stop retries, never abort. |backoff_millis| is the server's
// wish; the wait is at least 1 s, 2 s, 4 s, ... for attempts 0, 1, 2, ...
std::optional<webrtc::TimeDelta> KvozRetryDelay(uint32_t attempt, int32_t max_attempts, uint64_t backoff_millis);

// "<empty>" for no message, else "<type name>\n<debug string>", with ICE
// passwords, TURN credentials, cookies and tokens (with everything beneath
// such fields) and unknown fields replaced: these texts go to the log.
std::string KvozDebugText(const google::protobuf::Message* message);

// Runs |callback| with |status| from a fresh task on the current queue, never
// inside the caller's frame. An empty callback is dropped.
void CompleteAsync(absl::AnyInvocable<void(absl::Status) &&> callback, absl::Status status);

// Base of whatever a creator keeps with its RPC; dies with the RPC.
class KvozRpcContext {
 public:
  virtual ~KvozRpcContext() = default;
};

class KvozRpcInterface {
 public:
  virtual ~KvozRpcInterface() = default;

  virtual const std::string& path() const = 0;
  virtual const google::protobuf::Message& request() const = 0;
  virtual google::protobuf::Message* mutable_request() = 0;
  virtual const absl::flat_hash_map<std::string, std::string>& request_headers() const = 0;
  virtual void AddRequestHeader(const std::string& name, const std::string& value) = 0;
  virtual google::protobuf::Message* mutable_response() = 0;
  virtual std::optional<std::string> GetResponseHeader(const std::string& name) const = 0;
  virtual void SetResponseHeader(const std::string& name, const std::string& value) = 0;
  virtual std::string RequestDebugText() const = 0;
  virtual std::string ResponseDebugText() const = 0;
  virtual KvozRpcContext* context() const = 0;
  virtual std::optional<webrtc::TimeDelta> GetNextRetryDelay(int32_t default_max_attempts) = 0;
  virtual chat::frontend::ClientResponseStatus response_status() const = 0;
  virtual std::optional<int32_t> timing_log_type() const = 0;
  virtual void FillRequestHeader(const KvozClientInfo& info) = 0;
  virtual void set_retry_attempt(uint32_t attempt) = 0;
  virtual chat::frontend::ClientResponseStatus response_status_if_set() const = 0;
  virtual uint64_t backoff_duration_millis() const = 0;
  virtual std::optional<uint32_t> retry_attempt() const = 0;
  virtual std::optional<std::string> response_tolvane_cookie() const = 0;
  // The timestamp that came with response_tolvane_cookie (0 when it had
  // none); none without a cookie.
  virtual std::optional<int64_t> response_tolvane_cookie_timestamp() const { return std::nullopt; }
  virtual void SetRequestTolvaneCookie(const std::string& cookie) = 0;

  // Fired once by the executor: (rpc, result, response status).
  sigslot::signal3<KvozRpcInterface*, KvozRpcResult, chat::frontend::ClientResponseStatus> SignalComplete;
};

// Request and Response are generated messages beginning with request_header /
// response_header.
template <class Request, class Response>
class KvozRpc : public KvozRpcInterface {
 public:
  explicit KvozRpc(std::string path)
      : path_(std::move(path)), request_(std::make_unique<Request>()), response_(std::make_unique<Response>()) {}

  const std::string& path() const override { return path_; }
  const Request& request() const override { return *request_; }
  Request* mutable_request() override { return request_.get(); }
  const Response& response() const { return *response_; }
  Response* mutable_response() override { return response_.get(); }

  const absl::flat_hash_map<std::string, std::string>& request_headers() const override { return request_headers_; }
  void AddRequestHeader(const std::string& name, const std::string& value) override {
    request_headers_[name] = value;
  }
  std::optional<std::string> GetResponseHeader(const std::string& name) const override {
    auto it = response_headers_.find(LowerCase(name));
    if (it == response_headers_.end()) return std::nullopt;
    return it->second;
  }
  void SetResponseHeader(const std::string& name, const std::string& value) override {
    response_headers_[LowerCase(name)] = value;
  }

  std::string RequestDebugText() const override { return KvozDebugText(request_.get()); }
  std::string ResponseDebugText() const override { return KvozDebugText(response_.get()); }

  KvozRpcContext* context() const override { return context_.get(); }
  void set_context(std::unique_ptr<KvozRpcContext> context) { context_ = std::move(context); }

  void set_max_attempts(int32_t max_attempts) { max_attempts_ = max_attempts; }
  std::optional<webrtc::TimeDelta> GetNextRetryDelay(int32_t default_max_attempts) override {
    const int32_t max = max_attempts_.value_or(default_max_attempts);
    // Without an attempt number the request was never meant to be retried.
    const uint32_t attempt = retry_attempt().value_or(max > 0 ? static_cast<uint32_t>(max) : 1u);
    std::optional<webrtc::TimeDelta> delay = KvozRetryDelay(attempt, max, backoff_duration_millis());
    if (delay) set_retry_attempt(attempt + 1);
    return delay;
  }

  chat::frontend::ClientResponseStatus response_status() const override {
    if (!response_ || !response_->has_response_header()) return chat::frontend::UNKNOWN;
    return response_->response_header().status();
  }
  std::optional<int32_t> timing_log_type() const override { return timing_log_type_; }
  void set_timing_log_type(int32_t type) { timing_log_type_ = type; }

  void FillRequestHeader(const KvozClientInfo& info) override {
    auto* header = request_->mutable_request_header();
    *header->mutable_client_version() = info.client_version;
    *header->mutable_client_identifier() = info.client_identifier;
    if (!info.language.empty()) header->set_language_code(info.language);
    *header->mutable_rtc_client() = info.rtc_client;
  }
  void set_retry_attempt(uint32_t attempt) override { request_->mutable_request_header()->set_retry_attempt(attempt); }

  chat::frontend::ClientResponseStatus response_status_if_set() const override {
    if (response_ && response_->response_header().has_status()) return response_->response_header().status();
    return chat::frontend::UNKNOWN;
  }
  uint64_t backoff_duration_millis() const override {
    if (response_ && response_->has_response_header() && response_->response_header().has_backoff_duration_millis()) {
      return response_->response_header().backoff_duration_millis();
    }
    return 0;
  }
  std::optional<uint32_t> retry_attempt() const override {
    if (request_->has_request_header() && request_->request_header().has_retry_attempt()) {
      return request_->request_header().retry_attempt();
    }
    return std::nullopt;
  }
  std::optional<std::string> response_tolvane_cookie() const override { return std::nullopt; }
  void SetRequestTolvaneCookie(const std::string&) override {}

 private:
  static std::string LowerCase(std::string text) {
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
  }

  std::string path_;
  std::optional<int32_t> max_attempts_;
  std::unique_ptr<Request> request_;
  std::unique_ptr<Response> response_;
  std::unique_ptr<KvozRpcContext> context_;
  absl::flat_hash_map<std::string, std::string> request_headers_;
  absl::flat_hash_map<std::string, std::string> response_headers_;
  std::optional<int32_t> timing_log_type_;
};

// For request types that carry sync_metadata: sends and reads the cookie.
template <class Request, class Response>
class KvozCookieRpc : public KvozRpc<Request, Response> {
 public:
  using KvozRpc<Request, Response>::KvozRpc;

  std::optional<std::string> response_tolvane_cookie() const override {
    const Response& response = this->response();
    if (response.has_sync_metadata() && response.sync_metadata().has_tolvane_cookie()) {
      return response.sync_metadata().tolvane_cookie().cookie();
    }
    return std::nullopt;
  }
  std::optional<int64_t> response_tolvane_cookie_timestamp() const override {
    const Response& response = this->response();
    if (response.has_sync_metadata() && response.sync_metadata().has_tolvane_cookie()) {
      return response.sync_metadata().tolvane_cookie().timestamp();
    }
    return std::nullopt;
  }
  void SetRequestTolvaneCookie(const std::string& cookie) override {
    this->mutable_request()->mutable_sync_metadata()->mutable_tolvane_cookie()->set_cookie(cookie);
  }
};

}  // namespace stennic
