#pragma once

// One libwebrtc endpoint on 127.0.0.1: a peer-connection factory, its
// threads, and the loopback network (LoopbackNetworkManager and a socket
// factory) its connections gather on. Either everything is its own (start:
// three threads, the test audio device with pulsed noise in and playout
// dropped, builtin codecs), or the factory and threads belong to the caller
// (borrow), as when probing a factory made elsewhere.
// Connections it made must be closed and released before it goes.
// Threading: made and destroyed on any thread but its own; the accessors
// from any thread; createPeerConnection on the signalling thread.

#include <api/peer_connection_interface.h>
#include <api/scoped_refptr.h>

#include <memory>
#include <string>

#include "platform/rtc/LoopbackPeerProbe.h"
#include "platform/rtc/LoopbackPortAllocator.h"

namespace rtc {
class BasicPacketSocketFactory;
class Thread;
}  // namespace rtc
namespace webrtc {
class AudioDeviceModule;
class TaskQueueFactory;
}  // namespace webrtc

namespace platform::rtc {

class LoopbackNetworkManager;

class LoopbackEndpoint {
 public:
  // Null when libwebrtc could not make the factory.
  static std::unique_ptr<LoopbackEndpoint> start(const std::string& name);
  // |factory| runs on |signaling| and |network|, which outlive the endpoint.
  static std::unique_ptr<LoopbackEndpoint> borrow(::rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> factory,
                                                  ::rtc::Thread& signaling, ::rtc::Thread& network);
  ~LoopbackEndpoint();
  LoopbackEndpoint(const LoopbackEndpoint&) = delete;
  LoopbackEndpoint& operator=(const LoopbackEndpoint&) = delete;

  webrtc::PeerConnectionFactoryInterface& factory() const { return *factory_; }
  ::rtc::Thread& signaling() const { return *signaling_; }
  ::rtc::Thread& network() const { return *network_; }
  // Null for a borrowed factory.
  ::rtc::Thread* worker() const { return threads_.worker.get(); }

  // Gathers on 127.0.0.1 only; valid while the endpoint lives.
  std::unique_ptr<LoopbackPortAllocator> makeAllocator() const;
  // A connection with makeAllocator()'s allocator. Signalling thread.
  webrtc::RTCErrorOr<::rtc::scoped_refptr<webrtc::PeerConnectionInterface>> createPeerConnection(
      const webrtc::PeerConnectionInterface::RTCConfiguration& config, webrtc::PeerConnectionObserver* observer) const;

  // Runs |f| on the signalling thread and returns its result.
  template <class F>
  auto onSignaling(F&& f) const {
    return signaling_->BlockingCall(std::forward<F>(f));
  }

 private:
  LoopbackEndpoint();
  void startNetwork();

  PeerThreads threads_;  // empty when borrowed
  std::unique_ptr<webrtc::TaskQueueFactory> taskQueues_;
  ::rtc::scoped_refptr<webrtc::AudioDeviceModule> audio_;
  ::rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> factory_;
  ::rtc::Thread* signaling_ = nullptr;
  ::rtc::Thread* network_ = nullptr;
  // Network thread only (made and destroyed there).
  std::unique_ptr<LoopbackNetworkManager> networkManager_;
  std::unique_ptr<::rtc::BasicPacketSocketFactory> sockets_;
};

}  // namespace platform::rtc
