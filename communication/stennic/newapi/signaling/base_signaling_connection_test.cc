#include "communication/stennic/newapi/signaling/base_signaling_connection.h"
#include "platform/rtc/testing/LogCapture.h"

#include <gtest/gtest.h>
#include <rtc_base/logging.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace stennic {
namespace {

namespace tolvanes = ::chat::frontend::tolvanes;
namespace sdk = ::com::zintra::wolk::mediaengines::sdk;
using communication::media::viewer::TileAssignment;
using Conn = SignalingConnectionInterface;

class SignalingTestLogProcessor : public LogDataProcessorInterface {
 public:
  explicit SignalingTestLogProcessor(bool* destroyed) : destroyed_(destroyed) {}
  ~SignalingTestLogProcessor() override { *destroyed_ = true; }

 private:
  bool* destroyed_;
};

// Opens the protected operations and records the hook and the signals.
class TestSignalingConnection : public BaseSignalingConnection, public sigslot::has_slots<> {
 public:
  explicit TestSignalingConnection(std::unique_ptr<LogDataProcessorInterface> logs = nullptr)
      : BaseSignalingConnection("sess-1", std::move(logs)) {
    SignalSessionStateChanged.connect(this, &TestSignalingConnection::OnState);
    SignalRemoteVideoSourcesChanged.connect(this, &TestSignalingConnection::OnVideo);
    SignalRemoteAudioSourcesChanged.connect(this, &TestSignalingConnection::OnAudio);
  }

  void BeginVideoRequestGroup() override {}
  void EndVideoRequestGroup() override {}
  streams::StreamRequest GetStreamRequest(uint32_t) override { return {}; }

  using BaseSignalingConnection::AddOrUpdateRemoteAudioSource;
  using BaseSignalingConnection::AddOrUpdateRemoteVideoSource;
  using BaseSignalingConnection::AddOrUpdateViewerAudioSource;
  using BaseSignalingConnection::AddOrUpdateViewerVideoSource;
  using BaseSignalingConnection::log_data_processor;
  using BaseSignalingConnection::LogIgnoredOperation;
  using BaseSignalingConnection::MaybeSignalRemoteAudioSourcesChanged;
  using BaseSignalingConnection::MaybeSignalRemoteVideoSourcesChanged;
  using BaseSignalingConnection::RemoveRemoteSources;
  using BaseSignalingConnection::SetState;

  std::vector<std::string> events;
  int video_signals = 0;
  int audio_signals = 0;

 private:
  void OnDisconnect() override { events.push_back("OnDisconnect"); }
  void OnState(Conn* connection, Conn::SessionState state, MediaStateChangeReason reason) {
    EXPECT_EQ(connection, this);
    events.push_back(std::string(SessionStateName(state)) + "/" + sdk::MediaStateChangeReason_Name(reason));
  }
  void OnVideo(Conn*, Conn::VideoSourceChangeHint&) { ++video_signals; }
  void OnAudio(Conn*, Conn::AudioSourceChangeHint&) { ++audio_signals; }
};

tolvanes::MediaStream SignalingTestStream(const std::string& stream_id, std::vector<uint32_t> ssrcs) {
  tolvanes::MediaStream stream;
  stream.set_session_id("sess-1");
  stream.set_stream_id(stream_id);
  stream.set_participant_id("p1");
  for (uint32_t ssrc : ssrcs) stream.mutable_offer()->add_ssrc(ssrc);
  return stream;
}

const RemoteSourceKey kKeyA{"p1", "a"};

TEST(BaseSignalingConnectionTest, StartsConnectingAndEmpty) {
  TestSignalingConnection connection;
  EXPECT_EQ(connection.id(), "sess-1");
  EXPECT_EQ(connection.session_state(), Conn::kConnecting);
  EXPECT_TRUE(connection.video_sources().empty());
  EXPECT_TRUE(connection.audio_sources().empty());
  EXPECT_EQ(connection.remote_description(), nullptr);
  EXPECT_TRUE(connection.remote_candidates().empty());
  EXPECT_EQ(connection.log_data_processor(), nullptr);
}

TEST(BaseSignalingConnectionTest, StateChangesFireOnceAndDisconnectedIsFinal) {
  struct Step {
    Conn::SessionState state;
    sdk::MediaStateChangeReason reason;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> events;
    Conn::SessionState final_state;
  };
  const Case cases[] = {
      {"same state", {{Conn::kConnecting, sdk::USER_REQUEST}}, {}, Conn::kConnecting},
      {"to connected twice",
       {{Conn::kConnected, sdk::USER_REQUEST}, {Conn::kConnected, sdk::NETWORK}},
       {"kConnected/USER_REQUEST"},
       Conn::kConnected},
      {"waiting then connected",
       {{Conn::kWaiting, sdk::USER_REQUEST}, {Conn::kConnected, sdk::USER_REQUEST}},
       {"kWaiting/USER_REQUEST", "kConnected/USER_REQUEST"},
       Conn::kConnected},
      {"first disconnect reason wins",
       {{Conn::kDisconnected, sdk::SERVER_FAILOVER},
        {Conn::kDisconnected, sdk::SIGNALING_ERROR},
        {Conn::kConnected, sdk::USER_REQUEST}},
       {"OnDisconnect", "kDisconnected/SERVER_FAILOVER"},
       Conn::kDisconnected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSignalingConnection connection;
    for (const Step& step : c.steps) connection.SetState(step.state, step.reason);
    EXPECT_EQ(connection.events, c.events);
    EXPECT_EQ(connection.session_state(), c.final_state);
  }
}

TEST(BaseSignalingConnectionTest, DisconnectTwiceHooksAndLogsOnce) {
  platform::rtc::LogCapture log;
  bool logs_destroyed = false;
  {
    TestSignalingConnection connection(std::make_unique<SignalingTestLogProcessor>(&logs_destroyed));
    EXPECT_NE(connection.log_data_processor(), nullptr);
    connection.Disconnect();
    connection.Disconnect();
    EXPECT_EQ(connection.events, (std::vector<std::string>{"OnDisconnect", "kDisconnected/USER_REQUEST"}));
    EXPECT_EQ(log.Count("Disconnecting signaling connection [sess-1]"), 1);
    EXPECT_FALSE(logs_destroyed);
  }
  EXPECT_TRUE(logs_destroyed);
}

TEST(BaseSignalingConnectionTest, KnownStreamWithSameFirstSsrcKeepsItsSource) {
  platform::rtc::LogCapture log;
  TestSignalingConnection connection;
  Conn::VideoSourceChangeHint first;
  auto source = connection.AddOrUpdateRemoteVideoSource(kKeyA, SignalingTestStream("a", {10, 11}), first);
  ASSERT_TRUE(source);
  EXPECT_EQ(first.added.size(), 1u);
  EXPECT_EQ(log.Count("Created remote source a for session [sess-1]"), 1);

  struct Slot : sigslot::has_slots<> {
    std::vector<std::string> seen;
    void Mute(MediaSourceInterface*, bool v) { seen.push_back("mute:" + std::to_string(v)); }
    void Crop(VideoSourceInterface*, bool v) { seen.push_back("crop:" + std::to_string(v)); }
    void Pause(RemoteVideoSourceInternalInterface*, bool v) { seen.push_back("paused:" + std::to_string(v)); }
  } slot;
  source->SignalMuteStateChanged.connect(&slot, &Slot::Mute);
  source->SignalIsCroppableChanged.connect(&slot, &Slot::Crop);
  source->SignalDownlinkPausedChanged.connect(&slot, &Slot::Pause);

  // Same first SSRC, other SSRCs changed: still the same source.
  tolvanes::MediaStream update = SignalingTestStream("a", {10, 12});
  update.mutable_mute_state()->set_muted(true);
  update.set_video_is_croppable(false);
  update.mutable_downlink_pause_state()->set_paused(true);
  Conn::VideoSourceChangeHint hint;
  EXPECT_EQ(connection.AddOrUpdateRemoteVideoSource(kKeyA, update, hint).get(), source.get());
  EXPECT_EQ(connection.AddOrUpdateRemoteVideoSource(kKeyA, update, hint).get(), source.get());
  EXPECT_TRUE(hint.empty());
  EXPECT_EQ(slot.seen, (std::vector<std::string>{"mute:1", "crop:0", "paused:1"}));
  EXPECT_EQ(log.Count("Updating mute state for remote source a for session [sess-1] to 1"), 1);
  EXPECT_EQ(log.Count("Updating downlink pause state for remote source a for session [sess-1] to 1"), 1);

  // Missing fields read as not muted, croppable, not paused.
  EXPECT_EQ(connection.AddOrUpdateRemoteVideoSource(kKeyA, SignalingTestStream("a", {10}), hint).get(),
            source.get());
  EXPECT_EQ(slot.seen, (std::vector<std::string>{"mute:1", "crop:0", "paused:1", "mute:0", "crop:1", "paused:0"}));
  EXPECT_EQ(connection.video_sources().size(), 1u);
}

TEST(BaseSignalingConnectionTest, NewFirstSsrcReplacesTheSource) {
  platform::rtc::LogCapture log;
  TestSignalingConnection connection;
  Conn::VideoSourceChangeHint video_hint;
  Conn::AudioSourceChangeHint audio_hint;
  auto old_video = connection.AddOrUpdateRemoteVideoSource(kKeyA, SignalingTestStream("a", {10}), video_hint);
  auto old_audio = connection.AddOrUpdateRemoteAudioSource(kKeyA, SignalingTestStream("a", {20}), audio_hint);

  auto new_video = connection.AddOrUpdateRemoteVideoSource(kKeyA, SignalingTestStream("a", {30}), video_hint);
  auto new_audio = connection.AddOrUpdateRemoteAudioSource(kKeyA, SignalingTestStream("a", {40}), audio_hint);
  ASSERT_TRUE(new_video && new_audio);
  EXPECT_NE(new_video.get(), old_video.get());
  EXPECT_NE(new_audio.get(), old_audio.get());
  EXPECT_EQ(new_video->stream_params().first_ssrc(), 30u);
  EXPECT_EQ(log.Count("Removing [OVERLAPPING] remote source a for session [sess-1]"), 2);

  // One hint holds both: the old source removed, the new one added.
  ASSERT_EQ(video_hint.removed.size(), 1u);
  EXPECT_EQ(video_hint.removed.begin()->get(), old_video.get());
  ASSERT_EQ(video_hint.added.size(), 1u);
  EXPECT_EQ(video_hint.added.begin()->get(), new_video.get());
  ASSERT_EQ(audio_hint.removed.size(), 1u);
  EXPECT_EQ(audio_hint.removed.begin()->get(), old_audio.get());
  ASSERT_EQ(audio_hint.added.size(), 1u);
  EXPECT_EQ(audio_hint.added.begin()->get(), new_audio.get());

  auto videos = connection.video_sources();
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_EQ(videos.begin()->get(), new_video.get());
  ASSERT_EQ(connection.audio_sources().size(), 1u);
  EXPECT_EQ(connection.audio_sources().begin()->get(), new_audio.get());
}

TEST(BaseSignalingConnectionTest, StreamWithoutSsrcIsSkippedWithALog) {
  tolvanes::MediaStream empty_offer = SignalingTestStream("a", {});
  empty_offer.mutable_offer()->set_mid("1");
  struct Case {
    const char* name;
    tolvanes::MediaStream stream;
  };
  const Case cases[] = {
      {"no offer", SignalingTestStream("a", {})},
      {"offer without ssrc", empty_offer},
      {"ssrc 0", SignalingTestStream("a", {0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::rtc::LogCapture log;
    TestSignalingConnection connection;
    Conn::VideoSourceChangeHint video_hint;
    Conn::AudioSourceChangeHint audio_hint;
    EXPECT_FALSE(connection.AddOrUpdateRemoteVideoSource(kKeyA, c.stream, video_hint));
    EXPECT_FALSE(connection.AddOrUpdateRemoteAudioSource(kKeyA, c.stream, audio_hint));
    EXPECT_TRUE(video_hint.empty());
    EXPECT_TRUE(audio_hint.empty());
    EXPECT_TRUE(connection.video_sources().empty());
    EXPECT_TRUE(connection.audio_sources().empty());
    EXPECT_EQ(log.Count("Skipping remote stream a of p1: no SSRC."), 2);

    // A known source whose stream lost its SSRCs goes away.
    auto video = connection.AddOrUpdateRemoteVideoSource(kKeyA, SignalingTestStream("a", {5}), video_hint);
    video_hint = {};
    EXPECT_FALSE(connection.AddOrUpdateRemoteVideoSource(kKeyA, c.stream, video_hint));
    EXPECT_TRUE(video_hint.added.empty());
    ASSERT_EQ(video_hint.removed.size(), 1u);
    EXPECT_EQ(video_hint.removed.begin()->get(), video.get());
    EXPECT_TRUE(connection.video_sources().empty());
  }
}

TEST(BaseSignalingConnectionTest, ChangeSignalsFireOnlyWhenConnectedAndNotEmpty) {
  TestSignalingConnection connection;
  Conn::VideoSourceChangeHint video_hint;
  Conn::AudioSourceChangeHint audio_hint;
  connection.AddOrUpdateRemoteVideoSource(kKeyA, SignalingTestStream("a", {1}), video_hint);
  connection.AddOrUpdateRemoteAudioSource(kKeyA, SignalingTestStream("a", {2}), audio_hint);
  connection.MaybeSignalRemoteVideoSourcesChanged(video_hint);
  connection.MaybeSignalRemoteAudioSourcesChanged(audio_hint);
  EXPECT_EQ(connection.video_signals + connection.audio_signals, 0);
  EXPECT_EQ(connection.video_sources().size(), 1u);

  connection.SetState(Conn::kConnected, sdk::USER_REQUEST);
  Conn::VideoSourceChangeHint empty_video;
  Conn::AudioSourceChangeHint empty_audio;
  connection.MaybeSignalRemoteVideoSourcesChanged(empty_video);
  connection.MaybeSignalRemoteAudioSourcesChanged(empty_audio);
  EXPECT_EQ(connection.video_signals + connection.audio_signals, 0);

  // Removals alone are announced.
  Conn::VideoSourceChangeHint removed_video;
  Conn::AudioSourceChangeHint removed_audio;
  connection.RemoveRemoteSources({kKeyA, {"p9", "unknown"}}, removed_video, removed_audio);
  EXPECT_EQ(removed_video.removed.size(), 1u);
  EXPECT_EQ(removed_audio.removed.size(), 1u);
  EXPECT_TRUE(connection.video_sources().empty());
  EXPECT_TRUE(connection.audio_sources().empty());
  connection.MaybeSignalRemoteVideoSourcesChanged(removed_video);
  connection.MaybeSignalRemoteAudioSourcesChanged(removed_audio);
  EXPECT_EQ(connection.video_signals, 1);
  EXPECT_EQ(connection.audio_signals, 1);

  connection.Disconnect();
  connection.MaybeSignalRemoteVideoSourcesChanged(video_hint);
  EXPECT_EQ(connection.video_signals, 1);
}

TEST(BaseSignalingConnectionTest, ViewerTilesKeepTheirSourceAndFollowFlags) {
  TestSignalingConnection connection;
  TileAssignment tile;
  tile.set_participant_id(7);
  tile.set_ssrc(5);
  tile.set_flags(1);
  const RemoteSourceKey key{"7", "tile"};
  Conn::VideoSourceChangeHint video_hint;
  Conn::AudioSourceChangeHint audio_hint;
  auto video = connection.AddOrUpdateViewerVideoSource(key, tile, video_hint);
  auto audio = connection.AddOrUpdateViewerAudioSource(key, tile, audio_hint);
  ASSERT_TRUE(video && audio);
  EXPECT_EQ(video_hint.added.size(), 1u);
  EXPECT_EQ(audio_hint.added.size(), 1u);
  EXPECT_FALSE(video->muted());
  EXPECT_TRUE(video->is_croppable());
  EXPECT_FALSE(audio->muted());

  // Video gone and not croppable, audio gone: the same sources follow.
  tile.set_ssrc(0);
  tile.set_flags(2);
  Conn::VideoSourceChangeHint video_update;
  Conn::AudioSourceChangeHint audio_update;
  EXPECT_EQ(connection.AddOrUpdateViewerVideoSource(key, tile, video_update).get(), video.get());
  EXPECT_EQ(connection.AddOrUpdateViewerAudioSource(key, tile, audio_update).get(), audio.get());
  EXPECT_TRUE(video_update.empty());
  EXPECT_TRUE(audio_update.empty());
  EXPECT_TRUE(video->muted());
  EXPECT_FALSE(video->is_croppable());
  EXPECT_TRUE(audio->muted());
}

TEST(BaseSignalingConnectionTest, IgnoredOperationLogText) {
  platform::rtc::LogCapture log;
  TestSignalingConnection::LogIgnoredOperation("OnKvozUpstreamRemoved");
  EXPECT_EQ(log.Count("Ignoring OnKvozUpstreamRemoved; media session is disconnected."), 1);
}

}  // namespace
}  // namespace stennic
