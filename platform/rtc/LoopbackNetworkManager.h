#pragma once

// An rtc::NetworkManager that lists one adapter: 127.0.0.1. libwebrtc hides
// adapters typed as loopback behind its default ignore mask, so this one is
// typed unknown; every port allocator (and SRTP suite) then works on it.
// Used by tests and by endpoints on 127.0.0.1.
// Threading: like any NetworkManager, used on the network thread only (it may
// be made elsewhere); StartUpdating must run on a thread with a task queue.

#include <rtc_base/network.h>

#include <memory>

namespace webrtc {
class ScopedTaskSafety;
}

namespace platform::rtc {

class LoopbackNetworkManager : public ::rtc::NetworkManagerBase {
 public:
  LoopbackNetworkManager();
  ~LoopbackNetworkManager() override;

  // Reports the list asynchronously, as libwebrtc's managers do.
  void StartUpdating() override;
  void StopUpdating() override;
  bool started() const { return startCount_ > 0; }

 private:
  void publishNetworks();

  int startCount_ = 0;
  bool sentFirstUpdate_ = false;
  std::unique_ptr<webrtc::ScopedTaskSafety> safety_;
};

}  // namespace platform::rtc
