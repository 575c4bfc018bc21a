#include "platform/rtc/LoopbackPeerProbe.h"

#include <api/peer_connection_interface.h>
#include <rtc_base/thread.h>

#include <functional>
#include <future>
#include <mutex>

#include "platform/rtc/LoopbackEndpoint.h"
#include "platform/rtc/LoopbackPeerPair.h"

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

// One side's channel events; told by the pair on that side's signalling
// thread (both sides share the probed factory's).
class LoopbackProbePeer : public webrtc::PeerConnectionObserver, public webrtc::DataChannelObserver {
 public:
  std::function<void()> onOpen;
  std::function<void(std::string)> onMessage;
  std::function<void(std::string)> onFailure;

  ::rtc::scoped_refptr<webrtc::DataChannelInterface> channel;

  void OnSignalingChange(webrtc::PeerConnectionInterface::SignalingState) override {}
  void OnIceGatheringChange(webrtc::PeerConnectionInterface::IceGatheringState) override {}
  void OnIceCandidate(const webrtc::IceCandidateInterface*) override {}
  void OnDataChannel(::rtc::scoped_refptr<webrtc::DataChannelInterface> remote) override {
    if (channel) channel->UnregisterObserver();
    channel = remote;
    channel->RegisterObserver(this);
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
  void release() {
    onOpen = nullptr;
    onMessage = nullptr;
    onFailure = nullptr;
    if (channel) channel->UnregisterObserver();
    channel = nullptr;
  }
};

// The first outcome wins; the waiting thread only sees |result|.
struct LoopbackProbeRun {
  std::mutex mutex;
  bool finished = false;
  std::promise<LoopbackProbeResult> result;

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
  // The pair holds each side's candidates until its remote description is
  // applied, so the probe does not rely on libwebrtc reporting candidates
  // only after the other side's description step (a refused one is lost).
  auto endpoint = LoopbackEndpoint::borrow(::rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface>(&factory),
                                           signaling, network);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto run = std::make_shared<LoopbackProbeRun>();
  auto future = run->result.get_future();
  LoopbackProbePeer first, second;
  LoopbackPeerPair::Options options;
  options.firstObserver = &first;
  options.secondObserver = &second;
  options.timeout = timeout;
  std::string error;
  auto pair = LoopbackPeerPair::create(*endpoint, *endpoint, options, &error);
  if (!pair) return {false, {}, error};

  const bool channelMade = signaling.BlockingCall([&] {
    LoopbackProbeRun* r = run.get();
    first.onFailure = second.onFailure = [r](std::string why) { r->fail(why); };
    second.onMessage = [r](std::string text) { r->finish({true, std::move(text), {}}); };
    auto channel = pair->first().CreateDataChannelOrError("probe", nullptr);
    if (!channel.ok()) {
      r->fail(std::string("data channel: ") + channel.error().message());
      return false;
    }
    first.channel = channel.MoveValue();
    first.onOpen = [&first, message] { first.channel->Send(webrtc::DataBuffer(message)); };
    first.channel->RegisterObserver(&first);
    return true;
  });
  if (channelMade && !pair->negotiate({}, &error)) run->fail(error);

  LoopbackProbeResult result;
  if (future.wait_until(deadline) == std::future_status::ready) {
    result = future.get();
  } else {
    run->fail("timed out");
    result = {false, {}, "timed out"};
  }
  signaling.BlockingCall([&] {
    first.release();
    second.release();
  });
  pair.reset();
  return result;
}

}  // namespace platform::rtc
