// The channels over a real peer connection: a second peer on 127.0.0.1 sends
// synthetic video; the stream is announced to the receiving channel only
// through UpdateRecvStreams, as the media server does, and must reach the
// renderer set for it.

#include <api/audio_codecs/builtin_audio_decoder_factory.h>
#include <api/audio_codecs/builtin_audio_encoder_factory.h>
#include <api/create_peerconnection_factory.h>
#include <api/jsep.h>
#include <api/peer_connection_interface.h>
#include <api/set_local_description_observer_interface.h>
#include <api/set_remote_description_observer_interface.h>
#include <api/task_queue/default_task_queue_factory.h>
#include <api/video_codecs/builtin_video_decoder_factory.h>
#include <api/video_codecs/builtin_video_encoder_factory.h>
#include <gtest/gtest.h>
#include <modules/audio_device/include/test_audio_device.h>
#include <p2p/base/basic_packet_socket_factory.h>
#include <p2p/client/basic_port_allocator.h>
#include <pc/session_description.h>
#include <rtc_base/thread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "communication/stennic/peerconnection_channels/channels_test_support.h"
#include "communication/stennic/peerconnection_channels/peer_connection_audio_channel.h"
#include "communication/stennic/peerconnection_channels/peer_connection_video_channel.h"
#include "platform/rtc/LoopbackNetworkManager.h"
#include "platform/rtc/LoopbackPeerProbe.h"

namespace stennic {
namespace {

using channels_testing::CountingRenderer;
using channels_testing::FirstPacketRecorder;
using channels_testing::TestFrameSource;
using VideoCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

constexpr auto kLoopbackWait = std::chrono::seconds(20);

class ChannelsLoopbackOffer : public webrtc::CreateSessionDescriptionObserver {
 public:
  explicit ChannelsLoopbackOffer(std::function<void(webrtc::SessionDescriptionInterface*)> done)
      : done_(std::move(done)) {}
  void OnSuccess(webrtc::SessionDescriptionInterface* desc) override { done_(desc); }
  void OnFailure(webrtc::RTCError) override { done_(nullptr); }

 private:
  std::function<void(webrtc::SessionDescriptionInterface*)> done_;
};

class ChannelsLoopbackSetLocal : public webrtc::SetLocalDescriptionObserverInterface {
 public:
  explicit ChannelsLoopbackSetLocal(std::function<void(webrtc::RTCError)> done) : done_(std::move(done)) {}
  void OnSetLocalDescriptionComplete(webrtc::RTCError error) override { done_(std::move(error)); }

 private:
  std::function<void(webrtc::RTCError)> done_;
};

class ChannelsLoopbackSetRemote : public webrtc::SetRemoteDescriptionObserverInterface {
 public:
  explicit ChannelsLoopbackSetRemote(std::function<void(webrtc::RTCError)> done) : done_(std::move(done)) {}
  void OnSetRemoteDescriptionComplete(webrtc::RTCError error) override { done_(std::move(error)); }

 private:
  std::function<void(webrtc::RTCError)> done_;
};

// One side: forwards candidates to the other and receiver events to the
// channels (what the media connection's observer adapter does).
class ChannelsLoopbackPeer : public webrtc::PeerConnectionObserver {
 public:
  void OnSignalingChange(webrtc::PeerConnectionInterface::SignalingState) override {}
  void OnDataChannel(rtc::scoped_refptr<webrtc::DataChannelInterface>) override {}
  void OnIceGatheringChange(webrtc::PeerConnectionInterface::IceGatheringState) override {}
  void OnIceCandidate(const webrtc::IceCandidateInterface* candidate) override {
    if (other && other->pc) other->pc->AddIceCandidate(candidate);
  }
  void OnAddTrack(rtc::scoped_refptr<webrtc::RtpReceiverInterface> receiver,
                  const std::vector<rtc::scoped_refptr<webrtc::MediaStreamInterface>>&) override {
    events.SignalTrackAdded(receiver);
  }
  void OnRemoveTrack(rtc::scoped_refptr<webrtc::RtpReceiverInterface> receiver) override {
    events.SignalTrackRemoved(receiver);
  }

  rtc::scoped_refptr<webrtc::PeerConnectionInterface> pc;
  ChannelsLoopbackPeer* other = nullptr;
  ReceiverTrackEvents events;
};

// The media connection's part: re-applies an edited remote description as
// a remote offer answered by the client.
class ChannelsLoopbackOwner : public PeerConnectionChannelOwner {
 public:
  explicit ChannelsLoopbackOwner(webrtc::PeerConnectionInterface* pc) : pc_(pc) {}

  bool ApplySessionDescription(bool remote, std::unique_ptr<cricket::SessionDescription> description) override {
    if (!remote) return false;
    webrtc::PeerConnectionInterface* pc = pc_;
    std::atomic<int>* failures = &failures_;
    pc->SetRemoteDescription(
        webrtc::CreateSessionDescription(webrtc::SdpType::kOffer, "0", "0", std::move(description)),
        rtc::make_ref_counted<ChannelsLoopbackSetRemote>([pc, failures](webrtc::RTCError e) {
          if (!e.ok()) {
            failures->fetch_add(1);
            return;
          }
          pc->SetLocalDescription(rtc::make_ref_counted<ChannelsLoopbackSetLocal>([failures](webrtc::RTCError e) {
            if (!e.ok()) failures->fetch_add(1);
          }));
        }));
    return true;
  }
  void ApplyKeyToSender(webrtc::RtpSenderInterface*) override {}
  bool IsRtxLastVideoCodec() const override { return false; }
  void GetLegacyStats(std::function<void(const webrtc::StatsReports&)>) override {}

  int failures() const { return failures_.load(); }

 private:
  webrtc::PeerConnectionInterface* pc_;
  std::atomic<int> failures_{0};
};

class PeerConnectionChannelsLoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    threads_ = platform::rtc::PeerThreads::start("Channels");
    task_queues_ = webrtc::CreateDefaultTaskQueueFactory();
    adm_ = threads_.worker->BlockingCall([&] {
      return webrtc::TestAudioDeviceModule::Create(
          task_queues_.get(), webrtc::TestAudioDeviceModule::CreatePulsedNoiseCapturer(1000, 48000),
          webrtc::TestAudioDeviceModule::CreateDiscardRenderer(48000));
    });
    OnSignaling([&] {
      factory_ = webrtc::CreatePeerConnectionFactory(
          threads_.network.get(), threads_.worker.get(), threads_.signaling.get(), adm_,
          webrtc::CreateBuiltinAudioEncoderFactory(), webrtc::CreateBuiltinAudioDecoderFactory(),
          webrtc::CreateBuiltinVideoEncoderFactory(), webrtc::CreateBuiltinVideoDecoderFactory(), nullptr, nullptr);
    });
    ASSERT_TRUE(factory_);
    threads_.network->BlockingCall([&] {
      for (int i = 0; i < 2; ++i) {
        networks_[i] = std::make_unique<platform::rtc::LoopbackNetworkManager>();
        sockets_[i] = std::make_unique<rtc::BasicPacketSocketFactory>(threads_.network->socketserver());
      }
    });
    client_.other = &server_;
    server_.other = &client_;
    ASSERT_TRUE(OnSignaling([&] {
      webrtc::PeerConnectionInterface::RTCConfiguration config;
      config.sdp_semantics = webrtc::SdpSemantics::kPlanB_DEPRECATED;
      ChannelsLoopbackPeer* peers[2] = {&client_, &server_};
      for (int i = 0; i < 2; ++i) {
        webrtc::PeerConnectionDependencies deps(peers[i]);
        deps.allocator = std::make_unique<cricket::BasicPortAllocator>(networks_[i].get(), sockets_[i].get());
        auto created = factory_->CreatePeerConnectionOrError(config, std::move(deps));
        if (!created.ok()) return false;
        peers[i]->pc = created.MoveValue();
      }
      owner_ = std::make_unique<ChannelsLoopbackOwner>(client_.pc.get());
      return true;
    }));
  }

  void TearDown() override {
    if (!threads_.signaling) return;
    OnSignaling([&] {
      video_.reset();
      audio_.reset();
      for (ChannelsLoopbackPeer* peer : {&client_, &server_}) {
        if (peer->pc) peer->pc->Close();
      }
      client_.other = server_.other = nullptr;
      client_.pc = server_.pc = nullptr;
      remote_track_ = nullptr;
      factory_ = nullptr;
    });
    threads_.network->BlockingCall([&] {
      for (int i = 0; i < 2; ++i) {
        sockets_[i].reset();
        networks_[i].reset();
      }
    });
    threads_.worker->BlockingCall([&] { adm_ = nullptr; });
  }

  template <class F>
  std::invoke_result_t<F&> OnSignaling(F&& f) {
    return threads_.signaling->BlockingCall(std::forward<F>(f));
  }

  // Client offers, server answers; the client applies the answer without
  // the server's streams, which the media server announces separately.
  bool Negotiate() {
    std::mutex mutex;
    std::condition_variable cv;
    int state = 0;  // 1 applied, -1 failed
    auto finish = [&](int s) {
      std::lock_guard<std::mutex> lock(mutex);
      state = s;
      cv.notify_all();
    };
    OnSignaling([&] {
      webrtc::PeerConnectionInterface* client = client_.pc.get();
      webrtc::PeerConnectionInterface* server = server_.pc.get();
      // Receive audio and video, as the media connection offers.
      webrtc::PeerConnectionInterface::RTCOfferAnswerOptions receive;
      receive.offer_to_receive_audio = 1;
      receive.offer_to_receive_video = 1;
      client->CreateOffer(rtc::make_ref_counted<ChannelsLoopbackOffer>([=](webrtc::SessionDescriptionInterface* offer) {
                            if (!offer) return finish(-1);
                            client->SetLocalDescription(
                                std::unique_ptr<webrtc::SessionDescriptionInterface>(offer),
                                rtc::make_ref_counted<ChannelsLoopbackSetLocal>([=](webrtc::RTCError e) {
                                  if (!e.ok()) return finish(-1);
                                  std::string sdp;
                                  client->local_description()->ToString(&sdp);
                                  server->SetRemoteDescription(
                                      webrtc::CreateSessionDescription(webrtc::SdpType::kOffer, sdp),
                                      rtc::make_ref_counted<ChannelsLoopbackSetRemote>([=](webrtc::RTCError e) {
                                        if (!e.ok()) return finish(-1);
                                        server->SetLocalDescription(
                                            rtc::make_ref_counted<ChannelsLoopbackSetLocal>([=](webrtc::RTCError e) {
                                              if (!e.ok()) return finish(-1);
                                              std::unique_ptr<cricket::SessionDescription> answer =
                                                  server->local_description()->description()->Clone();
                                              for (cricket::ContentInfo& content : answer->contents())
                                                content.media_description()->mutable_streams().clear();
                                              client->SetRemoteDescription(
                                                  webrtc::CreateSessionDescription(webrtc::SdpType::kAnswer, "0", "0",
                                                                                   std::move(answer)),
                                                  rtc::make_ref_counted<ChannelsLoopbackSetRemote>(
                                                      [=](webrtc::RTCError e) { finish(e.ok() ? 1 : -1); }));
                                            }));
                                      }));
                                }));
                          }).get(),
                          receive);
    });
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait_for(lock, kLoopbackWait, [&] { return state != 0; });
    return state == 1;
  }

  platform::rtc::PeerThreads threads_;
  std::unique_ptr<webrtc::TaskQueueFactory> task_queues_;
  rtc::scoped_refptr<webrtc::AudioDeviceModule> adm_;
  rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> factory_;
  std::unique_ptr<platform::rtc::LoopbackNetworkManager> networks_[2];
  std::unique_ptr<rtc::BasicPacketSocketFactory> sockets_[2];
  ChannelsLoopbackPeer client_;
  ChannelsLoopbackPeer server_;
  rtc::scoped_refptr<webrtc::VideoTrackInterface> remote_track_;
  // They outlive the channels, which detach from them when destroyed.
  CountingRenderer renderer_;
  FirstPacketRecorder first_packet_;
  std::unique_ptr<ChannelsLoopbackOwner> owner_;
  std::unique_ptr<PeerConnectionAudioChannel> audio_;
  std::unique_ptr<PeerConnectionVideoChannel> video_;
};

TEST_F(PeerConnectionChannelsLoopbackTest, RemoteStreamAddedToTheChannelReachesItsRenderer) {
  auto frames = rtc::make_ref_counted<TestFrameSource>();
  ChannelsLoopbackOwner& owner = *owner_;
  FirstPacketRecorder& first_packet = first_packet_;
  CountingRenderer& renderer = renderer_;
  ASSERT_TRUE(OnSignaling([&] {
    // The server sends a synthetic camera and pulsed noise.
    remote_track_ = factory_->CreateVideoTrack("remote-camera", frames.get());
    if (!server_.pc->AddTrack(remote_track_, {"remote"}).ok()) return false;
    auto audio_track = factory_->CreateAudioTrack("remote-mic", factory_->CreateAudioSource({}).get());
    if (!server_.pc->AddTrack(audio_track, {"remote"}).ok()) return false;

    VideoCallOptions options;
    audio_ = std::make_unique<PeerConnectionAudioChannel>(options, cricket::AudioOptions(), *factory_, &owner,
                                                          client_.pc.get());
    video_ =
        std::make_unique<PeerConnectionVideoChannel>(options, factory_, &owner, LocalVideoSources{}, client_.pc.get(),
                                                     &client_.events, CompositeVideoRendererFactory());
    video_->SignalFirstPacketReceived.connect(&first_packet, &FirstPacketRecorder::OnFirstPacket);
    return video_->default_sender() != nullptr;
  }));
  ASSERT_TRUE(Negotiate());

  // Before the stream is announced there is nothing to render.
  EXPECT_FALSE(OnSignaling([&] { return video_->SetRenderer("remote-camera", &renderer); }));

  const std::optional<cricket::StreamParams> announced = OnSignaling([&]() -> std::optional<cricket::StreamParams> {
    const cricket::MediaContentDescription* video =
        server_.pc->local_description()->description()->GetContentDescriptionByName("video");
    if (!video || video->streams().empty()) return std::nullopt;
    return video->streams().front();
  });
  ASSERT_TRUE(announced);
  ASSERT_EQ(announced->id, "remote-camera");
  ASSERT_TRUE(OnSignaling([&] { return video_->UpdateRecvStreams({*announced}, {}); }));

  // The receiver appears once the edited description applied.
  bool attached = false;
  for (int i = 0; i < 200 && !attached; ++i) {
    attached = OnSignaling([&] { return video_->SetRenderer("remote-camera", &renderer); });
    if (!attached) threads_.signaling->BlockingCall([] {});
  }
  ASSERT_TRUE(attached) << "no remote track; description failures: " << owner.failures();

  // Frames go out until some arrive (bounded).
  for (int i = 0; i < 400 && renderer.frames.load() < 3; ++i) {
    frames->PushFrame(320, 240, (i + 1) * 33000);
    renderer.WaitForFrames(3, std::chrono::milliseconds(25));
  }
  EXPECT_GE(renderer.frames.load(), 3);
  EXPECT_EQ(OnSignaling([&] { return first_packet.count; }), 1);
  EXPECT_EQ(owner.failures(), 0);

  // Removing the stream detaches the renderer with it.
  ASSERT_TRUE(OnSignaling([&] { return video_->UpdateRecvStreams({}, {"remote-camera"}); }));
  bool detached = false;
  for (int i = 0; i < 200 && !detached; ++i)
    detached = !OnSignaling([&] { return video_->SetRenderer("remote-camera", &renderer); });
  EXPECT_TRUE(detached);
}

}  // namespace
}  // namespace stennic
