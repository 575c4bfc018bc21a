#pragma once

// Proves a peer-connection factory works end to end on this host: connects
// two peer connections made by it over 127.0.0.1 (LoopbackNetworkManager, no
// STUN or TURN) and sends one data-channel message from the first to the
// second. For tests and diagnostics of anything that builds a factory.
// Threading: call from any thread except |signaling| and |network|; it blocks
// until the message arrived, failed or |timeout| passed.

#include <chrono>
#include <memory>
#include <string>

namespace rtc {
class Thread;
}
namespace webrtc {
class PeerConnectionFactoryInterface;
}

namespace platform::rtc {

struct LoopbackProbeResult {
  bool ok = false;
  std::string received;  // what the second peer got
  std::string error;     // why not, when !ok
};

// The three threads a peer-connection factory runs on; stopped on destruction.
struct PeerThreads {
  std::unique_ptr<::rtc::Thread> network;
  std::unique_ptr<::rtc::Thread> worker;
  std::unique_ptr<::rtc::Thread> signaling;

  static PeerThreads start(const std::string& namePrefix);
  PeerThreads();
  PeerThreads(PeerThreads&&) noexcept;
  PeerThreads& operator=(PeerThreads&&) noexcept;
  ~PeerThreads();
};

LoopbackProbeResult exchangeDataChannelMessage(webrtc::PeerConnectionFactoryInterface& factory,
                                               ::rtc::Thread& signaling, ::rtc::Thread& network,
                                               const std::string& message, std::chrono::milliseconds timeout);

}  // namespace platform::rtc
