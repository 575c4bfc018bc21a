#include "communication/stennic/newapi/local_sources/local_audio_source.h"

#include <gtest/gtest.h>

#include <vector>

#include "communication/stennic/newapi/local_sources/local_sources_test_fakes.h"
#include "platform/rtc/testing/LogCapture.h"

namespace stennic {
namespace {

using local_sources_test::CallLog;
using local_sources_test::LoggingMediaConnection;

class LocalAudioSourceTest : public ::testing::Test, public sigslot::has_slots<> {
 protected:
  rtc::scoped_refptr<LocalAudioSource> MakeSource(bool audio_enabled) {
    rtc::scoped_refptr<LocalAudioSource> source = LocalAudioSource::Create(audio_enabled);
    source->SignalMuteStateChanged.connect(this, &LocalAudioSourceTest::OnMuteStateChanged);
    return source;
  }
  void OnMuteStateChanged(MediaSourceInterface*, bool muted) { mute_signals_.push_back(muted); }

  LoggingMediaConnection connection_;
  std::vector<bool> mute_signals_;
};

TEST_F(LocalAudioSourceTest, UnmuteIsRefusedWhileOptionsDisableAudio) {
  rtc::scoped_refptr<LocalAudioSource> source = MakeSource(/*audio_enabled=*/false);
  source->set_media_connection(&connection_);
  connection_.log.clear();
  EXPECT_TRUE(source->muted());
  platform::rtc::LogCapture log(rtc::LS_ERROR);
  source->set_muted(false);
  EXPECT_TRUE(log.Contains("Ignoring request to unmute; audio is disabled by option.")) << log.text();
  EXPECT_TRUE(source->muted());
  source->set_muted(true);
  EXPECT_TRUE(mute_signals_.empty());
  EXPECT_TRUE(connection_.log.empty());
}

TEST_F(LocalAudioSourceTest, MuteChangesReachTheChannelAndListenersOncePerChange) {
  rtc::scoped_refptr<LocalAudioSource> source = MakeSource(/*audio_enabled=*/true);
  source->set_muted(false);  // stored while detached
  source->set_muted(false);
  EXPECT_EQ(mute_signals_, std::vector<bool>{false});

  source->set_media_connection(&connection_);
  source->set_media_connection(&connection_);  // again: still one apply per remake
  connection_.log.clear();
  connection_.RemoveChannels();
  source->set_muted(true);  // no channel: stored only
  EXPECT_TRUE(connection_.log.empty());
  connection_.MakeChannels();
  EXPECT_EQ(connection_.log, (CallLog{"SetMuted:1"}));
  EXPECT_EQ(mute_signals_, (std::vector<bool>{false, true}));
}

TEST_F(LocalAudioSourceTest, AttachingAppliesTheStoredStateAndNullAppliesNothing) {
  rtc::scoped_refptr<LocalAudioSource> source = MakeSource(/*audio_enabled=*/true);
  connection_.log.clear();
  source->set_media_connection(nullptr);
  EXPECT_TRUE(connection_.log.empty());
  source->set_media_connection(&connection_);
  EXPECT_EQ(connection_.log, (CallLog{"SetMuted:1"}));
}

TEST_F(LocalAudioSourceTest, StoresTheLevelTheSessionSets) {
  rtc::scoped_refptr<LocalAudioSource> source = MakeSource(/*audio_enabled=*/true);
  EXPECT_EQ(source->audio_level_value(), 0);
  source->set_audio_level(6);
  EXPECT_EQ(source->audio_level_value(), 6);
  EXPECT_FLOAT_EQ(source->audio_level(), 6.0f);
  EXPECT_TRUE(source->is_local());
  EXPECT_EQ(source->media_type(), MediaType::kAudio);
}

}  // namespace
}  // namespace stennic
