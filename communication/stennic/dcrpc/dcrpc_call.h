#pragma once

// One media-stream RPC as the data-channel processor sees it: request and
// response messages, the request header, the retry count and the completion
// signal. The same object runs over REST, so callers cannot tell the
// transports apart.
// Threading: signalling thread only.

#include <api/units/time_delta.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <optional>
#include <string>
#include <utility>

#include "communication/stennic/api/kvoz_client_info.h"
#include "protos/wire/chat/frontend/client_headers.pb.h"

namespace google::protobuf {
class Message;
}  // namespace google::protobuf

namespace stennic {

enum class DcrpcCallResult : int { kSuccess = 0, kMaxRetriesReached = 1, kRpcFailed = 2 };

// Text form of |message| for logs, with ICE passwords, TURN credentials and
// cookies (and everything beneath such fields) replaced.
std::string RedactedDebugText(const google::protobuf::Message& message);

// Delay before retry |attempt| (1-based) of a call allowed |max_attempts|;
// none when the attempts are used up. Counts <= 0 allow one attempt.
std::optional<webrtc::TimeDelta> DcrpcRetryDelay(int attempt, int max_attempts);

class DcrpcCallInterface {
 public:
  virtual ~DcrpcCallInterface() = default;
  virtual const std::string& path() const = 0;
  virtual void FillRequestHeader(const KvozClientInfo& info) = 0;
  int retry_attempt() const { return retry_attempt_; }
  void set_retry_attempt(int attempt) { retry_attempt_ = attempt; }
  // Advances the attempt count; the delay before the next try, or none.
  virtual std::optional<webrtc::TimeDelta> GetNextRetryDelay(int max_attempts) {
    return DcrpcRetryDelay(++retry_attempt_, max_attempts);
  }
  virtual chat::frontend::ClientResponseStatus response_status() const = 0;
  virtual std::string ResponseDebugText() const = 0;
  const std::optional<int>& timing_log_type() const { return timing_log_type_; }
  void set_timing_log_type(int type) { timing_log_type_ = type; }

  // Fired once: (call, result, status).
  sigslot::signal3<DcrpcCallInterface*, DcrpcCallResult, chat::frontend::ClientResponseStatus> SignalComplete;

 private:
  int retry_attempt_ = 0;
  std::optional<int> timing_log_type_;
};

template <class Request, class Response>
class DcrpcCall : public DcrpcCallInterface {
 public:
  DcrpcCall(std::string path, Request request) : path_(std::move(path)), request_(std::move(request)) {}

  const std::string& path() const override { return path_; }
  void FillRequestHeader(const KvozClientInfo& info) override {
    auto* header = request_.mutable_request_header();
    *header->mutable_client_version() = info.client_version;
    *header->mutable_client_identifier() = info.client_identifier;
    header->set_language_code(info.language);
    *header->mutable_rtc_client() = info.rtc_client;
    header->set_retry_attempt(static_cast<uint32_t>(retry_attempt()));
  }
  chat::frontend::ClientResponseStatus response_status() const override {
    return response_.response_header().status();
  }
  std::string ResponseDebugText() const override { return RedactedDebugText(response_); }

  const Request& request() const { return request_; }
  Request* mutable_request() { return &request_; }
  const Response& response() const { return response_; }
  Response* mutable_response() { return &response_; }

 private:
  std::string path_;
  Request request_;
  Response response_;
};

}  // namespace stennic
