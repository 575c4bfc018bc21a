#include "communication/stennic/newapi/media_session/media_session_test_support.h"
#include "communication/stennic/viewer/factory/meetings_viewer_signaling_connection_factory.h"

namespace stennic {
namespace {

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

// A viewer's session runs over the viewer factory: without its "viewer" and
// "logs" channels there is no connection and the session ends with
// SIGNALING_ERROR; with them the server's participant count connects it.
TEST_F(MediaSessionPairTest, ViewerSessionNeedsItsChannels) {
  for (const bool configured : {false, true}) {
    SCOPED_TRACE(configured);
    recorder_.changes.clear();
    VideoCallOptions options;
    options.mutable_viewer_config()->set_enable_viewer_mode(true);
    MediaSession& session = MakePairSession(SignalingConnectionInterface::kConnected, options);
    session.set_signaling_connection_factory(
        MeetingsViewerSignalingConnectionFactory::Make(session.factory_media_session()));
    FakeMediaConnection* cloud = connection();
    if (configured) {
      cloud->AddDataChannelConfig("viewer", DataChannelConfig());
      cloud->AddDataChannelConfig("logs", DataChannelConfig());
    }
    session.Connect(MeetingId());
    Finish(cloud, "ms-1", true);
    queue_.runUntilIdle();
    if (!configured) {
      EXPECT_EQ(recorder_.changes,
                (StateList{{sdk::CONNECTING, sdk::USER_REQUEST}, {sdk::DISCONNECTED, sdk::SIGNALING_ERROR}}));
      EXPECT_EQ(session.active_connection_pair(), nullptr);
    } else {
      ASSERT_NE(session.active_connection_pair(), nullptr);
      EXPECT_EQ(session.media_state(), sdk::CONNECTING);
      FakeDataChannel* viewer = cloud->data_channel("viewer");
      ASSERT_NE(viewer, nullptr);
      viewer->Open();
      communication::media::viewer::ViewerChannelToClient message;
      message.add_resources()->mutable_participants()->set_participant_count(2);
      const std::string bytes = message.SerializeAsString();
      viewer->Receive(rtc::CopyOnWriteBuffer(bytes.data(), bytes.size()));
      queue_.runUntilIdle();
      EXPECT_EQ(session.media_state(), sdk::CONNECTED);
    }
    session_.reset();
    queue_.runUntilIdle();
  }
}

// The binding installs the factory the options ask for; a viewer always
// gets the viewer's.
TEST_F(MediaSessionTest, MeetingBindingInstallsTheFactoryOnce) {
  // The root's threads are running: a plain fork could inherit a held lock.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  enum class Kind { kViewer, kMeetings, kDcrpc };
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
       Kind::kViewer},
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
      case Kind::kViewer:
        EXPECT_NE(dynamic_cast<MeetingsViewerSignalingConnectionFactory*>(factory), nullptr);
        break;
      case Kind::kMeetings:
        EXPECT_NE(dynamic_cast<MeetingsSignalingConnectionFactory*>(factory), nullptr);
        break;
      case Kind::kDcrpc:
        EXPECT_NE(dynamic_cast<DcrpcSignalingConnectionFactory*>(factory), nullptr);
        break;
    }
    EXPECT_TRUE(log.Contains("Setting new signaling connection factory.")) << log.text();
    if (c.kind == Kind::kViewer) {
      // A viewer installs its own factory once connected, so a binding may
      // come second: it keeps the factory there.
      ConnectMediaSessionToMeeting(session.get(), "tolvane", "participant", "space", "code", std::nullopt, nullptr);
      EXPECT_EQ(session->signaling_connection_factory()->get(), factory);
      EXPECT_TRUE(log.Contains("already has its signaling connection factory")) << log.text();
    } else {
      // A second binding of the same call is refused with a log line; the
      // first factory stays.
      ConnectMediaSessionToMeeting(session.get(), "tolvane-2", "participant-2", "space", "code", std::nullopt, nullptr);
      EXPECT_EQ(session->signaling_connection_factory()->get(), factory);
      EXPECT_TRUE(log.Contains("already connected to a meeting; ignoring the second binding")) << log.text();
    }
    session.reset();
    queue_.runUntilIdle();
  }
}

}  // namespace
}  // namespace stennic
