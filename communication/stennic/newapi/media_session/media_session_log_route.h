#pragma once

// Lays the viewer's log routing over the process's shared statistics
// uploader for as long as one media session lives: that session's log
// requests go over its "logs" channel when ready, all others over REST.
// When the session goes, the uploader gets a plain REST route back unless a
// later session has laid its own route over it meanwhile.
// Threading: signalling thread only.
// Ownership: shares the uploader; the session is borrowed and outlives this.

#include <absl/functional/any_invocable.h>

#include <memory>

#include "communication/stennic/kvoz/kvoz_rpc_executor.h"

namespace stennic {

class LogRoutingSessionInterface;
class StatsUploader;

class MediaSessionLogRoute {
 public:
  using RestFactory = absl::AnyInvocable<std::unique_ptr<KvozRpcExecutor>()>;

  // None of the arguments may be null.
  MediaSessionLogRoute(std::shared_ptr<StatsUploader> uploader, LogRoutingSessionInterface* session,
                       RestFactory make_rest);
  ~MediaSessionLogRoute();

  MediaSessionLogRoute(const MediaSessionLogRoute&) = delete;
  MediaSessionLogRoute& operator=(const MediaSessionLogRoute&) = delete;

 private:
  std::shared_ptr<StatsUploader> uploader_;
  RestFactory make_rest_;
  // Identity only; owned by the uploader.
  const KvozRpcExecutor* route_ = nullptr;
};

}  // namespace stennic
