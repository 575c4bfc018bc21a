#include "communication/stennic/levels/audio_levels.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/rtc/testing/LogCapture.h"

namespace stennic {
namespace {

TEST(AudioLevelsTest, PollPeriodKeepsDivisorsOfOneSecondFrom100AndElseUses100) {
  const struct {
    int32_t option_ms;
    int64_t want_ms;
  } cases[] = {{100, 100}, {125, 125}, {200, 200}, {250, 250},  {500, 500}, {1000, 1000}, {150, 100},
               {99, 100},  {1001, 100}, {0, 100},  {-250, 100}, {2000, 100}, {50, 100},   {333, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option_ms);
    platform::rtc::LogCapture log(rtc::LS_WARNING);
    EXPECT_EQ(AudioPollPeriodFromOption(c.option_ms).ms(), c.want_ms);
    EXPECT_EQ(log.Contains("does not divide one second"), c.want_ms != c.option_ms);
  }
}

TEST(AudioLevelsTest, AmplitudeAndRtpLevelsMapOntoTheSpeechScale) {
  const struct {
    int amplitude;
    int want;
  } amplitudes[] = {{0, 0},     {250, 0},    {251, 1},    {999, 1},  {1000, 1}, {2000, 2},
                    {9486, 5},  {30000, 9},  {32767, 9},  {0x8000 | 5000, 4}};
  for (const auto& c : amplitudes) {
    SCOPED_TRACE(c.amplitude);
    EXPECT_EQ(AudioLevelToScale(c.amplitude), c.want);
  }
  const struct {
    int dbov;
    int want;
  } rtp_levels[] = {{0, 9}, {20, 9}, {30, 5}, {60, 1}, {126, 0}, {127, 0}, {255, 0}, {-3, 9}};
  for (const auto& c : rtp_levels) {
    SCOPED_TRACE(c.dbov);
    EXPECT_EQ(RtpAudioLevelToScale(c.dbov), c.want);
  }
}

TEST(AudioLevelsTest, DecayFadesASilentSpeakerAndNeverHoldsALouderOneBack) {
  std::vector<int> faded;
  int level = 9;
  while (level > 0) {
    level = DecayedAudioLevel(level, 0, /*decay=*/true);
    faded.push_back(level);
  }
  EXPECT_EQ(faded, (std::vector<int>{6, 4, 3, 2, 1, 0}));
  EXPECT_EQ(DecayedAudioLevel(9, 0, /*decay=*/false), 0);
  EXPECT_EQ(DecayedAudioLevel(2, 8, /*decay=*/true), 8);
  EXPECT_EQ(DecayedAudioLevel(8, 7, /*decay=*/true), 7);
}

}  // namespace
}  // namespace stennic
