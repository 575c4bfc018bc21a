#include "tolvaneskit/Signaling/PlatformHelper/BOJLoksetClientProxy.h"

#include <google/protobuf/message_lite.h>

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <string>

#include "app/Logging/EUKLog.h"
#include "tolvaneskit/Signaling/PlatformHelper/BOJStennicRestTransport.h"
#include "tolvaneskit/Signaling/Thread/BOJSharedSignalingThread.h"

namespace {

absl::Span<const uint8_t> loksetProxyBytes(const std::string& s) {
  return absl::Span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

}  // namespace

LoksetClientProxy::LoksetClientProxy(std::shared_ptr<BOJStennicRestTransport> transport,
                                     std::shared_ptr<BOJLoksetClientProxyCancelationToken> token,
                                     BOJSharedSignalingThread& thread)
    : transport_(std::move(transport)), token_(std::move(token)), thread_(thread) {}

LoksetClientProxy::~LoksetClientProxy() { token_->setIsCanceled(true); }

double LoksetClientProxy::timeoutSeconds(int64_t milliseconds) {
  return static_cast<double>(std::max<int64_t>(1, milliseconds / 1000));
}

void LoksetClientProxy::Execute(stennic::LoksetRpcInterface* call) {
  std::shared_ptr<BOJLoksetClientProxyCancelationToken> token = token_;

  // Checked first: protobuf treats serialising an incomplete message as a
  // programming error, not a failure it reports.
  const google::protobuf::MessageLite& request = call->request();
  std::string body;
  if (!request.IsInitialized() || request.ByteSizeLong() > static_cast<size_t>(INT_MAX) ||
      !request.SerializeToString(&body)) {
    // Nothing is sent; the caller still hears of it and the call is freed.
    EUK_LOG_ERROR("Lokset request with path '%@' could not be serialized.", call->path());
    thread_.execute([token, call] {
      if (!token->isCanceled()) call->SignalDone(call, false);
      delete call;
    });
    return;
  }

  std::map<std::string, std::string> headers;
  for (const auto& [name, value] : call->request_headers()) headers[name] = value;
  const std::string path = call->path();
  const double seconds = timeoutSeconds(call->timeout());
  auto done = std::make_shared<bool>(false);

  thread_.executeWithDelay(seconds, [token, done, call, path] {
    if (token->isCanceled() || *done) return;
    EUK_LOG_ERROR("Lokset request with path '%@' timed out.", path);
    call->SignalDone(call, false);
    *done = true;
  });

  BOJSharedSignalingThread* thread = &thread_;
  transport_->issueStennicLoksetRequest(
      std::move(body), path, std::move(headers), seconds,
      [thread, token, done, call](int64_t code, std::optional<std::string> responseBody,
                                  BOJStennicRestTransport::ResponseHeaders responseHeaders) {
        thread->execute([token, done, call, code, responseBody = std::move(responseBody),
                         responseHeaders = std::move(responseHeaders)] {
          if (!token->isCanceled() && !*done) {
            bool success = code == 0;
            if (success && !call->mutable_response()->ParseFromString(responseBody.value_or(std::string()))) {
              // A body we cannot read is no answer.
              EUK_LOG_ERROR("Lokset response with path '%@' could not be parsed.", call->path());
              success = false;
            }
            for (const auto& [name, value] : responseHeaders) {
              static const std::string kEmpty;
              call->SetResponseHeader(loksetProxyBytes(name), loksetProxyBytes(value ? *value : kEmpty));
            }
            call->SignalDone(call, success);
            *done = true;
          }
          delete call;
        });
      });
}
