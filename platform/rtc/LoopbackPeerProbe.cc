#include "platform/rtc/LoopbackPeerProbe.h"

#include <api/jsep.h>
#include <api/peer_connection_interface.h>
#include <api/set_local_description_observer_interface.h>
#include <api/set_remote_description_observer_interface.h>
#include <p2p/base/basic_packet_socket_factory.h>
#include <p2p/client/basic_port_allocator.h>
#include <rtc_base/thread.h>

#include <future>
#include <mutex>

#include "platform/rtc/LoopbackNetworkManager.h"

namespace platform::rtc {

PeerThreads::PeerThreads() = default;
PeerThreads::PeerThreads(PeerThreads&&) noexcept = default;
PeerThreads& PeerThreads::operator=(PeerThreads&&) noexcept = default;
PeerThreads::~PeerThreads() {
  // Reverse order of use: signalling calls into worker and network.
  if (signaling) signaling->Stop();
  if (worker) worker->Stop();
  if (network) network->Stop();
}

PeerThreads PeerThreads::start(const std::string& namePrefix) {
  PeerThreads threads;
  threads.network = ::rtc::Thread::CreateWithSocketServer();
  threads.network->SetName(namePrefix + " Network", nullptr);
  threads.network->Start();
  threads.worker = ::rtc::Thread::Create();
  threads.worker->SetName(namePrefix + " Worker", nullptr);
  threads.worker->Start();
  threads.signaling = ::rtc::Thread::Create();
  threads.signaling->SetName(namePrefix + " Signaling", nullptr);
  threads.signaling->Start();
  return threads;
}

namespace {

// One side of the probe. Lives on the signalling thread once made.
class LoopbackProbePeer : public webrtc::PeerConnectionObserver, public webrtc::DataChannelObserver {
 public:
  std::function<void(const webrtc::IceCandidateInterface*)> onCandidate;
  std::function<void()> onOpen;
  std::function<void(std::string)> onMessage;
  std::function<void(std::string)> onFailure;

  ::rtc::scoped_refptr<webrtc::PeerConnectionInterface> pc;
  ::rtc::scoped_refptr<webrtc::DataChannelInterface> channel;

  void OnSignalingChange(webrtc::PeerConnectionInterface::SignalingState) override {}
  void OnIceGatheringChange(webrtc::PeerConnectionInterface::IceGatheringState) override {}
  void OnDataChannel(::rtc::scoped_refptr<webrtc::DataChannelInterface> remote) override {
    if (channel) channel->UnregisterObserver();
    channel = remote;
    channel->RegisterObserver(this);
  }
  void OnIceCandidate(const webrtc::IceCandidateInterface* candidate) override {
    if (onCandidate) onCandidate(candidate);
  }
  void OnIceConnectionChange(webrtc::PeerConnectionInterface::IceConnectionState state) override {
    if (state == webrtc::PeerConnectionInterface::kIceConnectionFailed && onFailure) onFailure("ICE failed");
  }
  void OnStateChange() override {
    if (channel && channel->state() == webrtc::DataChannelInterface::kOpen && onOpen) onOpen();
  }
  void OnMessage(const webrtc::DataBuffer& buffer) override {
    if (onMessage) onMessage(std::string(buffer.data.cdata<char>(), buffer.data.size()));
  }
};

class LoopbackProbeSetLocal : public webrtc::SetLocalDescriptionObserverInterface {
 public:
  explicit LoopbackProbeSetLocal(std::function<void(webrtc::RTCError)> done) : done_(std::move(done)) {}
  void OnSetLocalDescriptionComplete(webrtc::RTCError error) override { done_(std::move(error)); }

 private:
  std::function<void(webrtc::RTCError)> done_;
};

class LoopbackProbeSetRemote : public webrtc::SetRemoteDescriptionObserverInterface {
 public:
  explicit LoopbackProbeSetRemote(std::function<void(webrtc::RTCError)> done) : done_(std::move(done)) {}
  void OnSetRemoteDescriptionComplete(webrtc::RTCError error) override { done_(std::move(error)); }

 private:
  std::function<void(webrtc::RTCError)> done_;
};

std::unique_ptr<webrtc::SessionDescriptionInterface> copyProbeDescription(const webrtc::SessionDescriptionInterface* d) {
  std::string sdp;
  d->ToString(&sdp);
  return webrtc::CreateSessionDescription(d->GetType(), sdp);
}

// Signalling-thread state of one run; the waiting thread only sees |result|.
struct LoopbackProbeRun {
  std::mutex mutex;
  bool finished = false;
  std::promise<LoopbackProbeResult> result;
  LoopbackProbePeer first, second;

  void finish(LoopbackProbeResult r) {
    std::lock_guard<std::mutex> lock(mutex);
    if (finished) return;
    finished = true;
    result.set_value(std::move(r));
  }
  void fail(const std::string& what) { finish({false, {}, what}); }
};

}  // namespace

LoopbackProbeResult exchangeDataChannelMessage(webrtc::PeerConnectionFactoryInterface& factory,
                                               ::rtc::Thread& signaling, ::rtc::Thread& network,
                                               const std::string& message, std::chrono::milliseconds timeout) {
  // Network pieces live (and die) on the network thread, after the peers.
  std::unique_ptr<LoopbackNetworkManager> managers[2];
  std::unique_ptr<::rtc::BasicPacketSocketFactory> sockets[2];
  network.BlockingCall([&] {
    for (int i = 0; i < 2; ++i) {
      managers[i] = std::make_unique<LoopbackNetworkManager>();
      sockets[i] = std::make_unique<::rtc::BasicPacketSocketFactory>(network.socketserver());
    }
  });

  auto run = std::make_shared<LoopbackProbeRun>();
  auto future = run->result.get_future();
  signaling.BlockingCall([&] {
    webrtc::PeerConnectionInterface::RTCConfiguration config;
    config.sdp_semantics = webrtc::SdpSemantics::kUnifiedPlan;
    LoopbackProbePeer* peers[2] = {&run->first, &run->second};
    for (int i = 0; i < 2; ++i) {
      webrtc::PeerConnectionDependencies deps(peers[i]);
      deps.allocator = std::make_unique<cricket::BasicPortAllocator>(managers[i].get(), sockets[i].get());
      auto created = factory.CreatePeerConnectionOrError(config, std::move(deps));
      if (!created.ok()) {
        run->fail(std::string("peer connection: ") + created.error().message());
        return;
      }
      peers[i]->pc = created.MoveValue();
    }
    LoopbackProbeRun* r = run.get();
    r->first.onCandidate = [r](const webrtc::IceCandidateInterface* c) { r->second.pc->AddIceCandidate(c); };
    r->second.onCandidate = [r](const webrtc::IceCandidateInterface* c) { r->first.pc->AddIceCandidate(c); };
    r->first.onFailure = r->second.onFailure = [r](std::string why) { r->fail(why); };
    r->first.onOpen = [r, message] { r->first.channel->Send(webrtc::DataBuffer(message)); };
    r->second.onMessage = [r](std::string text) { r->finish({true, std::move(text), {}}); };

    auto channel = r->first.pc->CreateDataChannelOrError("probe", nullptr);
    if (!channel.ok()) {
      r->fail(std::string("data channel: ") + channel.error().message());
      return;
    }
    r->first.channel = channel.MoveValue();
    r->first.channel->RegisterObserver(&r->first);

    auto check = [r](const char* step, const webrtc::RTCError& e) {
      if (e.ok()) return true;
      r->fail(std::string(step) + ": " + e.message());
      return false;
    };
    // Offer, answer, both applied; candidates trickle through the observers.
    r->first.pc->SetLocalDescription(::rtc::make_ref_counted<LoopbackProbeSetLocal>([r, check](webrtc::RTCError e) {
      if (!check("offer", e)) return;
      r->second.pc->SetRemoteDescription(
          copyProbeDescription(r->first.pc->local_description()),
          ::rtc::make_ref_counted<LoopbackProbeSetRemote>([r, check](webrtc::RTCError e) {
            if (!check("apply offer", e)) return;
            r->second.pc->SetLocalDescription(
                ::rtc::make_ref_counted<LoopbackProbeSetLocal>([r, check](webrtc::RTCError e) {
                  if (!check("answer", e)) return;
                  r->first.pc->SetRemoteDescription(
                      copyProbeDescription(r->second.pc->local_description()),
                      ::rtc::make_ref_counted<LoopbackProbeSetRemote>(
                          [check](webrtc::RTCError e) { check("apply answer", e); }));
                }));
          }));
    }));
  });

  LoopbackProbeResult result;
  if (future.wait_for(timeout) == std::future_status::ready) {
    result = future.get();
  } else {
    run->fail("timed out");
    result = {false, {}, "timed out"};
  }

  signaling.BlockingCall([&] {
    for (LoopbackProbePeer* peer : {&run->first, &run->second}) {
      peer->onCandidate = nullptr;
      peer->onOpen = nullptr;
      peer->onMessage = nullptr;
      peer->onFailure = nullptr;
      if (peer->channel) {
        peer->channel->UnregisterObserver();
        peer->channel = nullptr;
      }
      if (peer->pc) {
        peer->pc->Close();
        peer->pc = nullptr;
      }
    }
  });
  network.BlockingCall([&] {
    for (int i = 0; i < 2; ++i) {
      sockets[i].reset();
      managers[i].reset();
    }
  });
  return result;
}

}  // namespace platform::rtc
