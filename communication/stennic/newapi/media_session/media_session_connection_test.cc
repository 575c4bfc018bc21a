// What the session hands each new media connection, and the restarts that
// make one: server failover and the client-side-encryption restart.

#include "communication/stennic/newapi/media_session/media_session_test_support.h"
#include "protos/wire/communication/meetings/cse/vexal_key_data.pb.h"

namespace stennic {
namespace {

class ConnectionTestKeyManager : public CseKeyManagerInterface {
 public:
  void SetKeyAccessData(const communication::meetings::cse::VexalKeyData&, const std::string& participant) override {
    participants.push_back(participant);
  }
  bool has_key_access_data() const override { return !participants.empty(); }
  void OnStreamChanged(const chat::frontend::tolvanes::MediaStream& stream) override {
    streams.push_back(stream.stream_id());
  }

  std::vector<std::string> participants;
  std::vector<std::string> streams;
};

// Records how the session drives the audio level monitor.
class ConnectionTestAudioChannel : public AudioChannelInterface {
 public:
  cricket::MediaType media_type() const override { return cricket::MEDIA_TYPE_AUDIO; }
  void set_enabled(bool) override {}
  bool UpdateRecvStreams(const std::vector<cricket::StreamParams>&, const absl::flat_hash_set<std::string>&) override {
    return true;
  }
  void SetMuted(bool) override {}
  void StartAudioLevelMonitor(webrtc::TimeDelta period) override { monitor_periods.push_back(period.ms()); }

  std::vector<int64_t> monitor_periods;
};

struct ConnectionTestLevels : sigslot::has_slots<> {
  std::vector<std::pair<size_t, size_t>> signals;  // (local, remote) sizes
  std::vector<int> local_levels;
  void OnLevels(const std::vector<rtc::scoped_refptr<LocalAudioSourceInterface>>& local,
                const SourceSet<RemoteAudioSourceInterface>& remote) {
    signals.emplace_back(local.size(), remote.size());
    for (const auto& source : local) local_levels.push_back(static_cast<int>(source->audio_level()));
  }
};

class MediaSessionConnectionTest : public MediaSessionPairTest {
 protected:
  // Connected through a pair on "ms-1", made with |options|.
  MediaSession& Connected(const VideoCallOptions& options) {
    MediaSession& session = MakePairSession(SignalingConnectionInterface::kConnected, options);
    InstallFactory(session);
    session.Connect(MeetingId());
    Finish(connection(), "ms-1", true);
    queue_.runUntilIdle();
    EXPECT_EQ(session.media_state(), sdk::CONNECTED);
    return session;
  }
  SessionTestRoot* root() { return static_cast<SessionTestRoot*>(session_->internal()); }
};

// The first pair's connection is monitored, synced by the passive listener,
// starts frame encryption and learns the participant count; peer-to-peer
// inputs only when peer-to-peer is configured and the call is not end-to-end
// encrypted.
TEST_F(MediaSessionConnectionTest, FirstPairHandsOverTheConnection) {
  struct Case {
    const char* name;
    bool p2p_config;
    bool end_to_end_encrypted;
    bool holder;
    size_t want_p2p_inputs;
    int want_encryption_starts;
  };
  const Case cases[] = {
      {"plain", false, false, false, 0, 0},
      {"peer-to-peer", true, false, true, 1, 1},
      {"peer-to-peer, encrypted", true, true, true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VideoCallOptions options;
    options.set_passive_listeners(true);
    if (c.p2p_config) options.mutable_p2p_config();
    options.set_end_to_end_encrypted(c.end_to_end_encrypted);
    with_frame_encryption_holder_ = c.holder;
    MediaSession& session = Connected(options);
    FakeMediaConnection* cloud = connection();
    EXPECT_EQ(stats_->monitored, std::vector<MediaConnectionInterface*>{cloud});
    EXPECT_EQ(cloud->participant_counts(), std::vector<int>{0});
    EXPECT_EQ(cloud->frame_encryption_starts(), c.want_encryption_starts);
    ASSERT_EQ(cloud->p2p_inputs().size(), c.want_p2p_inputs);
    if (c.want_p2p_inputs) {
      const P2PInputs& inputs = cloud->p2p_inputs()[0];
      EXPECT_EQ(inputs.local_audio_source, session.local_audio_source());
      EXPECT_NE(inputs.clock, nullptr);
      EXPECT_EQ(inputs.platform_helper, &helper_);
    }
    // The passive listener's first step on a new connection comes after 5 s.
    EXPECT_TRUE(cloud->playout_latency_calls().empty());
    queue_.advance(std::chrono::milliseconds(5000));
    EXPECT_FALSE(cloud->playout_latency_calls().empty());
    session_.reset();
    queue_.runUntilIdle();
  }
}

// Both restarts build a replacement connection; the pair on it is asked for
// as a failover pair, and statistics move to it. A root that cannot build one
// ends the session with the restart's reason.
TEST_F(MediaSessionConnectionTest, FailoverAndEncryptionRestart) {
  struct Case {
    const char* name;
    bool cse;
    bool refuse;
    StateList want;
    const char* log;
    bool replacement_codec = true;
  };
  const Case cases[] = {
      {"server failover", false, false,
       {{sdk::CONNECTING, sdk::USER_REQUEST},
        {sdk::CONNECTED, sdk::USER_REQUEST},
        {sdk::RECONNECTING, sdk::SERVER_FAILOVER},
        {sdk::CONNECTED, sdk::SERVER_FAILOVER}},
       "Switching sessions from [ms-1] to [ms-2]"},
      {"server failover refused", false, true,
       {{sdk::CONNECTING, sdk::USER_REQUEST},
        {sdk::CONNECTED, sdk::USER_REQUEST},
        {sdk::RECONNECTING, sdk::SERVER_FAILOVER},
        {sdk::DISCONNECTED, sdk::SERVER_FAILOVER}},
       "Unexpected: unable to create new media connection."},
      {"server failover without codecs", false, false,
       {{sdk::CONNECTING, sdk::USER_REQUEST},
        {sdk::CONNECTED, sdk::USER_REQUEST},
        {sdk::RECONNECTING, sdk::SERVER_FAILOVER},
        {sdk::DISCONNECTED, sdk::SIGNALING_ERROR}},
       "No remote description codecs were negotiated", false},
      {"encryption restart", true, false,
       {{sdk::CONNECTING, sdk::USER_REQUEST}, {sdk::CONNECTED, sdk::USER_REQUEST}},
       "Enabling end_to_end_encrypted and raw_packetization in VideoCallOptions for CSE"},
      {"encryption restart refused", true, true,
       {{sdk::CONNECTING, sdk::USER_REQUEST}, {sdk::DISCONNECTED, sdk::CSE_CONNECT}},
       "Unexpected: unable to create new cse media connection."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_.changes.clear();
    recorder_.ids.clear();
    log_ = SessionTestSignalingLog();
    platform::rtc::LogCapture log(rtc::LS_INFO);
    MediaSession& session = MakePairSession(SignalingConnectionInterface::kConnected);
    auto key_manager = std::make_unique<ConnectionTestKeyManager>();
    ConnectionTestKeyManager* keys = key_manager.get();
    session.set_cse_key_manager(std::move(key_manager));
    if (c.cse) keys->SetKeyAccessData(communication::meetings::cse::VexalKeyData::default_instance(), "me");
    InstallFactory(session);
    root()->refuse_new_cloud_session = c.refuse;
    session.Connect(MeetingId());
    FakeMediaConnection* cloud = connection();
    Finish(cloud, "ms-1", true);
    if (!c.cse) {
      queue_.runUntilIdle();
      factory_->last->SetState(SignalingConnectionInterface::kDisconnected, sdk::SERVER_FAILOVER);
    }
    auto* replacement = static_cast<FakeMediaConnection*>(session.internal()->new_media_connection());
    if (!c.refuse) {
      ASSERT_NE(replacement, nullptr);
      EXPECT_EQ(session.options().end_to_end_encrypted(), c.cse);
      EXPECT_EQ(session.options().raw_packetization(), c.cse);
      replacement->SetRemoteDescription(SessionTestAnswer(c.replacement_codec));
      replacement->set_signaling_connection_id("ms-2");
      session.internal()->CompleteMediaConnectionSwitch();
    }
    if (!c.replacement_codec) {
      // The old connection is gone: nothing may poll it any more.
      EXPECT_FALSE(stats_->monitoring());
    } else if (!c.refuse) {
      // The encrypted pair connects the session as the first pair would.
      if (c.cse) factory_->last->SetState(SignalingConnectionInterface::kConnected, sdk::USER_REQUEST);
      EXPECT_EQ(session.media_connection(), replacement);
      EXPECT_EQ(log_.after_failover.back(), true);
      EXPECT_EQ(stats_->monitored.back(), replacement);
      EXPECT_EQ(recorder_.ids.back(), "ms-2");
      chat::frontend::tolvanes::MediaStream stream;
      stream.set_stream_id("s-1");
      session.factory_media_session()->OnDownstreamStreamChanged(stream);
      EXPECT_EQ(keys->streams, std::vector<std::string>{"s-1"});
    }
    queue_.runUntilIdle();
    EXPECT_EQ(recorder_.changes, c.want);
    EXPECT_TRUE(log.Contains(c.log)) << log.text();
    session_.reset();
    queue_.runUntilIdle();
  }
}

// The level poll runs on the pair's audio channel at a period that divides a
// second; a server-set period that does not falls back to 100 ms. With merged
// polling the statistics manager feeds the channel instead.
TEST_F(MediaSessionConnectionTest, AudioLevelPolling) {
  struct Case {
    int32_t period_ms;
    bool merge;
    std::vector<int64_t> want;
  };
  const Case cases[] = {
      {100, false, {100}}, {250, false, {250}}, {150, false, {100}}, {1001, false, {100}}, {200, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.period_ms << (c.merge ? " merged" : ""));
    VideoCallOptions options;
    options.set_audio_monitor_poll_period_millis(c.period_ms);
    options.set_merge_get_stats_polling(c.merge);
    MediaSession& session = MakePairSession(SignalingConnectionInterface::kConnected, options);
    ConnectionTestAudioChannel audio;
    connection()->set_channels(&audio, nullptr);
    connection()->Initialize({});
    InstallFactory(session);
    session.Connect(MeetingId());
    Finish(connection(), "ms-1", true);
    EXPECT_EQ(audio.monitor_periods, c.want);

    ConnectionTestLevels levels;
    session.SignalAudioLevels.connect(&levels, &ConnectionTestLevels::OnLevels);
    AudioInfo info;
    info.local_level = 5;
    info.remote_levels[4242] = 7;  // no source: skipped
    audio.SignalAudioInfo(&audio, info);
    audio.SignalAudioInfo(&audio, info);  // nothing changed: no signal
    EXPECT_EQ(levels.signals, (std::vector<std::pair<size_t, size_t>>{{1, 0}}));
    EXPECT_EQ(levels.local_levels, std::vector<int>{5});
    session_.reset();
    queue_.runUntilIdle();
  }
}

// The statistics reports go to the statistics manager: the end cause only
// once the call started.
TEST_F(MediaSessionConnectionTest, EndCauseNeedsAStartedCall) {
  for (const bool joined : {false, true}) {
    SCOPED_TRACE(joined);
    platform::rtc::LogCapture log(rtc::LS_INFO);
    MediaSession& session = MakePairSession(joined ? SignalingConnectionInterface::kConnecting
                                                   : SignalingConnectionInterface::kWaiting);
    InstallFactory(session);
    session.Connect(MeetingId());
    Finish(connection(), "ms-1", true);
    if (joined) factory_->last->SetState(SignalingConnectionInterface::kConnected, sdk::USER_REQUEST);
    EXPECT_EQ(session.ReportEndCause(7), joined);
    EXPECT_TRUE(log.Contains(joined ? "Sending end cause report: 7"
                                    : "Failed to report end_cause; the call never started."))
        << log.text();
    session_.reset();
    queue_.runUntilIdle();
  }
}

// The meeting binding hands key-access data to the session's key manager.
TEST_F(MediaSessionConnectionTest, BindingHandsOverKeyAccessData) {
  for (const bool with_key_manager : {false, true}) {
    SCOPED_TRACE(with_key_manager);
    platform::rtc::LogCapture log(rtc::LS_WARNING);
    MediaSession& session = MakePairSession(SignalingConnectionInterface::kConnected);
    auto key_manager = std::make_unique<ConnectionTestKeyManager>();
    ConnectionTestKeyManager* keys = key_manager.get();
    if (with_key_manager) session.set_cse_key_manager(std::move(key_manager));
    ConnectMediaSessionToMeeting(&session, "tolvane", "me", "space", "code", std::nullopt,
                                 &communication::meetings::cse::VexalKeyData::default_instance());
    if (with_key_manager) {
      EXPECT_EQ(keys->participants, std::vector<std::string>{"me"});
    } else {
      EXPECT_TRUE(log.Contains("Key-access data given, but the session has no key manager")) << log.text();
    }
    session_.reset();
    queue_.runUntilIdle();
  }
}

// Creation applies the options' binaural state; without a binaural mixer the
// refusal is logged and the session is still made.
TEST_F(MediaSessionConnectionTest, InitialBinauralState) {
  using Mode = VideoCallOptions::Mode208;
  struct Case {
    std::optional<Mode> state;
    const char* want_log;  // null: binaural audio is not touched
  };
  const Case cases[] = {
      {std::nullopt, nullptr},
      {VideoCallOptions::MODE_208_VALUE_1, nullptr},
      {VideoCallOptions::MODE_208_VALUE_0, "Cannot initialize binaural audio state to disabled ("},
      {VideoCallOptions::MODE_208_VALUE_2, "Cannot initialize binaural audio state to disabled ("},
      {VideoCallOptions::MODE_208_VALUE_3, "Cannot initialize binaural audio state to enabled ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state ? static_cast<int>(*c.state) : -1);
    platform::rtc::LogCapture log(rtc::LS_INFO);
    VideoCallOptions options;
    if (c.state) options.set_mode_208(*c.state);
    std::unique_ptr<MediaSession> session = Create(options);
    ASSERT_NE(session, nullptr);
    if (c.want_log) {
      EXPECT_TRUE(log.Contains(c.want_log)) << log.text();
      EXPECT_TRUE(log.Contains("missing binaural mixer")) << log.text();
    } else {
      EXPECT_FALSE(log.Contains("Cannot initialize binaural")) << log.text();
    }
    session.reset();
    queue_.runUntilIdle();
  }
}

}  // namespace
}  // namespace stennic
