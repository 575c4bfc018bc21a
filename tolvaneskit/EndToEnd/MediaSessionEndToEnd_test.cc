// The media library's session in a call: the call object makes it through
// the kit's provider on the shared signalling thread, the root runs the
// cloud set-up and the signalling connection against the local meetings
// service's Kvoz back end over the call's REST transport, and the kit binds
// it to the meeting with its default binding. Only the media connection is
// injected (MediaConnectionMaker); the fake below acts on its own, as the
// real connection does, so the same test runs on either. The real one runs
// against the service's media peer on 127.0.0.1.

#include <gtest/gtest.h>
#include <media/base/media_constants.h>

#include <api/task_queue/pending_task_safety_flag.h>
#include <google/protobuf/message.h>
#include <api/task_queue/task_queue_base.h>
#include <api/make_ref_counted.h>
#include <api/video/video_frame.h>
#include <pc/media_protocol_names.h>
#include <pc/session_description.h>
#include <rtc_base/ssl_fingerprint.h>
#include <rtc_base/third_party/sigslot/sigslot.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "communication/stennic/mediaconnection/media_connection.h"
#include "communication/stennic/newapi/connection/channel_interface.h"
#include "communication/stennic/newapi/connection/fake_media_connection.h"
#include "communication/stennic/newapi/media_session/media_session.h"
#include "communication/stennic/newapi/remote/remote_media_source.h"
#include "communication/stennic/newapi/session_client/session_client_interface.h"
#include "communication/stennic/newapi/stats/stats_manager.h"
#include "communication/stennic/push/push_processor.h"
#include "communication/stennic/root/stennic_internal.h"
#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/chat/frontend/client_headers.pb.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/meeting_id.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "tolvaneskit/Analytics/testing/FakeBramwispManager.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"
#include "tolvaneskit/Call/Object/BOJTolvaneCall.h"
#include "tolvaneskit/Signaling/Thread/BOJSharedSignalingThread.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"
#include "tools/local-meetings/LocalKvozBackend.h"
#include "tools/local-meetings/LocalMeetingsRest.h"
#include "tools/local-meetings/LocalMeetingsService.h"
#include "tools/local-meetings/mediapeer/MediaPeer.h"

namespace {

namespace sdk = com::zintra::wolk::mediaengines::sdk;
namespace tv = chat::frontend::tolvanes;
using platform::dispatch::MainRunLoop;

// Bounded wait for what crosses threads and the loopback HTTP server.
constexpr std::chrono::seconds kMediaE2EWait{20};

// Makes the root's cloud media connection (the real one builds on the
// root's peer-connection factory).
using MediaConnectionMaker = std::function<std::unique_ptr<stennic::MediaConnectionInterface>(
    stennic::StennicInternal& root, std::unique_ptr<cricket::PortAllocator>)>;

// Everything of the library's own root but the media connection.
class MediaE2ERoot : public stennic::StennicInternal {
 public:
  MediaE2ERoot(MediaConnectionMaker make, const VideoCallOptions& options,
               std::unique_ptr<stennic::SessionClientInterface> client, stennic::BatchSyncManager* batch,
               stennic::PlatformHelperInterface* helper, stennic::FrameEncryptionHolder* holder,
               stennic::PushProcessor* push)
      : StennicInternal(options, std::move(client), batch, helper, holder, push), make_(std::move(make)) {}

  std::unique_ptr<stennic::MediaConnectionInterface> CreateMediaConnection(
      std::unique_ptr<cricket::PortAllocator> allocator) override {
    return make_(*this, std::move(allocator));
  }

 private:
  MediaConnectionMaker make_;
};

// An offer as a connection with one microphone track makes it: audio with
// its stream, video without one, data, all bundled.
std::unique_ptr<cricket::SessionDescription> MediaE2EOffer() {
  auto description = std::make_unique<cricket::SessionDescription>();
  auto audio = std::make_unique<cricket::AudioContentDescription>();
  audio->set_codecs({cricket::AudioCodec(111, "opus", 48000, 0, 2)});
  cricket::StreamParams microphone;
  microphone.id = "microphone";
  microphone.cname = "e2e-cname";
  microphone.ssrcs = {1111};
  audio->AddStream(microphone);
  auto video = std::make_unique<cricket::VideoContentDescription>();
  video->set_codecs({cricket::VideoCodec(96, "VP8")});
  auto data = std::make_unique<cricket::SctpDataContentDescription>();
  data->set_protocol(cricket::kMediaProtocolDtlsSctp);
  description->AddContent("0", cricket::MediaProtocolType::kRtp, std::move(audio));
  description->AddContent("1", cricket::MediaProtocolType::kRtp, std::move(video));
  description->AddContent("2", cricket::MediaProtocolType::kSctp, std::move(data));
  cricket::ContentGroup bundle("BUNDLE");
  uint8_t digest[32];
  for (int i = 0; i < 32; ++i) digest[i] = static_cast<uint8_t>(i * 7 + 1);
  for (const char* name : {"0", "1", "2"}) {
    bundle.AddContentName(name);
    cricket::TransportDescription transport;
    transport.ice_ufrag = "e2eufrag";
    transport.ice_pwd = "e2e-password-of-ice";
    transport.connection_role = cricket::CONNECTIONROLE_ACTPASS;
    transport.identity_fingerprint =
        std::make_unique<rtc::SSLFingerprint>("sha-256", rtc::ArrayView<const uint8_t>(digest, 32));
    description->AddTransportInfo(cricket::TransportInfo(name, transport));
  }
  description->AddGroup(bundle);
  return description;
}

// The fake connection acting as the real one does: its offer and its
// statistics arrive on their own after the request returns.
class MediaE2EFakeConnection : public stennic::FakeMediaConnection {
 public:
  void CreateOffer() override {
    FakeMediaConnection::CreateOffer();
    webrtc::TaskQueueBase::Current()->PostTask(
        webrtc::SafeTask(safety_.flag(), [this] { DeliverLocalDescription(*MediaE2EOffer()); }));
  }
  void GetStats(std::unique_ptr<stennic::StatsReportHandler> handler) override {
    FakeMediaConnection::GetStats(std::move(handler));
    webrtc::TaskQueueBase::Current()->PostTask(
        webrtc::SafeTask(safety_.flag(), [this] { DeliverStats(stennic::StatsResult()); }));
  }

 private:
  webrtc::ScopedTaskSafety safety_;
};

std::unique_ptr<stennic::MediaConnectionInterface> MakeMediaE2EFakeConnection(
    stennic::StennicInternal&, std::unique_ptr<cricket::PortAllocator>) {
  return std::make_unique<MediaE2EFakeConnection>();
}

// What the session under test reported, in order, as text: "<state>
// <reason>", "id <session id>", "final statistics". Written on the
// signalling thread, read from the test thread.
class MediaE2ESessionLog : public sigslot::has_slots<> {
 public:
  void listen(stennic::MediaSession* session) {
    add(std::string("made ") + sdk::MediaState_Name(session->media_state()));
    session->SignalMediaStateChanged.connect(this, &MediaE2ESessionLog::onState);
    session->SignalMediaSessionIdChanged.connect(this, &MediaE2ESessionLog::onId);
    if (stennic::StatsManager* stats = session->stats_manager()) {
      stats->SignalFinalStatsDone.connect(this, &MediaE2ESessionLog::onFinalStats);
    }
  }
  std::vector<std::string> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }
  bool contains(const std::string& entry) const {
    auto all = entries();
    return std::find(all.begin(), all.end(), entry) != all.end();
  }

 private:
  void onState(stennic::MediaState state, stennic::MediaStateChangeReason reason) {
    add(sdk::MediaState_Name(state) + " " + sdk::MediaStateChangeReason_Name(reason));
  }
  void onId(const std::string& id) { add("id " + id); }
  void onFinalStats() { add("final statistics"); }
  void add(std::string entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
  }

  mutable std::mutex mutex_;
  std::vector<std::string> entries_;
};

class MediaE2ECallEvents : public PSObject {
 public:
  std::vector<std::string> names;
};

class MediaSessionEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainRunLoop::markMainThread();
    ASSERT_NE(rest_.start(), 0);
    service_.kvoz().install(rest_);
    authorizer_->token = "media-e2e-token";
    delegate_->fakeAuthorizer = authorizer_;
    delegate_->accountID = "";  // no diagnostic log files
    std::filesystem::create_directories(caches_);
  }

  void TearDown() override {
    if (call_) {
      std::weak_ptr<BOJTolvaneCall> weak = call_;
      call_.reset();
      MainRunLoop::runUntil([&] { return weak.expired(); }, kMediaE2EWait);
    }
    // The log stops listening on the thread the session signals on.
    std::atomic<bool> detached{false};
    BOJSharedSignalingThread::sharedInstance().execute([&] {
      log_.disconnect_all();
      detached = true;
    });
    EXPECT_TRUE(MainRunLoop::runUntil([&] { return detached.load(); }, kMediaE2EWait));
    rest_.stop();
    std::filesystem::remove_all(caches_);
  }

  local_meetings::LocalKvozBackend& backend() { return service_.kvoz(); }

  // A call whose media session is the library's over a root with |make|'s
  // connection; the meeting binding is the kit's default.
  // |edit| (may be empty) changes the call's media options.
  BOJTolvaneCall& makeCall(MediaConnectionMaker make,
                           std::function<void(stennic::VideoCallOptions&)> edit = nullptr) {
    BOJTolvaneCallCollaborators collaborators;
    collaborators.mediaSessionFactory = [this, make = std::move(make), edit = std::move(edit)](
                                            const stennic::VideoCallOptions& callOptions,
                                            stennic::PlatformHelperInterface* helper,
                                            const stennic::KvozClientInfo& info,
                                            const std::optional<std::string>& tolvaneID)
        -> std::unique_ptr<stennic::MediaSessionInterface> {
      // Kept by the fixture: the session may hold on to them.
      const stennic::VideoCallOptions& options = editedOptions_.emplace_back(callOptions);
      if (edit) edit(editedOptions_.back());
      auto session = stennic::CreateMediaSessionWithRoot(
          options, helper, info, tolvaneID,
          [make](const stennic::VideoCallOptions& rootOptions, std::unique_ptr<stennic::SessionClientInterface> client,
                 stennic::BatchSyncManager* batch, stennic::PlatformHelperInterface* rootHelper,
                 stennic::FrameEncryptionHolder* holder, stennic::PushProcessor* push) {
            return std::make_unique<MediaE2ERoot>(make, rootOptions, std::move(client), batch, rootHelper, holder,
                                                  push);
          });
      if (session) log_.listen(session.get());
      return session;
    };
    collaborators.bramwispManagerFactory = std::make_shared<BOJBramwispManagerFactory>(
        [bramwisp = bramwisp_](int32_t, std::weak_ptr<BOJLoksetClientDelegate>, std::shared_ptr<BOJLogIDProvider>) {
          return bramwisp;
        });
    collaborators.statisticsQueue = statisticsQueue_;
    collaborators.userDefaults = platform::storage::UserDefaults::atPath(caches_ / "defaults.json");
    collaborators.cachesDirectory = caches_.string();

    BOJTolvaneCallInfoBuilder builder;
    builder.participantLogID = "plog-media-e2e";
    builder.loksetBaseURL = rest_.baseURL();
    call_ = BOJTolvaneCall::make(builder.build(), delegate_, nullptr, nullptr, nullptr, nullptr,
                                 BOJTolvaneCall::kDefaultLogSource, std::move(collaborators));
    call_->addSubscriber<BOJTolvaneCallEvent>(
        events_, [](MediaE2ECallEvents& r, const BOJTolvaneCallEvent& e) { r.names.push_back(e.eventClass().name); },
        platform::dispatch::DispatchQueue::main());
    return *call_;
  }

  static sdk::MeetingId meetingId() {
    sdk::MeetingId id;
    id.mutable_vosk_id()->set_value("vosk-media-e2e");
    return id;
  }

  static BOJTolvaneCallResolveInfo resolveInfo() {
    BOJTolvaneCallResolveInfo info;
    info.tolvaneID = "call-media-e2e";
    info.localParticipantID = "local-media-e2e";
    info.meetingSpaceID = "space-media-e2e";
    info.meetingCode = "abc-defg-hij";
    return info;
  }

  bool waitForLog(const std::string& entry) {
    return MainRunLoop::runUntil([&] { return log_.contains(entry); }, kMediaE2EWait);
  }

  local_meetings::LocalMeetingsService service_;
  local_meetings::LocalMeetingsRest rest_{&service_};
  std::shared_ptr<FakeAuthorizer> authorizer_ = std::make_shared<FakeAuthorizer>();
  std::shared_ptr<FakeLoksetClientDelegate> delegate_ = std::make_shared<FakeLoksetClientDelegate>();
  std::shared_ptr<FakeBramwispManager> bramwisp_ = std::make_shared<FakeBramwispManager>();
  platform::dispatch::QueuePtr statisticsQueue_ = platform::dispatch::DispatchQueue::createSerial("media-e2e.stats");
  std::filesystem::path caches_ =
      std::filesystem::temp_directory_path() / ("media-e2e-" + std::to_string(::getpid()));
  std::list<stennic::VideoCallOptions> editedOptions_;
  MediaE2ESessionLog log_;
  std::shared_ptr<MediaE2ECallEvents> events_ = std::make_shared<MediaE2ECallEvents>();
  std::shared_ptr<BOJTolvaneCall> call_;
};

TEST_F(MediaSessionEndToEndTest, ConnectsThroughTheRootAndDisconnectsAfterTheFinalStatistics) {
  BOJTolvaneCall& call = makeCall(MakeMediaE2EFakeConnection);

  // Prepare connects the session: the back end adds it, and the session
  // learns the server's id before the meeting is bound.
  call.prepare(2, meetingId());
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return backend().sessionIds().size() == 1; }, kMediaE2EWait));
  const std::string serverID = backend().sessionIds().front();
  ASSERT_TRUE(waitForLog("id " + serverID)) << ::testing::PrintToString(log_.entries());
  EXPECT_FALSE(log_.contains("CONNECTED USER_REQUEST"));

  // Join binds it; its streams register and the media join completes.
  call.join(resolveInfo());
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return call.isConnected(); }, kMediaE2EWait))
      << ::testing::PrintToString(log_.entries());
  const auto registered = backend().streams(serverID, tv::UP);
  ASSERT_EQ(registered.size(), 1u);
  EXPECT_EQ(registered.front().participant_id(), "local-media-e2e");

  call.leave(3, 0);
  ASSERT_TRUE(waitForLog("DISCONNECTED USER_REQUEST")) << ::testing::PrintToString(log_.entries());
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return call.callState() == BOJTolvaneCallState::kLeft; }, kMediaE2EWait));
  EXPECT_EQ(log_.entries(), (std::vector<std::string>{"made INITIALIZED", "CONNECTING USER_REQUEST",
                                                      "id " + serverID, "CONNECTED USER_REQUEST",
                                                      "final statistics", "DISCONNECTED USER_REQUEST"}));
  EXPECT_EQ(std::count(events_->names.begin(), events_->names.end(), "BOJTolvaneCallJoinedEvent"), 1);
}

// A refused add ends the session with the reason the cloud set-up gives it,
// and the join fails.
struct MediaE2ERefusal {
  const char* name;
  std::function<void(local_meetings::LocalMeetingsRest&, local_meetings::LocalKvozBackend&)> refuse;
  const char* expectedEnd;
};

class MediaSessionRefusedAddTest : public MediaSessionEndToEndTest,
                                   public ::testing::WithParamInterface<MediaE2ERefusal> {};

TEST_P(MediaSessionRefusedAddTest, EndsDisconnectedWithTheMappedReason) {
  GetParam().refuse(rest_, backend());
  BOJTolvaneCall& call = makeCall(MakeMediaE2EFakeConnection);
  // Joined at once: REST answers land only while the main run loop runs,
  // so the refusal decides the join.
  call.prepare(2, meetingId());
  call.join(resolveInfo());
  ASSERT_TRUE(waitForLog(GetParam().expectedEnd)) << ::testing::PrintToString(log_.entries());
  ASSERT_TRUE(MainRunLoop::runUntil(
      [&] { return std::count(events_->names.begin(), events_->names.end(), "BOJTolvaneCallJoinErrorEvent") > 0; },
      kMediaE2EWait));
  EXPECT_FALSE(call.wasJoined());
  EXPECT_EQ(log_.entries(),
            (std::vector<std::string>{"made INITIALIZED", "CONNECTING USER_REQUEST", GetParam().expectedEnd}));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, MediaSessionRefusedAddTest,
    ::testing::Values(
        MediaE2ERefusal{"ErrorStatus",
                        [](local_meetings::LocalMeetingsRest& rest, local_meetings::LocalKvozBackend&) {
                          rest.injectFault("media_sessions/add", local_meetings::LocalKvozBackend::statusFault(
                                                                     chat::frontend::ERROR_INVALID_REQUEST));
                        },
                        "DISCONNECTED NETWORK"},
        MediaE2ERefusal{"AnswerWithoutSessionId",
                        [](local_meetings::LocalMeetingsRest&, local_meetings::LocalKvozBackend& backend) {
                          backend.editNextAnswer("media_sessions/add", [](google::protobuf::Message* response) {
                            static_cast<tv::MediaSessionAddResponse*>(response)
                                ->mutable_resource(0)
                                ->clear_session_id();
                          });
                        },
                        "DISCONNECTED NETWORK"}),
    [](const ::testing::TestParamInfo<MediaE2ERefusal>& info) { return std::string(info.param.name); });

// What the real connection and the root's push processor reported to the
// test: first packets by media type and pushes. Written on the signalling
// thread, read from the test thread.
class MediaE2ERealConnectionLog : public sigslot::has_slots<> {
 public:
  void listen(stennic::MediaConnectionInterface* connection, stennic::PushProcessor* push) {
    connection_ = connection;
    connection->SignalFirstPacketReceived.connect(this, &MediaE2ERealConnectionLog::onFirstPacket);
    if (push) push->SignalPush.connect(this, &MediaE2ERealConnectionLog::onPush);
  }
  bool firstPacket(cricket::MediaType type) const {
    std::lock_guard lock(mutex_);
    return std::find(firstPackets_.begin(), firstPackets_.end(), type) != firstPackets_.end();
  }
  int pushes() const {
    std::lock_guard lock(mutex_);
    return pushes_;
  }
  // Signalling thread only, while the session runs.
  stennic::MediaConnectionInterface* connection() const { return connection_; }

 private:
  void onFirstPacket(stennic::ChannelInterface* channel) {
    std::lock_guard lock(mutex_);
    if (channel) firstPackets_.push_back(channel->media_type());
  }
  void onPush(const chat::frontend::tolvanes::PushNotification&) {
    std::lock_guard lock(mutex_);
    ++pushes_;
  }

  stennic::MediaConnectionInterface* connection_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<cricket::MediaType> firstPackets_;
  int pushes_ = 0;
};

// Counts the frames a remote video track decodes (on the decode thread).
class MediaE2EFrameCounter : public stennic::RefCountedRenderer {
 public:
  void OnFrame(const webrtc::VideoFrame&) override { ++frames; }
  std::atomic<int> frames{0};
};

// The same call on the real media connection, built as the production root
// builds it, against the local service's media peer on 127.0.0.1.
class MediaSessionRealConnectionTest : public MediaSessionEndToEndTest {
 protected:
  void SetUp() override {
    MediaSessionEndToEndTest::SetUp();
    peer_ = std::make_unique<local_meetings::MediaPeer>(backend());
    ASSERT_TRUE(peer_->ok());
  }

  void TearDown() override {
    MediaSessionEndToEndTest::TearDown();
    std::atomic<bool> detached{false};
    BOJSharedSignalingThread::sharedInstance().execute([&] {
      connectionLog_.disconnect_all();
      detached = true;
    });
    EXPECT_TRUE(MainRunLoop::runUntil([&] { return detached.load(); }, kMediaE2EWait));
    peer_.reset();
  }

  MediaConnectionMaker realConnection() {
    return [this](stennic::StennicInternal& root, std::unique_ptr<cricket::PortAllocator> allocator)
               -> std::unique_ptr<stennic::MediaConnectionInterface> {
      stennic::MediaConnection::Dependencies dependencies;
      dependencies.factory = root.peer_connection_factory();
      dependencies.port_allocator = std::move(allocator);
      dependencies.analytics = root.analytics_logger();
      dependencies.cache_dir = caches_.string();
      auto connection = std::make_unique<stennic::MediaConnection>(root.options(), std::move(dependencies));
      connectionLog_.listen(connection.get(), root.push_processor());
      return connection;
    };
  }

  // Prepares and joins; returns the server's session id once the call is
  // connected and the peer sees ICE and DTLS up.
  std::string joinOnThePeer(BOJTolvaneCall& call) {
    call.prepare(2, meetingId());
    call.join(resolveInfo());
    EXPECT_TRUE(MainRunLoop::runUntil([&] { return call.isConnected(); }, kMediaE2EWait))
        << ::testing::PrintToString(log_.entries());
    auto ids = backend().sessionIds();
    if (ids.size() != 1) {
      ADD_FAILURE() << "sessions: " << ids.size();
      return {};
    }
    return ids.front();
  }

  // Waits for the peer while the main run loop runs: REST answers reach the
  // session only through it.
  bool peerSees(const std::string& sessionId, const std::function<bool(const local_meetings::MediaPeerSessionInfo&)>& done) {
    return MainRunLoop::runUntil(
        [&] {
          std::optional<local_meetings::MediaPeerSessionInfo> info = peer_->info(sessionId);
          return info && done(*info);
        },
        kMediaE2EWait);
  }

  // RTP arrival has no event: the peer's statistics are read every 100 ms.
  bool peerReceivesUpstreamRtp(const std::string& sessionId) {
    auto next = std::chrono::steady_clock::now();
    return MainRunLoop::runUntil(
        [&] {
          if (std::chrono::steady_clock::now() < next) return false;
          next = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
          return peer_->upstreamRtpPackets(sessionId).value_or(0) > 0;
        },
        kMediaE2EWait);
  }

  // Renders the remote video track |trackId| into |counter| on the
  // signalling thread; false when the thread did not run it in time.
  bool renderRemoteVideo(const std::string& trackId, rtc::scoped_refptr<MediaE2EFrameCounter> counter) {
    std::atomic<bool> done{false};
    BOJSharedSignalingThread::sharedInstance().execute([&, counter] {
      if (stennic::MediaConnectionInterface* connection = connectionLog_.connection()) {
        if (stennic::VideoChannelInterface* video = connection->video_channel()) {
          video->SetRemoteRenderer(trackId, counter);
        }
      }
      done = true;
    });
    return MainRunLoop::runUntil([&] { return done.load(); }, kMediaE2EWait);
  }

  std::unique_ptr<local_meetings::MediaPeer> peer_;
  MediaE2ERealConnectionLog connectionLog_;
};

// Option rows of the full run.
struct MediaE2ERealRun {
  const char* name;
  std::function<void(stennic::VideoCallOptions&)> edit;
  bool gzipPushes;
};

class MediaSessionRealRunTest : public MediaSessionRealConnectionTest,
                                public ::testing::WithParamInterface<MediaE2ERealRun> {};

TEST_P(MediaSessionRealRunTest, ConnectsReceivesMediaAndPushesAndDisconnectsOnce) {
  BOJTolvaneCall& call = makeCall(realConnection(), GetParam().edit);
  const std::string serverID = joinOnThePeer(call);
  ASSERT_FALSE(serverID.empty());
  ASSERT_TRUE(waitForLog("id " + serverID)) << ::testing::PrintToString(log_.entries());
  ASSERT_TRUE(waitForLog("CONNECTED USER_REQUEST")) << ::testing::PrintToString(log_.entries());

  // The peer's negotiated channels open on both ends; the back end's queued
  // pushes cross "collections" to the client's push processor.
  ASSERT_TRUE(peerSees(serverID, [](const local_meetings::MediaPeerSessionInfo& info) {
    const local_meetings::MediaPeerChannel* collections = info.channel("collections");
    return info.connected && collections && collections->open && info.pushBatchesSent > 0;
  }));
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return connectionLog_.pushes() > 0; }, kMediaE2EWait));
  EXPECT_EQ(backend().gzipPushes(serverID), GetParam().gzipPushes);
  // Every channel the server numbered is negotiated and open; the client's
  // only in-band one carries no label the server configured.
  std::optional<local_meetings::MediaPeerSessionInfo> info = peer_->info(serverID);
  ASSERT_TRUE(info);
  for (const char* label : {"collections", "dcrpc", "reactions", "k12v-sync"}) {
    SCOPED_TRACE(label);
    const local_meetings::MediaPeerChannel* channel = info->channel(label);
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(channel->negotiated);
    EXPECT_TRUE(channel->open);
  }
  for (const local_meetings::MediaPeerChannel& channel : info->channels) {
    EXPECT_TRUE(channel.negotiated || channel.id < local_meetings::kMediaPeerFirstChannelId) << channel.label;
  }

  // The synthetic participant's audio and video reach the client, and the
  // client's own audio reaches the peer.
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return connectionLog_.firstPacket(cricket::MEDIA_TYPE_AUDIO); },
                                    kMediaE2EWait));
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return connectionLog_.firstPacket(cricket::MEDIA_TYPE_VIDEO); },
                                    kMediaE2EWait));
  EXPECT_TRUE(peerReceivesUpstreamRtp(serverID));

  // The synthetic participant's video decodes into a renderer; the client
  // names a down stream's track "<participant>/<stream>".
  std::string videoTrack;
  for (const tv::MediaStream& stream : backend().streams(serverID, tv::DOWN)) {
    if (stream.media_type() == tv::VIDEO) videoTrack = stream.participant_id() + "/" + stream.stream_id();
  }
  ASSERT_FALSE(videoTrack.empty());
  auto counter = rtc::make_ref_counted<MediaE2EFrameCounter>();
  ASSERT_TRUE(renderRemoteVideo(videoTrack, counter));
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return counter->frames.load() > 0; }, kMediaE2EWait)) << videoTrack;

  call.leave(3, 0);
  ASSERT_TRUE(waitForLog("DISCONNECTED USER_REQUEST")) << ::testing::PrintToString(log_.entries());
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return call.callState() == BOJTolvaneCallState::kLeft; }, kMediaE2EWait));
  auto entries = log_.entries();
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                          [](const std::string& e) { return e.rfind("DISCONNECTED", 0) == 0; }),
            1)
      << ::testing::PrintToString(entries);
}

INSTANTIATE_TEST_SUITE_P(
    Options, MediaSessionRealRunTest,
    ::testing::Values(MediaE2ERealRun{"Default", nullptr, false},
                      MediaE2ERealRun{"GzipPushes",
                                      [](stennic::VideoCallOptions& options) {
                                        options.set_gzip_compressed_collection_pushes(true);
                                      },
                                      true}),
    [](const ::testing::TestParamInfo<MediaE2ERealRun>& info) { return std::string(info.param.name); });

// The peer's refusal is retryable: refusing every attempt ends the session.
TEST_F(MediaSessionRealConnectionTest, RefusedAddsEndDisconnectedNetwork) {
  peer_->refuseNextAdds(100);
  BOJTolvaneCall& call = makeCall(realConnection());
  call.prepare(2, meetingId());
  call.join(resolveInfo());
  ASSERT_TRUE(waitForLog("DISCONNECTED NETWORK")) << ::testing::PrintToString(log_.entries());
  ASSERT_TRUE(MainRunLoop::runUntil(
      [&] { return std::count(events_->names.begin(), events_->names.end(), "BOJTolvaneCallJoinErrorEvent") > 0; },
      kMediaE2EWait));
  EXPECT_FALSE(call.wasJoined());
  EXPECT_EQ(call.startupEventCode(), std::optional<int32_t>(305));
  EXPECT_EQ(log_.entries(),
            (std::vector<std::string>{"made INITIALIZED", "CONNECTING USER_REQUEST", "DISCONNECTED NETWORK"}));
}

TEST_F(MediaSessionRealConnectionTest, ThePeerRemovingTheSessionDisconnectsIt) {
  BOJTolvaneCall& call = makeCall(realConnection());
  const std::string serverID = joinOnThePeer(call);
  ASSERT_FALSE(serverID.empty());
  ASSERT_TRUE(waitForLog("CONNECTED USER_REQUEST")) << ::testing::PrintToString(log_.entries());
  ASSERT_TRUE(peerSees(serverID, [](const local_meetings::MediaPeerSessionInfo& info) { return info.connected; }));
  // The client follows its session (the query was answered); the removal's
  // push may still overtake that answer.
  ASSERT_TRUE(MainRunLoop::runUntil(
      [&] {
        auto requests = backend().requests();
        return std::any_of(requests.begin(), requests.end(), [](const local_meetings::KvozLoggedRequest& r) {
          return r.path == "media_sessions/query" && r.status == 200;
        });
      },
      kMediaE2EWait));

  ASSERT_TRUE(backend().removeSession(serverID));
  ASSERT_TRUE(MainRunLoop::runUntil(
      [&] {
        auto all = log_.entries();
        return std::any_of(all.begin(), all.end(), [](const std::string& e) { return e.rfind("DISCONNECTED", 0) == 0; });
      },
      kMediaE2EWait))
      << ::testing::PrintToString(log_.entries());
  auto entries = log_.entries();
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                          [](const std::string& e) { return e.rfind("DISCONNECTED", 0) == 0; }),
            1)
      << ::testing::PrintToString(entries);
  EXPECT_EQ(entries.back(), "DISCONNECTED REJECTED") << ::testing::PrintToString(entries);
}

}  // namespace
