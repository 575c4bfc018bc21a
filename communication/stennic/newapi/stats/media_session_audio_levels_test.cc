#include "communication/stennic/newapi/stats/media_session_audio_levels.h"

#include <gtest/gtest.h>
#include <rtc_base/ref_counted_object.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace stennic {
namespace {

class LevelsTestRemoteAudio : public RemoteAudioSourceInterface {
 public:
  bool is_local() const override { return false; }
  MediaType media_type() const override { return MediaType::kAudio; }
  bool muted() const override { return false; }
  std::string endpoint_id() const override { return "remote"; }
  rtc::scoped_refptr<MediaSourceInterface> media_source() override { return nullptr; }
  float audio_level() const override { return level; }
  float level = 0;
};

class LevelsTestLocalAudio : public LocalAudioSourceInterface {
 public:
  bool is_local() const override { return true; }
  MediaType media_type() const override { return MediaType::kAudio; }
  bool muted() const override { return false; }
  std::string endpoint_id() const override { return ""; }
  rtc::scoped_refptr<MediaSourceInterface> media_source() override { return nullptr; }
  void set_muted(bool) override {}
  float audio_level() const override { return level; }
  float level = 0;
};

class LevelsTestLogger : public AnalyticsLogger {
 public:
  void LogImpression(const std::string&, int32_t impression) override { impressions.push_back(impression); }
  void LogImpression(const std::string&, int32_t impression, const chat::logging::ImpressionEntry_ImpressionData&) override {
    impressions.push_back(impression);
  }
  void LogTimingEntry(const chat::logging::TolvaneTimingLogEntry&, const std::string&) override {}
  void BeginSection(const std::string&) override {}
  void EndSection(const std::string&) override {}
  std::vector<int32_t> impressions;
};

class LevelsTestSession : public AudioLevelSessionInterface {
 public:
  const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options() const override { return options_; }
  bool has_active_connection_pair() const override { return active; }
  bool virtual_audio_streams_set() const override { return virtual_streams; }
  absl::flat_hash_map<uint32_t, std::vector<ContributingSource>> GetContributingSources() override {
    return contributing;
  }
  std::optional<int> GetPostDenoiserLevel() override { return post_denoiser; }
  rtc::scoped_refptr<RemoteAudioSourceInterface> GetAudioSourceForSsrc(uint32_t ssrc) override {
    auto it = remotes.find(ssrc);
    return it == remotes.end() ? nullptr : it->second;
  }
  rtc::scoped_refptr<LocalAudioSourceInterface> local_audio_source() override { return local; }
  void SetAudioLevel(RemoteAudioSourceInterface* source, int level) override {
    static_cast<LevelsTestRemoteAudio*>(source)->level = static_cast<float>(level);
  }
  void SetAudioLevel(LocalAudioSourceInterface* source, int level) override {
    static_cast<LevelsTestLocalAudio*>(source)->level = static_cast<float>(level);
  }
  AnalyticsLogger* analytics_logger() override { return &logger; }
  const std::string& session_id() const override { return id_; }

  rtc::scoped_refptr<LevelsTestRemoteAudio> AddRemote(uint32_t ssrc) {
    auto source = rtc::scoped_refptr<LevelsTestRemoteAudio>(new rtc::RefCountedObject<LevelsTestRemoteAudio>());
    remotes[ssrc] = source;
    return source;
  }

  com::zintra::wolk::mediaengines::sdk::VideoCallOptions options_;
  bool active = true;
  bool virtual_streams = false;
  absl::flat_hash_map<uint32_t, std::vector<ContributingSource>> contributing;
  std::optional<int> post_denoiser;
  std::map<uint32_t, rtc::scoped_refptr<LevelsTestRemoteAudio>> remotes;
  rtc::scoped_refptr<LevelsTestLocalAudio> local = rtc::scoped_refptr<LevelsTestLocalAudio>(new rtc::RefCountedObject<LevelsTestLocalAudio>());
  LevelsTestLogger logger;
  std::string id_ = "session";
};

class MediaSessionAudioLevelsTest : public ::testing::Test, public sigslot::has_slots<> {
 protected:
  void SetUp() override {
    MediaSessionAudioLevels::ResetImpressionsForTesting();
    // Local levels are left to the audio-processing module unless a test asks.
    session_.options_.set_use_audio_levels_from_apmz3(true);
    levels_.SignalAudioLevelsChanged.connect(this, &MediaSessionAudioLevelsTest::OnChanged);
  }
  void SetDecay(bool decay) {
    session_.options_.set_use_rtp_header_audio_levels(decay);
    session_.options_.set_enable_server_side_speaker_switching(decay);
  }
  void OnChanged(const std::vector<rtc::scoped_refptr<LocalAudioSourceInterface>>& local,
                 const SourceSet<RemoteAudioSourceInterface>& remote) {
    ++signals_;
    last_local_changed_ = local.size();
    last_remote_changed_ = remote.size();
  }

  LevelsTestSession session_;
  MediaSessionAudioLevels levels_{&session_};
  int signals_ = 0;
  size_t last_local_changed_ = 0;
  size_t last_remote_changed_ = 0;
};

TEST_F(MediaSessionAudioLevelsTest, SilentSpeakerFadesWithDecayAndDropsWithout) {
  for (bool decay : {true, false}) {
    SCOPED_TRACE(decay);
    SetDecay(decay);
    auto speaker = session_.AddRemote(1);
    speaker->level = 0;
    MediaSessionAudioLevels levels(&session_);
    levels.OnAudioLevels(AudioInfo{0, {{1, 9}}});
    EXPECT_EQ(speaker->level, 9);
    std::vector<int> after;
    std::vector<bool> audible;
    for (int poll = 0; poll < 7; ++poll) {
      levels.OnAudioLevels(AudioInfo{});
      after.push_back(static_cast<int>(speaker->level));
      audible.push_back(levels.audible().contains(speaker));
    }
    if (decay) {
      EXPECT_EQ(after, (std::vector<int>{6, 4, 3, 2, 1, 0, 0}));
      EXPECT_EQ(audible, (std::vector<bool>{true, true, true, true, true, false, false}));
    } else {
      EXPECT_EQ(after, (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));
      EXPECT_EQ(audible, (std::vector<bool>(7, false)));
    }
  }
}

TEST_F(MediaSessionAudioLevelsTest, OneSignalPerChangingPollAndUnknownSsrcsIgnored) {
  auto known = session_.AddRemote(1);
  levels_.OnAudioLevels(AudioInfo{0, {{1, 5}, {77, 9}}});
  EXPECT_EQ(signals_, 1);
  EXPECT_EQ(last_remote_changed_, 1u);
  EXPECT_EQ(levels_.audible().size(), 1u);
  levels_.OnAudioLevels(AudioInfo{0, {{1, 5}, {77, 9}}});
  EXPECT_EQ(signals_, 1);  // nothing changed
  session_.active = false;
  levels_.OnAudioLevels(AudioInfo{0, {{1, 2}}});
  EXPECT_EQ(known->level, 5);  // no active pair: ignored
}

TEST_F(MediaSessionAudioLevelsTest, LocalLevelByMode) {
  const struct {
    const char* name;
    bool post_denoiser_option;
    std::optional<int> monitor;
    bool apm_option;
    int local_level;
    int previous;
    int want;
  } cases[] = {
      {"post-denoiser 4", true, 4, false, 1, 0, 9}, {"post-denoiser 3", true, 3, false, 1, 0, 6},
      {"post-denoiser 5", true, 5, false, 1, 0, 10}, {"post-denoiser decays", true, 0, false, 1, 9, 6},
      {"stale monitor: poll", true, std::nullopt, false, 3, 0, 3}, {"poll", false, 2, false, 4, 9, 4},
      {"poll clamps", false, std::nullopt, false, -2, 3, 0}, {"left to the module", false, std::nullopt, true, 4, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    session_.options_.set_use_post_denoiser_audio_levels(c.post_denoiser_option);
    session_.options_.set_use_audio_levels_from_apmz3(c.apm_option);
    session_.post_denoiser = c.monitor;
    session_.local->level = static_cast<float>(c.previous);
    signals_ = 0;
    levels_.OnAudioLevels(AudioInfo{c.local_level, {}});
    EXPECT_EQ(session_.local->level, c.want);
    EXPECT_EQ(signals_, c.want != c.previous ? 1 : 0);
  }
}

TEST_F(MediaSessionAudioLevelsTest, VirtualStreamsReportContributingSourcesUnderTheirCsrc) {
  session_.virtual_streams = true;
  auto loud = session_.AddRemote(1001);
  auto unmarked = session_.AddRemote(1002);
  session_.contributing[10] = {ContributingSource{999, 1, uint8_t{0}}, ContributingSource{1001, 2, uint8_t{30}}};
  session_.contributing[11] = {ContributingSource{1002, 5, std::nullopt}};
  session_.contributing[12] = {};

  SetDecay(true);
  levels_.OnAudioLevels(AudioInfo{0, {{10, 1}, {11, 1}}});
  EXPECT_EQ(loud->level, 5);
  EXPECT_EQ(unmarked->level, 9);

  // Without decay the poll's stream levels are moved to the newest CSRC.
  SetDecay(false);
  levels_.OnAudioLevels(AudioInfo{0, {{10, 2}, {12, 7}}});
  EXPECT_EQ(loud->level, 2);
  EXPECT_EQ(unmarked->level, 0);
}

TEST_F(MediaSessionAudioLevelsTest, ImpressionsOncePerProcessAndFirstMediaOncePerType) {
  session_.options_.set_use_audio_levels_from_apmz3(false);
  levels_.OnAudioLevels(AudioInfo{});
  MediaSessionAudioLevels other(&session_);
  other.OnAudioLevels(AudioInfo{});
  EXPECT_EQ(session_.logger.impressions, (std::vector<int32_t>{8939, 8938}));

  EXPECT_TRUE(levels_.MarkFirstMedia(MediaType::kAudio));
  EXPECT_FALSE(levels_.MarkFirstMedia(MediaType::kAudio));
  EXPECT_TRUE(levels_.MarkFirstMedia(MediaType::kVideo));
}

}  // namespace
}  // namespace stennic
