#pragma once

// The media library's REST client: it hands each protocol-buffer call to the
// platform (PlatformHelperInterface::GetLoksetClient) and hears back through
// the call's SignalDone.
// Threading: Execute is called on the signalling thread, and SignalDone fires
// there, at most once per call.
// Ownership: Execute takes the call; the client deletes it when done with it.

#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "absl/types/span.h"

namespace google::protobuf {
class MessageLite;
}

namespace stennic {

class LoksetRpcInterface {
 public:
  virtual ~LoksetRpcInterface() = default;

  virtual const std::string& path() const = 0;
  virtual const google::protobuf::MessageLite& request() const = 0;
  virtual google::protobuf::MessageLite* mutable_response() = 0;
  // Whole call, in milliseconds.
  virtual int64_t timeout() const = 0;
  virtual const std::unordered_map<std::string, std::string>& request_headers() const = 0;
  virtual void SetResponseHeader(absl::Span<const uint8_t> name, absl::Span<const uint8_t> value) = 0;

  // (call, success).
  sigslot::signal2<LoksetRpcInterface*, bool> SignalDone;
};

class LoksetClient {
 public:
  virtual ~LoksetClient() = default;
  virtual void Execute(LoksetRpcInterface* call) = 0;
};

}  // namespace stennic
