#pragma once

// Shared fixture of the media-session end-to-end tests: a call through the
// kit's provider whose media session runs on the library's root with an
// injected media connection (a fake acting on its own, or the real one
// against the local service's media peer on 127.0.0.1).

#include <gtest/gtest.h>
#include <media/base/media_constants.h>

#include <api/task_queue/pending_task_safety_flag.h>
#include <google/protobuf/message.h>
#include <api/task_queue/task_queue_base.h>
#include <api/make_ref_counted.h>
#include <api/media_stream_interface.h>
#include <api/rtp_receiver_interface.h>
#include <api/stats/rtc_stats_collector_callback.h>
#include <api/stats/rtcstats_objects.h>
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
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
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
#include "protos/wire/communication/meetings/k12vsync/k12v_sync.pb.h"
#include "protos/wire/communication/meetings/reactions/reactions.pb.h"
#include "tolvaneskit/Analytics/testing/FakeBramwispManager.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"
#include "tolvaneskit/Call/Object/BOJTolvaneCall.h"
#include "tolvaneskit/EndToEnd/MediaCallHarness.h"
#include "tolvaneskit/Signaling/Thread/BOJSharedSignalingThread.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"
#include "tools/local-meetings/LocalKvozBackend.h"
#include "tools/local-meetings/LocalMeetingsRest.h"
#include "tools/local-meetings/LocalMeetingsService.h"
#include "tools/local-meetings/mediapeer/MediaPeer.h"

namespace media_e2e {


namespace sdk = com::zintra::wolk::mediaengines::sdk;
namespace tv = chat::frontend::tolvanes;
using platform::dispatch::MainRunLoop;

// Bounded wait for what crosses threads and the loopback HTTP server.
inline constexpr std::chrono::seconds kMediaE2EWait{20};

// An offer as a connection with one microphone track makes it: audio with
// its stream, video without one, data, all bundled.
inline std::unique_ptr<cricket::SessionDescription> MediaE2EOffer() {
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

inline std::unique_ptr<stennic::MediaConnectionInterface> MakeMediaE2EFakeConnection(
    stennic::StennicInternal&, std::unique_ptr<cricket::PortAllocator>) {
  return std::make_unique<MediaE2EFakeConnection>();
}

// What the session under test reported, in order, as text: "<state>
// <reason>", "id <session id>", "final statistics"; besides, its remote
// sources, the highest level each remote endpoint reached, and the
// reactions and co-activity updates it received. Written on the signalling
// thread, read from the test thread.
class MediaE2ESessionLog : public sigslot::has_slots<> {
 public:
  void listen(stennic::MediaSession* session) {
    session_ = session;
    add(std::string("made ") + sdk::MediaState_Name(session->media_state()));
    session->SignalMediaStateChanged.connect(this, &MediaE2ESessionLog::onState);
    session->SignalMediaSessionIdChanged.connect(this, &MediaE2ESessionLog::onId);
    session->SignalRemoteAudioSourcesChanged.connect(this, &MediaE2ESessionLog::onRemoteAudio);
    session->SignalRemoteVideoSourcesChanged.connect(this, &MediaE2ESessionLog::onRemoteVideo);
    session->SignalAudioLevels.connect(this, &MediaE2ESessionLog::onAudioLevels);
    session->SignalReactionsReceived.connect(this, &MediaE2ESessionLog::onReactions);
    session->SignalK12vSyncUpdateReceived.connect(this, &MediaE2ESessionLog::onK12vSync);
    if (stennic::StatsManager* stats = session->stats_manager()) {
      stats->SignalFinalStatsDone.connect(this, &MediaE2ESessionLog::onFinalStats);
    }
  }
  // The session last listened to; signalling thread only, while it lives.
  stennic::MediaSession* session() const { return session_; }
  float highestRemoteLevel(const std::string& endpoint) const {
    std::lock_guard lock(mutex_);
    auto it = levels_.find(endpoint);
    return it == levels_.end() ? 0 : it->second;
  }
  // Emoji of the reactions pushed, activity names of the updates relayed.
  std::vector<std::string> reactions() const {
    std::lock_guard lock(mutex_);
    return reactions_;
  }
  std::vector<std::string> activities() const {
    std::lock_guard lock(mutex_);
    return activities_;
  }
  std::vector<std::string> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }
  // Endpoints with a remote source of the kind ("audio", "video") now.
  bool hasRemote(const std::string& kind, const std::string& endpoint) const {
    std::lock_guard lock(mutex_);
    return remote_.count(kind + " " + endpoint) > 0;
  }
  std::multiset<std::string> remotes() const {
    std::lock_guard lock(mutex_);
    return remote_;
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
  template <class Source>
  void onRemote(const std::string& kind, const stennic::SourceChangeHint<Source>& hint) {
    std::lock_guard lock(mutex_);
    for (const auto& source : hint.added) remote_.insert(kind + " " + source->endpoint_id());
    for (const auto& source : hint.removed) {
      auto it = remote_.find(kind + " " + source->endpoint_id());
      if (it != remote_.end()) remote_.erase(it);
    }
  }
  void onRemoteAudio(const stennic::SourceChangeHint<stennic::RemoteAudioSourceInterface>& hint) {
    onRemote("audio", hint);
  }
  void onRemoteVideo(const stennic::SourceChangeHint<stennic::RemoteVideoSourceInterface>& hint) {
    onRemote("video", hint);
  }
  void onAudioLevels(const std::vector<rtc::scoped_refptr<stennic::LocalAudioSourceInterface>>&,
                     const stennic::SourceSet<stennic::RemoteAudioSourceInterface>& remote) {
    std::lock_guard lock(mutex_);
    for (const auto& source : remote) {
      float& highest = levels_[source->endpoint_id()];
      highest = std::max(highest, source->audio_level());
    }
  }
  void onReactions(const communication::meetings::reactions::ReactionsChannelToClient& message) {
    std::lock_guard lock(mutex_);
    for (const auto& aggregate : message.push().reactions()) reactions_.push_back(aggregate.reaction().emoji());
  }
  void onK12vSync(const communication::meetings::k12vsync::ActivityStateUpdate& update) {
    std::lock_guard lock(mutex_);
    activities_.push_back(update.activity_name());
  }
  void onFinalStats() { add("final statistics"); }
  void add(std::string entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
  }

  stennic::MediaSession* session_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<std::string> entries_;
  std::multiset<std::string> remote_;  // "<kind> <endpoint>" per remote source
  std::map<std::string, float> levels_;
  std::vector<std::string> reactions_;
  std::vector<std::string> activities_;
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
    for (std::shared_ptr<BOJTolvaneCall>& call : calls_) {
      std::weak_ptr<BOJTolvaneCall> weak = call;
      call.reset();
      MainRunLoop::runUntil([&] { return weak.expired(); }, kMediaE2EWait);
    }
    // The logs stop listening on the thread the sessions signal on.
    std::atomic<bool> detached{false};
    BOJSharedSignalingThread::sharedInstance().execute([&] {
      log_.disconnect_all();
      for (MediaE2ESessionLog& log : moreLogs_) log.disconnect_all();
      detached = true;
    });
    EXPECT_TRUE(MainRunLoop::runUntil([&] { return detached.load(); }, kMediaE2EWait));
    rest_.stop();
    std::filesystem::remove_all(caches_);
  }

  local_meetings::LocalKvozBackend& backend() { return service_.kvoz(); }

  // A call whose media session is the library's over a root with |make|'s
  // connection; the meeting binding is the kit's default.
  // |edit| (may be empty) changes the call's media options; |log| (the
  // fixture's own when null) hears the session.
  BOJTolvaneCall& makeCall(MediaConnectionMaker make, std::function<void(stennic::VideoCallOptions&)> edit = nullptr,
                           MediaE2ESessionLog* log = nullptr) {
    if (!log) log = &log_;
    MediaCallParts parts = callParts("plog-media-e2e");
    parts.sessionClient = sessionClient_;
    std::shared_ptr<BOJTolvaneCall>& call = calls_.emplace_back(callMaker_.make(
        parts, std::move(make), std::move(edit), [log](stennic::MediaSession* session) { log->listen(session); }));
    call->addSubscriber<BOJTolvaneCallEvent>(
        events_, [](MediaE2ECallEvents& r, const BOJTolvaneCallEvent& e) { r.names.push_back(e.eventClass().name); },
        platform::dispatch::DispatchQueue::main());
    return *call;
  }

  // The fixture's service, delegate, analytics and caches.
  MediaCallParts callParts(const std::string& participantLogID) {
    MediaCallParts parts;
    parts.participantLogID = participantLogID;
    parts.loksetBaseURL = rest_.baseURL();
    parts.delegate = delegate_;
    parts.bramwisp = bramwisp_;
    parts.statisticsQueue = statisticsQueue_;
    parts.caches = caches_;
    return parts;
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
  MediaCallMaker callMaker_;  // outlives calls_
  MediaE2ESessionLog log_;
  std::list<MediaE2ESessionLog> moreLogs_;  // of further calls
  std::shared_ptr<MediaE2ECallEvents> events_ = std::make_shared<MediaE2ECallEvents>();
  std::vector<std::shared_ptr<BOJTolvaneCall>> calls_;
  // The session client of makeCall's calls; none by default.
  std::shared_ptr<BOJSessionClient> sessionClient_;
};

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
    if (!runsTheRealConnection()) return;
    peer_ = std::make_unique<local_meetings::MediaPeer>(backend());
    ASSERT_TRUE(peer_->ok());
  }

  // Tables over both connection kinds answer false for their fake rows: no
  // media peer then.
  virtual bool runsTheRealConnection() const { return true; }
  MediaConnectionMaker connectionUnderTest() {
    return runsTheRealConnection() ? realConnection() : MediaConnectionMaker(MakeMediaE2EFakeConnection);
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
      auto connection = MakeRealMediaConnection(root, std::move(allocator), caches_.string());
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

  // Runs |work| on the signalling thread and waits for it; false when the
  // thread did not run it in time.
  bool onSignalingThread(const std::function<void()>& work) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    BOJSharedSignalingThread::sharedInstance().execute([work, done] {
      work();
      *done = true;
    });
    return MainRunLoop::runUntil([&] { return done->load(); }, kMediaE2EWait);
  }

  // Renders the remote video track |trackId| into |counter| on the
  // signalling thread; false when the thread did not run it in time.
  bool renderRemoteVideo(const std::string& trackId, rtc::scoped_refptr<MediaE2EFrameCounter> counter) {
    return onSignalingThread([&] {
      if (stennic::MediaConnectionInterface* connection = connectionLog_.connection()) {
        if (stennic::VideoChannelInterface* video = connection->video_channel()) {
          video->SetRemoteRenderer(trackId, counter);
        }
      }
    });
  }

  // Adds |counter| as a sink of the track of the receiver |receiverId| (a
  // viewer's composite renderer sits on the same tracks); the fixture keeps
  // it alive past the connection. False when there is no such receiver.
  bool renderReceiverTrack(const std::string& receiverId, rtc::scoped_refptr<MediaE2EFrameCounter> counter) {
    keptRenderers_.push_back(counter);
    bool found = false;
    bool ran = onSignalingThread([&] {
      auto* connection = dynamic_cast<stennic::MediaConnection*>(connectionLog_.connection());
      if (!connection || !connection->peer_connection()) return;
      for (const auto& receiver : connection->peer_connection()->GetReceivers()) {
        if (receiver->id() != receiverId || receiver->media_type() != cricket::MEDIA_TYPE_VIDEO) continue;
        static_cast<webrtc::VideoTrackInterface*>(receiver->track().get())
            ->AddOrUpdateSink(counter.get(), rtc::VideoSinkWants());
        found = true;
      }
    });
    return ran && found;
  }

  // Audio samples the client's playout took out of its receive streams so
  // far (0 when its statistics did not come).
  uint64_t audioSamplesPlayedOut() {
    struct Callback : webrtc::RTCStatsCollectorCallback {
      std::shared_ptr<std::atomic<int64_t>> samples = std::make_shared<std::atomic<int64_t>>(-1);
      void OnStatsDelivered(const rtc::scoped_refptr<const webrtc::RTCStatsReport>& report) override {
        int64_t sum = 0;
        for (const auto* inbound : report->GetStatsOfType<webrtc::RTCInboundRTPStreamStats>())
          if (inbound->kind.is_defined() && *inbound->kind == "audio" &&
              inbound->total_samples_received.is_defined())
            sum += static_cast<int64_t>(*inbound->total_samples_received);
        *samples = sum;
      }
    };
    auto callback = rtc::make_ref_counted<Callback>();
    std::shared_ptr<std::atomic<int64_t>> samples = callback->samples;
    onSignalingThread([&] {
      auto* connection = dynamic_cast<stennic::MediaConnection*>(connectionLog_.connection());
      if (connection && connection->peer_connection()) connection->peer_connection()->GetStats(callback.get());
    });
    MainRunLoop::runUntil([&] { return samples->load() >= 0; }, kMediaE2EWait);
    return static_cast<uint64_t>(std::max<int64_t>(samples->load(), 0));
  }

  std::unique_ptr<local_meetings::MediaPeer> peer_;
  MediaE2ERealConnectionLog connectionLog_;
  std::vector<rtc::scoped_refptr<MediaE2EFrameCounter>> keptRenderers_;
};

}  // namespace media_e2e
