#include "platform/rtc/LoopbackEndpoint.h"

#include <api/audio_codecs/builtin_audio_decoder_factory.h>
#include <api/audio_codecs/builtin_audio_encoder_factory.h>
#include <api/create_peerconnection_factory.h>
#include <api/task_queue/default_task_queue_factory.h>
#include <api/video_codecs/builtin_video_decoder_factory.h>
#include <api/video_codecs/builtin_video_encoder_factory.h>
#include <modules/audio_device/include/test_audio_device.h>
#include <p2p/base/basic_packet_socket_factory.h>
#include <rtc_base/thread.h>

#include "platform/rtc/LoopbackNetworkManager.h"

namespace platform::rtc {

LoopbackEndpoint::LoopbackEndpoint() = default;

std::unique_ptr<LoopbackEndpoint> LoopbackEndpoint::start(const std::string& name) {
  std::unique_ptr<LoopbackEndpoint> endpoint(new LoopbackEndpoint());
  LoopbackEndpoint& e = *endpoint;
  e.threads_ = PeerThreads::start(name);
  e.signaling_ = e.threads_.signaling.get();
  e.network_ = e.threads_.network.get();
  e.taskQueues_ = webrtc::CreateDefaultTaskQueueFactory();
  // No sound device is needed, and the pulsed noise gives audio levels.
  e.audio_ = e.threads_.worker->BlockingCall([&] {
    return webrtc::TestAudioDeviceModule::Create(e.taskQueues_.get(),
                                                 webrtc::TestAudioDeviceModule::CreatePulsedNoiseCapturer(1000, 48000),
                                                 webrtc::TestAudioDeviceModule::CreateDiscardRenderer(48000));
  });
  e.factory_ = e.signaling_->BlockingCall([&] {
    return webrtc::CreatePeerConnectionFactory(
        e.network_, e.threads_.worker.get(), e.signaling_, e.audio_, webrtc::CreateBuiltinAudioEncoderFactory(),
        webrtc::CreateBuiltinAudioDecoderFactory(), webrtc::CreateBuiltinVideoEncoderFactory(),
        webrtc::CreateBuiltinVideoDecoderFactory(), nullptr, nullptr);
  });
  if (!e.factory_) return nullptr;
  e.startNetwork();
  return endpoint;
}

std::unique_ptr<LoopbackEndpoint> LoopbackEndpoint::borrow(
    ::rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> factory, ::rtc::Thread& signaling,
    ::rtc::Thread& network) {
  std::unique_ptr<LoopbackEndpoint> endpoint(new LoopbackEndpoint());
  endpoint->factory_ = std::move(factory);
  endpoint->signaling_ = &signaling;
  endpoint->network_ = &network;
  endpoint->startNetwork();
  return endpoint;
}

void LoopbackEndpoint::startNetwork() {
  network_->BlockingCall([&] {
    networkManager_ = std::make_unique<LoopbackNetworkManager>();
    sockets_ = std::make_unique<::rtc::BasicPacketSocketFactory>(network_->socketserver());
  });
}

LoopbackEndpoint::~LoopbackEndpoint() {
  // The factory first (its connections are gone), then what it ran on.
  if (factory_) signaling_->BlockingCall([&] { factory_ = nullptr; });
  if (networkManager_ || sockets_) {
    network_->BlockingCall([&] {
      sockets_.reset();
      networkManager_.reset();
    });
  }
  if (audio_) threads_.worker->BlockingCall([&] { audio_ = nullptr; });
  // threads_ stop in their own order.
}

std::unique_ptr<LoopbackPortAllocator> LoopbackEndpoint::makeAllocator() const {
  return std::make_unique<LoopbackPortAllocator>(networkManager_.get(), sockets_.get());
}

webrtc::RTCErrorOr<::rtc::scoped_refptr<webrtc::PeerConnectionInterface>> LoopbackEndpoint::createPeerConnection(
    const webrtc::PeerConnectionInterface::RTCConfiguration& config, webrtc::PeerConnectionObserver* observer) const {
  webrtc::PeerConnectionDependencies deps(observer);
  deps.allocator = makeAllocator();
  return factory_->CreatePeerConnectionOrError(config, std::move(deps));
}

}  // namespace platform::rtc
