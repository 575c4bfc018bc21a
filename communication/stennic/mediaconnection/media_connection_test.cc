#include "communication/stennic/mediaconnection/media_connection.h"

#include <api/audio_codecs/builtin_audio_decoder_factory.h>
#include <api/audio_codecs/builtin_audio_encoder_factory.h>
#include <api/create_peerconnection_factory.h>
#include <api/jsep.h>
#include <api/set_local_description_observer_interface.h>
#include <api/set_remote_description_observer_interface.h>
#include <api/task_queue/default_task_queue_factory.h>
#include <api/video_codecs/builtin_video_decoder_factory.h>
#include <api/video_codecs/builtin_video_encoder_factory.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <modules/audio_device/include/test_audio_device.h>
#include <p2p/base/basic_packet_socket_factory.h>
#include <p2p/base/connection.h>
#include <p2p/base/port.h>
#include <p2p/client/basic_port_allocator.h>
#include <pc/session_description.h>
#include <rtc_base/thread.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "communication/stennic/gzip_channel/gzip_compressed_data_channel.h"
#include "communication/stennic/mediaconnection/key_value_store.h"
#include "communication/stennic/newapi/connection/channel_interface.h"
#include "communication/stennic/testing/recording_analytics_logger.h"
#include "platform/rtc/LoopbackNetworkManager.h"
#include "platform/rtc/testing/LogCapture.h"
#include "platform/rtc/testing/ManualTaskQueue.h"

namespace stennic {
namespace {

using ::testing::ElementsAreArray;
using IceState = webrtc::PeerConnectionInterface::IceConnectionState;

// One data channel of the test's server, as its observer sees it.
class MediaConnTestServerChannel : public webrtc::DataChannelObserver {
 public:
  explicit MediaConnTestServerChannel(rtc::scoped_refptr<webrtc::DataChannelInterface> channel)
      : channel_(std::move(channel)) {
    channel_->RegisterObserver(this);
  }
  ~MediaConnTestServerChannel() override { channel_->UnregisterObserver(); }
  void OnStateChange() override {}
  void OnMessage(const webrtc::DataBuffer& buffer) override {
    std::lock_guard<std::mutex> lock(mutex_);
    received_.emplace_back(buffer.data.cdata<char>(), buffer.data.size());
  }
  std::vector<std::string> received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }
  webrtc::DataChannelInterface* channel() const { return channel_.get(); }

 private:
  rtc::scoped_refptr<webrtc::DataChannelInterface> channel_;
  mutable std::mutex mutex_;
  std::vector<std::string> received_;
};

// The server side: a plain peer connection that answers the client's offer.
class MediaConnTestServer : public webrtc::PeerConnectionObserver {
 public:
  void OnSignalingChange(webrtc::PeerConnectionInterface::SignalingState) override {}
  void OnDataChannel(rtc::scoped_refptr<webrtc::DataChannelInterface> channel) override {
    in_band[channel->label()] = std::make_unique<MediaConnTestServerChannel>(channel);
  }
  void OnIceGatheringChange(webrtc::PeerConnectionInterface::IceGatheringState state) override {
    if (state == webrtc::PeerConnectionInterface::kIceGatheringComplete) gathered = true;
  }
  void OnIceCandidate(const webrtc::IceCandidateInterface*) override {}
  void OnIceConnectionChange(IceState state) override {
    if (state == IceState::kIceConnectionConnected || state == IceState::kIceConnectionCompleted) connected = true;
  }

  rtc::scoped_refptr<webrtc::PeerConnectionInterface> pc;
  std::map<std::string, std::unique_ptr<MediaConnTestServerChannel>> in_band;
  std::unique_ptr<MediaConnTestServerChannel> negotiated;
  bool gathered = false;
  bool connected = false;
};

class MediaConnTestSetRemote : public webrtc::SetRemoteDescriptionObserverInterface {
 public:
  explicit MediaConnTestSetRemote(std::function<void(webrtc::RTCError)> done) : done_(std::move(done)) {}
  void OnSetRemoteDescriptionComplete(webrtc::RTCError error) override { done_(std::move(error)); }

 private:
  std::function<void(webrtc::RTCError)> done_;
};

class MediaConnTestSetLocal : public webrtc::SetLocalDescriptionObserverInterface {
 public:
  explicit MediaConnTestSetLocal(std::function<void(webrtc::RTCError)> done) : done_(std::move(done)) {}
  void OnSetLocalDescriptionComplete(webrtc::RTCError error) override { done_(std::move(error)); }

 private:
  std::function<void(webrtc::RTCError)> done_;
};

// A connection whose description applications the test can refuse.
class MediaConnTestRefusingConnection : public MediaConnection {
 public:
  using MediaConnection::MediaConnection;
  bool ApplySessionDescription(bool remote, std::unique_ptr<cricket::SessionDescription> description) override {
    if (refuse) return false;
    return MediaConnection::ApplySessionDescription(remote, std::move(description));
  }
  bool refuse = false;
};

// Records what the connection gives the direct-call controller.
struct MediaConnTestP2PRecord {
  int created = 0;
  int started = 0;
  int disconnects = 0;
  std::vector<P2PConnectParams> connects;
  std::string channel_kind;
  std::string local_participant_id;
};

class MediaConnTestP2PFactory : public P2PControllerFactory {
 public:
  std::unique_ptr<P2PController> Create(P2PControllerConfig config) override {
    ++record.created;
    record.channel_kind = config.signaling_channel
                              ? (dynamic_cast<GzipCompressedDataChannel*>(config.signaling_channel.get()) ? "gzip" : "plain")
                              : "none";
    record.local_participant_id = config.inputs.local_participant_id;
    class Controller : public P2PController {
     public:
      explicit Controller(MediaConnTestP2PRecord* record) : record_(record) {}
      void Start() override { ++record_->started; }
      webrtc::RTCError Connect(const P2PConnectParams& params) override {
        record_->connects.push_back(params);
        return webrtc::RTCError(webrtc::RTCErrorType::INVALID_STATE, "busy");
      }
      webrtc::RTCError Disconnect() override {
        ++record_->disconnects;
        return webrtc::RTCError::OK();
      }

     private:
      MediaConnTestP2PRecord* record_;
    };
    return std::make_unique<Controller>(&record);
  }
  MediaConnTestP2PRecord record;
};

// The test thread is the factory's signalling thread: the connection and
// the server run on it, and the test pumps it until what it waits for has
// happened. Connectivity timers run on a manual queue.
class MediaConnectionTest : public ::testing::Test, public sigslot::has_slots<> {
 protected:
  MediaConnectionTest() {
    network_ = rtc::Thread::CreateWithSocketServer();
    network_->SetName("MediaConnTest Network", nullptr);
    network_->Start();
    worker_ = rtc::Thread::Create();
    worker_->SetName("MediaConnTest Worker", nullptr);
    worker_->Start();
    task_queue_factory_ = webrtc::CreateDefaultTaskQueueFactory();
    adm_ = worker_->BlockingCall([&] {
      return webrtc::TestAudioDeviceModule::Create(
          task_queue_factory_.get(), webrtc::TestAudioDeviceModule::CreatePulsedNoiseCapturer(1000, 48000),
          webrtc::TestAudioDeviceModule::CreateDiscardRenderer(48000));
    });
    factory_ = webrtc::CreatePeerConnectionFactory(
        network_.get(), worker_.get(), rtc::Thread::Current(), adm_, webrtc::CreateBuiltinAudioEncoderFactory(),
        webrtc::CreateBuiltinAudioDecoderFactory(), webrtc::CreateBuiltinVideoEncoderFactory(),
        webrtc::CreateBuiltinVideoDecoderFactory(), nullptr, nullptr);
  }

  ~MediaConnectionTest() override {
    connection_.reset();
    if (server_.pc) server_.pc->Close();
    server_.in_band.clear();
    server_.negotiated.reset();
    server_.pc = nullptr;
    factory_ = nullptr;
    worker_->BlockingCall([&] { adm_ = nullptr; });
    network_->BlockingCall([&] {
      sockets_.clear();
      managers_.clear();
    });
    worker_->Stop();
    network_->Stop();
  }

  std::unique_ptr<cricket::PortAllocator> LoopbackAllocator() {
    platform::rtc::LoopbackNetworkManager* manager = nullptr;
    rtc::BasicPacketSocketFactory* sockets = nullptr;
    network_->BlockingCall([&] {
      managers_.push_back(std::make_unique<platform::rtc::LoopbackNetworkManager>());
      sockets_.push_back(std::make_unique<rtc::BasicPacketSocketFactory>(network_->socketserver()));
      manager = managers_.back().get();
      sockets = sockets_.back().get();
    });
    return std::make_unique<cricket::BasicPortAllocator>(manager, sockets);
  }

  template <class Connection = MediaConnection>
  Connection* MakeConnection() {
    MediaConnection::Dependencies dependencies;
    dependencies.factory = factory_;
    dependencies.port_allocator = LoopbackAllocator();
    dependencies.store = &store_;
    dependencies.analytics = &analytics_;
    dependencies.cache_dir = "/nonexistent-cache";
    dependencies.timer_queue = &timers_;
    dependencies.p2p_factory = &p2p_factory_;
    auto connection = std::make_unique<Connection>(options_, std::move(dependencies));
    Connection* raw = connection.get();
    connection_ = std::move(connection);
    connection_->SignalLocalDescriptionCreated.connect(this, &MediaConnectionTest::OnOffer);
    connection_->SignalConnectivityChanged.connect(this, &MediaConnectionTest::OnConnectivity);
    connection_->SignalConnectTimeout.connect(this, &MediaConnectionTest::OnTimeout);
    return raw;
  }

  void OnOffer(MediaConnectionInterface*, const cricket::SessionDescription& offer) { offer_ = offer.Clone(); }
  void OnConnectivity(bool connected) { connectivity_.push_back(connected); }
  void OnTimeout(MediaConnectionInterface*) { ++timeouts_; }

  // Waits for events, not for time: the limit only ends a broken run.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      rtc::Thread::Current()->ProcessMessages(10);
    }
    return true;
  }

  void OnTimerQueue(std::function<void()> run) {
    timers_.PostTask(std::move(run));
    timers_.runUntilIdle();
  }

  // Initialises, offers and applies the offer locally.
  void OfferAndApplyLocally() {
    ASSERT_TRUE(connection_->Initialize({}));
    connection_->CreateOffer();
    ASSERT_TRUE(PumpUntil([&] { return offer_ != nullptr; }));
    ASSERT_TRUE(connection_->SetLocalDescription(offer_->Clone()));
    ASSERT_TRUE(PumpUntil([&] { return connection_->local_description() != nullptr; }));
  }

  // The server answers the client's local description and gathers.
  void ServerAnswers() {
    webrtc::PeerConnectionInterface::RTCConfiguration config;
    config.sdp_semantics = webrtc::SdpSemantics::kPlanB_DEPRECATED;
    webrtc::PeerConnectionDependencies deps(&server_);
    deps.allocator = LoopbackAllocator();
    auto created = factory_->CreatePeerConnectionOrError(config, std::move(deps));
    ASSERT_TRUE(created.ok()) << created.error().message();
    server_.pc = created.MoveValue();
    webrtc::DataChannelInit dcrpc;
    dcrpc.negotiated = true;
    dcrpc.id = kDcrpcId;
    server_.negotiated = std::make_unique<MediaConnTestServerChannel>(
        server_.pc->CreateDataChannelOrError("dcrpc", &dcrpc).MoveValue());

    // The server sends audio; its stream reaches the client through the
    // channel's stream edits, not through the description.
    auto source = factory_->CreateAudioSource(cricket::AudioOptions());
    auto track = factory_->CreateAudioTrack("server-audio", source.get());
    ASSERT_TRUE(server_.pc->AddTrack(track, {"server-stream"}).ok());

    bool answered = false;
    std::string failure;
    server_.pc->SetRemoteDescription(
        webrtc::CreateSessionDescription(webrtc::SdpType::kOffer, "1", "1", connection_->local_description()->Clone()),
        rtc::make_ref_counted<MediaConnTestSetRemote>([&](webrtc::RTCError error) {
          if (!error.ok()) {
            failure = error.message();
            return;
          }
          server_.pc->SetLocalDescription(rtc::make_ref_counted<MediaConnTestSetLocal>([&](webrtc::RTCError e) {
            failure = e.message();
            answered = true;
          }));
        }));
    ASSERT_TRUE(PumpUntil([&] { return answered || !failure.empty(); }));
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_TRUE(PumpUntil([&] { return server_.gathered; }));
  }

  // The server's description as the back end sends it: without streams.
  std::unique_ptr<cricket::SessionDescription> ServerAnswer() const {
    std::unique_ptr<cricket::SessionDescription> answer = server_.pc->local_description()->description()->Clone();
    for (cricket::ContentInfo& content : answer->contents()) {
      if (content.media_description()) content.media_description()->mutable_streams().clear();
    }
    return answer;
  }

  std::vector<cricket::StreamParams> ServerAudioStreams() const {
    return server_.pc->local_description()->description()->GetContentDescriptionByName("audio")->streams();
  }



  std::vector<cricket::Candidate> ServerCandidates() const {
    std::vector<cricket::Candidate> candidates;
    const webrtc::IceCandidateCollection* collection = server_.pc->local_description()->candidates(0);
    for (size_t i = 0; collection && i < collection->count(); ++i) candidates.push_back(collection->at(i)->candidate());
    return candidates;
  }

  std::vector<int> Impressions() const {
    std::vector<int> codes;
    for (const auto& entry : analytics_.impressions) codes.push_back(entry.second);
    return codes;
  }

  static constexpr int kDcrpcId = 101;

  rtc::AutoThread main_thread_;
  std::unique_ptr<rtc::Thread> network_;
  std::unique_ptr<rtc::Thread> worker_;
  std::unique_ptr<webrtc::TaskQueueFactory> task_queue_factory_;
  rtc::scoped_refptr<webrtc::AudioDeviceModule> adm_;
  rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> factory_;
  std::vector<std::unique_ptr<platform::rtc::LoopbackNetworkManager>> managers_;
  std::vector<std::unique_ptr<rtc::BasicPacketSocketFactory>> sockets_;
  platform::rtc::ManualTaskQueue timers_;
  InMemoryKeyValueStore store_;
  MediaConnTestP2PFactory p2p_factory_;
  RecordingAnalyticsLogger analytics_;
  com::zintra::wolk::mediaengines::sdk::VideoCallOptions options_;
  MediaConnTestServer server_;
  std::unique_ptr<MediaConnection> connection_;
  std::unique_ptr<cricket::SessionDescription> offer_;
  std::vector<bool> connectivity_;
  int timeouts_ = 0;
};

TEST_F(MediaConnectionTest, NegotiatesWithAServerOnLoopbackAndOpensItsDataChannels) {
  MediaConnection* connection = MakeConnection();
  OfferAndApplyLocally();
  ASSERT_FALSE(HasFailure());
  // The offer went out edited: three simulcast-ready SSRC slots need a sender,
  // but the codec list is the receive default, VP8 and its RTX here.
  EXPECT_TRUE(connection->HasSessionId());
  EXPECT_EQ(connection->session_id(), offer_->transport_infos().front().description.ice_ufrag);
  ServerAnswers();
  ASSERT_FALSE(HasFailure());

  // A server description without DTLS fingerprint is refused, not fatal.
  {
    std::unique_ptr<cricket::SessionDescription> unsigned_answer = ServerAnswer();
    for (cricket::TransportInfo& info : unsigned_answer->transport_infos()) info.description.identity_fingerprint.reset();
    platform::rtc::LogCapture log;
    EXPECT_FALSE(connection->SetRemoteDescription(std::move(unsigned_answer)));
    EXPECT_EQ(log.Count("Should be using DTLS."), 1);
    EXPECT_EQ(connection->remote_description(), nullptr);
  }

  connection->AddDataChannelConfig("dcrpc", [] {
    DataChannelConfig config;
    config.id = kDcrpcId;
    config.ordered = true;
    return config;
  }());
  ASSERT_TRUE(connection->SetRemoteDescription(ServerAnswer()));
  ASSERT_TRUE(connection->AddRemoteCandidates(ServerCandidates()));
  ASSERT_TRUE(PumpUntil([&] { return connection->ice_connected() && server_.connected; }));
  EXPECT_EQ(connectivity_, std::vector<bool>{true});
  EXPECT_THAT(Impressions(), ::testing::Contains(7985));
  EXPECT_THAT(Impressions(), ::testing::Contains(7732));

  // The configured label opens with the server's id; another label in-band.
  std::unique_ptr<DataChannelInterface> dcrpc = connection->CreateDataChannel("dcrpc", 0);
  std::unique_ptr<DataChannelInterface> captions = connection->CreateDataChannel("captions", 1);
  ASSERT_TRUE(dcrpc && captions);
  struct OpenedSlot : sigslot::has_slots<> {
    bool opened = false;
    void OnOpened() { opened = true; }
  } slot;
  dcrpc->SignalOpened.connect(&slot, &OpenedSlot::OnOpened);
  ASSERT_TRUE(PumpUntil([&] { return dcrpc->IsOpen() && captions->IsOpen(); }));
  EXPECT_TRUE(slot.opened);
  ASSERT_TRUE(dcrpc->Send(rtc::CopyOnWriteBuffer("ping", 4)));
  ASSERT_TRUE(captions->Send(rtc::CopyOnWriteBuffer("hi", 2)));
  ASSERT_TRUE(PumpUntil([&] {
    return server_.negotiated->received().size() == 1 && server_.in_band.count("captions") &&
           server_.in_band["captions"]->received().size() == 1;
  }));
  EXPECT_EQ(server_.negotiated->received()[0], "ping");
  EXPECT_EQ(server_.in_band["captions"]->received()[0], "hi");
  EXPECT_FALSE(server_.in_band["captions"]->channel()->negotiated());
  EXPECT_EQ(server_.in_band.count("dcrpc"), 0);

  // A new server description is re-applied as remote offer with the local
  // description as answer; the connection stays up.
  {
    platform::rtc::LogCapture log;
    EXPECT_TRUE(connection->UpdateRemoteDescription(ServerAnswer()));
    EXPECT_EQ(log.Count("Applying remote offer and local answer."), 1);
  }
  ASSERT_TRUE(dcrpc->Send(rtc::CopyOnWriteBuffer("again", 5)));
  ASSERT_TRUE(PumpUntil([&] { return server_.negotiated->received().size() == 2; }));
  EXPECT_NE(connection->connect_state(), ConnectState::kFailed);

  // The server's audio stream edited in: its track comes; edited out: it
  // goes.
  {
    platform::rtc::LogCapture log;
    ASSERT_EQ(ServerAudioStreams().size(), 1u);
    ASSERT_NE(connection->audio_channel(), nullptr);
    ASSERT_TRUE(connection->audio_channel()->UpdateRecvStreams(ServerAudioStreams(), {}));
    ASSERT_TRUE(PumpUntil([&] { return log.Count("Added remote audio track: server-audio") == 1; }));
    ASSERT_TRUE(connection->audio_channel()->UpdateRecvStreams({}, {ServerAudioStreams()[0].id}));
    ASSERT_TRUE(PumpUntil([&] { return log.Count("Removed remote audio track") == 1; }));
  }

  // The server's description went in edited: conference mode, VP8 with RTX
  // only (the send list without VP9/AV1 enabled).
  const cricket::MediaContentDescription* video = connection->remote_description()->GetContentDescriptionByName("video");
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(video->conference_mode());
  std::vector<std::string> codecs;
  for (const cricket::VideoCodec& codec : video->as_video()->codecs()) codecs.push_back(codec.name);
  EXPECT_EQ(codecs, (std::vector<std::string>{"VP8", "rtx"}));

  // Statistics arrive with both reports; one asked before the release is
  // dropped.
  struct Handler : StatsReportHandler {
    int* calls;
    bool* had_standard;
    void operator()(MediaConnectionInterface*, const StatsResult& result) override {
      ++*calls;
      *had_standard = result.standard_report != nullptr && !result.reports.empty();
    }
  };
  int calls = 0;
  bool had_standard = false;
  auto handler = std::make_unique<Handler>();
  handler->calls = &calls;
  handler->had_standard = &had_standard;
  connection->GetStats(std::move(handler));
  ASSERT_TRUE(PumpUntil([&] { return calls == 1; }));
  EXPECT_TRUE(had_standard);
  auto late = std::make_unique<Handler>();
  late->calls = &calls;
  late->had_standard = &had_standard;
  connection->GetStats(std::move(late));

  dcrpc.reset();
  captions.reset();
  connection->ReleaseSessionResources();
  rtc::Thread::Current()->ProcessMessages(0);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(connection->HasSessionId());
  EXPECT_EQ(connection->local_description(), nullptr);
}

TEST_F(MediaConnectionTest, DataChannelMechanismFollowsTheServerConfiguration) {
  MediaConnection* connection = MakeConnection();
  ASSERT_TRUE(connection->Initialize({}));
  DataChannelConfig plain;
  plain.id = 201;
  DataChannelConfig gzip = plain;
  gzip.id = 203;
  gzip.compressed = true;
  connection->AddDataChannelConfig("logs", plain);
  connection->AddDataChannelConfig("collections", gzip);
  connection->AddDataChannelConfig("logs", gzip);  // the first configuration stays

  auto logs = connection->CreateDataChannel("logs", 0);
  auto collections = connection->OpenPrenegotiatedDataChannel("collections");
  ASSERT_TRUE(logs && collections);
  EXPECT_EQ(dynamic_cast<GzipCompressedDataChannel*>(logs.get()), nullptr);
  EXPECT_NE(dynamic_cast<GzipCompressedDataChannel*>(collections.get()), nullptr);

  platform::rtc::LogCapture log;
  EXPECT_EQ(connection->OpenPrenegotiatedDataChannel("viewer"), nullptr);
  EXPECT_EQ(log.Count("Failed to open prenegotiated data channel: viewer"), 1);
  EXPECT_NE(connection->CreateDataChannel("reactions", 0), nullptr);
}

TEST_F(MediaConnectionTest, IceRestartKeepsNewCredentialsOnlyWhenApplied) {
  for (bool refuse : {true, false}) {
    SCOPED_TRACE(refuse);
    offer_.reset();
    auto* connection = MakeConnection<MediaConnTestRefusingConnection>();
    OfferAndApplyLocally();
    ASSERT_FALSE(HasFailure());
    const std::string before = connection->session_id();
    connection->refuse = refuse;
    EXPECT_EQ(connection->RenegotiateIceWithTls(), !refuse);
    EXPECT_TRUE(connection->uses_tls());
    if (refuse) {
      EXPECT_EQ(connection->session_id(), before);
    } else {
      EXPECT_NE(connection->session_id(), before);
      EXPECT_EQ(connection->session_id().size(), 4u);
      ASSERT_TRUE(PumpUntil([&] {
        return connection->local_description()->transport_infos().front().description.ice_ufrag ==
               connection->session_id();
      }));
    }
    // Later local descriptions carry the credentials the connection keeps.
    connection->refuse = false;
    std::unique_ptr<cricket::SessionDescription> changed = offer_->Clone();
    changed->transport_infos().front().description.ice_ufrag = "zzzz";
    ASSERT_TRUE(connection->SetLocalDescription(std::move(changed)));
    ASSERT_TRUE(PumpUntil([&] {
      return connection->local_description()->transport_infos().front().description.ice_ufrag ==
             connection->session_id();
    }));
  }
}

struct MediaConnTimerCase {
  const char* name;
  int tls_fallback_timeout_ms;  // 0: no TLS fallback settings
  bool join;
  std::vector<IceState> states;
  std::vector<bool> connectivity;
  std::vector<int> impressions;
  // (seconds to advance, timeouts seen so far) in order.
  std::vector<std::pair<int, int>> checkpoints;
};

class MediaConnectionTimerTest : public MediaConnectionTest,
                                 public ::testing::WithParamInterface<MediaConnTimerCase> {};

TEST_P(MediaConnectionTimerTest, EventsAndTimers) {
  const MediaConnTimerCase& c = GetParam();
  if (c.tls_fallback_timeout_ms) {
    options_.mutable_connectivity_settings()->set_enable_tls_fallback(true);
    options_.mutable_connectivity_settings()->set_tls_fallback_timeout_ms(c.tls_fallback_timeout_ms);
  }
  platform::rtc::LogCapture log;
  // The connection lives on the manual queue, as it lives on the queue its
  // timers run on in production.
  // (The peer connection itself stays on the signalling thread.)
  MediaConnection* connection = nullptr;
  OnTimerQueue([&] { connection = MakeConnection(); });
  ASSERT_TRUE(connection->Initialize({}));
  OnTimerQueue([&] {
    if (c.join) connection->OnJoinComplete();
    for (IceState state : c.states) connection->OnIceConnectionChange(state);
  });
  EXPECT_EQ(connectivity_, c.connectivity);
  EXPECT_THAT(Impressions(), ElementsAreArray(c.impressions));
  for (const auto& [seconds, timeouts] : c.checkpoints) {
    timers_.advance(std::chrono::seconds(seconds));
    EXPECT_EQ(timeouts_, timeouts) << "after " << seconds << " more seconds";
  }
  EXPECT_EQ(log.Count("Connection timeout has occurred."), timeouts_);
  if (!c.join && !c.connectivity.empty()) {
    EXPECT_GE(log.Count("Ignoring disconnected state before join."), 1);
  }
  connection->ReleaseSessionResources();
  OnTimerQueue([&] { connection_.reset(); });
}

INSTANTIATE_TEST_SUITE_P(
    Table, MediaConnectionTimerTest,
    ::testing::Values(
        MediaConnTimerCase{"JoinWithoutIceWaitsThirtySeconds", 0, true, {}, {}, {}, {{29, 0}, {1, 1}, {100, 1}}},
        MediaConnTimerCase{"JoinWithTlsFallbackUsesItsTimeout", 5000, true, {}, {}, {}, {{4, 0}, {1, 1}}},
        MediaConnTimerCase{"ConnectCancelsTheJoinTimer",
                           0,
                           true,
                           {IceState::kIceConnectionChecking, IceState::kIceConnectionConnected},
                           {true},
                           {7984, 7985},
                           {{100, 0}}},
        MediaConnTimerCase{"LossTimesOutAfterSixtySeconds",
                           0,
                           true,
                           {IceState::kIceConnectionConnected, IceState::kIceConnectionDisconnected},
                           {true, false},
                           {7985, 5442},
                           {{59, 0}, {1, 1}}},
        MediaConnTimerCase{"ReconnectCancelsTheLossTimer",
                           0,
                           true,
                           {IceState::kIceConnectionCompleted, IceState::kIceConnectionFailed,
                            IceState::kIceConnectionConnected},
                           {true, false, true},
                           {7986, 5441, 7985},
                           {{100, 0}}},
        MediaConnTimerCase{"FailedTwiceStartsOneTimer",
                           0,
                           true,
                           {IceState::kIceConnectionConnected, IceState::kIceConnectionFailed,
                            IceState::kIceConnectionFailed},
                           {true, false},
                           {7985, 5441, 5441},
                           {{60, 1}, {100, 1}}},
        MediaConnTimerCase{"ClosedStartsTheTimer",
                           0,
                           true,
                           {IceState::kIceConnectionConnected, IceState::kIceConnectionClosed},
                           {true, false},
                           {7985, 7987},
                           {{60, 1}}},
        MediaConnTimerCase{"LossBeforeJoinStartsNoTimer",
                           0,
                           false,
                           {IceState::kIceConnectionNew, IceState::kIceConnectionConnected,
                            IceState::kIceConnectionDisconnected},
                           {true, false},
                           {7985, 5442},
                           {{100, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

cricket::CandidatePairChangeEvent MediaConnTestPairEvent(bool tls_relay) {
  cricket::CandidatePairChangeEvent event;
  event.selected_candidate_pair.local.set_type(cricket::RELAY_PORT_TYPE);
  event.selected_candidate_pair.local.set_relay_protocol(tls_relay ? "tls" : "udp");
  return event;
}

TEST_F(MediaConnectionTest, TlsFallbackIsRememberedPerNetworkType) {
  auto* settings = options_.mutable_connectivity_settings();
  settings->set_enable_tls_fallback(true);
  settings->set_enable_early_tls_fallback(true);
  struct Step {
    const char* what;
    bool tls_in_use;
    bool tls_relay;
    int network_type;
    bool per_network_type;
    bool early_tls;
  };
  const Step steps[] = {
      {"no record yet", false, true, 2, false, false},
      {"TLS relay without fallback removes the record", false, true, 2, false, false},
      {"fallback over a TLS relay is recorded", true, true, 2, false, true},
      {"same network type", true, true, 2, true, true},
      {"other network type", true, true, 5, true, false},
      {"a pair without TLS relay removes it", true, false, 2, false, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    settings->set_enable_early_tls_fallback_per_network_type(step.per_network_type);
    MediaConnection* connection = MakeConnection();
    if (step.tls_in_use) {
      connection->SetIceServers(webrtc::PeerConnectionInterface::kRelay, {});
      connection->RenegotiateIceWithTls();  // no peer connection: fails, but TLS is now in use
    }
    connection->SetNetworkType(2);
    if (step.what != std::string("no record yet")) {
      connection->OnSelectedCandidatePairChanged(MediaConnTestPairEvent(step.tls_relay));
    }
    connection->SetNetworkType(step.network_type);
    EXPECT_EQ(connection->UseEarlyTlsFallback(), step.early_tls);
  }
  // Without a stored network type, the per-network check compares with 0.
  store_.SetBool(MediaConnection::kTlsFallbackUsedKey, true);
  store_.Remove(MediaConnection::kLastUsedNetworkTypeKey);
  settings->set_enable_early_tls_fallback_per_network_type(true);
  MediaConnection* connection = MakeConnection();
  connection->SetNetworkType(0);
  EXPECT_TRUE(connection->UseEarlyTlsFallback());
  connection->RecordTlsFailure();
  EXPECT_FALSE(connection->UseEarlyTlsFallback());
}

TEST_F(MediaConnectionTest, PeerToPeerControllerGetsItsSignallingChannel) {
  P2PInputs inputs;
  inputs.local_participant_id = "me";
  {
    MediaConnection* connection = MakeConnection();
    ASSERT_TRUE(connection->Initialize({}));
    EXPECT_FALSE(connection->CreateP2PHandler(inputs));  // no peer-to-peer configuration
    EXPECT_EQ(p2p_factory_.record.created, 0);
    platform::rtc::LogCapture log;
    connection->EnableP2P(nullptr, nullptr);
    EXPECT_EQ(log.Count("MaybeEnableP2P w/o p2p_handler_"), 1);
  }
  options_.mutable_p2p_config();
  MediaConnection* connection = MakeConnection();
  ASSERT_TRUE(connection->Initialize({}));
  DataChannelConfig config;
  config.id = 301;
  config.compressed = true;
  connection->AddDataChannelConfig(kP2PSignalingLabel, config);
  connection->SetP2PInputs(inputs);
  ASSERT_TRUE(connection->has_p2p_handler());
  EXPECT_EQ(p2p_factory_.record.created, 1);
  EXPECT_EQ(p2p_factory_.record.started, 1);
  // The server configured the label: it opens with that configuration.
  EXPECT_EQ(p2p_factory_.record.channel_kind, "gzip");
  EXPECT_EQ(p2p_factory_.record.local_participant_id, "me");

  platform::rtc::LogCapture log;
  connection->EnableP2P(nullptr, nullptr);
  ASSERT_EQ(p2p_factory_.record.connects.size(), 1u);
  EXPECT_EQ(p2p_factory_.record.connects[0].call_id, "me/");
  EXPECT_EQ(p2p_factory_.record.connects[0].local_audio_ssrc, 0u);
  EXPECT_EQ(log.Count("P2P Connect returned error: busy"), 1);
  connection->DisableP2P();
  connection->ReleaseSessionResources();
  EXPECT_EQ(p2p_factory_.record.disconnects, 2);
  EXPECT_FALSE(connection->has_p2p_handler());
}

TEST(MediaConnectionP2PTest, LocalSendSsrcNeedsExactlyOneStream) {
  cricket::SessionDescription desc;
  auto audio = std::make_unique<cricket::AudioContentDescription>();
  audio->AddStream(cricket::StreamParams::CreateLegacy(11));
  desc.AddContent("audio", cricket::MediaProtocolType::kRtp, std::move(audio));
  auto video = std::make_unique<cricket::VideoContentDescription>();
  video->AddStream(cricket::StreamParams::CreateLegacy(21));
  video->AddStream(cricket::StreamParams::CreateLegacy(22));
  desc.AddContent("video", cricket::MediaProtocolType::kRtp, std::move(video));
  auto empty = std::make_unique<cricket::VideoContentDescription>();
  desc.AddContent("screen", cricket::MediaProtocolType::kRtp, std::move(empty));
  for (auto [content, ssrc] : std::vector<std::pair<std::string, uint32_t>>{
           {"audio", 11}, {"video", 0}, {"screen", 0}, {"data", 0}}) {
    SCOPED_TRACE(content);
    EXPECT_EQ(LocalSendSsrc(&desc, content), ssrc);
  }
  EXPECT_EQ(LocalSendSsrc(nullptr, "audio"), 0u);
}

TEST(MediaConnectionEventLogTest, OnlyABareNameInTheCacheDirectory) {
  struct Case {
    std::string cache;
    std::string name;
    std::optional<std::string> path;
  };
  for (const Case& c : std::vector<Case>{{"/cache", "call.log", "/cache/call.log"},
                                         {"/cache", "../call.log", std::nullopt},
                                         {"/cache", "/etc/passwd", std::nullopt},
                                         {"/cache", "sub/call.log", std::nullopt},
                                         {"/cache", "..", std::nullopt},
                                         {"/cache", ".", std::nullopt},
                                         {"/cache", "", std::nullopt},
                                         {"", "call.log", std::nullopt}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EventLogPath(c.cache, c.name), c.path);
  }
}

TEST_F(MediaConnectionTest, InitializeRefusesAnEventLogOutsideTheCache) {
  options_.set_rtc_event_log_filename("../../escape.log");
  MediaConnection* connection = MakeConnection();
  platform::rtc::LogCapture log;
  ASSERT_TRUE(connection->Initialize({}));
  EXPECT_EQ(log.Count("RTC event log file name refused"), 1);
  EXPECT_EQ(log.Count("Requested RTC event log"), 0);
}

TEST_F(MediaConnectionTest, MisuseIsRefused) {
  MediaConnection::Dependencies none;
  MediaConnection without_factory(options_, std::move(none));
  EXPECT_FALSE(without_factory.Initialize({}));
  EXPECT_EQ(without_factory.audio_channel(), nullptr);

  MediaConnection* connection = MakeConnection();
  ASSERT_TRUE(connection->Initialize({}));
  EXPECT_FALSE(connection->SetLocalDescription(std::make_unique<cricket::SessionDescription>()));
  // Audio before the first local description changes nothing in WebRTC.
  EXPECT_TRUE(connection->ReinitializeAudio());
  EXPECT_TRUE(connection->SetAudioState(0));
  connection->ReleaseSessionResources();
  platform::rtc::LogCapture log;
  connection->OnJoinComplete();
  EXPECT_EQ(log.Count("Ignoring OnJoinComplete after session cleanup."), 1);
}

TEST(MediaConnectionParticipantsTest, RemoteParticipantCountSetsMultiway) {
  struct Case {
    int count;
    bool multiway;
    bool logged;
  };
  const Case cases[] = {{0, false, false}, {1, false, false}, {2, true, false}, {-1, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    MediaConnection::VideoCallOptions options;
    MediaConnection connection(options, MediaConnection::Dependencies{});
    platform::rtc::LogCapture log;
    connection.SetRemoteParticipantCount(c.count);
    EXPECT_EQ(connection.multiway(), c.multiway);
    EXPECT_EQ(log.Contains("Ignoring negative remote participant count"), c.logged);
  }
}

TEST(MediaConnectionFrameEncryptionTest, StartWithoutKeyManagerOnlyLogs) {
  MediaConnection::VideoCallOptions options;
  MediaConnection connection(options, MediaConnection::Dependencies{});
  platform::rtc::LogCapture log;
  connection.StartFrameEncryption();
  EXPECT_TRUE(log.Contains("no key manager offers frame encryptors"));
}

TEST(MediaConnectionThreadDeathTest, OperationsOffTheSignallingThreadAbort) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  MediaConnection::VideoCallOptions options;
  MediaConnection connection(options, MediaConnection::Dependencies{});
  EXPECT_DEATH(std::thread([&] { connection.SetRemoteParticipantCount(3); }).join(), "thread_checker_.IsCurrent");
}

}  // namespace
}  // namespace stennic
