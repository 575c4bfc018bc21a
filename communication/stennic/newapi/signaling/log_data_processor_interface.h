#pragma once

// The processor of the "logs" data channel as a signalling connection holds
// it: the connection owns it and hands it out to its subclass; the
// processor itself belongs with the media connection's channels.
// Threading: signalling thread only.

#include <memory>

#include "communication/stennic/kvoz/kvoz_rpc.h"

namespace stennic {

class LogDataProcessorInterface {
 public:
  virtual ~LogDataProcessorInterface() = default;

  // Whether Upload may be called: the channel is open.
  virtual bool IsReady() const { return false; }
  // Sends a media-session log RPC over the channel; the outcome comes through
  // its SignalComplete. Only while IsReady(). One that cannot send fails the
  // RPC.
  virtual void Upload(std::unique_ptr<KvozRpcInterface> rpc) {
    rpc->SignalComplete(rpc.get(), KvozRpcResult::kSendFailed, chat::frontend::UNKNOWN);
  }
};

}  // namespace stennic
