#include "communication/stennic/newapi/stats/data_point_builder.h"

#include <utility>

namespace stennic {

namespace {

void ZeroRequiredMediaFields(CallPerfLogEntry_DataPoint_Media* media) {
  media->set_fraction_lost(0);
  media->set_cumulative_lost(0);
  media->set_max_sequence_number(0);
  media->set_jitter(0);
  media->set_rtt(0);
  media->set_bytes_sent(0);
  media->set_packets_sent(0);
  media->set_bytes_received(0);
  media->set_packets_received(0);
}

}  // namespace

void DataPointBuilder::AddVideoSourceObservations(const VideoSourceObservations& table, absl::Time time) {
  for (const auto& [key, observation] : table) last_observations_[key] = {observation, time};
}

std::optional<CallPerfLogEntry_DataPoint_Media> DataPointBuilder::BuildBandwidthMedia(
    const StatsResult& result) const {
  for (const webrtc::StatsReport* report : result.reports) {
    if (!report || report->type() != webrtc::StatsReport::kStatsReportTypeBwe) continue;
    CallPerfLogEntry_DataPoint_Media media;
    media.set_media_type(CallPerfLogEntry_DataPoint_Media::TYPE_VIDEO);
    media.set_direction(CallPerfLogEntry_DataPoint_Media::TYPE_BANDWIDTH_ESTIMATION);
    ZeroRequiredMediaFields(&media);
    if (const auto* value = report->FindValue(webrtc::StatsReport::kStatsValueNameAvailableSendBandwidth)) {
      if (value->type() == webrtc::StatsReport::Value::kInt) media.set_available_send_bitrate(value->int_val());
    }
    if (const auto* value = report->FindValue(webrtc::StatsReport::kStatsValueNameAvailableReceiveBandwidth)) {
      if (value->type() == webrtc::StatsReport::Value::kInt) media.set_available_recv_bitrate(value->int_val());
    }
    return media;
  }
  return std::nullopt;
}

std::unique_ptr<CallPerfLogEntry_DataPoint> DataPointBuilder::BuildDataPoint(const StatsResult& result,
                                                                             int32_t seconds_since_call_start) const {
  auto point = std::make_unique<CallPerfLogEntry_DataPoint>();
  point->set_seconds_since_call_start(seconds_since_call_start);
  if (std::optional<CallPerfLogEntry_DataPoint_Media> bandwidth = BuildBandwidthMedia(result)) {
    *point->add_media() = std::move(*bandwidth);
  }
  return point;
}

}  // namespace stennic
