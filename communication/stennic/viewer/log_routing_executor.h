#pragma once

// The media session's log uploads in viewer mode: a log request of the
// current media session goes over the "logs" data channel when that channel
// is ready, and every other RPC takes the ordinary REST route. Start-up logs
// and the final call-performance log (the one with the termination code)
// always go over REST.
// Threading: signalling thread only.
// Ownership: owns the REST executor; the session is borrowed and outlives it.

#include <absl/functional/any_invocable.h>

#include <memory>
#include <optional>
#include <string>

#include "communication/stennic/kvoz/kvoz_rpc.h"
#include "communication/stennic/kvoz/kvoz_rpc_executor.h"

namespace stennic {

class LogDataProcessorInterface;

// What the router asks of the media session.
class LogRoutingSessionInterface {
 public:
  virtual ~LogRoutingSessionInterface() = default;
  // The current media connection's media-session id; none without one.
  virtual std::optional<std::string> media_connection_session_id() const = 0;
  // The current signalling connection's "logs" processor; null without a
  // connection or when the connection has none.
  virtual LogDataProcessorInterface* log_data_processor() const = 0;
};

class LogRoutingExecutor : public KvozRpcExecutor {
 public:
  // True sends the RPC over REST whatever else holds.
  using ExclusionPredicate = absl::AnyInvocable<bool(const KvozRpcInterface&) const>;

  // |session| and |rest| must not be null.
  LogRoutingExecutor(LogRoutingSessionInterface* session, ExclusionPredicate exclude,
                     std::unique_ptr<KvozRpcExecutor> rest);

  void Execute(std::unique_ptr<KvozRpcInterface> rpc) override;

  // Whether |rpc| would go over the data channel now.
  bool GoesOverDataChannel(const KvozRpcInterface& rpc) const;

 private:
  LogRoutingSessionInterface* const session_;
  ExclusionPredicate exclude_;
  std::unique_ptr<KvozRpcExecutor> rest_;
};

}  // namespace stennic
