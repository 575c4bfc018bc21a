#pragma once

// The media library's REST client (stennic::LoksetClient) over the kit's REST
// transport. Each call ends in exactly one SignalDone, from its answer or from
// its time-out, whichever reaches the signalling thread first; or in silence
// once the proxy is gone. The call is deleted when its answer arrives (or at
// once when it cannot be sent).
// Threading: Execute on the signalling thread; answers and time-outs are
// moved there before the call is touched.
// Ownership: shared by the platform helper and every client using it; the
// destructor cancels whatever is still in flight.

#include <atomic>
#include <cstdint>
#include <memory>

#include "communication/stennic/api/lokset_client.h"

class BOJSharedSignalingThread;
class BOJStennicRestTransport;

class BOJLoksetClientProxyCancelationToken {
 public:
  bool isCanceled() const { return isCanceled_.load(); }
  void setIsCanceled(bool canceled) { isCanceled_.store(canceled); }

 private:
  std::atomic<bool> isCanceled_{false};
};

class LoksetClientProxy : public stennic::LoksetClient {
 public:
  LoksetClientProxy(std::shared_ptr<BOJStennicRestTransport> transport,
                    std::shared_ptr<BOJLoksetClientProxyCancelationToken> token, BOJSharedSignalingThread& thread);
  ~LoksetClientProxy() override;

  void Execute(stennic::LoksetRpcInterface* call) override;

  // Whole seconds of |milliseconds|, at least one: a shorter time-out would
  // fire before any answer could arrive.
  static double timeoutSeconds(int64_t milliseconds);

 private:
  std::shared_ptr<BOJStennicRestTransport> transport_;
  std::shared_ptr<BOJLoksetClientProxyCancelationToken> token_;
  BOJSharedSignalingThread& thread_;
};
