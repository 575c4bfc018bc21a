#include "communication/stennic/newapi/media_session/media_session.h"

#include <api/peer_connection_interface.h>
#include <api/make_ref_counted.h>
#include <api/task_queue/task_queue_base.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <p2p/base/port_allocator.h>
#include <pc/session_description.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/util/time/clock.h"
#include "communication/stennic/api/analytics_logger.h"
#include "communication/stennic/api/lokset_client.h"
#include "communication/stennic/api/platform_helper_interface.h"
#include "communication/stennic/collections/batch_sync_manager.h"
#include "communication/stennic/newapi/connection/channel_interface.h"
#include "communication/stennic/newapi/connection/fake_media_connection.h"
#include "communication/stennic/newapi/factories/signaling_connection_factories.h"
#include "communication/stennic/newapi/local_sources/local_audio_source.h"
#include "communication/stennic/newapi/local_sources/local_sources_test_fakes.h"
#include "communication/stennic/newapi/local_sources/local_video_source.h"
#include "communication/stennic/newapi/media_session/meeting_binding.h"
#include "communication/stennic/newapi/remote/kvoz_remote_media_sources.h"
#include "communication/stennic/newapi/session_client/kvoz_session_client.h"
#include "communication/stennic/newapi/session_client/las_session_client.h"
#include "communication/stennic/newapi/session_client/mas_session_client.h"
#include "communication/stennic/newapi/stats/stats_manager.h"
#include "communication/stennic/newapi/stats/stats_setup.h"
#include "communication/stennic/newapi/stats/stats_test_fakes.h"
#include "communication/stennic/root/stennic_internal.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"
#include "protos/wire/communication/meetings/captions/captions.pb.h"
#include "protos/wire/communication/meetings/k12vsync/k12v_sync.pb.h"
#include "protos/wire/communication/meetings/reactions/reactions.pb.h"
#include "platform/dispatch/Clock.h"
#include "platform/rtc/testing/LogCapture.h"
#include "platform/rtc/testing/ManualTaskQueue.h"

namespace stennic {
namespace {

namespace sdk = com::zintra::wolk::mediaengines::sdk;

class SessionTestFactory : public webrtc::PeerConnectionFactoryInterface {
 public:
  void SetOptions(const Options&) override {}
  rtc::scoped_refptr<webrtc::MediaStreamInterface> CreateLocalMediaStream(const std::string&) override {
    return nullptr;
  }
  rtc::scoped_refptr<webrtc::AudioSourceInterface> CreateAudioSource(const cricket::AudioOptions&) override {
    return nullptr;
  }
  rtc::scoped_refptr<webrtc::VideoTrackInterface> CreateVideoTrack(const std::string&,
                                                                   webrtc::VideoTrackSourceInterface*) override {
    return nullptr;
  }
  rtc::scoped_refptr<webrtc::AudioTrackInterface> CreateAudioTrack(const std::string&,
                                                                   webrtc::AudioSourceInterface*) override {
    return nullptr;
  }
  bool StartAecDump(FILE* file, int64_t) override {
    std::fclose(file);
    return false;
  }
  void StopAecDump() override {}
};

class SessionTestLokset : public LoksetClient {
 public:
  void Execute(LoksetRpcInterface* call) override { delete call; }
};

struct SessionTestImpressions {
  std::vector<std::pair<std::string, int32_t>> logged;
  std::vector<std::string> sections;
};

class SessionTestAnalytics : public AnalyticsLogger {
 public:
  explicit SessionTestAnalytics(std::shared_ptr<SessionTestImpressions> out) : out_(std::move(out)) {}
  void LogImpression(const std::string& session_id, int32_t impression) override {
    out_->logged.emplace_back(session_id, impression);
  }
  void LogImpression(const std::string& session_id, int32_t impression,
                     const chat::logging::ImpressionEntry_ImpressionData&) override {
    out_->logged.emplace_back(session_id, impression);
  }
  void LogTimingEntry(const chat::logging::TolvaneTimingLogEntry&, const std::string&) override {}
  void BeginSection(const std::string& name) override { out_->sections.push_back("begin " + name); }
  void EndSection(const std::string& name) override { out_->sections.push_back("end " + name); }

 private:
  std::shared_ptr<SessionTestImpressions> out_;
};

class SessionTestChannel : public ChannelInterface {
 public:
  explicit SessionTestChannel(cricket::MediaType type) : type_(type) {}
  cricket::MediaType media_type() const override { return type_; }
  void set_enabled(bool) override {}
  bool UpdateRecvStreams(const std::vector<cricket::StreamParams>&, const absl::flat_hash_set<std::string>&) override {
    return true;
  }

 private:
  cricket::MediaType type_;
};

class SessionTestTransport : public SessionClientTransportInterface {
 public:
  void CreateMediaSession(std::shared_ptr<CreateMediaSessionCall>) override {}
  void UpdateMediaSession(std::shared_ptr<UpdateMediaSessionCall>) override {}
  void GetMediaSession(std::shared_ptr<GetMediaSessionCall>) override {}
  void JoinViewer(std::shared_ptr<JoinViewerCall>) override {}
};

class SessionTestPlatformHelper : public PlatformHelperInterface {
 public:
  explicit SessionTestPlatformHelper(std::string stats_dir) : stats_dir_(std::move(stats_dir)) {}
  bool give_lokset = true;
  bool give_factory = true;
  bool give_transport = true;

  std::shared_ptr<LoksetClient> GetLoksetClient() override {
    return give_lokset ? std::make_shared<SessionTestLokset>() : nullptr;
  }
  rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> CreatePeerConnectionFactory(
      rtc::scoped_refptr<webrtc::AudioProcessing>*, rtc::scoped_refptr<webrtc::AudioMixer>*,
      webrtc::NetEqControllerFactory*, webrtc::AudioFrameProcessor*) override {
    if (!give_factory) return nullptr;
    return rtc::make_ref_counted<SessionTestFactory>();
  }
  std::unique_ptr<cricket::PortAllocator> CreatePortAllocator() override { return nullptr; }
  MediaConnectionSettings GetMediaConnectionSettings() override { return {}; }
  std::shared_ptr<SessionTestImpressions> impressions = std::make_shared<SessionTestImpressions>();
  std::unique_ptr<AnalyticsLogger> NewAnalyticsLogger() override {
    return std::make_unique<SessionTestAnalytics>(impressions);
  }
  NetworkStateProvider* network_state_provider() override { return nullptr; }
  CameraStatsProvider* camera_stats_provider() override { return nullptr; }
  DeviceLoadProvider* device_load_provider() override { return nullptr; }
  StreamLatencyProvider* stream_latency_provider() override { return nullptr; }
  FrameRateProvider* frame_rate_provider() override { return nullptr; }
  SystemMonitorInterface* system_monitor() override { return nullptr; }
  LayoutStatsProvider* layout_stats_provider() override { return nullptr; }
  LiveSharingStatsProvider* live_sharing_stats_provider() override { return nullptr; }
  EffectsStatsProvider* effects_stats_provider() override { return nullptr; }
  std::optional<int32_t> reserved_int() override { return std::nullopt; }
  bool reserved_flag() override { return false; }
  std::unique_ptr<PersistentSettingsClient> CreatePersistentSettingsClient() override { return nullptr; }
  std::string stats_path() override { return stats_dir_; }
  std::unique_ptr<SessionClientTransportInterface> CreateMediaSessionClient() override {
    return give_transport ? std::make_unique<SessionTestTransport>() : nullptr;
  }
  std::unique_ptr<RtcSupportClientInterface> CreateRtcSupportClient() override { return nullptr; }
  std::unique_ptr<BinauralConfiguration> GetBinauralConfiguration() override { return nullptr; }
  std::unique_ptr<VideoCodecCapabilities> GetVideoCodecCapabilities() override { return nullptr; }

 private:
  std::string stats_dir_;
};

// The root with a fake media connection.
class SessionTestRoot : public StennicInternal {
 public:
  using StennicInternal::StennicInternal;
  std::unique_ptr<MediaConnectionInterface> CreateMediaConnection(std::unique_ptr<cricket::PortAllocator>) override {
    return std::make_unique<FakeMediaConnection>();
  }
};

std::unique_ptr<StennicInternal> MakeSessionTestRoot(const VideoCallOptions& options,
                                                     std::unique_ptr<SessionClientInterface> client,
                                                     BatchSyncManager* batch, PlatformHelperInterface* helper,
                                                     FrameEncryptionHolder* holder, PushProcessor* push) {
  return std::make_unique<SessionTestRoot>(options, std::move(client), batch, helper, holder, push);
}

// A session whose signalling connection is "active" when the test says so,
// standing in for the connection pair.
class PairedTestSession : public MediaSession {
 public:
  using MediaSession::MediaSession;
  bool has_active_signaling = false;
  int signaling_disconnects = 0;
  std::vector<std::string> viewer_requests;
  std::vector<std::function<void(absl::Status)>> viewer_callbacks;

  void SendViewerMessage(std::unique_ptr<communication::media::viewer::ViewerChannelFromClient> message,
                         const ViewerCallOptions&, const std::string& request_name,
                         std::function<void(absl::Status)> callback) override {
    EXPECT_TRUE(message->rpc_request().has_leave());
    viewer_requests.push_back(request_name);
    viewer_callbacks.push_back(std::move(callback));
  }

 protected:
  bool DisconnectActiveSignaling() override {
    if (!has_active_signaling) return false;
    ++signaling_disconnects;
    return true;
  }
  bool HasActiveConnectionPair() const override { return has_active_signaling; }
};

// Answers the final fetch at once, or never (a connection that drops the
// request and a manager that does not time out).
class SessionTestStatsManager : public StatsManager {
 public:
  using StatsManager::StatsManager;
  bool answer = true;
  int fetches = 0;
  void FetchFinalStats() override {
    ++fetches;
    if (answer) SignalFinalStatsDone();
  }
};

class SessionTestQueueAccess : public webrtc::TaskQueueBase {
 public:
  using CurrentSetter = CurrentTaskQueueSetter;
};

struct StateRecorder : sigslot::has_slots<> {
  std::vector<std::pair<MediaState, MediaStateChangeReason>> changes;
  std::vector<std::string> ids;
  std::vector<MediaType> first_packets;
  void OnFirstPacket(MediaType type) { first_packets.push_back(type); }
  void OnState(MediaState state, MediaStateChangeReason reason) { changes.emplace_back(state, reason); }
  void OnId(const std::string& id) { ids.push_back(id); }
};

using StateList = std::vector<std::pair<MediaState, MediaStateChangeReason>>;

class MediaSessionTest : public ::testing::Test {
 public:
  FakeMediaConnection* connection() { return static_cast<FakeMediaConnection*>(session_->media_connection()); }

 protected:
  MediaSessionTest() : current_(&queue_), helper_(stats_dir_.path()) {}
  ~MediaSessionTest() override {
    session_.reset();
    queue_.runUntilIdle();
  }

  std::unique_ptr<MediaSession> Create(const VideoCallOptions& options) {
    return CreateMediaSessionWithRoot(options, &helper_, KvozClientInfo(), std::nullopt, MakeSessionTestRoot);
  }

  // A session over a set-up root, listened to by |recorder_|.
  PairedTestSession& MakeSession(bool stats_answer = true, const VideoCallOptions& options = VideoCallOptions()) {
    return MakeSessionOf<PairedTestSession>(stats_answer, options);
  }

  template <class Session>
  Session& MakeSessionOf(bool stats_answer, const VideoCallOptions& options) {
    std::unique_ptr<SessionClientInterface> client = std::move(next_session_client_);
    if (!client) client = std::make_unique<KvozSessionClient>(nullptr);
    auto root = MakeSessionTestRoot(options, std::move(client), nullptr, &helper_, nullptr, nullptr);
    EXPECT_TRUE(root->Setup());
    auto session = std::make_unique<Session>(std::move(root), nullptr, KvozClientInfo(),
                                             util::Clock::RealClock(), nullptr, false);
    auto stats = std::make_unique<SessionTestStatsManager>(
        session.get(),
        AcquireDefaultStatsUploader(&helper_, KvozClientInfo(), VideoCallOptions(), util::Clock::RealClock()),
        util::Clock::RealClock(), StatsLogIdentity());
    stats->answer = stats_answer;
    stats_ = stats.get();
    session->set_stats_manager_for_testing(std::move(stats));
    session->SignalMediaStateChanged.connect(&recorder_, &StateRecorder::OnState);
    session->SignalMediaSessionIdChanged.connect(&recorder_, &StateRecorder::OnId);
    session->SignalFirstPacketReceived.connect(&recorder_, &StateRecorder::OnFirstPacket);
    Session& out = *session;
    session_ = std::move(session);
    return out;
  }

  platform::dispatch::ScopedManualClock dispatch_clock_;
  platform::rtc::ManualTaskQueue queue_;
  SessionTestQueueAccess::CurrentSetter current_;
  StatsTestDirectory stats_dir_;
  SessionTestPlatformHelper helper_;
  StateRecorder recorder_;
  SessionTestStatsManager* stats_ = nullptr;
  // The root of the next session made gets this client when set.
  std::unique_ptr<SessionClientInterface> next_session_client_;
  std::unique_ptr<MediaSession> session_;
};

enum class SessionTestClient { kKvoz, kMeetings, kLargeAudience };

SessionTestClient ClientKind(MediaSession& session) {
  SessionClientInterface* client = session.internal()->session_client();
  if (dynamic_cast<LasSessionClient*>(client)) return SessionTestClient::kLargeAudience;
  if (dynamic_cast<MasSessionClient*>(client)) return SessionTestClient::kMeetings;
  EXPECT_NE(dynamic_cast<KvozSessionClient*>(client), nullptr);
  return SessionTestClient::kKvoz;
}

TEST_F(MediaSessionTest, CreationBuildsWhatTheOptionsAskFor) {
  struct Case {
    const char* name;
    std::function<void(VideoCallOptions&)> set;
    bool transport;
    SessionTestClient client;
    std::optional<int64_t> batch_ms;  // the batch sync manager's normal delay
    const char* log;                  // a warning or error the choice logs
  };
  const Case cases[] = {
      {"defaults", [](VideoCallOptions&) {}, true, SessionTestClient::kKvoz, std::nullopt, nullptr},
      {"meetings api", [](VideoCallOptions& o) { o.set_use_meetings_api_for_session(true); }, true,
       SessionTestClient::kMeetings, std::nullopt, nullptr},
      {"viewer with large-audience api",
       [](VideoCallOptions& o) {
         o.mutable_viewer_config()->set_enable_viewer_mode(true);
         o.mutable_viewer_config()->set_use_largeaudience_api_for_session(true);
         o.set_use_meetings_api_for_session(true);
       },
       true, SessionTestClient::kLargeAudience, std::nullopt, nullptr},
      {"viewer without the flag", [](VideoCallOptions& o) { o.mutable_viewer_config()->set_enable_viewer_mode(true); },
       true, SessionTestClient::kLargeAudience, std::nullopt, "Viewer mode without use_largeaudience_api_for_session"},
      {"viewer bots without the flag",
       [](VideoCallOptions& o) { o.mutable_viewer_config()->set_enable_viewer_mode_bots(true); }, true,
       SessionTestClient::kLargeAudience, std::nullopt, "Viewer mode without use_largeaudience_api_for_session"},
      {"meetings api, platform without a client",
       [](VideoCallOptions& o) { o.set_use_meetings_api_for_session(true); }, false, SessionTestClient::kKvoz,
       std::nullopt, "no media-session client"},
      {"batch sync", [](VideoCallOptions& o) { o.set_enable_batch_collection_sync(true); }, true,
       SessionTestClient::kKvoz, 10000, nullptr},
      {"batch sync, delay under the quick one",
       [](VideoCallOptions& o) {
         o.set_enable_batch_collection_sync(true);
         o.set_poll_search_delay_millis(100);
       },
       true, SessionTestClient::kKvoz, 500, nullptr},
      // Server-set audio poll periods out of the allowed set are clamped, never fatal.
      {"audio poll 300", [](VideoCallOptions& o) { o.set_audio_monitor_poll_period_millis(300); }, true,
       SessionTestClient::kKvoz, std::nullopt, nullptr},
      {"audio poll 0", [](VideoCallOptions& o) { o.set_audio_monitor_poll_period_millis(0); }, true,
       SessionTestClient::kKvoz, std::nullopt, nullptr},
      {"passive listener", [](VideoCallOptions& o) { o.set_passive_listeners(true); }, true, SessionTestClient::kKvoz,
       std::nullopt, nullptr},
      {"audio poll negative", [](VideoCallOptions& o) { o.set_audio_monitor_poll_period_millis(-40); }, true,
       SessionTestClient::kKvoz, std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VideoCallOptions options;
    c.set(options);
    helper_.give_transport = c.transport;
    platform::rtc::LogCapture log(rtc::LS_WARNING);
    std::unique_ptr<MediaSession> session = Create(options);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->media_state(), sdk::INITIALIZED);
    EXPECT_EQ(ClientKind(*session), c.client);
    BatchSyncManager* batch = session->dependencies()->batch_sync_manager();
    EXPECT_EQ(batch != nullptr, c.batch_ms.has_value());
    if (batch && c.batch_ms) {
      EXPECT_EQ(batch->normal_sync_duration().ms(), *c.batch_ms);
    }
    ASSERT_NE(session->stats_manager(), nullptr);
    EXPECT_GE(session->stats_manager()->poll_period().ms(), 100);
    if (c.log) {
      EXPECT_TRUE(log.Contains(c.log)) << log.text();
    }
    session.reset();
    queue_.runUntilIdle();
  }
}

TEST_F(MediaSessionTest, CreationFailsWithoutHelperOrRootSetup) {
  struct Case {
    const char* name;
    bool helper;
    bool lokset;
    bool factory;
  };
  for (const Case& c : {Case{"no platform helper", false, true, true}, Case{"no lokset client", true, false, true},
                        Case{"no peer connection factory", true, true, false}}) {
    SCOPED_TRACE(c.name);
    helper_.give_lokset = c.lokset;
    helper_.give_factory = c.factory;
    EXPECT_EQ(CreateMediaSessionWithRoot(VideoCallOptions(), c.helper ? &helper_ : nullptr, KvozClientInfo(),
                                         std::nullopt, MakeSessionTestRoot),
              nullptr);
    queue_.runUntilIdle();
  }
}

// Each case drives one session through a series of steps and checks the
// signalled states and what the cloud connection was told.
TEST_F(MediaSessionTest, MediaStates) {
  struct Case {
    const char* name;
    std::function<void(MediaSessionTest&, PairedTestSession&)> steps;
    StateList want;
    const char* log;
    bool connection_ended;
  };
  const MeetingId meeting;
  const Case cases[] = {
      {"connect", [&](MediaSessionTest&, PairedTestSession& s) { s.Connect(meeting); },
       {{sdk::CONNECTING, sdk::USER_REQUEST}}, nullptr, false},
      {"connect twice",
       [&](MediaSessionTest&, PairedTestSession& s) {
         s.Connect(meeting);
         s.Connect(meeting);
       },
       {{sdk::CONNECTING, sdk::USER_REQUEST}}, "Connect may only be called in the initialized state.", false},
      {"disconnect before connect", [](MediaSessionTest&, PairedTestSession& s) { s.Disconnect(); },
       {{sdk::DISCONNECTED, sdk::USER_REQUEST}}, nullptr, false},
      {"disconnect twice",
       [](MediaSessionTest&, PairedTestSession& s) {
         s.Disconnect();
         s.Disconnect();
       },
       {{sdk::DISCONNECTED, sdk::USER_REQUEST}}, "Ignoring Disconnect; session is disconnected.", false},
      {"connect after disconnect",
       [&](MediaSessionTest&, PairedTestSession& s) {
         s.Disconnect();
         s.Connect(meeting);
       },
       {{sdk::DISCONNECTED, sdk::USER_REQUEST}}, "Connect may only be called in the initialized state.", false},
      {"connect then disconnect without a pair",
       [&](MediaSessionTest&, PairedTestSession& s) {
         s.Connect(meeting);
         s.Disconnect();
       },
       {{sdk::CONNECTING, sdk::USER_REQUEST}, {sdk::DISCONNECTED, sdk::USER_REQUEST}}, nullptr, true},
      {"cloud waiting",
       [&](MediaSessionTest& t, PairedTestSession& s) {
         s.Connect(meeting);
         t.connection()->SetConnectState(ConnectState::kWaiting, sdk::USER_REQUEST);
       },
       {{sdk::CONNECTING, sdk::USER_REQUEST}, {sdk::WAITING, sdk::USER_REQUEST}}, nullptr, false},
      {"refused add",
       [&](MediaSessionTest& t, PairedTestSession& s) {
         s.Connect(meeting);
         t.connection()->SetConnectState(ConnectState::kFailed, sdk::REJECTED);
       },
       {{sdk::CONNECTING, sdk::USER_REQUEST}, {sdk::DISCONNECTED, sdk::REJECTED}}, "MediaSession failed: FAILED.",
       true},
      {"remote terminated",
       [&](MediaSessionTest& t, PairedTestSession& s) {
         s.Connect(meeting);
         t.connection()->SetConnectState(ConnectState::kRemoteTerminated, sdk::NETWORK);
       },
       {{sdk::CONNECTING, sdk::USER_REQUEST}, {sdk::DISCONNECTED, sdk::NETWORK}}, nullptr, true},
      {"id setter after disconnect",
       [](MediaSessionTest&, PairedTestSession& s) {
         s.Disconnect();
         s.set_tolvane_id("t");
       },
       {{sdk::DISCONNECTED, sdk::USER_REQUEST}}, "Ignoring set_tolvane_id; session is disconnected.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_.changes.clear();
    platform::rtc::LogCapture log(rtc::LS_INFO);
    PairedTestSession& session = MakeSession();
    FakeMediaConnection* cloud = connection();
    c.steps(*this, session);
    queue_.runUntilIdle();
    EXPECT_EQ(recorder_.changes, c.want);
    if (c.log) {
      EXPECT_TRUE(log.Contains(c.log)) << log.text();
    }
    EXPECT_EQ(!cloud->state_changes().empty() && cloud->state_changes().back().second == c.want.back().second &&
                  session.media_state() == sdk::DISCONNECTED,
              c.connection_ended);
    session_.reset();
    queue_.runUntilIdle();
  }
}

TEST_F(MediaSessionTest, FinishedCloudSessionSignalsItsIdOnce) {
  PairedTestSession& session = MakeSession();
  session.Connect(MeetingId());
  EXPECT_EQ(helper_.impressions->sections,
            (std::vector<std::string>{"begin MEDIA_SESSION_CONNECT", "end MEDIA_SESSION_CONNECT"}));
  connection()->set_signaling_connection_id("media-session-1");
  connection()->SetConnectState(ConnectState::kConnected, sdk::USER_REQUEST);
  connection()->SetConnectState(ConnectState::kSetupRunning, sdk::USER_REQUEST);
  connection()->SetConnectState(ConnectState::kConnected, sdk::USER_REQUEST);
  EXPECT_EQ(recorder_.ids, std::vector<std::string>{"media-session-1"});
  EXPECT_EQ(helper_.impressions->logged,
            (std::vector<std::pair<std::string, int32_t>>{{"", 5909}, {"media-session-1", 5910}}));
  EXPECT_EQ(session.media_session_id(), "media-session-1");
}

TEST_F(MediaSessionTest, FirstPacketOncePerMediaType) {
  PairedTestSession& session = MakeSession();
  SessionTestChannel audio(cricket::MEDIA_TYPE_AUDIO), video(cricket::MEDIA_TYPE_VIDEO),
      data(cricket::MEDIA_TYPE_DATA);
  connection()->SignalFirstPacketReceived(&audio);  // before Connect: nobody listens
  session.Connect(MeetingId());
  for (ChannelInterface* channel : std::vector<ChannelInterface*>{&audio, &data, &video, &audio, &video}) {
    connection()->SignalFirstPacketReceived(channel);
  }
  EXPECT_EQ(recorder_.first_packets, (std::vector<MediaType>{MediaType::kAudio, MediaType::kVideo}));
}

TEST_F(MediaSessionTest, AudioSourceLivesUntilDisconnectAndDestructionSignalsNothing) {
  PairedTestSession& session = MakeSession();
  EXPECT_NE(session.local_audio_source(), nullptr);
  session.Connect(MeetingId());
  recorder_.changes.clear();
  session_.reset();
  queue_.runUntilIdle();
  EXPECT_TRUE(recorder_.changes.empty());

  PairedTestSession& second = MakeSession();
  second.Disconnect();
  EXPECT_EQ(second.local_audio_source(), nullptr);
}

// With an active signalling connection the disconnect waits for the final
// statistics, and never longer than five seconds.
TEST_F(MediaSessionTest, DisconnectWaitsForFinalStatistics) {
  struct Case {
    const char* name;
    bool stats_answer;
    int64_t wait_ms;  // after the posted work ran
  };
  for (const Case& c : {Case{"statistics arrive", true, 0}, Case{"statistics never arrive", false, 5000}}) {
    SCOPED_TRACE(c.name);
    recorder_.changes.clear();
    PairedTestSession& session = MakeSession(c.stats_answer);
    session.has_active_signaling = true;
    session.Connect(MeetingId());
    session.Disconnect();
    session.Disconnect();  // ignored while one is pending
    EXPECT_EQ(session.signaling_disconnects, 1);
    EXPECT_EQ(stats_->fetches, 1);
    EXPECT_EQ(session.media_state(), sdk::CONNECTING);
    queue_.runUntilIdle();
    if (c.wait_ms > 0) {
      EXPECT_EQ(session.media_state(), sdk::CONNECTING);
      queue_.advance(std::chrono::milliseconds(c.wait_ms - 1));
      EXPECT_EQ(session.media_state(), sdk::CONNECTING);
      queue_.advance(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(recorder_.changes,
              (StateList{{sdk::CONNECTING, sdk::USER_REQUEST}, {sdk::DISCONNECTED, sdk::USER_REQUEST}}));
    queue_.advance(std::chrono::seconds(10));
    EXPECT_EQ(recorder_.changes.size(), 2u);
    session_.reset();
    queue_.runUntilIdle();
  }
}

// A viewer with an active pair sends one leave request and is disconnected
// once it completes, whatever its outcome.
TEST_F(MediaSessionTest, ViewerLeavesBeforeDisconnecting) {
  for (const absl::Status& outcome : {absl::OkStatus(), absl::DeadlineExceededError("no answer")}) {
    SCOPED_TRACE(outcome.ToString());
    recorder_.changes.clear();
    VideoCallOptions options;
    options.mutable_viewer_config()->set_enable_viewer_mode(true);
    PairedTestSession& session = MakeSession(true, options);
    session.has_active_signaling = true;
    session.Connect(MeetingId());
    session.Disconnect();
    queue_.runUntilIdle();
    session.Disconnect();
    queue_.runUntilIdle();
    ASSERT_EQ(session.viewer_requests, std::vector<std::string>{"LeaveRequest"});
    EXPECT_EQ(session.media_state(), sdk::CONNECTING);
    session.viewer_callbacks.front()(outcome);
    EXPECT_EQ(session.media_state(), sdk::CONNECTING);  // not inside the completion
    queue_.runUntilIdle();
    EXPECT_EQ(recorder_.changes,
              (StateList{{sdk::CONNECTING, sdk::USER_REQUEST}, {sdk::DISCONNECTED, sdk::USER_REQUEST}}));
    session_.reset();
    queue_.runUntilIdle();
  }
}

// What the test factory's signalling connections saw.
struct SessionTestSignalingLog {
  std::vector<std::pair<MediaConnectionInterface*, std::string>> created;
  int disconnects = 0;
  int video_request_groups = 0;
  std::vector<std::string> destroyed;
};

// A signalling connection whose state the test drives.
class SessionTestSignaling : public SignalingConnectionInterface, public ViewerMessageSenderInterface {
 public:
  SessionTestSignaling(std::string id, SessionState state, SessionTestSignalingLog* log)
      : id_(std::move(id)), state_(state), log_(log) {}
  ~SessionTestSignaling() override { log_->destroyed.push_back(id_); }
  std::string id() const override { return id_; }
  SessionState session_state() const override { return state_; }
  void Disconnect() override { ++log_->disconnects; }
  void SetLocalDescription(const cricket::SessionDescription*) override {}
  const cricket::SessionDescription* remote_description() const override { return nullptr; }
  const std::vector<cricket::Candidate>& remote_candidates() const override { return candidates_; }
  RemoteVideoSourceSet video_sources() const override { return videos; }
  RemoteAudioSourceSet audio_sources() const override { return audios; }
  void BeginVideoRequestGroup() override { ++log_->video_request_groups; }
  void EndVideoRequestGroup() override {}
  streams::StreamRequest GetStreamRequest(uint32_t ssrc) override {
    auto found = stream_requests.find(ssrc);
    return found == stream_requests.end() ? streams::StreamRequest() : found->second;
  }
  void SendViewerMessage(std::unique_ptr<communication::media::viewer::ViewerChannelFromClient>,
                         const ViewerCallOptions&, const std::string& request_name,
                         std::function<void(absl::Status)> callback) override {
    viewer_requests.push_back(request_name);
    callback(absl::OkStatus());
  }

  // As a real connection: the state changes, then the signal.
  void SetState(SessionState state, MediaStateChangeReason reason) {
    state_ = state;
    SignalSessionStateChanged(this, state, reason);
  }
  // As a real connection: the sets change, then the signal.
  void ChangeVideo(VideoSourceChangeHint hint) {
    for (const auto& source : hint.removed) videos.erase(source);
    for (const auto& source : hint.added) videos.insert(source);
    SignalRemoteVideoSourcesChanged(this, hint);
  }
  void ChangeAudio(AudioSourceChangeHint hint) {
    for (const auto& source : hint.removed) audios.erase(source);
    for (const auto& source : hint.added) audios.insert(source);
    SignalRemoteAudioSourcesChanged(this, hint);
  }

  // As a real connection: stored, then the signal.
  void RequestStream(uint32_t ssrc, const streams::StreamRequest& request) {
    stream_requests[ssrc] = request;
    SignalStreamRequestChanged(this, static_cast<int>(ssrc), request);
  }

  RemoteVideoSourceSet videos;
  RemoteAudioSourceSet audios;
  std::map<uint32_t, streams::StreamRequest> stream_requests;
  std::vector<std::string> viewer_requests;

 private:
  std::string id_;
  SessionState state_;
  SessionTestSignalingLog* log_;
  std::vector<cricket::Candidate> candidates_;
};

class SessionTestSignalingFactory : public SignalingConnectionFactoryInterface {
 public:
  SessionTestSignalingFactory(SessionTestSignalingLog* log, SignalingConnectionInterface::SessionState initial)
      : log_(log), initial_(initial) {}
  std::unique_ptr<SignalingConnectionInterface> Create(MediaConnectionInterface* media_connection,
                                                       const std::string& media_session_id) override {
    log_->created.emplace_back(media_connection, media_session_id);
    auto connection = std::make_unique<SessionTestSignaling>(media_session_id, initial_, log_);
    connection->videos = next_videos;
    connection->audios = next_audios;
    connection->stream_requests = next_stream_requests;
    last = connection.get();
    return connection;
  }
  SessionTestSignaling* last = nullptr;
  // The sources the next connection starts with (a replacement after a
  // failover knows the call's streams at once).
  RemoteVideoSourceSet next_videos;
  RemoteAudioSourceSet next_audios;
  std::map<uint32_t, streams::StreamRequest> next_stream_requests;

 private:
  SessionTestSignalingLog* log_;
  SignalingConnectionInterface::SessionState initial_;
};

// An answer with an audio content, with or without its codec.
std::unique_ptr<cricket::SessionDescription> SessionTestAnswer(bool with_codec) {
  auto description = std::make_unique<cricket::SessionDescription>();
  auto audio = std::make_unique<cricket::AudioContentDescription>();
  if (with_codec) audio->set_codecs({cricket::AudioCodec(111, "opus", 48000, 0, 2)});
  description->AddContent("0", cricket::MediaProtocolType::kRtp, std::move(audio));
  return description;
}

class MediaSessionPairTest : public MediaSessionTest {
 protected:
  // The session's signalling connections write to |log_| when they go: the
  // session must go first.
  ~MediaSessionPairTest() override {
    session_.reset();
    queue_.runUntilIdle();
  }

  MediaSession& MakePairSession(SignalingConnectionInterface::SessionState initial,
                                const VideoCallOptions& options = VideoCallOptions()) {
    MediaSession& session = MakeSessionOf<MediaSession>(true, options);
    factory_ = rtc::make_ref_counted<SessionTestSignalingFactory>(&log_, initial);
    return session;
  }
  void InstallFactory(MediaSession& session) { session.set_signaling_connection_factory(factory_); }
  // The cloud connection (or its replacement) finishes as |id|.
  static void Finish(FakeMediaConnection* cloud, const std::string& id, bool with_codec) {
    cloud->SetRemoteDescription(SessionTestAnswer(with_codec));
    cloud->set_signaling_connection_id(id);
    cloud->SetConnectState(ConnectState::kConnected, sdk::USER_REQUEST);
  }
  // Connected through a pair on "ms-1".
  MediaSession& MakeConnectedSession() {
    MediaSession& session = MakePairSession(SignalingConnectionInterface::kConnected);
    InstallFactory(session);
    session.Connect(MeetingId());
    Finish(connection(), "ms-1", true);
    EXPECT_EQ(session.media_state(), sdk::CONNECTED);
    return session;
  }

  SessionTestSignalingLog log_;
  rtc::scoped_refptr<SessionTestSignalingFactory> factory_;
};

// The first pair is built by whichever of the factory and the finished cloud
// connection comes last; the session is connected once the pair's
// signalling connection is.
TEST_F(MediaSessionPairTest, FirstPairConnectsTheSession) {
  struct Case {
    const char* name;
    SignalingConnectionInterface::SessionState initial;
    bool factory_first;
    bool with_codec;
    bool remote_description;
    StateList want;          // after the posted work ran
    StateList inside_slot;   // right after the cloud connection finished
    size_t pairs;
    const char* log;
  };
  const StateList connecting{{sdk::CONNECTING, sdk::USER_REQUEST}};
  const StateList connected{{sdk::CONNECTING, sdk::USER_REQUEST}, {sdk::CONNECTED, sdk::USER_REQUEST}};
  const Case cases[] = {
      {"factory first", SignalingConnectionInterface::kConnected, true, true, true, connected, connected, 1,
       "Listening for changes on session [ms-1]"},
      {"finished first", SignalingConnectionInterface::kConnected, false, true, true, connected, connecting, 1,
       "Deferring creating signaling connection for [ms-1] until the signaling connection factory is available."},
      {"signalling connects later", SignalingConnectionInterface::kConnecting, true, true, true, connected,
       connecting, 1, nullptr},
      {"signalling waits", SignalingConnectionInterface::kWaiting, true, true, true,
       {{sdk::CONNECTING, sdk::USER_REQUEST}, {sdk::WAITING, sdk::USER_REQUEST}}, connecting, 1, nullptr},
      {"no remote description yet", SignalingConnectionInterface::kConnected, true, true, false, connecting,
       connecting, 0, nullptr},
      {"missing codec", SignalingConnectionInterface::kConnected, true, false, true,
       {{sdk::CONNECTING, sdk::USER_REQUEST}, {sdk::DISCONNECTED, sdk::SIGNALING_ERROR}}, connecting, 0,
       "No remote description codecs were negotiated by session pair creation time."},
      {"missing codec, factory last", SignalingConnectionInterface::kConnected, false, false, true,
       {{sdk::CONNECTING, sdk::USER_REQUEST}, {sdk::DISCONNECTED, sdk::SIGNALING_ERROR}}, connecting, 0,
       "No remote description codecs were negotiated by session pair creation time."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_.changes.clear();
    recorder_.ids.clear();
    log_ = SessionTestSignalingLog();
    platform::rtc::LogCapture log(rtc::LS_INFO);
    MediaSession& session = MakePairSession(c.initial);
    FakeMediaConnection* cloud = connection();
    if (c.factory_first) InstallFactory(session);
    session.Connect(MeetingId());
    if (c.remote_description) cloud->SetRemoteDescription(SessionTestAnswer(c.with_codec));
    cloud->set_signaling_connection_id("ms-1");
    cloud->SetConnectState(ConnectState::kConnected, sdk::USER_REQUEST);
    EXPECT_EQ(recorder_.changes, c.inside_slot);
    if (!c.factory_first) InstallFactory(session);
    if (c.initial != SignalingConnectionInterface::kConnected && factory_->last) {
      factory_->last->SetState(c.initial == SignalingConnectionInterface::kConnecting
                                   ? SignalingConnectionInterface::kConnected
                                   : SignalingConnectionInterface::kWaiting,
                               sdk::USER_REQUEST);
    }
    queue_.runUntilIdle();
    EXPECT_EQ(recorder_.changes, c.want);
    EXPECT_EQ(recorder_.ids, std::vector<std::string>{"ms-1"});
    EXPECT_EQ(log_.created.size(), c.pairs);
    for (const auto& [media_connection, id] : log_.created) {
      EXPECT_EQ(media_connection, cloud);
      EXPECT_EQ(id, "ms-1");
    }
    EXPECT_EQ(session.active_connection_pair() != nullptr, c.pairs == 1 && session.media_state() != sdk::DISCONNECTED);
    if (c.initial == SignalingConnectionInterface::kConnecting) {
      EXPECT_EQ(cloud->join_complete_count(), 1);
    }
    if (c.log) {
      EXPECT_TRUE(log.Contains(c.log)) << log.text();
    }
    session_.reset();
    queue_.runUntilIdle();
  }
}

// The signalling connection's own end: a user request is the session's own
// disconnect; other reasons end the session after the slot returned.
TEST_F(MediaSessionPairTest, SignalingDisconnectReasons) {
  const std::pair<MediaStateChangeReason, std::optional<MediaStateChangeReason>> cases[] = {
      {sdk::USER_REQUEST, std::nullopt},
      {sdk::REJECTED, sdk::SIGNALING_ERROR},
      {sdk::VIEWER_PERMISSION_DENIED, sdk::SIGNALING_ERROR},
      {sdk::NETWORK, sdk::SIGNALING_ERROR},
      {sdk::SIGNALING_TIMEOUT, sdk::SIGNALING_TIMEOUT},
      {sdk::VIEWER_SESSION_STATUS_ENDED_UNKNOWN, sdk::VIEWER_SESSION_STATUS_ENDED_UNKNOWN},
      {sdk::VIEWER_SESSION_STATUS_ENDED_CONFERENCE_ENDED, sdk::VIEWER_SESSION_STATUS_ENDED_CONFERENCE_ENDED},
      {sdk::VIEWER_SESSION_STATUS_ENDED_SESSION_FAILED, sdk::VIEWER_SESSION_STATUS_ENDED_SESSION_FAILED},
  };
  for (const auto& [reason, want] : cases) {
    SCOPED_TRACE(sdk::MediaStateChangeReason_Name(reason));
    log_ = SessionTestSignalingLog();
    MediaSession& session = MakeConnectedSession();
    factory_->last->SetState(SignalingConnectionInterface::kDisconnected, reason);
    EXPECT_EQ(session.media_state(), sdk::CONNECTED);
    queue_.runUntilIdle();
    if (want) {
      EXPECT_EQ(session.media_state(), sdk::DISCONNECTED);
      EXPECT_EQ(session.media_state_reason(), *want);
      EXPECT_EQ(log_.destroyed, std::vector<std::string>{"ms-1"});
    } else {
      EXPECT_EQ(session.media_state(), sdk::CONNECTED);
    }
    session_.reset();
    queue_.runUntilIdle();
  }
}

TEST_F(MediaSessionPairTest, DisconnectReleasesThePair) {
  MediaSession& session = MakeConnectedSession();
  FakeMediaConnection* cloud = connection();
  const int releases = cloud->release_count();
  session.Disconnect();
  EXPECT_EQ(log_.disconnects, 1);
  EXPECT_EQ(stats_->fetches, 1);
  queue_.runUntilIdle();
  EXPECT_EQ(session.media_state(), sdk::DISCONNECTED);
  EXPECT_EQ(session.media_state_reason(), sdk::USER_REQUEST);
  EXPECT_EQ(session.active_connection_pair(), nullptr);
  EXPECT_EQ(log_.destroyed, std::vector<std::string>{"ms-1"});
  EXPECT_GT(cloud->release_count(), releases);
}

// A server failover builds a replacement cloud connection and switches the
// session to a pair on it; a second failover signal meanwhile is ignored.
TEST_F(MediaSessionPairTest, FailoverSwitchesThePair) {
  struct Case {
    const char* name;
    bool with_codec;
    StateList want;  // after CONNECTED
  };
  const Case cases[] = {
      {"replacement negotiated",
       true,
       {{sdk::RECONNECTING, sdk::SERVER_FAILOVER}, {sdk::CONNECTED, sdk::SERVER_FAILOVER}}},
      {"replacement without codecs",
       false,
       {{sdk::RECONNECTING, sdk::SERVER_FAILOVER}, {sdk::DISCONNECTED, sdk::SIGNALING_ERROR}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_ = SessionTestSignalingLog();
    recorder_.ids.clear();
    platform::rtc::LogCapture log(rtc::LS_INFO);
    MediaSession& session = MakeConnectedSession();
    FakeMediaConnection* old_cloud = connection();
    recorder_.changes.clear();
    SessionTestSignaling* old_signaling = factory_->last;
    old_signaling->SetState(SignalingConnectionInterface::kDisconnected, sdk::SERVER_FAILOVER);
    old_signaling->SetState(SignalingConnectionInterface::kDisconnected, sdk::SERVER_FAILOVER);
    auto* replacement = static_cast<FakeMediaConnection*>(session.internal()->new_media_connection());
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(recorder_.changes, (StateList{{sdk::RECONNECTING, sdk::SERVER_FAILOVER}}));

    replacement->SetRemoteDescription(SessionTestAnswer(c.with_codec));
    replacement->set_signaling_connection_id("ms-2");
    session.internal()->CompleteMediaConnectionSwitch();  // fails the old connection afterwards
    if (!c.with_codec) {
      EXPECT_EQ(recorder_.changes.size(), 1u);  // not inside the switch
    }
    queue_.runUntilIdle();
    EXPECT_EQ(recorder_.changes, c.want);
    if (c.with_codec) {
      ASSERT_EQ(log_.created.size(), 2u);
      EXPECT_EQ(log_.created[1], std::make_pair(static_cast<MediaConnectionInterface*>(replacement),
                                                std::string("ms-2")));
      EXPECT_EQ(log_.destroyed, std::vector<std::string>{"ms-1"});
      EXPECT_EQ(session.media_connection(), replacement);
      EXPECT_EQ(recorder_.ids, (std::vector<std::string>{"ms-1", "ms-2"}));
      EXPECT_EQ(session.media_session_id(), "ms-2");
      EXPECT_TRUE(log.Contains("Switching sessions from [ms-1] to [ms-2]")) << log.text();
      // The new pair answers for the session now.
      factory_->last->SetState(SignalingConnectionInterface::kDisconnected, sdk::REJECTED);
      queue_.runUntilIdle();
      EXPECT_EQ(recorder_.changes.back(), std::make_pair(sdk::DISCONNECTED, sdk::SIGNALING_ERROR));
    } else {
      EXPECT_EQ(log_.created.size(), 1u);
      EXPECT_TRUE(log.Contains("No remote description codecs were negotiated")) << log.text();
    }
    (void)old_cloud;
    session_.reset();
    queue_.runUntilIdle();
  }
}

// Remote sources: "endpoint/source" names, each with its own SSRC.
struct SourceTestSsrcs {
  uint32_t next = 100;
};

chat::frontend::tolvanes::MediaStream SourceTestStream(const RemoteSourceKey& key, uint32_t ssrc) {
  chat::frontend::tolvanes::MediaStream stream;
  stream.set_session_id(key.first);
  stream.set_stream_id(key.second);
  stream.mutable_offer()->add_ssrc(ssrc);
  return stream;
}

RemoteSourceKey SourceTestKey(const std::string& name) {
  const size_t slash = name.find('/');
  return {name.substr(0, slash), name.substr(slash + 1)};
}

rtc::scoped_refptr<RemoteVideoSourceInternalInterface> SourceTestVideo(const std::string& name, uint32_t ssrc) {
  auto source = KvozRemoteVideoSource::Create(SourceTestKey(name), SourceTestStream(SourceTestKey(name), ssrc));
  return rtc::scoped_refptr<RemoteVideoSourceInternalInterface>(source.get());
}

rtc::scoped_refptr<RemoteAudioSourceInternalInterface> SourceTestAudio(const std::string& name, uint32_t ssrc) {
  auto source = KvozRemoteAudioSource::Create(SourceTestKey(name), SourceTestStream(SourceTestKey(name), ssrc));
  return rtc::scoped_refptr<RemoteAudioSourceInternalInterface>(source.get());
}

// "endpoint/source" of what a listener got; "!" marks an object that is not
// a proxy.
template <class T>
std::string SourceTestName(const rtc::scoped_refptr<T>& source) {
  auto* internal = dynamic_cast<RemoteMediaSourceInternalInterface*>(source.get());
  if (!internal) return "?";
  const bool proxy = dynamic_cast<RemoteVideoSourceProxy*>(source.get()) ||
                     dynamic_cast<RemoteAudioSourceProxy*>(source.get());
  return (proxy ? "" : "!") + internal->key().first + "/" + internal->key().second;
}

// "+a/cam -b/cam", additions then removals, each sorted.
template <class T>
std::string SourceTestHintText(const SourceChangeHint<T>& hint) {
  std::vector<std::string> added, removed;
  for (const auto& source : hint.added) added.push_back("+" + SourceTestName(source));
  for (const auto& source : hint.removed) removed.push_back("-" + SourceTestName(source));
  std::sort(added.begin(), added.end());
  std::sort(removed.begin(), removed.end());
  std::string out;
  for (const auto& part : added) out += (out.empty() ? "" : " ") + part;
  for (const auto& part : removed) out += (out.empty() ? "" : " ") + part;
  return out;
}

struct SourceTestRecorder : sigslot::has_slots<> {
  std::vector<std::string> video;
  std::vector<std::string> audio;
  std::vector<SourceChangeHint<RemoteVideoSourceInterface>> video_hints;
  void OnVideo(const SourceChangeHint<RemoteVideoSourceInterface>& hint) {
    video.push_back(SourceTestHintText(hint));
    video_hints.push_back(hint);
  }
  void OnAudio(const SourceChangeHint<RemoteAudioSourceInterface>& hint) { audio.push_back(SourceTestHintText(hint)); }
  void Clear() {
    video.clear();
    audio.clear();
    video_hints.clear();
  }
};

class MediaSessionSourcesTest : public MediaSessionPairTest {
 protected:
  MediaSession& MakeListenedSession() {
    MediaSession& session = MakeConnectedSession();
    session.SignalRemoteVideoSourcesChanged.connect(&sources_, &SourceTestRecorder::OnVideo);
    session.SignalRemoteAudioSourcesChanged.connect(&sources_, &SourceTestRecorder::OnAudio);
    return session;
  }
  // One change of the active connection's video (or audio) sources.
  void ChangeVideo(const std::vector<std::string>& added, const std::vector<std::string>& removed) {
    SignalingConnectionInterface::VideoSourceChangeHint hint;
    for (const auto& name : added) hint.added.insert(SourceTestVideo(name, ssrcs_.next++));
    for (const auto& name : removed) hint.removed.insert(SourceTestVideo(name, ssrcs_.next++));
    factory_->last->ChangeVideo(std::move(hint));
  }
  void ChangeAudio(const std::vector<std::string>& added, const std::vector<std::string>& removed) {
    SignalingConnectionInterface::AudioSourceChangeHint hint;
    for (const auto& name : added) hint.added.insert(SourceTestAudio(name, ssrcs_.next++));
    for (const auto& name : removed) hint.removed.insert(SourceTestAudio(name, ssrcs_.next++));
    factory_->last->ChangeAudio(std::move(hint));
  }
  // "a=1/0 b=2/1": video and audio proxies per endpoint, as the session
  // answers them.
  static std::string Endpoints(const MediaSession& session) {
    std::string out;
    for (const char* endpoint : {"a", "b", "c", "d"}) {
      const size_t video = session.RemoteVideoSourcesForEndpoint(endpoint).size();
      const size_t audio = session.RemoteAudioSourcesForEndpoint(endpoint).size();
      if (video == 0 && audio == 0) continue;
      out += (out.empty() ? "" : " ") + std::string(endpoint) + "=" + std::to_string(video) + "/" +
             std::to_string(audio);
    }
    return out;
  }

  SourceTestSsrcs ssrcs_;
  SourceTestRecorder sources_;
};

// Each change of the active connection's sources reaches the listeners as
// one signal of proxies, and only when something really changed.
TEST_F(MediaSessionSourcesTest, ChangesReachListenersAsProxies) {
  struct Step {
    const char* name;
    bool audio;
    std::vector<std::string> added;
    std::vector<std::string> removed;
    std::vector<std::string> want;  // signals of that kind
    std::string endpoints;
    bool multiway;
    const char* log;
  };
  const Step steps[] = {
      {"first video", false, {"a/cam"}, {}, {"+a/cam"}, "a=1/0", false, "Adding new source: [video:a/cam]"},
      {"its audio", true, {"a/mic"}, {}, {"+a/mic"}, "a=1/1", false, "[ms-1] audio sources changed. 1 added, 0 removed."},
      {"second endpoint", false, {"b/cam"}, {}, {"+b/cam"}, "a=1/1 b=1/0", true, nullptr},
      {"second source of an endpoint", false, {"a/screen"}, {}, {"+a/screen"}, "a=2/1 b=1/0", true, nullptr},
      {"known source again", false, {"a/cam"}, {}, {}, "a=2/1 b=1/0", true,
       "Skipping source add for known source: a / cam"},
      {"unknown endpoint removed", false, {}, {"c/cam"}, {}, "a=2/1 b=1/0", true,
       "Skipping source remove for unknown endpoint: c"},
      {"unknown source removed", true, {}, {"a/screen"}, {}, "a=2/1 b=1/0", true,
       "Skipping source remove for unknown source: a / screen"},
      {"added and removed at once", false, {"d/cam"}, {"d/cam"}, {"+d/cam -d/cam"}, "a=2/1 b=1/0", true, nullptr},
      {"nothing", false, {}, {}, {}, "a=2/1 b=1/0", true, nullptr},
      {"one of two sources removed", false, {}, {"a/screen"}, {"-a/screen"}, "a=1/1 b=1/0", true,
       "Removing source: [video:a/screen]"},
      {"second endpoint leaves", false, {}, {"b/cam"}, {"-b/cam"}, "a=1/1", false, nullptr},
  };
  MediaSession& session = MakeListenedSession();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    sources_.Clear();
    platform::rtc::LogCapture log(rtc::LS_INFO);
    if (step.audio) {
      ChangeAudio(step.added, step.removed);
    } else {
      ChangeVideo(step.added, step.removed);
    }
    EXPECT_EQ(step.audio ? sources_.audio : sources_.video, step.want);
    EXPECT_TRUE((step.audio ? sources_.video : sources_.audio).empty());
    EXPECT_EQ(Endpoints(session), step.endpoints);
    EXPECT_EQ(session.IsMultiway(), step.multiway);
    EXPECT_EQ(session.p2p_blocker().IsBlocked("multiway"), step.multiway);
    if (step.log) {
      EXPECT_TRUE(log.Contains(step.log)) << log.text();
    }
  }
  // Listeners and lookups share one object per source.
  sources_.Clear();
  ChangeVideo({"c/cam"}, {});
  ASSERT_EQ(sources_.video_hints.size(), 1u);
  ASSERT_EQ(sources_.video_hints[0].added.size(), 1u);
  const auto signalled = *sources_.video_hints[0].added.begin();
  EXPECT_EQ(session.RemoteVideoSourcesForEndpoint("c"), SourceSet<RemoteVideoSourceInterface>{signalled});

  session.Disconnect();
  queue_.runUntilIdle();
  platform::rtc::LogCapture log(rtc::LS_WARNING);
  EXPECT_TRUE(session.RemoteVideoSourcesForEndpoint("a").empty());
  EXPECT_TRUE(log.Contains("Ignoring RemoteVideoSourcesForEndpoint; session is disconnected.")) << log.text();
}

TEST_F(MediaSessionSourcesTest, LookupBySsrc) {
  MediaSession& session = MakeListenedSession();
  EXPECT_EQ(session.GetVideoSourceForSsrc(11), nullptr);  // nothing mapped yet
  SignalingConnectionInterface::VideoSourceChangeHint video;
  video.added.insert(SourceTestVideo("a/cam", 11));
  video.added.insert(SourceTestVideo("b/cam", 21));
  factory_->last->ChangeVideo(std::move(video));
  SignalingConnectionInterface::AudioSourceChangeHint audio;
  audio.added.insert(SourceTestAudio("a/mic", 12));
  factory_->last->ChangeAudio(std::move(audio));

  const struct {
    uint32_t ssrc;
    bool audio;
    const char* want;  // null: no source
  } cases[] = {
      {11, false, "a/cam"}, {21, false, "b/cam"}, {12, true, "a/mic"},
      {12, false, nullptr},  // the pair knows it, but as audio
      {11, true, nullptr},   {99, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ssrc << (c.audio ? " audio" : " video"));
    if (c.audio) {
      auto found = session.GetAudioSourceForSsrc(c.ssrc);
      if (!c.want) {
        EXPECT_EQ(found, nullptr);
        continue;
      }
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(SourceTestName(found), c.want);
      EXPECT_TRUE(session.RemoteAudioSourcesForEndpoint(found->endpoint_id()).contains(found));
    } else {
      auto found = session.GetVideoSourceForSsrc(c.ssrc);
      if (!c.want) {
        EXPECT_EQ(found, nullptr);
        continue;
      }
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(SourceTestName(found), c.want);
      EXPECT_TRUE(session.RemoteVideoSourcesForEndpoint(found->endpoint_id()).contains(found));
    }
  }
  session.Disconnect();
  queue_.runUntilIdle();
  EXPECT_EQ(session.GetVideoSourceForSsrc(11), nullptr);
  EXPECT_EQ(session.GetAudioSourceForSsrc(12), nullptr);
}

// A failover keeps the proxy of every source the replacement connection
// still has, pointed at the new source; listeners hear only real changes.
TEST_F(MediaSessionSourcesTest, ProxiesKeepIdentityAcrossPairSwitch) {
  struct Case {
    const char* name;
    std::vector<std::string> new_video;
    std::vector<std::string> new_audio;
    std::vector<std::string> want_video;
    std::vector<std::string> want_audio;
  };
  const Case cases[] = {
      {"same streams", {"a/cam", "b/cam"}, {"a/mic"}, {}, {}},
      {"one endpoint gone", {"a/cam"}, {"a/mic"}, {"-b/cam"}, {}},
      {"source id changed", {"a/cam", "b/screen"}, {"a/mic"}, {"+b/screen -b/cam"}, {}},
      {"new endpoint", {"a/cam", "b/cam", "c/cam"}, {}, {"+c/cam"}, {"-a/mic"}},
      {"nothing left", {}, {}, {"-a/cam -b/cam"}, {"-a/mic"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_ = SessionTestSignalingLog();
    factory_ = nullptr;
    MediaSession& session = MakeListenedSession();
    ChangeVideo({"a/cam", "b/cam"}, {});
    ChangeAudio({"a/mic"}, {});
    absl::flat_hash_map<std::string, rtc::scoped_refptr<RemoteVideoSourceInterface>> before;
    for (const char* endpoint : {"a", "b"}) {
      for (const auto& proxy : session.RemoteVideoSourcesForEndpoint(endpoint)) before[SourceTestName(proxy)] = proxy;
    }
    auto mic_before = *session.RemoteAudioSourcesForEndpoint("a").begin();

    // The replacement's sources: new objects with new SSRCs.
    factory_->next_videos.clear();
    factory_->next_audios.clear();
    absl::flat_hash_map<std::string, std::pair<rtc::scoped_refptr<RemoteVideoSourceInternalInterface>, uint32_t>>
        replacement_video;
    for (const auto& name : c.new_video) {
      const uint32_t ssrc = 1000 + ssrcs_.next++;
      auto source = SourceTestVideo(name, ssrc);
      replacement_video[name] = {source, ssrc};
      factory_->next_videos.insert(source);
    }
    for (const auto& name : c.new_audio) factory_->next_audios.insert(SourceTestAudio(name, 1000 + ssrcs_.next++));

    platform::rtc::LogCapture log(rtc::LS_INFO);
    sources_.Clear();
    SessionTestSignaling* old_signaling = factory_->last;
    old_signaling->SetState(SignalingConnectionInterface::kDisconnected, sdk::SERVER_FAILOVER);
    // The failing connection's changes are not the call's.
    ChangeVideo({"d/cam"}, {"a/cam"});
    EXPECT_TRUE(sources_.video.empty());
    EXPECT_EQ(Endpoints(session), "a=1/1 b=1/0");

    auto* replacement = static_cast<FakeMediaConnection*>(session.internal()->new_media_connection());
    ASSERT_NE(replacement, nullptr);
    replacement->SetRemoteDescription(SessionTestAnswer(true));
    replacement->set_signaling_connection_id("ms-2");
    session.internal()->CompleteMediaConnectionSwitch();
    queue_.runUntilIdle();
    ASSERT_EQ(session.media_state(), sdk::CONNECTED);
    ASSERT_NE(factory_->last, old_signaling);

    EXPECT_EQ(sources_.video, c.want_video);
    EXPECT_EQ(sources_.audio, c.want_audio);
    for (const auto& [name, entry] : replacement_video) {
      SCOPED_TRACE(name);
      auto found = session.GetVideoSourceForSsrc(entry.second);
      ASSERT_NE(found, nullptr);
      auto* proxy = dynamic_cast<RemoteVideoSourceProxy*>(found.get());
      ASSERT_NE(proxy, nullptr);
      EXPECT_EQ(proxy->instance(), entry.first);
      if (before.contains(name)) {
        EXPECT_EQ(found, before[name]) << "a kept source keeps its proxy";
        EXPECT_TRUE(log.Contains("Migrated [video:" + name + "] to [video:" + name + "]")) << log.text();
      }
    }
    if (!c.new_audio.empty()) {
      EXPECT_EQ(session.RemoteAudioSourcesForEndpoint("a"), SourceSet<RemoteAudioSourceInterface>{mic_before});
    }
    // The new pair's changes count again.
    sources_.Clear();
    ChangeVideo({"d/cam"}, {});
    EXPECT_EQ(sources_.video, std::vector<std::string>{"+d/cam"});
    session_.reset();
    queue_.runUntilIdle();
  }
}

// One remote participant is not multiway only once the signalling
// connection is connected.
TEST_F(MediaSessionSourcesTest, MultiwayWaitsForTheConnectedSignalingConnection) {
  MediaSession& session = MakePairSession(SignalingConnectionInterface::kConnecting);
  InstallFactory(session);
  EXPECT_TRUE(session.IsMultiway());  // no pair
  session.Connect(MeetingId());
  Finish(connection(), "ms-1", true);
  ChangeVideo({"a/cam"}, {});
  ChangeAudio({"a/mic"}, {});
  EXPECT_TRUE(session.IsMultiway());
  EXPECT_TRUE(session.p2p_blocker().IsBlocked("multiway"));
  factory_->last->SetState(SignalingConnectionInterface::kConnected, sdk::USER_REQUEST);
  EXPECT_FALSE(session.IsMultiway());
  ChangeVideo({}, {});  // any change re-evaluates the key
  EXPECT_FALSE(session.p2p_blocker().IsBlocked("multiway"));
}

TEST_F(MediaSessionSourcesTest, KeepsTheSignaledStreamRequest) {
  MediaSession& session = MakeListenedSession();
  streams::StreamRequest request;
  request.send = true;
  factory_->last->SignalStreamRequestChanged(factory_->last, 7, request);
  EXPECT_EQ(session.GetSignalingStreamRequest(7), request);
  EXPECT_EQ(session.GetSignalingStreamRequest(8), std::nullopt);
  factory_->last->SignalStreamRequestChanged(factory_->last, 7, streams::StreamRequest());
  EXPECT_EQ(session.GetSignalingStreamRequest(7), streams::StreamRequest());
}

// The binding installs the factory the options ask for; a viewer's is not
// available yet, so a viewer stays unbound.
TEST_F(MediaSessionTest, MeetingBindingInstallsTheFactoryOnce) {
  // The root's threads are running: a plain fork could inherit a held lock.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  enum class Kind { kNone, kMeetings, kDcrpc };
  struct Case {
    const char* name;
    std::function<void(VideoCallOptions&)> set;
    Kind kind;
  };
  const Case cases[] = {
      {"defaults", [](VideoCallOptions&) {}, Kind::kMeetings},
      {"modify over data channel",
       [](VideoCallOptions& o) { o.set_enable_media_stream_modify_rpcs_over_datachannel(true); }, Kind::kDcrpc},
      {"search over data channel",
       [](VideoCallOptions& o) { o.set_enable_media_stream_search_rpcs_over_datachannel(true); }, Kind::kDcrpc},
      {"register over data channel",
       [](VideoCallOptions& o) { o.set_enable_media_stream_register_over_datachannel(true); }, Kind::kDcrpc},
      {"viewer wins",
       [](VideoCallOptions& o) {
         o.mutable_viewer_config()->set_enable_viewer_mode(true);
         o.set_enable_media_stream_register_over_datachannel(true);
       },
       Kind::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VideoCallOptions options;
    c.set(options);
    platform::rtc::LogCapture log(rtc::LS_INFO);
    std::unique_ptr<MediaSession> session = Create(options);
    ASSERT_NE(session, nullptr);
    ConnectMediaSessionToMeeting(session.get(), "tolvane", "participant", "space", "code", std::string("synthetic"),
                                 nullptr);
    SignalingConnectionFactoryInterface* factory = session->signaling_connection_factory()->get();
    switch (c.kind) {
      case Kind::kNone:
        EXPECT_EQ(factory, nullptr);
        EXPECT_TRUE(log.Contains("No viewer signaling connection factory yet")) << log.text();
        break;
      case Kind::kMeetings:
        EXPECT_NE(dynamic_cast<MeetingsSignalingConnectionFactory*>(factory), nullptr);
        break;
      case Kind::kDcrpc:
        EXPECT_NE(dynamic_cast<DcrpcSignalingConnectionFactory*>(factory), nullptr);
        break;
    }
    if (c.kind != Kind::kNone) {
      EXPECT_TRUE(log.Contains("Setting new signaling connection factory.")) << log.text();
      EXPECT_DEATH(ConnectMediaSessionToMeeting(session.get(), "tolvane", "participant", "space", "code",
                                                std::nullopt, nullptr),
                   "can only be set once");
    }
    session.reset();
    queue_.runUntilIdle();
  }
}

TEST(StartupFailureCodeForReasonTest, MapsEveryReason) {
  const std::pair<MediaStateChangeReason, int> cases[] = {
      {sdk::USER_REQUEST, 219},      {sdk::REJECTED, 302},          {sdk::NETWORK, 305},
      {sdk::SERVER_FAILOVER, 302},   {sdk::SIGNALING_ERROR, 342},   {sdk::SIGNALING_TIMEOUT, 341},
      {sdk::VIEWER_PERMISSION_DENIED, 302}, {sdk::MEDIA_STATE_CHANGE_REASON_UNSPECIFIED, 302},
  };
  for (const auto& [reason, code] : cases) {
    SCOPED_TRACE(sdk::MediaStateChangeReason_Name(reason));
    EXPECT_EQ(StartupFailureCodeForReason(reason), code);
  }
}

// Keeps the modify requests the session hands to its session client; the
// test answers them.
class ChannelTestSessionClient : public SessionClientInterface {
 public:
  explicit ChannelTestSessionClient(std::vector<std::unique_ptr<KvozRpcInterface>>* calls) : calls_(calls) {}
  void CreateMediaSession(std::unique_ptr<KvozRpcInterface>, const MeetingId&) override {}
  void UpdateMediaSession(std::unique_ptr<KvozRpcInterface> call) override { calls_->push_back(std::move(call)); }
  void GetMediaSession(std::unique_ptr<KvozRpcInterface>) override {}

 private:
  std::vector<std::unique_ptr<KvozRpcInterface>>* calls_;
};

struct ChannelTestRecorder : sigslot::has_slots<> {
  std::vector<bool> enabled;
  std::vector<std::tuple<CaptionSupportedLanguage, CaptionSupportedLanguage, bool>> languages;
  std::vector<std::string> captions;
  std::vector<std::string> reactions;
  std::vector<std::string> updates;
  void OnEnabled(bool on) { enabled.push_back(on); }
  void OnLanguage(CaptionSupportedLanguage display, CaptionSupportedLanguage spoken, bool on) {
    languages.emplace_back(display, spoken, on);
  }
  void OnCaption(const communication::meetings::captions::CaptionsEvent& event) {
    captions.push_back(event.caption().text());
  }
  void OnReactions(const communication::meetings::reactions::ReactionsChannelToClient& message) {
    reactions.push_back(message.SerializeAsString());
  }
  void OnUpdate(const communication::meetings::k12vsync::ActivityStateUpdate& update) {
    updates.push_back(update.activity_name());
  }
};

constexpr CaptionSupportedLanguage kChannelTestEn = chat::frontend::tolvanes::EN_US;
constexpr CaptionSupportedLanguage kChannelTestEs = chat::frontend::tolvanes::ES_MX;

// A session whose pair (on |session_id|) may carry the prenegotiated
// "reactions" and "k12v-sync" channels.
class MediaSessionChannelsTest : public MediaSessionPairTest {
 protected:
  // The pair's signalling connection writes to log_ when it goes.
  ~MediaSessionChannelsTest() override { Reset(); }

  MediaSession& Connect(bool allow_captions, const std::string& session_id = "ms-1", bool prenegotiated = true) {
    VideoCallOptions options;
    options.set_allow_captions(allow_captions);
    next_session_client_ = std::make_unique<ChannelTestSessionClient>(&calls_);
    MediaSession& session = MakePairSession(SignalingConnectionInterface::kConnected, options);
    InstallFactory(session);
    session.Connect(MeetingId());
    if (prenegotiated) AddPrenegotiated(connection());
    Finish(connection(), session_id, true);
    Listen(session);
    return session;
  }
  // Not connected: no pair ever comes.
  MediaSession& Unpaired(bool allow_captions) {
    VideoCallOptions options;
    options.set_allow_captions(allow_captions);
    next_session_client_ = std::make_unique<ChannelTestSessionClient>(&calls_);
    MediaSession& session = MakePairSession(SignalingConnectionInterface::kConnected, options);
    Listen(session);
    return session;
  }
  static void AddPrenegotiated(FakeMediaConnection* cloud) {
    cloud->AddDataChannelConfig("reactions", DataChannelConfig());
    cloud->AddDataChannelConfig("k12v-sync", DataChannelConfig());
  }
  void Listen(MediaSession& session) {
    session.SignalCaptionsEnabledChanged.connect(&channels_, &ChannelTestRecorder::OnEnabled);
    session.SignalCaptionsLanguageChanged.connect(&channels_, &ChannelTestRecorder::OnLanguage);
    session.SignalCaptionsEvent.connect(&channels_, &ChannelTestRecorder::OnCaption);
    session.SignalReactionsReceived.connect(&channels_, &ChannelTestRecorder::OnReactions);
    session.SignalK12vSyncUpdateReceived.connect(&channels_, &ChannelTestRecorder::OnUpdate);
  }
  void Reset() {
    session_.reset();
    queue_.runUntilIdle();
    calls_.clear();
    channels_.enabled.clear();
    channels_.languages.clear();
    channels_.captions.clear();
    channels_.reactions.clear();
    channels_.updates.clear();
    log_ = SessionTestSignalingLog();
  }
  // Answers the oldest open request.
  void Answer(KvozRpcResult result, chat::frontend::ClientResponseStatus status = chat::frontend::OK) {
    ASSERT_FALSE(calls_.empty());
    std::unique_ptr<KvozRpcInterface> call = std::move(calls_.front());
    calls_.erase(calls_.begin());
    call->SignalComplete(call.get(), result, status);
  }
  static const chat::frontend::tolvanes::MediaSession& Resource(const KvozRpcInterface& call) {
    return static_cast<const chat::frontend::tolvanes::MediaSessionModifyRequest&>(call.request()).resource(0);
  }
  static rtc::CopyOnWriteBuffer Bytes(const google::protobuf::MessageLite& message) {
    const std::string bytes = message.SerializeAsString();
    return rtc::CopyOnWriteBuffer(bytes.data(), bytes.size());
  }

  std::vector<std::unique_ptr<KvozRpcInterface>> calls_;
  ChannelTestRecorder channels_;
};

// The signal-only captions operations: what they send, signal and leave
// behind, with and without a session to name.
TEST_F(MediaSessionChannelsTest, CaptionsSignalOnlyOperations) {
  enum Op { kEnable, kEnableTwice, kDisable, kLanguage, kEnableWithLanguage };
  enum Pair { kNone, kNamed, kUnnamed };
  struct Case {
    const char* name;
    bool allow;
    Pair pair;
    Op op;
    std::optional<KvozRpcResult> answer;  // of the one request sent, if any
    std::vector<bool> enabled;
    size_t languages;  // SignalCaptionsLanguageChanged count
    bool on;
    const char* log;
  };
  const auto ok = KvozRpcResult::kSuccess;
  const auto failed = KvozRpcResult::kRpcFailed;
  const Case cases[] = {
      {"enable", true, kNamed, kEnable, std::nullopt, {true}, 0, true, "Creating captions data channel"},
      {"enable twice", true, kNamed, kEnableTwice, std::nullopt, {true, true}, 0, true, nullptr},
      {"enable then disable", true, kNamed, kDisable, std::nullopt, {true, false}, 0, false, nullptr},
      {"enable, option off", false, kNamed, kEnable, std::nullopt, {false}, 0, false,
       "Trying to set captions state when allow_captions experiment not enabled"},
      {"enable, no pair", true, kNone, kEnable, std::nullopt, {false}, 0, false,
       "Failed to change captions state; cloud media connection is null"},
      {"languages", true, kNamed, kLanguage, ok, {}, 1, false, "Successfully set captions language"},
      {"languages refused", true, kNamed, kLanguage, failed, {}, 0, false, "Failed to set captions language: 2"},
      {"languages, no pair", true, kNone, kLanguage, std::nullopt, {}, 0, false,
       "Failed to set captions languages, no active session."},
      {"languages, session without id", true, kUnnamed, kLanguage, std::nullopt, {}, 0, false,
       "Failed to set captions languages, no active session."},
      {"enable with languages", true, kNamed, kEnableWithLanguage, ok, {true}, 1, true, nullptr},
      {"enable with languages, option off", false, kNamed, kEnableWithLanguage, ok, {false}, 1, false, nullptr},
      {"enable with languages refused", true, kNamed, kEnableWithLanguage, failed, {false}, 0, false, nullptr},
      {"enable with languages, no pair", true, kNone, kEnableWithLanguage, std::nullopt, {false}, 0, false,
       "Failed to set captions languages and enable captions; no active session."},
      {"enable with languages, session without id", true, kUnnamed, kEnableWithLanguage, std::nullopt, {false}, 0,
       false, "Failed to set captions languages and enable captions; no active session."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::rtc::LogCapture log(rtc::LS_INFO);
    MediaSession& session = c.pair == kNone ? Unpaired(c.allow) : Connect(c.allow, c.pair == kNamed ? "ms-1" : "");
    switch (c.op) {
      case kEnable:
        session.SetCaptionsEnabled(true);
        break;
      case kEnableTwice:
        session.SetCaptionsEnabled(true);
        session.SetCaptionsEnabled(true);
        break;
      case kDisable:
        session.SetCaptionsEnabled(true);
        session.SetCaptionsEnabled(false);
        break;
      case kLanguage:
        session.SetCaptionsLanguage(kChannelTestEs, kChannelTestEn);
        break;
      case kEnableWithLanguage:
        session.EnableCaptionsWithLanguage(kChannelTestEs, kChannelTestEn);
        break;
    }
    ASSERT_EQ(calls_.size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(calls_[0]->path(), "media_sessions/modify?alt=proto");
      EXPECT_EQ(Resource(*calls_[0]).session_id(), "ms-1");
      EXPECT_EQ(Resource(*calls_[0]).caption_config().display_language(), kChannelTestEs);
      EXPECT_EQ(Resource(*calls_[0]).caption_config().spoken_language(), kChannelTestEn);
      Answer(*c.answer);
    }
    EXPECT_EQ(channels_.enabled, c.enabled);
    ASSERT_EQ(channels_.languages.size(), c.languages);
    if (c.languages) {
      EXPECT_EQ(std::get<0>(channels_.languages[0]), kChannelTestEs);
      EXPECT_EQ(std::get<1>(channels_.languages[0]), kChannelTestEn);
    }
    EXPECT_EQ(session.captions_enabled(), c.on);
    if (c.pair != kNone) {
      const auto& requested = connection()->requested_data_channels();
      EXPECT_EQ(std::count(requested.begin(), requested.end(), "captions"), c.on || c.op == kDisable ? 1 : 0);
    }
    if (c.log) {
      EXPECT_TRUE(log.Contains(c.log)) << log.text();
    }
    Reset();
  }
}

// The captions operations with a completion: every outcome arrives later,
// never inside the call.
TEST_F(MediaSessionChannelsTest, CaptionsWithCompletion) {
  enum Pair { kNone, kNamed, kUnnamed };
  struct Case {
    const char* name;
    bool allow;
    Pair pair;
    bool second_enable;  // a second EnableCaptions while the first is out
    std::optional<std::pair<KvozRpcResult, chat::frontend::ClientResponseStatus>> answer;
    std::vector<absl::Status> want;
    bool on;
  };
  const auto ok = std::make_pair(KvozRpcResult::kSuccess, chat::frontend::OK);
  const Case cases[] = {
      {"enabled", true, kNamed, false, ok, {absl::OkStatus()}, true},
      {"option off", false, kNamed, false, std::nullopt, {absl::UnavailableError("Captions are disabled by option.")},
       false},
      {"no pair", true, kNone, false, std::nullopt, {absl::FailedPreconditionError("Media session is not connected.")},
       false},
      {"session without id", true, kUnnamed, false, std::nullopt,
       {absl::FailedPreconditionError("Media session is not connected.")}, false},
      {"second while pending", true, kNamed, true, ok,
       {absl::UnavailableError("Captions action already pending."), absl::OkStatus()}, true},
      {"invalid request", true, kNamed, false,
       std::make_pair(KvozRpcResult::kRpcFailed, static_cast<chat::frontend::ClientResponseStatus>(4)),
       {absl::InvalidArgumentError("Invalid request.")}, false},
      {"retries exhausted", true, kNamed, false,
       std::make_pair(KvozRpcResult::kMaxRetriesReached, chat::frontend::OK),
       {absl::UnavailableError("Max retries reached.")}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MediaSession& session = c.pair == kNone ? Unpaired(c.allow) : Connect(c.allow, c.pair == kNamed ? "ms-1" : "");
    std::vector<absl::Status> got;
    auto keep = [&got](absl::Status status) { got.push_back(std::move(status)); };
    session.EnableCaptions(kChannelTestEs, kChannelTestEn, keep);
    if (c.second_enable) session.EnableCaptions(kChannelTestEn, kChannelTestEn, keep);
    EXPECT_TRUE(got.empty());
    queue_.runUntilIdle();
    ASSERT_EQ(calls_.size(), c.answer ? 1u : 0u);
    if (c.answer) Answer(c.answer->first, c.answer->second);
    queue_.runUntilIdle();
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(session.captions_enabled(), c.on);
    if (c.on) {
      EXPECT_EQ(channels_.enabled, std::vector<bool>{true});
      ASSERT_EQ(channels_.languages.size(), 1u);
      EXPECT_EQ(channels_.languages[0], std::make_tuple(kChannelTestEs, kChannelTestEn, true));
      // Off again, with the completion.
      got.clear();
      session.DisableCaptions(keep);
      queue_.runUntilIdle();
      EXPECT_EQ(got, std::vector<absl::Status>{absl::OkStatus()});
      EXPECT_FALSE(session.captions_enabled());
      EXPECT_EQ(channels_.enabled, (std::vector<bool>{true, false}));
    }
    Reset();
  }
}

TEST_F(MediaSessionChannelsTest, CaptionEventsReachTheSessionSignalAfterTheReceivePath) {
  MediaSession& session = Connect(true);
  session.SetCaptionsEnabled(true);
  FakeDataChannel* channel = connection()->data_channel("captions");
  ASSERT_NE(channel, nullptr);
  communication::meetings::captions::CaptionsEvent event;
  event.mutable_caption()->set_text("hello");
  channel->Receive(Bytes(event));
  channel->Receive(rtc::CopyOnWriteBuffer("\xff\xff", 2));  // unparsable: dropped
  EXPECT_TRUE(channels_.captions.empty());
  queue_.runUntilIdle();
  EXPECT_EQ(channels_.captions, std::vector<std::string>{"hello"});
}

// Reactions and co-activity updates, per state of the session's processors.
TEST_F(MediaSessionChannelsTest, ReactionsAndK12vSync) {
  enum Setup { kNoPair, kNoChannels, kChannels };
  struct Case {
    const char* name;
    Setup setup;
    absl::Status enable;  // both switches
    absl::Status reaction;
    absl::Status update;
  };
  const Case cases[] = {
      {"no pair", kNoPair, absl::FailedPreconditionError(""),
       absl::InternalError("Failed to send reaction, no active session"),
       absl::InternalError("Failed to send the k12v-sync update, k12v-sync processor isn't created.")},
      {"no prenegotiated channels", kNoChannels, absl::FailedPreconditionError(""),
       absl::InternalError("Failed to send reaction, data channel not open"),
       absl::InternalError("Failed to send the k12v-sync update, data channel not open")},
      {"channels", kChannels, absl::OkStatus(), absl::OkStatus(), absl::OkStatus()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MediaSession& session = c.setup == kNoPair ? Unpaired(false) : Connect(false, "ms-1", c.setup == kChannels);
    EXPECT_EQ(session.SetReactionsEnabled(false).code(), c.enable.code());
    EXPECT_EQ(session.SetReactionsEnabled(true).code(), c.enable.code());
    EXPECT_EQ(session.SetK12vSyncEnabled(true).code(), c.enable.code());
    if (c.setup == kChannels) {
      for (const char* label : {"reactions", "k12v-sync"}) connection()->data_channel(label)->Open();
    }
    communication::meetings::reactions::Reaction reaction;
    reaction.set_emoji("+1");
    communication::meetings::k12vsync::ActivityStateUpdate update;
    update.set_activity_name("watch");
    EXPECT_EQ(session.SendReaction(reaction), c.reaction);
    EXPECT_EQ(session.SendK12vSyncUpdate(update), c.update);
    if (c.setup == kChannels) {
      FakeDataChannel* reactions = connection()->data_channel("reactions");
      FakeDataChannel* k12v = connection()->data_channel("k12v-sync");
      ASSERT_NE(reactions, nullptr);
      ASSERT_NE(k12v, nullptr);
      EXPECT_EQ(reactions->sent().size(), 1u);
      EXPECT_EQ(k12v->sent().size(), 1u);
      communication::meetings::reactions::ReactionsChannelToClient pushed;
      pushed.mutable_push()->add_reactions()->mutable_reaction()->set_emoji("wave");
      reactions->Receive(Bytes(pushed));
      communication::meetings::k12vsync::CoActivityChannelOutbound outbound;
      *outbound.mutable_update() = update;
      k12v->Receive(Bytes(outbound));
      k12v->Receive(Bytes(communication::meetings::k12vsync::CoActivityChannelOutbound()));
      EXPECT_TRUE(channels_.reactions.empty());
      EXPECT_TRUE(channels_.updates.empty());
      queue_.runUntilIdle();
      EXPECT_EQ(channels_.reactions, std::vector<std::string>{pushed.SerializeAsString()});
      EXPECT_EQ(channels_.updates, (std::vector<std::string>{"watch", ""}));
      // Switched off, a send is refused by the processor.
      EXPECT_TRUE(session.SetReactionsEnabled(false).ok());
      EXPECT_EQ(session.SendReaction(reaction).code(), absl::StatusCode::kFailedPrecondition);
    }
    Reset();
  }
}

// A failover gives the new pair fresh processors on its own channels, with
// the users' switches and captions carried over.
TEST_F(MediaSessionChannelsTest, PairSwitchRemakesTheProcessors) {
  MediaSession& session = Connect(true);
  const auto& first = connection()->requested_data_channels();
  EXPECT_EQ(std::count(first.begin(), first.end(), "reactions"), 1);
  ASSERT_TRUE(session.SetReactionsEnabled(true).ok());
  ASSERT_TRUE(session.SetK12vSyncEnabled(true).ok());
  session.SetCaptionsEnabled(true);

  factory_->last->SetState(SignalingConnectionInterface::kDisconnected, sdk::SERVER_FAILOVER);
  auto* replacement = static_cast<FakeMediaConnection*>(session.internal()->new_media_connection());
  ASSERT_NE(replacement, nullptr);
  AddPrenegotiated(replacement);
  replacement->SetRemoteDescription(SessionTestAnswer(true));
  replacement->set_signaling_connection_id("ms-2");
  session.internal()->CompleteMediaConnectionSwitch();
  queue_.runUntilIdle();

  ASSERT_EQ(session.media_connection(), replacement);
  ASSERT_NE(session.reactions_processor(), nullptr);
  ASSERT_NE(session.k12v_sync_processor(), nullptr);
  EXPECT_TRUE(session.reactions_processor()->enabled());
  EXPECT_TRUE(session.k12v_sync_processor()->enabled());
  EXPECT_TRUE(session.captions_enabled());
  for (const char* label : {"reactions", "k12v-sync", "captions"}) {
    SCOPED_TRACE(label);
    const auto& requested = replacement->requested_data_channels();
    EXPECT_EQ(std::count(requested.begin(), requested.end(), label), 1);
    EXPECT_NE(replacement->data_channel(label), nullptr);
  }
  communication::meetings::reactions::Reaction reaction;
  reaction.set_emoji("+1");
  replacement->data_channel("reactions")->Open();
  EXPECT_TRUE(session.SendReaction(reaction).ok());
  EXPECT_EQ(replacement->data_channel("reactions")->sent().size(), 1u);
}

// Without an active pair a viewer message fails, later, instead of stopping
// the process; with one it goes to the signalling connection's sender.
TEST_F(MediaSessionChannelsTest, SendViewerMessage) {
  for (bool paired : {false, true}) {
    SCOPED_TRACE(paired ? "pair" : "no pair");
    MediaSession& session = paired ? Connect(false) : Unpaired(false);
    std::vector<absl::Status> got;
    session.SendViewerMessage(std::make_unique<communication::media::viewer::ViewerChannelFromClient>(),
                              ViewerCallOptions(), "LeaveRequest",
                              [&got](absl::Status status) { got.push_back(std::move(status)); });
    if (!paired) {
      EXPECT_TRUE(got.empty());
    }
    queue_.runUntilIdle();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code(), paired ? absl::StatusCode::kOk : absl::StatusCode::kFailedPrecondition);
    if (paired) {
      EXPECT_EQ(factory_->last->viewer_requests, std::vector<std::string>{"LeaveRequest"});
    }
    Reset();
  }
}

TEST(UpdateAudioLevelWithDecayTest, FallingLevelsFade) {
  struct Case {
    int current;
    int reported;
    bool decay;
    int want;
  };
  const Case cases[] = {{100, 60, true, 75}, {100, 80, true, 80}, {100, 60, false, 60},
                        {75, 75, true, 75},  {0, 5, true, 5},     {3, 0, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " <- " << c.reported << (c.decay ? " decayed" : ""));
    auto source = rtc::make_ref_counted<LocalAudioSource>(true);
    source->set_audio_level(c.current);
    EXPECT_EQ(UpdateAudioLevelWithDecay(source.get(), c.reported, c.decay), c.want != c.current);
    EXPECT_EQ(source->audio_level_value(), c.want);
  }
}

// Audio controls that only make sense during a call refuse afterwards.
TEST_F(MediaSessionChannelsTest, GuardedControlsWhileDisconnected) {
  MediaSession& session = Connect(false);
  session.Disconnect();
  queue_.runUntilIdle();
  ASSERT_EQ(session.media_state(), sdk::DISCONNECTED);
  platform::rtc::LogCapture log(rtc::LS_WARNING);
  EXPECT_EQ(session.SetMobileDenoiserEnabled(true), absl::InternalError("MediaState is DISCONNECTED"));
  session.SetCloudBlurRadius(3);
  session.SetCaptionsEnabled(true);
  session.ReinitializeAudio();
  session.HandleAudioPlayoutDeviceUpdate(2);
  for (const char* name : {"SetMobileDenoiserEnabled", "SetCloudBlurRadius", "SetCaptionsEnabled", "ReinitializeAudio",
                           "HandleAudioPlayoutDeviceUpdate"}) {
    EXPECT_TRUE(log.Contains(std::string("Ignoring ") + name + "; session is disconnected.")) << log.text();
  }
  EXPECT_TRUE(channels_.enabled.empty());
}


// Local video sources: the list the call sends, changed only before Connect,
// and what the back end asks of each source.
streams::StreamRequest LocalTestSendAt(int width, int height) {
  streams::StreamRequest request;
  request.send = true;
  request.resolution = streams::StreamResolution{width, height, 30};
  return request;
}

// "WxH" of what a source was last asked to send; "-" for nothing.
std::string LocalTestSize(const std::optional<streams::StreamRequest>& request) {
  if (!request || !request->resolution) return "-";
  return std::to_string(request->resolution->width) + "x" + std::to_string(request->resolution->height);
}

class MediaSessionLocalSourcesTest : public MediaSessionSourcesTest {
 protected:
  // A source of |session| sending on |ssrc|.
  static rtc::scoped_refptr<LocalVideoSource> MakeSource(MediaSession& session, uint32_t ssrc) {
    rtc::scoped_refptr<LocalVideoSourceInterface> made = session.CreateLocalVideoSource();
    rtc::scoped_refptr<LocalVideoSource> source(dynamic_cast<LocalVideoSource*>(made.get()));
    EXPECT_NE(source, nullptr);
    if (source) source->set_sender(local_sources_test::TestRtpSender::Create(ssrc));
    return source;
  }
  // What the media connection was last told for |ssrc|.
  static std::string Applied(FakeMediaConnection* connection, uint32_t ssrc) {
    auto found = connection->stream_requests().find(ssrc);
    return found == connection->stream_requests().end() ? "-" : LocalTestSize(found->second);
  }

  local_sources_test::CallLog channel_log_;
  local_sources_test::LoggingVideoChannel video_channel_{&channel_log_};
};

TEST_F(MediaSessionLocalSourcesTest, ListChangesOnlyWhileInitialized) {
  struct Case {
    const char* name;
    bool connect, finish, disconnect;
    MediaState state;
    bool created;
    std::vector<int> listed;  // numbers, after add and remove
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"initialized", false, false, false, sdk::INITIALIZED, true, {3}, {}},
      {"connecting",
       true,
       false,
       false,
       sdk::CONNECTING,
       true,
       {2},
       {"Ignoring request to add a local video source outside of kInitialized.",
        "Ignoring request to remove a local video source outside of kInitialized."}},
      {"connected",
       true,
       true,
       false,
       sdk::CONNECTED,
       true,
       {2},
       {"Ignoring request to add a local video source outside of kInitialized.",
        "Ignoring request to remove a local video source outside of kInitialized."}},
      {"disconnected",
       true,
       false,
       true,
       sdk::DISCONNECTED,
       false,
       {},
       {"Ignoring CreateLocalVideoSource; session is disconnected.",
        "Ignoring AddLocalVideoSource; session is disconnected.",
        "Ignoring RemoveLocalVideoSource; session is disconnected."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_ = SessionTestSignalingLog();
    MediaSession& session = MakePairSession(SignalingConnectionInterface::kConnected);
    InstallFactory(session);
    rtc::scoped_refptr<LocalVideoSourceInterface> kept = session.CreateLocalVideoSource();
    session.AddLocalVideoSource(kept);
    if (c.connect) session.Connect(MeetingId());
    if (c.finish) Finish(connection(), "ms-1", true);
    if (c.disconnect) session.Disconnect();
    queue_.runUntilIdle();
    ASSERT_EQ(session.media_state(), c.state);

    platform::rtc::LogCapture log(rtc::LS_INFO);
    rtc::scoped_refptr<LocalVideoSourceInterface> made = session.CreateLocalVideoSource();
    EXPECT_EQ(made != nullptr, c.created);
    session.AddLocalVideoSource(made);
    EXPECT_EQ(session.RemoveLocalVideoSource(kept), c.state == sdk::INITIALIZED);
    std::vector<int> listed;
    for (const auto& source : session.local_video_sources()) {
      listed.push_back(dynamic_cast<LocalVideoSource*>(source.get())->number());
    }
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(session.local_video_sources_internal().size(), c.listed.size());
    for (const std::string& line : c.lines) EXPECT_TRUE(log.Contains(line)) << line << "\n" << log.text();
    if (c.lines.empty()) {
      EXPECT_FALSE(log.Contains("Ignoring")) << log.text();
    }
    session_.reset();
    queue_.runUntilIdle();
  }
}

TEST_F(MediaSessionLocalSourcesTest, RefusedAddsKeepTheList) {
  MediaSession& session = MakePairSession(SignalingConnectionInterface::kConnected);
  rtc::scoped_refptr<LocalVideoSourceInterface> source = session.CreateLocalVideoSource();
  platform::rtc::LogCapture log(rtc::LS_INFO);
  session.AddLocalVideoSource(source);
  session.AddLocalVideoSource(source);
  session.AddLocalVideoSource(nullptr);
  EXPECT_EQ(session.local_video_sources().size(), 1u);
  EXPECT_TRUE(log.Contains("Asked to re-add a known local video source.")) << log.text();
  EXPECT_TRUE(log.Contains("Ignoring request to add null local video source.")) << log.text();
  EXPECT_FALSE(session.RemoveLocalVideoSource(session.CreateLocalVideoSource()));
  EXPECT_TRUE(session.RemoveLocalVideoSource(source));
  EXPECT_TRUE(session.local_video_sources().empty());
}

// The sources reach the root at Connect and the pair's connection; the
// back end's request reaches them adjusted for the remote endpoints, and a
// new pair brings its own requests and connection.
TEST_F(MediaSessionLocalSourcesTest, StreamRequestsFollowSignalingParticipantsAndPairs) {
  constexpr uint32_t kSsrc = 7;
  VideoCallOptions options;
  auto* config = options.mutable_send_resolution_configuration();
  config->set_threshold(3);
  for (auto [pixels, width, height] : {std::tuple{921600, 1280, 720}, std::tuple{230400, 640, 360}}) {
    auto* mapping = config->add_mappings();
    mapping->set_pixel_count_threshold(pixels);
    mapping->set_width(width);
    mapping->set_height(height);
  }
  MediaSession& session = MakePairSession(SignalingConnectionInterface::kConnected, options);
  InstallFactory(session);
  rtc::scoped_refptr<LocalVideoSource> source = MakeSource(session, kSsrc);
  ASSERT_NE(source, nullptr);
  source->set_video_track_source(local_sources_test::TestTrackSource::Create(false, 640, 360).get());
  session.AddLocalVideoSource(source);
  session.Connect(MeetingId());
  ASSERT_EQ(session.internal()->local_video_sources().size(), 1u);
  EXPECT_EQ(session.internal()->local_video_sources()[0].get(), static_cast<LocalVideoSourceInternal*>(source.get()));

  FakeMediaConnection* first = connection();
  first->set_channels(nullptr, &video_channel_);
  Finish(first, "ms-1", true);
  ASSERT_EQ(session.media_state(), sdk::CONNECTED);
  ASSERT_EQ(first->local_video_sources().size(), 1u);
  EXPECT_EQ(Applied(first, kSsrc), "-");  // attached, nothing asked yet

  struct Step {
    const char* name;
    std::function<void()> act;
    std::string want;
  };
  const Step steps[] = {
      {"two endpoints",
       [&] {
         ChangeVideo({"a/cam", "b/cam"}, {});
         factory_->last->RequestStream(kSsrc, LocalTestSendAt(1280, 720));
       },
       "1280x720"},
      {"another stream's request", [&] { factory_->last->RequestStream(kSsrc + 1, LocalTestSendAt(320, 180)); },
       "1280x720"},
      {"a third endpoint lowers it", [&] { ChangeVideo({"c/cam"}, {}); }, "640x360"},
      {"back to two", [&] { ChangeVideo({}, {"c/cam"}); }, "1280x720"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(LocalTestSize(source->stream_request()), step.want);
    EXPECT_EQ(Applied(first, kSsrc), step.want);
  }
  EXPECT_TRUE(session.GetSignalingStreamRequest(kSsrc + 1).has_value());

  // Failover: the replacement connection asks for less.
  factory_->next_stream_requests[kSsrc] = LocalTestSendAt(960, 540);
  factory_->last->SetState(SignalingConnectionInterface::kDisconnected, sdk::SERVER_FAILOVER);
  auto* replacement = static_cast<FakeMediaConnection*>(session.internal()->new_media_connection());
  ASSERT_NE(replacement, nullptr);
  replacement->set_channels(nullptr, &video_channel_);
  replacement->SetRemoteDescription(SessionTestAnswer(true));
  replacement->set_signaling_connection_id("ms-2");
  session.internal()->CompleteMediaConnectionSwitch();
  queue_.runUntilIdle();
  ASSERT_EQ(session.media_connection(), replacement);
  EXPECT_EQ(LocalTestSize(source->stream_request()), "960x540");
  EXPECT_EQ(Applied(replacement, kSsrc), "960x540");
  EXPECT_EQ(replacement->local_video_sources().size(), 1u);
}

TEST_F(MediaSessionLocalSourcesTest, RequestGroupAndDownstreamAvailabilityForward) {
  struct Recorder : sigslot::has_slots<> {
    std::vector<bool> values;
    void On(bool value) { values.push_back(value); }
  } recorder;
  MediaSession& session = MakePairSession(SignalingConnectionInterface::kConnected);
  session.SignalLocalDownstreamAvailabilityChanged.connect(&recorder, &Recorder::On);
  session.BeginVideoRequestGroup();  // no pair: nothing to tell
  session.UpdateLocalDownstreamAvailability(false);
  InstallFactory(session);
  session.Connect(MeetingId());
  Finish(connection(), "ms-1", true);
  session.BeginVideoRequestGroup();
  session.factory_media_session()->UpdateLocalDownstreamAvailability(true);
  EXPECT_EQ(log_.video_request_groups, 1);
  EXPECT_EQ(recorder.values, (std::vector<bool>{false, true}));
  session.Disconnect();
  queue_.runUntilIdle();
  session.BeginVideoRequestGroup();
  EXPECT_EQ(log_.video_request_groups, 1);
}

}  // namespace
}  // namespace stennic
