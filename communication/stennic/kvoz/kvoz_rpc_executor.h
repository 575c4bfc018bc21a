#pragma once

// Something that runs Kvoz RPCs for its users (the syncing collections, the
// bulk sync) without them knowing the transport: the Kvoz client over REST,
// or the media library root over its media-session RPC client.
// Threading: signalling thread only.
// Ownership: Execute takes the RPC; its outcome comes through SignalComplete.

#include <memory>

#include "communication/stennic/kvoz/kvoz_rpc.h"

namespace stennic {

class KvozRpcExecutor {
 public:
  virtual ~KvozRpcExecutor() = default;
  virtual void Execute(std::unique_ptr<KvozRpcInterface> rpc) = 0;
};

}  // namespace stennic
