#include "communication/stennic/mediaconnection/audio_statistics.h"

#include <api/stats_types.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace stennic {
namespace {

// One legacy SSRC report; |received| adds what only a receiver reports.
std::unique_ptr<webrtc::StatsReport> AudioStatsTestReport(const std::string& media, uint32_t ssrc, bool received,
                                                          int level, float jitter_ms) {
  auto report = std::make_unique<webrtc::StatsReport>(webrtc::StatsReport::NewTypedId(
      webrtc::StatsReport::kStatsReportTypeSsrc, std::to_string(ssrc) + (received ? "_recv" : "_send")));
  report->AddString(webrtc::StatsReport::kStatsValueNameMediaType, media);
  report->AddString(webrtc::StatsReport::kStatsValueNameSsrc, std::to_string(ssrc));
  report->AddInt(webrtc::StatsReport::kStatsValueNameAudioOutputLevel, level);
  report->AddFloat(webrtc::StatsReport::kStatsValueNameJitterReceived, jitter_ms);
  if (received) report->AddInt64(webrtc::StatsReport::kStatsValueNameBytesReceived, 1000);
  return report;
}

TEST(AudioStatisticsTest, SamplesFoldIntoPerSecondAverages) {
  const std::string level =
      webrtc::StatsReport::Value(webrtc::StatsReport::kStatsValueNameAudioOutputLevel, 0.0f).display_name();
  auto first = AudioStatsTestReport("audio", 11, true, 100, 10);
  auto second = AudioStatsTestReport("audio", 11, true, 300, 30);
  auto other_stream = AudioStatsTestReport("audio", 12, true, 50, 5);
  auto sent = AudioStatsTestReport("audio", 13, false, 999, 1);
  auto video = AudioStatsTestReport("video", 14, true, 999, 1);

  AudioStatistics stats;
  stats.Accumulate({first.get(), other_stream.get(), sent.get(), video.get()}, /*stateful=*/false);
  stats.Accumulate({second.get()}, /*stateful=*/false);
  EXPECT_TRUE(stats.averages().empty()) << "no averages before the first fold";
  EXPECT_TRUE(stats.totals().empty()) << "totals only for stateful statistics";

  stats.UpdateAverages();
  ASSERT_EQ(stats.averages().size(), 2u) << "only received audio streams count";
  EXPECT_DOUBLE_EQ(stats.averages().at(11).at(level), 200);
  EXPECT_DOUBLE_EQ(stats.averages().at(12).at(level), 50);

  // The next second starts from fresh samples; a silent stream keeps its
  // last average.
  stats.Accumulate({second.get()}, /*stateful=*/false);
  stats.UpdateAverages();
  EXPECT_DOUBLE_EQ(stats.averages().at(11).at(level), 300);
  EXPECT_DOUBLE_EQ(stats.averages().at(12).at(level), 50);
}

TEST(AudioStatisticsTest, StatefulStatisticsKeepRunningTotals) {
  const std::string level =
      webrtc::StatsReport::Value(webrtc::StatsReport::kStatsValueNameAudioOutputLevel, 0.0f).display_name();
  auto first = AudioStatsTestReport("audio", 21, true, 100, 10);
  auto second = AudioStatsTestReport("audio", 21, true, 300, 30);
  AudioStatistics stats;
  stats.Accumulate({first.get()}, /*stateful=*/true);
  stats.UpdateAverages();
  stats.Accumulate({second.get()}, /*stateful=*/true);
  stats.UpdateAverages();
  EXPECT_DOUBLE_EQ(stats.totals().at(21).at(level), 400) << "folding leaves the totals alone";
  EXPECT_DOUBLE_EQ(stats.averages().at(21).at(level), 300);
}

}  // namespace
}  // namespace stennic
