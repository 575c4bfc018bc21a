#include "communication/stennic/newapi/p2p_blocker/p2p_blocker.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "absl/strings/str_join.h"
#include "platform/rtc/testing/LogCapture.h"
#include "protos/wire/chat/frontend/tolvanes/push_notification.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {
namespace {

using SessionState = ::zintra::rtc::meetings::v1::MeetingSpace::SessionStateInfo::SessionState;

// The four session signals the blocker follows.
struct P2PBlockerTestSession {
  sigslot::signal1<bool> SignalCaptionsEnabledChanged;
  sigslot::signal1<const CloudDenoiserEnabledState&> SignalCloudDenoiserEnabledStateChanged;
  sigslot::signal1<const CloudBlurState&> SignalCloudBlurStateChanged;
  sigslot::signal1<const chat::frontend::tolvanes::PushNotification&> SignalPushNotification;
};

class P2PBlockerTest : public ::testing::Test {
 protected:
  void Make(std::optional<bool> allow_with_cloud_denoiser = std::nullopt) {
    VideoCallOptions options;
    if (allow_with_cloud_denoiser) {
      options.mutable_p2p_config()->set_allow_with_cloud_denoiser(*allow_with_cloud_denoiser);
    }
    blocker_ = std::make_unique<P2PBlocker>(
        options,
        [this] {
          calls_.push_back("enable");
          return enable_result_;
        },
        [this] { calls_.push_back("disable"); });
    blocker_->Connect(&session_);
  }

  // The callbacks run since the last call, joined by ",".
  std::string TakeCalls() {
    std::string joined = absl::StrJoin(calls_, ",");
    calls_.clear();
    return joined;
  }

  platform::rtc::LogCapture log_;
  P2PBlockerTestSession session_;
  bool enable_result_ = true;
  std::vector<std::string> calls_;
  std::unique_ptr<P2PBlocker> blocker_;
};

TEST_F(P2PBlockerTest, KeysDisableOnFirstAndTryOnLast) {
  struct Step {
    std::string key;
    bool blocked;
    std::string want_calls;
  };
  const struct {
    const char* name;
    bool enable_result;
    std::vector<Step> steps;
    bool want_enabled;
  } cases[] = {
      {"a repeated block changes nothing",
       true,
       {{"captions", true, "disable"}, {"captions", true, ""}, {"captions", false, "enable"}},
       true},
      {"the last key tries peer-to-peer",
       true,
       {{"captions", true, "disable"}, {"blur", true, ""}, {"blur", false, ""}, {"captions", false, "enable"}},
       true},
      {"a failed try keeps it off, any unblock tries again",
       false,
       {{"captions", true, "disable"}, {"captions", false, "enable,disable"}, {"never-held", false, "enable,disable"}},
       false},
      {"once enabled an unheld unblock does nothing",
       true,
       {{"x", false, "enable"}, {"y", false, ""}, {"multiway", false, ""}},
       true},
      {"a new key after success turns it off",
       true,
       {{"x", false, "enable"}, {"multiway", true, "disable"}, {"multiway", false, "enable"}},
       true},
      {"a key blocked while enabled disables even if blocked before",
       true,
       {{"a", true, "disable"}, {"a", false, "enable"}, {"a", true, "disable"}},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    enable_result_ = c.enable_result;
    Make();
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.key + (step.blocked ? " blocked" : " unblocked"));
      blocker_->SetBlocked(step.key, step.blocked);
      EXPECT_EQ(TakeCalls(), step.want_calls);
    }
    EXPECT_EQ(blocker_->p2p_enabled(), c.want_enabled);
  }
}

TEST_F(P2PBlockerTest, LogsEachRealKeyChange) {
  Make();
  blocker_->Block("captions");
  blocker_->Block("captions");
  blocker_->Block("blur");
  blocker_->Unblock("blur");
  blocker_->Unblock("blur");  // not held, still blocked by captions: silent
  blocker_->Unblock("captions");
  blocker_->Unblock("other");  // enabled: silent
  EXPECT_EQ(log_.Count("Block, key: captions"), 1);
  EXPECT_EQ(log_.Count("Unblock, key: blur #blocker: 1"), 1);
  EXPECT_EQ(log_.Count("Unblock, key: blur"), 1);
  EXPECT_EQ(log_.Count("Unblock, key: captions"), 1);
  EXPECT_FALSE(log_.Contains("Unblock, key: other"));
}

TEST_F(P2PBlockerTest, FeatureSignalsHoldTheirKeys) {
  const struct {
    const char* name;
    std::optional<bool> allow_with_cloud_denoiser;
    std::function<void(P2PBlockerTestSession&)> emit;
    std::string key;
    bool want_blocked;
  } cases[] = {
      {"captions on", {}, [](auto& s) { s.SignalCaptionsEnabledChanged(true); }, "captions", true},
      {"captions off", {}, [](auto& s) { s.SignalCaptionsEnabledChanged(false); }, "captions", false},
      {"denoiser on", {}, [](auto& s) { s.SignalCloudDenoiserEnabledStateChanged(CloudDenoiserEnabledState(2)); },
       "denoiser", true},
      {"denoiser on, allowed by the options' default", false,
       [](auto& s) { s.SignalCloudDenoiserEnabledStateChanged(CloudDenoiserEnabledState(2)); }, "denoiser", true},
      {"denoiser on, allowed in peer-to-peer", true,
       [](auto& s) { s.SignalCloudDenoiserEnabledStateChanged(CloudDenoiserEnabledState(2)); }, "denoiser", false},
      {"denoiser off", {}, [](auto& s) { s.SignalCloudDenoiserEnabledStateChanged(CloudDenoiserEnabledState(3)); },
       "denoiser", false},
      {"denoiser not reported", {},
       [](auto& s) { s.SignalCloudDenoiserEnabledStateChanged(CloudDenoiserEnabledState(1)); }, "denoiser", false},
      {"blur on", {},
       [](auto& s) {
         CloudBlurState blur;
         blur.set_state(3);
         s.SignalCloudBlurStateChanged(blur);
       },
       "blur", true},
      {"blur off", {},
       [](auto& s) {
         CloudBlurState blur;
         blur.set_state(2);
         s.SignalCloudBlurStateChanged(blur);
       },
       "blur", false},
      {"blur without a state", {}, [](auto& s) { s.SignalCloudBlurStateChanged(CloudBlurState()); }, "blur", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make(c.allow_with_cloud_denoiser);
    c.emit(session_);
    EXPECT_EQ(blocker_->IsBlocked(c.key), c.want_blocked);
    EXPECT_EQ(blocker_->blocker_count(), c.want_blocked ? 1u : 0u);
  }
}

struct P2PBlockerTestLiveStream {
  std::string id;
  SessionState state;
};

chat::frontend::tolvanes::PushNotification SpacePush(int64_t version, SessionState recording,
                                                     SessionState broadcast = {},
                                                     std::vector<P2PBlockerTestLiveStream> live_streams = {}) {
  chat::frontend::tolvanes::PushNotification push;
  auto* update = push.mutable_meetings_update()->mutable_space_update();
  update->mutable_sync_metadata()->set_version(version);
  auto* space = update->add_modified();
  space->set_meeting_space_id("space-1");
  auto* call_info = space->mutable_call_info();
  call_info->mutable_recording_session_info()->mutable_session_state_info()->set_session_state(recording);
  call_info->mutable_broadcast_session_info()->mutable_session_state_info()->set_session_state(broadcast);
  for (const auto& live : live_streams) {
    auto* info = call_info->add_kinetra_broadcast_session_infos();
    info->set_kinetra_broadcast_session_id(live.id);
    info->mutable_session_state_info()->set_session_state(live.state);
  }
  return push;
}

chat::frontend::tolvanes::PushNotification SpacePushWithoutSpace(int64_t version) {
  chat::frontend::tolvanes::PushNotification push;
  push.mutable_meetings_update()->mutable_space_update()->mutable_sync_metadata()->set_version(version);
  return push;
}

TEST_F(P2PBlockerTest, MeetingSpacePushesHoldSessionKeys) {
  constexpr SessionState kUnspecified = {};
  constexpr SessionState kStarting = SessionState(1);
  constexpr SessionState kActive = SessionState(2);
  constexpr SessionState kStopped = SessionState(3);
  struct Step {
    const char* name;
    chat::frontend::tolvanes::PushNotification push;
    std::vector<std::string> want_blocked;
    const char* want_log;  // a fragment, or null
  };
  chat::frontend::tolvanes::PushNotification other_meetings_push;
  other_meetings_push.mutable_meetings_update()->mutable_devices_update()->mutable_sync_metadata()->set_version(99);
  chat::frontend::tolvanes::PushNotification media_push;
  media_push.mutable_media_sessions_push();

  const Step steps[] = {
      {"recording active", SpacePush(5, kActive), {"recording"}, "Block, key: recording"},
      {"same version is stale", SpacePush(5, kStopped), {"recording"},
       "discarding update space: space-1, version: 5 last: 5"},
      {"older version is stale", SpacePush(4, kStopped), {"recording"}, "discarding update space: space-1, version: 4"},
      {"other pushes are ignored", other_meetings_push, {"recording"}, nullptr},
      {"media pushes are ignored", media_push, {"recording"}, nullptr},
      {"newer version stops recording, starts broadcast", SpacePush(6, kStopped, kStarting), {"broadcast"},
       "Unblock, key: recording"},
      {"two live streams, each its own key",
       SpacePush(7, kUnspecified, kUnspecified, {{"L1", kActive}, {"L2", kStarting}}),
       {"kinetra:L1", "kinetra:L2"},
       "Block, key: kinetra:L2"},
      {"a push without a space keeps the keys, records the version", SpacePushWithoutSpace(8),
       {"kinetra:L1", "kinetra:L2"}, "Got space_update w/o modified!, version: 8 last: 7"},
      {"so version 8 is stale now", SpacePush(8, kActive), {"kinetra:L1", "kinetra:L2"},
       "discarding update space: space-1, version: 8 last: 8"},
      {"one live stream stops, one left out stays",
       SpacePush(9, kUnspecified, kUnspecified, {{"L1", kStopped}}),
       {"kinetra:L2"},
       "Unblock, key: kinetra:L1"},
      {"unknown states release", SpacePush(10, SessionState(42), SessionState(42), {{"L2", SessionState(17)}}), {},
       "Unblock, key: kinetra:L2"},
  };
  Make();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    log_.Clear();
    session_.SignalPushNotification(step.push);
    for (const std::string& key : step.want_blocked) EXPECT_TRUE(blocker_->IsBlocked(key)) << key;
    EXPECT_EQ(blocker_->blocker_count(), step.want_blocked.size());
    if (step.want_log) {
      EXPECT_TRUE(log_.Contains(step.want_log)) << log_.text();
    }
  }
  EXPECT_TRUE(blocker_->p2p_enabled()) << "the last release tried peer-to-peer";
}

TEST_F(P2PBlockerTest, FirstPushWithoutSpaceStillSetsTheVersion) {
  Make();
  session_.SignalPushNotification(SpacePushWithoutSpace(3));
  EXPECT_TRUE(log_.Contains("Got space_update w/o modified!, version: 3 last: 0"));
  session_.SignalPushNotification(SpacePush(3, SessionState(2)));
  EXPECT_FALSE(blocker_->IsBlocked("recording"));
  EXPECT_TRUE(log_.Contains("discarding update space: space-1, version: 3 last: 3"));
}

}  // namespace
}  // namespace stennic
