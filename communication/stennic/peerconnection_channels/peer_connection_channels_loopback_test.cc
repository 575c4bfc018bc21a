// The channels over a real peer connection: a second peer on 127.0.0.1 sends
// synthetic video; the stream is announced to the receiving channel only
// through UpdateRecvStreams, as the media server does, and must reach the
// renderer set for it.

#include <api/jsep.h>
#include <api/peer_connection_interface.h>
#include <api/set_local_description_observer_interface.h>
#include <api/set_remote_description_observer_interface.h>
#include <gtest/gtest.h>
#include <pc/session_description.h>
#include <rtc_base/thread.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "communication/stennic/peerconnection_channels/channels_test_support.h"
#include "communication/stennic/peerconnection_channels/peer_connection_audio_channel.h"
#include "communication/stennic/peerconnection_channels/peer_connection_video_channel.h"
#include "platform/rtc/LoopbackEndpoint.h"
#include "platform/rtc/LoopbackPeerPair.h"

namespace stennic {
namespace {

using channels_testing::CountingRenderer;
using channels_testing::FirstPacketRecorder;
using channels_testing::TestFrameSource;
using VideoCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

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

// The client's receiver events go to the channels (what the media
// connection's observer adapter does); the pair relays the candidates.
class ChannelsLoopbackPeer : public webrtc::PeerConnectionObserver {
 public:
  void OnSignalingChange(webrtc::PeerConnectionInterface::SignalingState) override {}
  void OnDataChannel(rtc::scoped_refptr<webrtc::DataChannelInterface>) override {}
  void OnIceGatheringChange(webrtc::PeerConnectionInterface::IceGatheringState) override {}
  void OnIceCandidate(const webrtc::IceCandidateInterface*) override {}
  void OnAddTrack(rtc::scoped_refptr<webrtc::RtpReceiverInterface> receiver,
                  const std::vector<rtc::scoped_refptr<webrtc::MediaStreamInterface>>&) override {
    events.SignalTrackAdded(receiver);
  }
  void OnRemoveTrack(rtc::scoped_refptr<webrtc::RtpReceiverInterface> receiver) override {
    events.SignalTrackRemoved(receiver);
  }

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

// The client (first, offering) and the server (second) each on their own
// loopback endpoint.
class PeerConnectionChannelsLoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client_endpoint_ = platform::rtc::LoopbackEndpoint::start("Channels Client");
    server_endpoint_ = platform::rtc::LoopbackEndpoint::start("Channels Server");
    ASSERT_TRUE(client_endpoint_ && server_endpoint_);
    platform::rtc::LoopbackPeerPair::Options options;
    options.config.sdp_semantics = webrtc::SdpSemantics::kPlanB_DEPRECATED;
    options.firstObserver = &client_;
    std::string error;
    pair_ = platform::rtc::LoopbackPeerPair::create(*client_endpoint_, *server_endpoint_, options, &error);
    ASSERT_TRUE(pair_) << error;
    owner_ = std::make_unique<ChannelsLoopbackOwner>(&pair_->first());
  }

  void TearDown() override {
    if (client_endpoint_) {
      OnSignaling([&] {
        video_.reset();
        audio_.reset();
      });
    }
    pair_.reset();
    if (server_endpoint_) server_endpoint_->onSignaling([&] { remote_track_ = nullptr; });
  }

  template <class F>
  std::invoke_result_t<F&> OnSignaling(F&& f) {
    return client_endpoint_->onSignaling(std::forward<F>(f));
  }
  template <class F>
  std::invoke_result_t<F&> OnServer(F&& f) {
    return server_endpoint_->onSignaling(std::forward<F>(f));
  }

  // Client offers, server answers; the client applies the answer without
  // the server's streams, which the media server announces separately.
  bool Negotiate() {
    // Receive audio and video, as the media connection offers.
    webrtc::PeerConnectionInterface::RTCOfferAnswerOptions receive;
    receive.offer_to_receive_audio = 1;
    receive.offer_to_receive_video = 1;
    auto without_streams = [](cricket::SessionDescription& answer) {
      for (cricket::ContentInfo& content : answer.contents()) content.media_description()->mutable_streams().clear();
    };
    std::string error;
    const bool ok = pair_->applyOffer(receive, &error) && pair_->applyAnswer(without_streams, &error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }

  webrtc::PeerConnectionInterface& client() { return pair_->first(); }
  webrtc::PeerConnectionInterface& server() { return pair_->second(); }

  std::unique_ptr<platform::rtc::LoopbackEndpoint> client_endpoint_;
  std::unique_ptr<platform::rtc::LoopbackEndpoint> server_endpoint_;
  ChannelsLoopbackPeer client_;
  std::unique_ptr<platform::rtc::LoopbackPeerPair> pair_;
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
  ASSERT_TRUE(OnServer([&] {
    // The server sends a synthetic camera and pulsed noise.
    webrtc::PeerConnectionFactoryInterface& factory = server_endpoint_->factory();
    remote_track_ = factory.CreateVideoTrack("remote-camera", frames.get());
    if (!server().AddTrack(remote_track_, {"remote"}).ok()) return false;
    auto audio_track = factory.CreateAudioTrack("remote-mic", factory.CreateAudioSource({}).get());
    return server().AddTrack(audio_track, {"remote"}).ok();
  }));
  ASSERT_TRUE(OnSignaling([&] {
    VideoCallOptions options;
    webrtc::PeerConnectionFactoryInterface& factory = client_endpoint_->factory();
    audio_ = std::make_unique<PeerConnectionAudioChannel>(options, cricket::AudioOptions(), factory, &owner, &client());
    video_ = std::make_unique<PeerConnectionVideoChannel>(
        options, rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface>(&factory), &owner, LocalVideoSources{},
        &client(), &client_.events, CompositeVideoRendererFactory());
    video_->SignalFirstPacketReceived.connect(&first_packet, &FirstPacketRecorder::OnFirstPacket);
    return video_->default_sender() != nullptr;
  }));
  ASSERT_TRUE(Negotiate());

  // Before the stream is announced there is nothing to render.
  EXPECT_FALSE(OnSignaling([&] { return video_->SetRenderer("remote-camera", &renderer); }));

  const std::optional<cricket::StreamParams> announced = OnServer([&]() -> std::optional<cricket::StreamParams> {
    const cricket::MediaContentDescription* video =
        server().local_description()->description()->GetContentDescriptionByName("video");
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
    if (!attached) OnSignaling([] {});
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
