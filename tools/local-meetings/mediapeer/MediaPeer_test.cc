#include "tools/local-meetings/mediapeer/MediaPeer.h"

#include <api/jsep.h>
#include <api/media_stream_interface.h>
#include <api/peer_connection_interface.h>
#include <api/set_local_description_observer_interface.h>
#include <api/set_remote_description_observer_interface.h>
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <rtc_base/thread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "communication/stennic/meetings_conversion/session_proto_converter.h"
#include "communication/stennic/sdp/media_description.h"
#include "platform/rtc/LoopbackEndpoint.h"
#include "protos/wire/chat/frontend/tolvanes/data_channel_rpc.pb.h"
#include "protos/wire/chat/frontend/tolvanes/logs_channel.pb.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/chat/frontend/tolvanes/media_push.pb.h"
#include "protos/wire/chat/frontend/tolvanes/push_batch.pb.h"
#include "protos/wire/chat/frontend/tolvanes/push_notification.pb.h"
#include "protos/wire/logic/p2p_gzip.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_resource.pb.h"
#include "tools/local-meetings/LocalKvozBackend.h"
#include "tools/local-meetings/LocalMeetingsRest.h"
#include "tools/local-meetings/LocalMeetingsService.h"

namespace local_meetings {
namespace {

namespace tv = chat::frontend::tolvanes;

// Generous: these wait for real ICE, DTLS and SCTP on 127.0.0.1.
constexpr std::chrono::seconds kMediaPeerTestWait{20};

// One POST on a fresh connection; the server closes after its answer.
// Returns the body of a 200 answer, or nothing.
std::optional<std::string> mediaPeerTestPost(int port, const std::string& path, const std::string& body) {
  std::string raw = "POST " + std::string(kRestPrefix) + path +
                    "?alt=proto HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer tester\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n" + body;
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return std::nullopt;
  }
  send(fd, raw.data(), raw.size(), MSG_NOSIGNAL);
  std::string data;
  char buffer[4096];
  long n;
  while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) data.append(buffer, static_cast<size_t>(n));
  close(fd);
  size_t headEnd = data.find("\r\n\r\n");
  if (data.compare(0, 12, "HTTP/1.1 200") != 0 || headEnd == std::string::npos) return std::nullopt;
  return data.substr(headEnd + 4);
}

class MediaPeerTestSetRemote : public webrtc::SetRemoteDescriptionObserverInterface {
 public:
  explicit MediaPeerTestSetRemote(std::function<void(webrtc::RTCError)> done) : done_(std::move(done)) {}
  void OnSetRemoteDescriptionComplete(webrtc::RTCError error) override { done_(std::move(error)); }

 private:
  std::function<void(webrtc::RTCError)> done_;
};

class MediaPeerTestSetLocal : public webrtc::SetLocalDescriptionObserverInterface {
 public:
  explicit MediaPeerTestSetLocal(std::function<void(webrtc::RTCError)> done) : done_(std::move(done)) {}
  void OnSetLocalDescriptionComplete(webrtc::RTCError error) override { done_(std::move(error)); }

 private:
  std::function<void(webrtc::RTCError)> done_;
};

class MediaPeerTestCreateOffer : public webrtc::CreateSessionDescriptionObserver {
 public:
  explicit MediaPeerTestCreateOffer(std::function<void(webrtc::SessionDescriptionInterface*, webrtc::RTCError)> done)
      : done_(std::move(done)) {}
  void OnSuccess(webrtc::SessionDescriptionInterface* offer) override { done_(offer, {}); }
  void OnFailure(webrtc::RTCError error) override { done_(nullptr, std::move(error)); }

 private:
  std::function<void(webrtc::SessionDescriptionInterface*, webrtc::RTCError)> done_;
};

// A plain libwebrtc client on its own threads (Plan B, as the media library
// connects): offers audio, video and an in-band "captions" channel, and
// opens the channels the server numbered as negotiated ones.
class MediaPeerTestClient : public webrtc::PeerConnectionObserver {
 public:
  struct Channel : webrtc::DataChannelObserver {
    MediaPeerTestClient* owner = nullptr;
    rtc::scoped_refptr<webrtc::DataChannelInterface> channel;
    bool open = false;
    bool closed = false;
    std::vector<std::string> messages;

    void OnStateChange() override {
      {
        std::lock_guard<std::mutex> lock(owner->mutex_);
        open = channel->state() == webrtc::DataChannelInterface::kOpen;
        closed = channel->state() == webrtc::DataChannelInterface::kClosed;
      }
      owner->changed_.notify_all();
    }
    void OnMessage(const webrtc::DataBuffer& buffer) override {
      {
        std::lock_guard<std::mutex> lock(owner->mutex_);
        messages.emplace_back(buffer.data.cdata<char>(), buffer.data.size());
      }
      owner->changed_.notify_all();
    }
  };

  explicit MediaPeerTestClient(bool sendAudio = false) {
    media.owner = this;
    endpoint_ = platform::rtc::LoopbackEndpoint::start("Media Peer Test Client");
    if (!endpoint_) {
      ADD_FAILURE() << "no peer-connection factory";
      return;
    }
    endpoint_->onSignaling([&] {
      factory_ = &endpoint_->factory();
      webrtc::PeerConnectionInterface::RTCConfiguration config;
      config.sdp_semantics = webrtc::SdpSemantics::kPlanB_DEPRECATED;
      auto created = endpoint_->createPeerConnection(config, this);
      ASSERT_TRUE(created.ok()) << created.error().message();
      pc_ = created.MoveValue();
      if (sendAudio) {
        auto track = factory_->CreateAudioTrack("client-audio", factory_->CreateAudioSource({}).get());
        ASSERT_TRUE(pc_->AddTrack(track, {"client-stream"}).ok());
      }
      auto inBand = pc_->CreateDataChannelOrError("captions", nullptr);
      ASSERT_TRUE(inBand.ok());
      adopt(inBand.MoveValue());
    });
  }

  ~MediaPeerTestClient() override {
    if (!endpoint_) return;
    endpoint_->onSignaling([&] {
      for (auto& track : tracks_) {
        if (track->kind() == webrtc::MediaStreamTrackInterface::kVideoKind)
          static_cast<webrtc::VideoTrackInterface*>(track.get())->RemoveSink(&media);
        else
          static_cast<webrtc::AudioTrackInterface*>(track.get())->RemoveSink(&media);
      }
      tracks_.clear();
      for (auto& [label, channel] : channels_) channel->channel->UnregisterObserver();
      channels_.clear();
      if (pc_) pc_->Close();
      pc_ = nullptr;
    });
  }

  // The add request the media library would send: its offer converted, the
  // push channel and the prenegotiated labels.
  tv::MediaSessionAddRequest addRequest(bool gzipPushes, const std::vector<std::string>& moreLabels = {}) {
    std::promise<std::string> done;
    auto future = done.get_future();
    endpoint_->onSignaling([&] {
      webrtc::PeerConnectionInterface::RTCOfferAnswerOptions options;
      options.offer_to_receive_audio = 1;
      options.offer_to_receive_video = 1;
      pc_->CreateOffer(rtc::make_ref_counted<MediaPeerTestCreateOffer>(
                           [this, &done](webrtc::SessionDescriptionInterface* offer, webrtc::RTCError e) {
                             if (!offer) return done.set_value("no offer: " + std::string(e.message()));
                             pc_->SetLocalDescription(
                                 std::unique_ptr<webrtc::SessionDescriptionInterface>(offer),
                                 rtc::make_ref_counted<MediaPeerTestSetLocal>([&done](webrtc::RTCError e) {
                                   done.set_value(e.ok() ? "" : e.message());
                                 }));
                           })
                           .get(),
                       options);
    });
    EXPECT_EQ(future.wait_for(kMediaPeerTestWait), std::future_status::ready);
    EXPECT_EQ(future.get(), "");
    tv::MediaSessionAddRequest request;
    tv::MediaSession* session = request.add_resource();
    session->set_type(tv::MediaSession::TYPE_CLOUD);
    bool converted = endpoint_->onSignaling([&] {
      return stennic::sdp::LocalDescriptionToProto(*pc_->local_description()->description(), {}, std::nullopt,
                                                   session);
    });
    EXPECT_TRUE(converted);
    session->mutable_client_content(0)->set_sctp_protocol("webrtc-datachannel");
    tv::PushChannel* push = session->add_push_channel();
    push->set_label("collections");
    push->set_format(tv::PushChannel::FORMAT_PROTOBUF);
    push->set_compression(gzipPushes ? tv::COMPRESSION_GZIP : tv::COMPRESSION_NONE);
    session->add_data_channels()->set_label("dcrpc");
    for (const std::string& label : moreLabels) session->add_data_channels()->set_label(label);
    return request;
  }

  // Applies the server's session as the media library does: the remote
  // answer, its candidates, the numbered channels.
  // |down|: the streams it receives, edited into the description.
  void applyAnswer(const tv::MediaSession& server, const std::vector<tv::MediaStream>& down) {
    auto description = std::make_unique<cricket::SessionDescription>();
    ASSERT_TRUE(stennic::sdp::ProtoToSessionDescription(server, description.get()));
    for (cricket::ContentInfo& content : description->contents()) {
      if (content.type != cricket::MediaProtocolType::kRtp) continue;
      cricket::MediaContentDescription* media = content.media_description();
      media->set_rtcp_mux(true);
      for (const tv::MediaStream& stream : down) {
        bool audio = media->type() == cricket::MEDIA_TYPE_AUDIO;
        if ((stream.media_type() == tv::AUDIO) != audio) continue;
        cricket::StreamParams params;
        ASSERT_TRUE(stennic::sdp::OfferToStreamParams(stream.offer(), &params));
        params.id = stream.stream_id();
        params.cname = stream.participant_id();
        params.set_stream_ids({stream.participant_id()});
        media->AddStream(params);
      }
    }
    std::vector<cricket::Candidate> candidates;
    ASSERT_TRUE(stennic::sdp::ParseCandidates(server, &candidates));
    std::promise<std::string> done;
    auto future = done.get_future();
    endpoint_->onSignaling([&] {
      std::string mid = description->contents().front().name;
      pc_->SetRemoteDescription(
          webrtc::CreateSessionDescription(webrtc::SdpType::kAnswer, "1", "1", std::move(description)),
          rtc::make_ref_counted<MediaPeerTestSetRemote>([&, mid](webrtc::RTCError e) {
            if (e.ok())
              for (const auto& candidate : candidates) {
                std::unique_ptr<webrtc::IceCandidateInterface> ice(webrtc::CreateIceCandidate(mid, 0, candidate));
                pc_->AddIceCandidate(ice.get());
              }
            done.set_value(e.ok() ? "" : e.message());
          }));
      for (const auto& config : server.data_channels()) {
        webrtc::DataChannelInit init;
        init.negotiated = true;
        init.id = config.id();
        init.ordered = config.ordered();
        auto created = pc_->CreateDataChannelOrError(config.label(), &init);
        ASSERT_TRUE(created.ok()) << config.label() << ": " << created.error().message();
        adopt(created.MoveValue());
      }
    });
    ASSERT_EQ(future.wait_for(kMediaPeerTestWait), std::future_status::ready);
    ASSERT_EQ(future.get(), "");
  }

  // Closes the connection as a leaving client does, without a word to the
  // back end.
  void close() {
    endpoint_->onSignaling([&] {
      if (pc_) pc_->Close();
    });
  }

  bool waitFor(const std::function<bool()>& done) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, kMediaPeerTestWait, done);
  }
  bool connected() const { return connected_; }
  bool channelOpen(const std::string& label) const {
    auto it = channels_.find(label);
    return it != channels_.end() && it->second->open;
  }
  bool channelClosed(const std::string& label) const {
    auto it = channels_.find(label);
    return it != channels_.end() && it->second->closed;
  }
  // Without the lock: for waitFor's predicates, which run under it.
  bool hasMessages(const std::string& label) const { return messageCount(label) > 0; }
  size_t messageCount(const std::string& label) const {
    auto it = channels_.find(label);
    return it == channels_.end() ? 0 : it->second->messages.size();
  }
  std::vector<std::string> messages(const std::string& label) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = channels_.find(label);
    return it == channels_.end() ? std::vector<std::string>() : it->second->messages;
  }
  void send(const std::string& label, const std::string& text) {
    endpoint_->onSignaling([&] { channels_.at(label)->channel->Send(webrtc::DataBuffer(text)); });
  }

  // Received audio and video of the streams edited in.
  struct Media : rtc::VideoSinkInterface<webrtc::VideoFrame>, webrtc::AudioTrackSinkInterface {
    MediaPeerTestClient* owner = nullptr;
    int audioCallbacks = 0;
    std::set<uint32_t> pictures;  // distinct checksums of the frames seen

    void OnFrame(const webrtc::VideoFrame& frame) override {
      auto i420 = frame.video_frame_buffer()->ToI420();
      uint32_t sum = 0;
      for (int row = 0; row < i420->height(); ++row)
        for (int col = 0; col < i420->width(); ++col) sum = sum * 31 + i420->DataY()[row * i420->StrideY() + col];
      {
        std::lock_guard<std::mutex> lock(owner->mutex_);
        pictures.insert(sum);
      }
      owner->changed_.notify_all();
    }
    void OnData(const void*, int, int, size_t, size_t) override {
      {
        std::lock_guard<std::mutex> lock(owner->mutex_);
        ++audioCallbacks;
      }
      owner->changed_.notify_all();
    }
  };
  Media media;

  // PeerConnectionObserver.
  void OnAddTrack(rtc::scoped_refptr<webrtc::RtpReceiverInterface> receiver,
                  const std::vector<rtc::scoped_refptr<webrtc::MediaStreamInterface>>&) override {
    rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> track = receiver->track();
    if (track->kind() == webrtc::MediaStreamTrackInterface::kVideoKind)
      static_cast<webrtc::VideoTrackInterface*>(track.get())->AddOrUpdateSink(&media, rtc::VideoSinkWants());
    else
      static_cast<webrtc::AudioTrackInterface*>(track.get())->AddSink(&media);
    tracks_.push_back(track);
  }
  void OnSignalingChange(webrtc::PeerConnectionInterface::SignalingState) override {}
  void OnDataChannel(rtc::scoped_refptr<webrtc::DataChannelInterface>) override {}
  void OnIceGatheringChange(webrtc::PeerConnectionInterface::IceGatheringState) override {}
  void OnIceCandidate(const webrtc::IceCandidateInterface*) override {}
  void OnConnectionChange(webrtc::PeerConnectionInterface::PeerConnectionState state) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      connected_ = state == webrtc::PeerConnectionInterface::PeerConnectionState::kConnected;
    }
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;

 private:
  void adopt(rtc::scoped_refptr<webrtc::DataChannelInterface> channel) {
    auto wrapped = std::make_unique<Channel>();
    wrapped->owner = this;
    wrapped->channel = channel;
    channel->RegisterObserver(wrapped.get());
    std::lock_guard<std::mutex> lock(mutex_);
    channels_[channel->label()] = std::move(wrapped);
  }

  std::unique_ptr<platform::rtc::LoopbackEndpoint> endpoint_;
  webrtc::PeerConnectionFactoryInterface* factory_ = nullptr;  // the endpoint's
  rtc::scoped_refptr<webrtc::PeerConnectionInterface> pc_;
  std::map<std::string, std::unique_ptr<Channel>> channels_;
  std::vector<rtc::scoped_refptr<webrtc::MediaStreamTrackInterface>> tracks_;
  bool connected_ = false;
};

class MediaPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port_ = rest_.start();
    ASSERT_NE(port_, 0);
    service_.kvoz().install(rest_);
    ASSERT_TRUE(peer_.ok());
  }
  void TearDown() override { rest_.stop(); }

  template <class Response>
  Response call(const std::string& path, const google::protobuf::Message& request) {
    std::optional<std::string> body = mediaPeerTestPost(port_, path, request.SerializeAsString());
    Response response;
    EXPECT_TRUE(body && response.ParseFromString(*body)) << path;
    return response;
  }

  // Adds |client|'s session and applies the answer; the session, or none.
  std::optional<tv::MediaSession> join(MediaPeerTestClient& client, bool gzipPushes = false,
                                       const std::vector<std::string>& moreLabels = {}) {
    auto response =
        call<tv::MediaSessionAddResponse>("media_sessions/add", client.addRequest(gzipPushes, moreLabels));
    if (response.resource_size() != 1) return std::nullopt;
    // The synthetic participants are there before the add is answered.
    tv::MediaStreamSearchRequest search;
    search.set_session_id(response.resource(0).session_id());
    search.set_direction(tv::DOWN);
    auto found = call<tv::MediaStreamSearchResponse>("media_streams/search", search);
    down_.assign(found.result().begin(), found.result().end());
    client.applyAnswer(response.resource(0), down_);
    return response.resource(0);
  }

  // The push batches |client| received on "collections".
  static std::vector<tv::TolvaneClientBatchNotification> pushes(MediaPeerTestClient& client, bool gzip) {
    std::vector<tv::TolvaneClientBatchNotification> out;
    for (const std::string& message : client.messages("collections")) {
      std::string plain = message;
      if (gzip) {
        p2p::GunzipResult inflated = p2p::Gunzip(message, 1 << 20);
        EXPECT_EQ(inflated.outcome, p2p::GunzipResult::Outcome::kOk);
        plain = inflated.output;
      }
      tv::TolvaneClientBatchNotification batch;
      EXPECT_TRUE(batch.ParseFromString(plain));
      out.push_back(batch);
    }
    return out;
  }

  // Waits until a batch on "collections" satisfies |match|.
  static bool waitForPush(MediaPeerTestClient& client, bool gzip,
                          const std::function<bool(const tv::TolvaneClientBatchNotification&)>& match) {
    while (true) {
      auto batches = pushes(client, gzip);
      for (const auto& batch : batches)
        if (match(batch)) return true;
      if (!client.waitFor([&] { return client.messageCount("collections") > batches.size(); })) return false;
    }
  }

  LocalMeetingsService service_;
  LocalMeetingsRest rest_{&service_};
  int port_ = 0;
  MediaPeer peer_{service_.kvoz()};
  std::vector<tv::MediaStream> down_;  // of the last join
};

class MediaPeerPushTest : public MediaPeerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MediaPeerPushTest, AClientConnectsOpensEveryChannelAndGetsItsQueuedPushes) {
  const bool gzip = GetParam();
  MediaPeerTestClient client;
  std::optional<tv::MediaSession> session = join(client, gzip);
  ASSERT_TRUE(session);
  const std::string id = session->session_id();

  // One bundle content with what the client needs to reach the peer.
  const tv::MediaContent& content = session->server_content(0);
  bool audio = false, video = false;
  for (const auto& codec : content.codec()) {
    if (codec.media_type() == tv::AUDIO) {
      audio = true;
      EXPECT_TRUE(codec.has_sample_rate() && codec.has_channel_count()) << codec.name();
    }
    video |= codec.media_type() == tv::VIDEO;
  }
  EXPECT_TRUE(audio && video);
  EXPECT_FALSE(content.transport().username().empty());
  EXPECT_FALSE(content.transport().password().empty());
  EXPECT_FALSE(content.transport().ssl_fingerprint().fingerprint().empty());
  EXPECT_EQ(content.transport().dtls_role(), tv::MediaTransport::ACTIVE);
  ASSERT_GT(content.transport().candidate_size(), 0);
  for (const auto& candidate : content.transport().candidate()) EXPECT_EQ(candidate.ip(), "127.0.0.1");
  for (const auto& channel : session->data_channels()) EXPECT_GE(channel.id(), kMediaPeerFirstChannelId);
  // The answer went with the first host candidate, not after the allocator
  // finished its remaining (empty) phases.
  EXPECT_EQ(peer_.info(id)->answeredOn, MediaPeerAnswerTrigger::kFirstHostCandidate);

  // Connected, every channel open on both sides, the in-band one accepted.
  ASSERT_TRUE(client.waitFor([&] {
    return client.connected() && client.channelOpen("collections") && client.channelOpen("dcrpc") &&
           client.channelOpen("captions");
  }));
  ASSERT_TRUE(peer_.waitFor(
      id,
      [](const MediaPeerSessionInfo& info) {
        const MediaPeerChannel* inBand = info.channel("captions");
        return info.connected && info.channel("collections") && info.channel("collections")->open &&
               info.channel("dcrpc") && info.channel("dcrpc")->open && inBand && inBand->open;
      },
      kMediaPeerTestWait));
  EXPECT_FALSE(peer_.info(id)->channel("captions")->negotiated);
  EXPECT_TRUE(peer_.info(id)->channel("collections")->negotiated);

  // Both ways on the in-band channel.
  client.send("captions", "hello peer");
  ASSERT_TRUE(peer_.waitFor(
      id, [](const MediaPeerSessionInfo& info) { return !info.channel("captions")->received.empty(); },
      kMediaPeerTestWait));
  EXPECT_EQ(peer_.info(id)->channel("captions")->received.front(), "hello peer");
  ASSERT_TRUE(peer_.send(id, "captions", "hello client"));
  ASSERT_TRUE(client.waitFor([&] { return client.hasMessages("captions"); }));

  // A change of the session's up streams reaches it on "collections".
  tv::MediaStreamAddRequest add;
  tv::MediaStream* stream = add.add_resource();
  stream->set_session_id(id);
  stream->set_stream_id("1");
  stream->set_media_type(tv::AUDIO);
  stream->set_direction(tv::UP);
  stream->mutable_offer()->add_ssrc(1111);
  auto added = call<tv::MediaStreamAddResponse>("media_streams/add", add);
  ASSERT_EQ(added.response_header().status(), chat::frontend::OK);
  ASSERT_TRUE(waitForPush(client, gzip, [](const tv::TolvaneClientBatchNotification& batch) {
    for (const auto& notification : batch.notification())
      for (const auto& modified : notification.push_notification().media_streams_push().modified())
        if (modified.stream_id() == "1" && modified.direction() == tv::UP) return true;
    return false;
  }));
  // The synthetic participant's announcement came first, the change after it.
  EXPECT_EQ(pushes(client, gzip).size(), 2u);
  EXPECT_EQ(peer_.info(id)->pushBatchesSent, 2u);
  EXPECT_TRUE(service_.kvoz().takePushBatches(id).empty()) << "the peer took them";
}

INSTANTIATE_TEST_SUITE_P(PlainAndGzip, MediaPeerPushTest, ::testing::Bool());

TEST_F(MediaPeerTest, ARefusedAddIsAnsweredWithAnErrorAndLeavesNoSession) {
  peer_.refuseNextAdds(1);
  MediaPeerTestClient client;
  auto response = call<tv::MediaSessionAddResponse>("media_sessions/add", client.addRequest(false));
  EXPECT_EQ(response.response_header().status(), chat::frontend::ERROR_UNEXPECTED);
  EXPECT_EQ(response.resource_size(), 0);
  EXPECT_TRUE(peer_.sessionIds().empty());
  EXPECT_TRUE(service_.kvoz().sessionIds().empty());
}

// Hostile or broken client contents get an error answer and leave nothing
// behind; none may bring the service down.
TEST_F(MediaPeerTest, UnusableClientContentsAreRefused) {
  struct Row {
    const char* what;
    std::function<void(tv::MediaContent*)> spoil;
  };
  const std::vector<Row> rows = {
      {"an audio codec without channel count",
       [](tv::MediaContent* content) {
         for (auto& codec : *content->mutable_codec())
           if (codec.media_type() == tv::AUDIO) codec.clear_channel_count();
       }},
      {"no DTLS fingerprint", [](tv::MediaContent* content) { content->mutable_transport()->clear_ssl_fingerprint(); }},
      {"an unknown fingerprint algorithm",
       [](tv::MediaContent* content) { content->mutable_transport()->mutable_ssl_fingerprint()->set_algorithm("md0"); }},
      {"no ICE credentials",
       [](tv::MediaContent* content) {
         content->mutable_transport()->clear_username();
         content->mutable_transport()->clear_password();
       }},
      {"payload ids out of range",
       [](tv::MediaContent* content) {
         for (auto& codec : *content->mutable_codec()) codec.set_payload_id(1000 + codec.payload_id());
       }},
      {"one payload id for every codec",
       [](tv::MediaContent* content) {
         for (auto& codec : *content->mutable_codec()) codec.set_payload_id(96);
       }},
      {"no content at all", [](tv::MediaContent* content) { content->Clear(); }},
  };
  MediaPeerTestClient client;
  const tv::MediaSessionAddRequest good = client.addRequest(false);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    tv::MediaSessionAddRequest request = good;
    row.spoil(request.mutable_resource(0)->mutable_client_content(0));
    auto response = call<tv::MediaSessionAddResponse>("media_sessions/add", request);
    EXPECT_EQ(response.response_header().status(), chat::frontend::ERROR_UNEXPECTED);
    EXPECT_EQ(response.resource_size(), 0);
  }
  EXPECT_TRUE(peer_.sessionIds().empty());
  EXPECT_TRUE(service_.kvoz().sessionIds().empty());
}

TEST_F(MediaPeerTest, ARemovedSessionGetsItsLastPushThenItsConnectionCloses) {
  MediaPeerTestClient client;
  std::optional<tv::MediaSession> session = join(client);
  ASSERT_TRUE(session);
  const std::string id = session->session_id();
  ASSERT_TRUE(client.waitFor([&] { return client.connected() && client.channelOpen("collections"); }));

  ASSERT_TRUE(service_.kvoz().removeSession(id));
  EXPECT_TRUE(waitForPush(client, false, [&](const tv::TolvaneClientBatchNotification& batch) {
    for (const auto& notification : batch.notification())
      for (const auto& removed : notification.push_notification().media_sessions_push().removed())
        if (removed.session_id() == id) return true;
    return false;
  }));
  ASSERT_TRUE(peer_.waitFor(id, [](const MediaPeerSessionInfo& info) { return info.closed; }, kMediaPeerTestWait));
  EXPECT_TRUE(client.waitFor([&] { return client.channelClosed("collections") && client.channelClosed("dcrpc"); }));
}

TEST_F(MediaPeerTest, AClientWhoseConnectionGoesHasItsSessionRemoved) {
  MediaPeerTestClient leaving;
  MediaPeerTestClient staying;
  std::optional<tv::MediaSession> left = join(leaving);
  std::optional<tv::MediaSession> stays = join(staying);
  ASSERT_TRUE(left && stays);
  ASSERT_TRUE(leaving.waitFor([&] { return leaving.connected() && leaving.channelOpen("collections"); }));
  ASSERT_TRUE(staying.waitFor([&] { return staying.connected() && staying.channelOpen("collections"); }));

  leaving.close();
  ASSERT_TRUE(peer_.waitFor(left->session_id(), [](const MediaPeerSessionInfo& info) { return info.gone; },
                            kMediaPeerTestWait));
  EXPECT_TRUE(peer_.waitFor(left->session_id(), [](const MediaPeerSessionInfo& info) { return info.closed; },
                            kMediaPeerTestWait));
  EXPECT_FALSE(service_.kvoz().session(left->session_id()));
  EXPECT_TRUE(service_.kvoz().session(stays->session_id()));
  std::optional<MediaPeerSessionInfo> other = peer_.info(stays->session_id());
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->gone);
  EXPECT_TRUE(other->connected);
}

TEST_F(MediaPeerTest, AChannelTheTestClosesClosesForTheClient) {
  MediaPeerTestClient client;
  std::optional<tv::MediaSession> session = join(client);
  ASSERT_TRUE(session);
  const std::string id = session->session_id();
  ASSERT_TRUE(client.waitFor([&] { return client.channelOpen("dcrpc") && client.channelOpen("collections"); }));
  EXPECT_FALSE(peer_.closeChannel(id, "no-such-label"));
  ASSERT_TRUE(peer_.closeChannel(id, "dcrpc"));
  ASSERT_TRUE(client.waitFor([&] { return client.channelClosed("dcrpc"); }));
  EXPECT_TRUE(client.channelOpen("collections"));
}

TEST_F(MediaPeerTest, TheClientHearsAndSeesTheSyntheticParticipantOnItsAnnouncedStreams) {
  MediaPeerTestClient client;
  std::optional<tv::MediaSession> session = join(client);
  ASSERT_TRUE(session);
  ASSERT_EQ(down_.size(), 2u);
  for (const tv::MediaStream& stream : down_) {
    SCOPED_TRACE(stream.stream_id());
    EXPECT_EQ(stream.participant_id(), "synthetic-1");
    EXPECT_EQ(stream.direction(), tv::DOWN);
    if (stream.media_type() == tv::VIDEO) {
      // Retransmission rides on its own SSRC, grouped with the picture's.
      ASSERT_EQ(stream.offer().ssrc_group_size(), 1);
      EXPECT_EQ(stream.offer().ssrc_group(0).semantics(), "FID");
      EXPECT_EQ(stream.offer().ssrc_group(0).ssrc_size(), 2);
    } else {
      EXPECT_EQ(stream.offer().ssrc_size(), 1);
    }
  }
  // Heard, and seen moving.
  EXPECT_TRUE(client.waitFor([&] { return client.media.audioCallbacks > 0 && client.media.pictures.size() >= 3; }));
}

TEST_F(MediaPeerTest, DcrpcCallsAreAnsweredByTheBackEndAndUnreadableFramesDropped) {
  MediaPeerTestClient client;
  std::optional<tv::MediaSession> session = join(client);
  ASSERT_TRUE(session);
  const std::string id = session->session_id();
  ASSERT_TRUE(client.waitFor([&] { return client.channelOpen("dcrpc"); }));
  ASSERT_TRUE(peer_.waitFor(
      id, [](const MediaPeerSessionInfo& info) { return info.channel("dcrpc") && info.channel("dcrpc")->open; },
      kMediaPeerTestWait));

  client.send("dcrpc", std::string("\xff\xff\xff", 3));
  tv::DataChannelRpcRequest add;
  add.set_request_id(18);
  tv::MediaStream* stream = add.mutable_media_stream_add_request()->add_resource();
  stream->set_session_id(id);
  stream->set_stream_id("up-audio");
  stream->set_media_type(tv::AUDIO);
  stream->set_direction(tv::UP);
  stream->mutable_offer()->add_ssrc(4242);
  client.send("dcrpc", add.SerializeAsString());
  tv::DataChannelRpcRequest search;
  search.set_request_id(19);
  search.mutable_media_stream_search_request()->set_session_id(id);
  search.mutable_media_stream_search_request()->set_direction(tv::DOWN);
  client.send("dcrpc", search.SerializeAsString());
  tv::DataChannelRpcRequest empty;
  empty.set_request_id(20);
  client.send("dcrpc", empty.SerializeAsString());

  ASSERT_TRUE(client.waitFor([&] { return client.messageCount("dcrpc") >= 3; }));
  std::map<int64_t, tv::DataChannelRpcResponse> answers;
  for (const std::string& bytes : client.messages("dcrpc")) {
    tv::DataChannelRpcResponse answer;
    ASSERT_TRUE(answer.ParseFromString(bytes));
    answers[answer.request_id()] = answer;
  }
  ASSERT_EQ(answers.size(), 3u) << "one answer per readable frame";
  EXPECT_EQ(answers[18].status().code(), 0);
  EXPECT_EQ(answers[18].media_stream_add_response().response_header().status(), chat::frontend::OK);
  EXPECT_EQ(service_.kvoz().streams(id, tv::UP).size(), 1u);
  EXPECT_EQ(answers[19].media_stream_search_response().result_size(), 2) << "the synthetic participant";
  EXPECT_NE(answers[20].status().code(), 0);
  EXPECT_EQ(answers[20].response_case(), tv::DataChannelRpcResponse::RESPONSE_NOT_SET);
}

TEST_F(MediaPeerTest, EveryVideoTheClientOffersIsAskedFor) {
  MediaPeerTestClient client;
  std::optional<tv::MediaSession> session = join(client);
  ASSERT_TRUE(session);
  const std::string id = session->session_id();
  ASSERT_TRUE(client.waitFor([&] { return client.channelOpen("collections"); }));

  tv::MediaStreamAddRequest add;
  for (auto [streamId, type, ssrc] : {std::tuple<const char*, tv::MediaType, uint32_t>{"mic", tv::AUDIO, 5001},
                                      {"cam", tv::VIDEO, 5002}}) {
    tv::MediaStream* stream = add.add_resource();
    stream->set_session_id(id);
    stream->set_stream_id(streamId);
    stream->set_media_type(type);
    stream->set_direction(tv::UP);
    stream->mutable_offer()->add_ssrc(ssrc);
  }
  call<tv::MediaStreamAddResponse>("media_streams/add", add);
  ASSERT_TRUE(waitForPush(client, false, [](const tv::TolvaneClientBatchNotification& batch) {
    for (const auto& notification : batch.notification())
      for (const auto& modified : notification.push_notification().media_streams_push().modified())
        if (modified.stream_id() == "cam" && modified.request().send()) return true;
    return false;
  }));
  for (const tv::MediaStream& up : service_.kvoz().streams(id, tv::UP)) {
    SCOPED_TRACE(up.stream_id());
    EXPECT_EQ(up.request().send(), up.media_type() == tv::VIDEO);
    if (up.media_type() != tv::VIDEO) continue;
    EXPECT_GT(up.request().resolution().width(), 0);
    EXPECT_GT(up.request().resolution().height(), 0);
    EXPECT_THAT(up.request().ssrc(), ::testing::ElementsAre(5002));
  }
}

TEST_F(MediaPeerTest, TheClientsUpstreamRtpIsCounted) {
  MediaPeerTestClient client(/*sendAudio=*/true);
  std::optional<tv::MediaSession> session = join(client);
  ASSERT_TRUE(session);
  const std::string id = session->session_id();
  EXPECT_EQ(peer_.upstreamRtpPackets("no-such-session"), std::nullopt);
  ASSERT_TRUE(client.waitFor([&] { return client.connected(); }));
  EXPECT_TRUE(peer_.waitForUpstreamRtp(id, 10, kMediaPeerTestWait));
}

TEST_F(MediaPeerTest, WithheldCandidatesLeaveTheClientNoAddressToReach) {
  peer_.withholdCandidates(true);
  MediaPeerTestClient client;
  auto response = call<tv::MediaSessionAddResponse>("media_sessions/add", client.addRequest(false));
  ASSERT_EQ(response.resource_size(), 1);
  EXPECT_EQ(response.resource(0).server_content(0).transport().candidate_size(), 0);
}

// What a viewer's "viewer" channel carried: RPC answers by request id, the
// snapshots, in order.
struct MediaPeerViewerFrames {
  std::map<int64_t, ::communication::media::viewer::ViewerRpcResponse> answers;
  std::vector<::communication::media::viewer::ViewerChannelToClient> snapshots;
};

MediaPeerViewerFrames mediaPeerViewerFrames(const std::vector<std::string>& messages) {
  MediaPeerViewerFrames out;
  for (const std::string& bytes : messages) {
    ::communication::media::viewer::ViewerChannelToClient message;
    EXPECT_TRUE(message.ParseFromString(bytes));
    if (message.has_rpc_response()) out.answers[message.rpc_response().request_id()] = message.rpc_response();
    if (message.resources_size() > 0) out.snapshots.push_back(message);
  }
  return out;
}

TEST_F(MediaPeerTest, AViewerGetsItsSubscriptionAnsweredWithTilesOnTheSyntheticVideoSsrcs) {
  namespace viewer = ::communication::media::viewer;
  MediaPeerTestClient client;
  std::optional<tv::MediaSession> session = join(client, false, {"viewer", "logs"});
  ASSERT_TRUE(session);
  const std::string id = session->session_id();
  ASSERT_TRUE(client.waitFor([&] { return client.channelOpen("viewer") && client.channelOpen("logs"); }));
  ASSERT_TRUE(peer_.waitFor(
      id, [](const MediaPeerSessionInfo& info) { return info.channel("viewer") && info.channel("viewer")->open; },
      kMediaPeerTestWait));

  client.send("viewer", std::string("\xff\xff\xff", 3));
  viewer::ViewerChannelFromClient subscribe;
  subscribe.mutable_rpc_request()->set_request_id(7);
  subscribe.mutable_rpc_request()->mutable_subscribe_to_resource_updates()->set_video_assignment(true);
  client.send("viewer", subscribe.SerializeAsString());
  viewer::ViewerChannelFromClient empty;
  empty.mutable_rpc_request()->set_request_id(8);
  client.send("viewer", empty.SerializeAsString());
  ASSERT_TRUE(client.waitFor([&] { return client.messageCount("viewer") >= 3; }));

  MediaPeerViewerFrames frames = mediaPeerViewerFrames(client.messages("viewer"));
  ASSERT_EQ(frames.answers.size(), 2u) << "one answer per readable request";
  EXPECT_EQ(frames.answers[7].status().code(), 0);
  EXPECT_TRUE(frames.answers[7].has_subscribe_to_resource_updates());
  EXPECT_NE(frames.answers[8].status().code(), 0);
  ASSERT_EQ(frames.snapshots.size(), 1u);

  // The tile's SSRC is the synthetic participant's announced video.
  std::set<int32_t> videoSsrcs;
  for (const tv::MediaStream& stream : down_)
    if (stream.media_type() == tv::VIDEO && stream.offer().ssrc_size() > 0) videoSsrcs.insert(stream.offer().ssrc(0));
  int participants = -1;
  std::vector<viewer::TileAssignment> tiles;
  for (const viewer::ServerResourceSnapshot& resource : frames.snapshots[0].resources()) {
    if (resource.has_participants()) participants = resource.participants().participant_count();
    if (resource.has_video_assignment())
      tiles.assign(resource.video_assignment().tiles().begin(), resource.video_assignment().tiles().end());
  }
  EXPECT_EQ(participants, 1);
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(tiles[0].participant_id(), 1);
  EXPECT_EQ(videoSsrcs, std::set<int32_t>{tiles[0].ssrc()});

  // Acknowledgments are counted, not answered.
  viewer::ViewerChannelFromClient ack;
  for (const viewer::ServerResourceSnapshot& resource : frames.snapshots[0].resources()) {
    auto* a = ack.add_resource_acks();
    a->set_id(resource.id());
    a->set_version(resource.version());
  }
  client.send("viewer", ack.SerializeAsString());
  EXPECT_TRUE(peer_.waitFor(
      id, [](const MediaPeerSessionInfo& info) { return info.viewerAcks == 3; }, kMediaPeerTestWait));
  EXPECT_EQ(client.messages("viewer").size(), 3u);
}

// A viewer is told the SSRCs it receives on (the synthetic participants'
// own, video with its retransmission SSRC); a meeting's session is not.
TEST_F(MediaPeerTest, AViewersAnswerNamesTheSyntheticSsrcsAsItsVirtualOnes) {
  for (bool viewer : {true, false}) {
    SCOPED_TRACE(viewer ? "viewer" : "media session");
    MediaPeerTestClient client;
    zintra::rtc::meetings::v1::MediaSession request;
    stennic::ConvertToMediaSession(client.addRequest(false).resource(0), &request, nullptr);
    zintra::rtc::meetings::v1::MediaSession answer;
    ASSERT_TRUE(viewer ? peer_.joinViewer(request, &answer) : peer_.createMediaSession(request, &answer));
    const std::string id = answer.name().substr(answer.name().rfind('/') + 1);
    const auto& server = answer.server_config();
    if (!viewer) {
      EXPECT_EQ(server.virtual_video_ssrcs_size(), 0);
      EXPECT_EQ(server.virtual_audio_ssrcs_size(), 0);
      continue;
    }
    uint32_t audio = 0;
    uint32_t video = 0;
    uint32_t rtx = 0;
    for (const tv::MediaStream& stream : service_.kvoz().streams(id, tv::DOWN)) {
      if (stream.media_type() == tv::AUDIO) audio = stream.offer().ssrc(0);
      if (stream.media_type() != tv::VIDEO) continue;
      video = stream.offer().ssrc(0);
      ASSERT_EQ(stream.offer().ssrc_group_size(), 1);
      rtx = stream.offer().ssrc_group(0).ssrc(1);
    }
    ASSERT_NE(audio, 0u);
    ASSERT_NE(rtx, 0u);
    EXPECT_THAT(server.virtual_audio_ssrcs(), ::testing::ElementsAre(audio));
    ASSERT_EQ(server.virtual_video_ssrcs_size(), 1);
    EXPECT_EQ(static_cast<uint32_t>(server.virtual_video_ssrcs(0).primary_ssrc()), video);
    EXPECT_EQ(static_cast<uint32_t>(server.virtual_video_ssrcs(0).rtx_ssrc()), rtx);
  }
}

TEST_F(MediaPeerTest, LogUploadsAreAnsweredWithTheStatusTheTestSets) {
  MediaPeerTestClient client;
  std::optional<tv::MediaSession> session = join(client, false, {"viewer", "logs"});
  ASSERT_TRUE(session);
  ASSERT_TRUE(client.waitFor([&] { return client.channelOpen("logs"); }));
  ASSERT_TRUE(peer_.waitFor(
      session->session_id(),
      [](const MediaPeerSessionInfo& info) { return info.channel("logs") && info.channel("logs")->open; },
      kMediaPeerTestWait));

  client.send("logs", std::string("\xff\xff\xff", 3));
  for (int code : {0, 13}) {
    SCOPED_TRACE(code);
    peer_.setLogUploadStatus(code);
    size_t before = client.messages("logs").size();
    tv::LogsChannelFromClient upload;
    upload.mutable_log_upload_request()->set_request_id(30 + code);
    upload.mutable_log_upload_request()->mutable_log_data();
    client.send("logs", upload.SerializeAsString());
    ASSERT_TRUE(client.waitFor([&] { return client.messageCount("logs") > before; }));
    tv::LogsChannelToClient answer;
    ASSERT_TRUE(answer.ParseFromString(client.messages("logs").back()));
    EXPECT_EQ(answer.log_upload_response().request_id(), 30 + code);
    EXPECT_EQ(answer.log_upload_response().status().code(), code);
  }
  EXPECT_EQ(client.messages("logs").size(), 2u) << "the unreadable frame gets no answer";
}

}  // namespace
}  // namespace local_meetings
