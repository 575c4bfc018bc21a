#pragma once

// The media library's "Stennic Network" and "Stennic Worker" threads and the
// network pieces its port allocators share: the host's adapters
// (rtc::BasicNetworkManager), or only 127.0.0.1 (LoopbackNetworkManager) when
// the media endpoint is on loopback, and a BasicPacketSocketFactory.
// Threading: make and destroy it off those two threads; createPortAllocator
// from any thread. The pieces live and die on the network thread.

#include <memory>
#include <string>

namespace cricket {
class PortAllocator;
}
namespace rtc {
class NetworkManager;
class PacketSocketFactory;
class Thread;
}  // namespace rtc

class BOJStennicNetworking {
 public:
  explicit BOJStennicNetworking(bool loopbackOnly);
  ~BOJStennicNetworking();
  BOJStennicNetworking(const BOJStennicNetworking&) = delete;
  BOJStennicNetworking& operator=(const BOJStennicNetworking&) = delete;

  // Whether |url| (or a bare host) names 127.0.0.1, where only the loopback
  // adapter reaches.
  static bool isLoopbackEndpoint(const std::string& url);

  rtc::Thread* networkThread() const { return network_.get(); }
  rtc::Thread* workerThread() const { return worker_.get(); }
  bool loopbackOnly() const { return loopbackOnly_; }
  // Over the shared pieces, which outlive every allocator only while this
  // object does: destroy allocators (their peer connections) first.
  std::unique_ptr<cricket::PortAllocator> createPortAllocator();

 private:
  bool loopbackOnly_;
  std::unique_ptr<rtc::Thread> network_;
  std::unique_ptr<rtc::Thread> worker_;
  std::unique_ptr<rtc::NetworkManager> networkManager_;
  std::unique_ptr<rtc::PacketSocketFactory> socketFactory_;
};
