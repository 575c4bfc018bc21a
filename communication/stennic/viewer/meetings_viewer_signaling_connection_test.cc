#include "communication/stennic/viewer/meetings_viewer_signaling_connection.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "communication/stennic/viewer/log_data_processor.h"
#include "communication/stennic/viewer/viewer_test_support.h"
#include "platform/rtc/testing/LogCapture.h"

namespace stennic {
namespace {

namespace sdk = ::com::zintra::wolk::mediaengines::sdk;
namespace viewer = ::communication::media::viewer;
using viewer_testing::SignalingQueue;
using viewer_testing::TimedChannel;
using KeySet = std::set<RemoteSourceKey>;
using State = SignalingConnectionInterface::SessionState;

// A message from the server, built resource by resource.
class ServerMessage {
 public:
  ServerMessage& Participants(int32_t count) {
    Next()->mutable_participants()->set_participant_count(count);
    return *this;
  }
  // (participant, ssrc, flags) per tile.
  ServerMessage& Tiles(int64_t version, const std::vector<std::tuple<int32_t, int32_t, uint32_t>>& tiles) {
    viewer::ServerResourceSnapshot* r = Next();
    r->set_version(version);
    viewer::VideoAssignment* assignment = r->mutable_video_assignment();
    for (const auto& [participant, ssrc, flags] : tiles) {
      viewer::TileAssignment* tile = assignment->add_tiles();
      tile->set_participant_id(participant);
      tile->set_ssrc(ssrc);
      tile->set_flags(flags);
    }
    return *this;
  }
  ServerMessage& Ended(bool ended, int end_reason) {
    viewer::ViewerSessionStatus* status = Next()->mutable_viewer_session_status();
    status->set_ended(ended);
    status->set_end_reason(static_cast<viewer::ViewerSessionStatus::EndReason>(end_reason));
    return *this;
  }
  std::string Bytes() const { return message_.SerializeAsString(); }

 private:
  viewer::ServerResourceSnapshot* Next() {
    viewer::ServerResourceSnapshot* r = message_.add_resources();
    r->set_id(message_.resources_size());
    return r;
  }
  viewer::ViewerChannelToClient message_;
};

class ViewerConnectionTest : public ::testing::Test, public sigslot::has_slots<> {
 protected:
  ViewerConnectionTest() { Reconnect(); }

  // A fresh connection on an open viewer channel, without "logs".
  void Reconnect() {
    connection_.reset();
    states.clear();
    auto channel = std::make_unique<TimedChannel>(&queue_);
    channel_ = channel.get();
    connection_ = std::make_unique<MeetingsViewerSignalingConnection>(
        "ms-1", nullptr, std::make_unique<ViewerProcessor>(std::move(channel), ViewerProcessor::VideoCallOptions()));
    connection_->SignalSessionStateChanged.connect(this, &ViewerConnectionTest::OnState);
    connection_->SignalRemoteVideoSourcesChanged.connect(this, &ViewerConnectionTest::OnVideo);
    connection_->SignalRemoteAudioSourcesChanged.connect(this, &ViewerConnectionTest::OnAudio);
    connection_->SignalInitialSourceSyncComplete.connect(this, &ViewerConnectionTest::OnSynced);
    queue_.Run([&] { channel_->Open(); });
  }

  void Deliver(const ServerMessage& message) {
    queue_.Run([&] { channel_->Deliver(message.Bytes()); });
  }
  void OnState(SignalingConnectionInterface*, State state, MediaStateChangeReason reason) {
    states.emplace_back(state, reason);
  }
  void OnVideo(SignalingConnectionInterface*, SignalingConnectionInterface::VideoSourceChangeHint& hint) {
    video_changes.push_back({Keys(hint.added), Keys(hint.removed)});
  }
  void OnAudio(SignalingConnectionInterface*, SignalingConnectionInterface::AudioSourceChangeHint& hint) {
    audio_changes.push_back({Keys(hint.added), Keys(hint.removed)});
  }
  void OnSynced(SignalingConnectionInterface*) { ++synced; }
  template <class Set>
  static KeySet Keys(const Set& sources) {
    KeySet keys;
    for (const auto& source : sources) keys.insert(source->key());
    return keys;
  }
  rtc::scoped_refptr<RemoteVideoSourceInternalInterface> Video(const std::string& id) {
    for (const auto& s : connection_->video_sources()) {
      if (s->key() == RemoteSourceKey(id, "v" + id)) return s;
    }
    return nullptr;
  }
  rtc::scoped_refptr<RemoteAudioSourceInternalInterface> Audio(const std::string& id) {
    for (const auto& s : connection_->audio_sources()) {
      if (s->key() == RemoteSourceKey(id, "a" + id)) return s;
    }
    return nullptr;
  }

  SignalingQueue queue_;
  TimedChannel* channel_ = nullptr;
  std::unique_ptr<MeetingsViewerSignalingConnection> connection_;
  std::vector<std::pair<State, MediaStateChangeReason>> states;
  std::vector<std::pair<KeySet, KeySet>> video_changes, audio_changes;
  int synced = 0;
};

// Waiting while nobody is there, connected once somebody is, and ended with
// the end reason; counts after the first positive one change nothing, and
// bad counts and unknown reasons are ignored.
TEST_F(ViewerConnectionTest, StatesFromTheServer) {
  using Want = std::vector<std::pair<State, MediaStateChangeReason>>;
  struct Case {
    const char* name;
    std::vector<ServerMessage> messages;
    Want want;
    const char* want_log;
  };
  const Case cases[] = {
      {"waiting, then connected; later counts are ignored",
       {ServerMessage().Participants(0).Tiles(1, {}).Participants(3), ServerMessage().Participants(0)},
       {{State::kWaiting, sdk::USER_REQUEST}, {State::kConnected, sdk::USER_REQUEST}},
       ""},
      {"a status that is not ended is ignored", {ServerMessage().Ended(false, 1)}, {}, ""},
      {"ended, unknown reason", {ServerMessage().Participants(2).Ended(true, 0)},
       {{State::kConnected, sdk::USER_REQUEST}, {State::kDisconnected, sdk::VIEWER_SESSION_STATUS_ENDED_UNKNOWN}},
       "Detected ViewerSessionStatus ended."},
      {"ended, conference over; nothing changes after it",
       {ServerMessage().Participants(0).Ended(true, 1), ServerMessage().Participants(4).Ended(true, 2)},
       {{State::kWaiting, sdk::USER_REQUEST},
        {State::kDisconnected, sdk::VIEWER_SESSION_STATUS_ENDED_CONFERENCE_ENDED}},
       ""},
      {"ended, session failed", {ServerMessage().Ended(true, 2)},
       {{State::kDisconnected, sdk::VIEWER_SESSION_STATUS_ENDED_SESSION_FAILED}}, ""},
      {"a negative count is ignored", {ServerMessage().Participants(-1).Participants(0)},
       {{State::kWaiting, sdk::USER_REQUEST}}, "Ignoring negative participant count -1"},
      {"an unknown end reason is ignored", {ServerMessage().Ended(true, 7).Participants(0)},
       {{State::kWaiting, sdk::USER_REQUEST}}, "unknown end reason 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::rtc::LogCapture log;
    Reconnect();
    for (const ServerMessage& m : c.messages) Deliver(m);
    EXPECT_EQ(states, c.want);
    EXPECT_TRUE(log.Contains(c.want_log)) << log.text();
  }
}

// Tiles become one video and one audio source per participant; the change
// signals fire only while connected, the synced signal once.
TEST_F(ViewerConnectionTest, TilesToSources) {
  Deliver(ServerMessage().Participants(0).Tiles(1, {{7, 0, 0}, {9, 1234, 3}}));
  EXPECT_EQ(connection_->session_state(), State::kWaiting);
  EXPECT_TRUE(video_changes.empty());
  EXPECT_TRUE(audio_changes.empty());
  EXPECT_EQ(synced, 1);
  ASSERT_EQ(connection_->video_sources().size(), 2u);
  ASSERT_EQ(connection_->audio_sources().size(), 2u);
  // ssrc 0, flags 0: both muted, croppable. Non-zero ssrc, flags 3: the
  // opposite.
  EXPECT_TRUE(Video("7")->muted());
  EXPECT_TRUE(Audio("7")->muted());
  EXPECT_TRUE(Video("7")->is_croppable());
  EXPECT_FALSE(Video("9")->muted());
  EXPECT_FALSE(Audio("9")->muted());
  EXPECT_FALSE(Video("9")->is_croppable());

  Deliver(ServerMessage().Participants(5).Tiles(2, {{7, 55, 1}, {11, 66, 0}}));
  EXPECT_EQ(synced, 1);
  EXPECT_EQ(video_changes, (std::vector<std::pair<KeySet, KeySet>>{{{{"11", "v11"}}, {{"9", "v9"}}}}));
  EXPECT_EQ(audio_changes, (std::vector<std::pair<KeySet, KeySet>>{{{{"11", "a11"}}, {{"9", "a9"}}}}));
  EXPECT_EQ(Video("9"), nullptr);
  EXPECT_EQ(Audio("9"), nullptr);
  // Kept sources follow their tile.
  EXPECT_FALSE(Video("7")->muted());
  EXPECT_FALSE(Audio("7")->muted());
  EXPECT_TRUE(Audio("11")->muted());

  // An old version changes nothing.
  Deliver(ServerMessage().Tiles(2, {}));
  EXPECT_EQ(connection_->video_sources().size(), 2u);
}

TEST_F(ViewerConnectionTest, NegativeParticipantIdsKeySources) {
  Deliver(ServerMessage().Tiles(1, {{-3, 1, 0}}));
  ASSERT_NE(Video("-3"), nullptr);
  ASSERT_NE(Audio("-3"), nullptr);
}

TEST_F(ViewerConnectionTest, VideoRequestGroupsAreUnsupported) {
  platform::rtc::LogCapture log;
  connection_->BeginVideoRequestGroup();
  connection_->EndVideoRequestGroup();
  EXPECT_TRUE(log.Contains("BeginVideoRequestGroup is unsupported for viewer.")) << log.text();
  EXPECT_TRUE(log.Contains("EndVideoRequestGroup is unsupported for viewer.")) << log.text();
  EXPECT_TRUE(states.empty());
}

// The session's own messages go out with the caller's retry policy and
// complete through its callback.
TEST_F(ViewerConnectionTest, SendsTheSessionsViewerMessages) {
  std::vector<absl::Status> outcomes;
  queue_.Run([&] {
    auto leave = std::make_unique<viewer::ViewerChannelFromClient>();
    leave->mutable_rpc_request()->mutable_leave();
    ViewerCallOptions options;
    options.max_tries = 1;
    options.timeout_per_try_millis = 5000;
    connection_->SendViewerMessage(std::move(leave), options, "LeaveRequest",
                                   [&](absl::Status status) { outcomes.push_back(status); });
  });
  ASSERT_EQ(channel_->sent().size(), 2u);  // subscription, leave
  EXPECT_EQ(channel_->SentMessage<viewer::ViewerChannelFromClient>(1).rpc_request().request_id(), 2);
  queue_.Advance(std::chrono::milliseconds(5000));
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].code(), absl::StatusCode::kDeadlineExceeded);
  EXPECT_EQ(channel_->sent().size(), 2u);
}

// The connection owns both processors: gone with it, their RPCs never
// complete and no timer runs afterwards.
TEST_F(ViewerConnectionTest, OwnsItsProcessors) {
  connection_.reset();  // only the connection below may log
  auto logs_channel = std::make_unique<TimedChannel>(&queue_);
  TimedChannel* logs = logs_channel.get();
  logs->Open();
  bool logs_gone = false;
  struct Watch : LogDataProcessor {
    Watch(std::unique_ptr<DataChannelInterface> c, bool* gone) : LogDataProcessor(std::move(c), {}), gone(gone) {}
    ~Watch() override { *gone = true; }
    bool* gone;
  };
  auto channel = std::make_unique<TimedChannel>(&queue_);
  TimedChannel* viewer_channel = channel.get();
  auto connection = std::make_unique<MeetingsViewerSignalingConnection>(
      "ms-2", std::make_unique<Watch>(std::move(logs_channel), &logs_gone),
      std::make_unique<ViewerProcessor>(std::move(channel), ViewerProcessor::VideoCallOptions()));
  EXPECT_TRUE(connection->log_data_processor()->IsReady());
  platform::rtc::LogCapture log;
  queue_.Run([&] { viewer_channel->Open(); });
  connection.reset();
  EXPECT_TRUE(logs_gone);
  queue_.Advance(std::chrono::seconds(400));
  EXPECT_FALSE(log.Contains("Subscribe resources rpc")) << log.text();
}

}  // namespace
}  // namespace stennic
