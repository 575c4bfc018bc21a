#include "communication/stennic/mediaconnection/audio_statistics.h"

#include <api/stats_types.h>

#include <cstdlib>
#include <optional>

namespace stennic {
namespace {

std::optional<double> AudioStatsNumber(const webrtc::StatsReport::Value& value) {
  switch (value.type()) {
    case webrtc::StatsReport::Value::kInt:
      return value.int_val();
    case webrtc::StatsReport::Value::kInt64:
      return static_cast<double>(value.int64_val());
    case webrtc::StatsReport::Value::kFloat:
      return value.float_val();
    default:
      return std::nullopt;
  }
}

// The SSRC of a received audio stream's report, none for any other report.
std::optional<uint32_t> AudioStatsReceivedSsrc(const webrtc::StatsReport& report) {
  if (report.type() != webrtc::StatsReport::kStatsReportTypeSsrc) return std::nullopt;
  const auto* media = report.FindValue(webrtc::StatsReport::kStatsValueNameMediaType);
  if (!media || media->ToString() != "audio") return std::nullopt;
  // Receive reports carry what only a receiver measures.
  if (!report.FindValue(webrtc::StatsReport::kStatsValueNameBytesReceived)) return std::nullopt;
  const auto* ssrc = report.FindValue(webrtc::StatsReport::kStatsValueNameSsrc);
  if (!ssrc) return std::nullopt;
  uint32_t value = 0;
  switch (ssrc->type()) {
    case webrtc::StatsReport::Value::kInt:
      value = static_cast<uint32_t>(ssrc->int_val());
      break;
    case webrtc::StatsReport::Value::kInt64:
      value = static_cast<uint32_t>(ssrc->int64_val());
      break;
    default: {
      const std::string text = ssrc->ToString();
      char* end = nullptr;
      unsigned long parsed = std::strtoul(text.c_str(), &end, 10);
      if (text.empty() || *end != '\0') return std::nullopt;
      value = static_cast<uint32_t>(parsed);
    }
  }
  return value;
}

}  // namespace

void AudioStatistics::Accumulate(const std::vector<const webrtc::StatsReport*>& reports, bool stateful) {
  for (const webrtc::StatsReport* report : reports) {
    if (!report) continue;
    std::optional<uint32_t> ssrc = AudioStatsReceivedSsrc(*report);
    if (!ssrc) continue;
    Samples& samples = samples_[*ssrc];
    ++samples.count;
    for (const auto& [name, value] : report->values()) {
      if (name == webrtc::StatsReport::kStatsValueNameSsrc) continue;
      std::optional<double> number = AudioStatsNumber(*value);
      if (!number) continue;
      const std::string display = value->display_name();
      samples.sums[display] += *number;
      if (stateful) totals_[*ssrc][display] += *number;
    }
  }
}

void AudioStatistics::UpdateAverages() {
  for (auto& [ssrc, samples] : samples_) {
    if (samples.count == 0) continue;
    auto& averages = averages_[ssrc];
    for (const auto& [name, sum] : samples.sums) averages[name] = sum / samples.count;
  }
  samples_.clear();
}

}  // namespace stennic
