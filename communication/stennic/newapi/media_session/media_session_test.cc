#include "communication/stennic/newapi/media_session/media_session_test_support.h"

namespace stennic {
namespace {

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

TEST_F(MediaSessionTest, ViewerLogsTakeTheLogsChannelRouteWhileTheSessionLives) {
  struct Case {
    const char* name;
    std::function<void(VideoCallOptions&)> set;
    bool routed;
  };
  const Case cases[] = {
      {"defaults", [](VideoCallOptions&) {}, false},
      {"viewer", [](VideoCallOptions& o) { o.mutable_viewer_config()->set_enable_viewer_mode(true); }, true},
      {"log statistics over the data channel", [](VideoCallOptions& o) { o.set_log_stats_through_data_channel(true); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VideoCallOptions options;
    c.set(options);
    std::unique_ptr<MediaSession> session = Create(options);
    ASSERT_NE(session, nullptr);
    // The process's shared uploader, kept past the session.
    std::shared_ptr<StatsUploader> uploader =
        AcquireDefaultStatsUploader(&helper_, KvozClientInfo(), options, util::Clock::RealClock());
    EXPECT_EQ(dynamic_cast<const LogRoutingExecutor*>(uploader->uploader()) != nullptr, c.routed);
    session.reset();
    queue_.runUntilIdle();
    EXPECT_EQ(dynamic_cast<const LogRoutingExecutor*>(uploader->uploader()), nullptr)
        << "no route may outlive its session";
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

}  // namespace
}  // namespace stennic
