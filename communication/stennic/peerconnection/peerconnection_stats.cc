#include "communication/stennic/peerconnection/peerconnection_stats.h"

#include <rtc_base/checks.h>

#include "communication/stennic/levels/audio_levels.h"

namespace stennic {

namespace {

using webrtc::StatsReport;

// Integer values are read whatever width the collector stored them with: the
// int and int64 getters check the stored type and would abort otherwise.
std::optional<int64_t> PcStatsInteger(const StatsReport& report, StatsReport::StatsValueName name) {
  const StatsReport::Value* value = report.FindValue(name);
  if (!value) return std::nullopt;
  switch (value->type()) {
    case StatsReport::Value::kInt:
      return value->int_val();
    case StatsReport::Value::kInt64:
      return value->int64_val();
    default:
      return std::nullopt;
  }
}

int32_t PcStatsInt(const StatsReport& report, StatsReport::StatsValueName name, int32_t fallback) {
  std::optional<int64_t> value = PcStatsInteger(report, name);
  return value ? static_cast<int32_t>(*value) : fallback;
}

int64_t PcStatsInt64(const StatsReport& report, StatsReport::StatsValueName name, int64_t fallback) {
  return PcStatsInteger(report, name).value_or(fallback);
}

std::string PcStatsText(const StatsReport& report, StatsReport::StatsValueName name) {
  const StatsReport::Value* value = report.FindValue(name);
  if (!value) return {};
  if (value->type() != StatsReport::Value::kString && value->type() != StatsReport::Value::kStaticString) return {};
  return value->ToString();
}

bool PcStatsBool(const StatsReport& report, StatsReport::StatsValueName name) {
  const StatsReport::Value* value = report.FindValue(name);
  return value && value->type() == StatsReport::Value::kBool && value->bool_val();
}

uint32_t PcStatsSsrc(const StatsReport& report) {
  return static_cast<uint32_t>(PcStatsInt64(report, StatsReport::kStatsValueNameSsrc, 0));
}

VideoSenderStats PcStatsSender(const StatsReport& r) {
  VideoSenderStats s;
  s.bytes_sent = PcStatsInt64(r, StatsReport::kStatsValueNameBytesSent, -1);
  s.packets_sent = PcStatsInt(r, StatsReport::kStatsValueNamePacketsSent, -1);
  s.packets_lost = PcStatsInt(r, StatsReport::kStatsValueNamePacketsLost, -1);
  s.rtt_ms = PcStatsInt64(r, StatsReport::kStatsValueNameRtt, -1);
  s.codec_name = PcStatsText(r, StatsReport::kStatsValueNameCodecName);
  s.ssrcs = {PcStatsSsrc(r)};
  s.encoder_implementation_name = PcStatsText(r, StatsReport::kStatsValueNameCodecImplementationName);
  s.firs_received = PcStatsInt(r, StatsReport::kStatsValueNameFirsReceived, -1);
  s.plis_received = PcStatsInt(r, StatsReport::kStatsValueNamePlisReceived, -1);
  s.nacks_received = PcStatsInt(r, StatsReport::kStatsValueNameNacksReceived, -1);
  s.send_frame_width = PcStatsInt(r, StatsReport::kStatsValueNameFrameWidthSent, -1);
  s.send_frame_height = PcStatsInt(r, StatsReport::kStatsValueNameFrameHeightSent, -1);
  s.framerate_input = PcStatsInt(r, StatsReport::kStatsValueNameFrameRateInput, -1);
  s.framerate_sent = PcStatsInt(r, StatsReport::kStatsValueNameFrameRateSent, -1);
  s.cpu_limited_resolution = PcStatsBool(r, StatsReport::kStatsValueNameCpuLimitedResolution);
  s.bw_limited_resolution = PcStatsBool(r, StatsReport::kStatsValueNameBandwidthLimitedResolution);
  s.adapt_changes = PcStatsInt(r, StatsReport::kStatsValueNameAdaptationChanges, -1);
  s.avg_encode_ms = PcStatsInt(r, StatsReport::kStatsValueNameAvgEncodeMs, -1);
  s.encode_usage_percent = PcStatsInt(r, StatsReport::kStatsValueNameEncodeUsagePercent, -1);
  s.frames_encoded = PcStatsInt(r, StatsReport::kStatsValueNameFramesEncoded, 0);
  if (std::optional<int64_t> qp = PcStatsInteger(r, StatsReport::kStatsValueNameQpSum)) {
    s.qp_sum = static_cast<int32_t>(*qp);
  }
  return s;
}

VideoReceiverStats PcStatsReceiver(const StatsReport& r) {
  VideoReceiverStats s;
  s.bytes_received = PcStatsInt64(r, StatsReport::kStatsValueNameBytesReceived, -1);
  s.packets_received = PcStatsInt(r, StatsReport::kStatsValueNamePacketsReceived, -1);
  s.packets_lost = PcStatsInt(r, StatsReport::kStatsValueNamePacketsLost, -1);
  s.codec_name = PcStatsText(r, StatsReport::kStatsValueNameCodecName);
  s.ssrcs = {PcStatsSsrc(r)};
  s.decoder_implementation_name = PcStatsText(r, StatsReport::kStatsValueNameCodecImplementationName);
  s.firs_sent = PcStatsInt(r, StatsReport::kStatsValueNameFirsSent, -1);
  s.plis_sent = PcStatsInt(r, StatsReport::kStatsValueNamePlisSent, -1);
  s.nacks_sent = PcStatsInt(r, StatsReport::kStatsValueNameNacksSent, -1);
  s.frame_width = PcStatsInt(r, StatsReport::kStatsValueNameFrameWidthReceived, -1);
  s.frame_height = PcStatsInt(r, StatsReport::kStatsValueNameFrameHeightReceived, -1);
  s.framerate_received = PcStatsInt(r, StatsReport::kStatsValueNameFrameRateReceived, -1);
  s.framerate_decoded = PcStatsInt(r, StatsReport::kStatsValueNameFrameRateDecoded, -1);
  s.framerate_output = PcStatsInt(r, StatsReport::kStatsValueNameFrameRateOutput, -1);
  s.decode_ms = PcStatsInt(r, StatsReport::kStatsValueNameDecodeMs, -1);
  s.max_decode_ms = PcStatsInt(r, StatsReport::kStatsValueNameMaxDecodeMs, -1);
  s.jitter_buffer_ms = PcStatsInt(r, StatsReport::kStatsValueNameJitterBufferMs, -1);
  s.min_playout_delay_ms = PcStatsInt(r, StatsReport::kStatsValueNameMinPlayoutDelayMs, -1);
  s.render_delay_ms = PcStatsInt(r, StatsReport::kStatsValueNameRenderDelayMs, -1);
  s.target_delay_ms = PcStatsInt(r, StatsReport::kStatsValueNameTargetDelayMs, -1);
  s.current_delay_ms = PcStatsInt(r, StatsReport::kStatsValueNameCurrentDelayMs, -1);
  s.capture_start_ntp_time_ms = PcStatsInt64(r, StatsReport::kStatsValueNameCaptureStartNtpTimeMs, -1);
  return s;
}

BandwidthEstimationStats PcStatsBandwidth(const StatsReport& r) {
  BandwidthEstimationStats s;
  s.available_send_bandwidth = PcStatsInt(r, StatsReport::kStatsValueNameAvailableSendBandwidth, -1);
  s.available_recv_bandwidth = PcStatsInt(r, StatsReport::kStatsValueNameAvailableReceiveBandwidth, -1);
  s.target_enc_bitrate = PcStatsInt(r, StatsReport::kStatsValueNameTargetEncBitrate, -1);
  s.actual_enc_bitrate = PcStatsInt(r, StatsReport::kStatsValueNameActualEncBitrate, -1);
  s.retransmit_bitrate = PcStatsInt(r, StatsReport::kStatsValueNameRetransmitBitrate, -1);
  s.transmit_bitrate = PcStatsInt(r, StatsReport::kStatsValueNameTransmitBitrate, -1);
  s.bucket_delay = PcStatsInt64(r, StatsReport::kStatsValueNameBucketDelay, -1);
  return s;
}

}  // namespace

bool IsAudioReport(const webrtc::StatsReport& legacy_stats_report) {
  RTC_CHECK(legacy_stats_report.id()->type() == StatsReport::kStatsReportTypeSsrc);
  const std::string media_type = PcStatsText(legacy_stats_report, StatsReport::kStatsValueNameMediaType);
  return !media_type.empty() && media_type[0] == 'a';
}

bool HasReceivedPackets(const webrtc::StatsReports& reports, bool video) {
  for (const StatsReport* report : reports) {
    if (report->type() != StatsReport::kStatsReportTypeSsrc) continue;
    if (PcStatsInt(*report, StatsReport::kStatsValueNamePacketsReceived, 0) <= 0) continue;
    if (IsAudioReport(*report) != video) return true;
  }
  return false;
}

void ExtractAudioInfo(const webrtc::StatsReports& reports, AudioInfo& info) {
  for (const StatsReport* report : reports) {
    if (report->FindValue(StatsReport::kStatsValueNameAudioInputLevel)) {
      // The first audible local level of the batch wins.
      if (info.local_level == 0) {
        info.local_level = AudioLevelToScale(PcStatsInt(*report, StatsReport::kStatsValueNameAudioInputLevel, 0));
      }
      continue;
    }
    std::optional<int64_t> output = PcStatsInteger(*report, StatsReport::kStatsValueNameAudioOutputLevel);
    if (!output) continue;
    const int level = AudioLevelToScale(static_cast<int32_t>(*output));
    if (level == 0) continue;
    std::optional<int64_t> value = PcStatsInteger(*report, StatsReport::kStatsValueNameSsrc);
    RTC_CHECK(value);
    if (level > info.loudest_remote_level) info.loudest_remote_level = level;
    info.remote_levels[static_cast<uint32_t>(*value)] = level;
  }
}

void ConvertVideoStats(const webrtc::StatsReports& reports, VideoStatsContainer& stats) {
  for (const StatsReport* report : reports) {
    if (report->type() == StatsReport::kStatsReportTypeBwe) {
      stats.bandwidth_estimations.push_back(PcStatsBandwidth(*report));
      continue;
    }
    if (report->type() != StatsReport::kStatsReportTypeSsrc) continue;
    std::optional<int64_t> ssrc = PcStatsInteger(*report, StatsReport::kStatsValueNameSsrc);
    RTC_CHECK(ssrc);
    const std::string id = std::to_string(*ssrc);
    if (IsAudioReport(*report)) continue;
    if (report->id()->Equals(StatsReport::NewIdWithDirection(StatsReport::kStatsReportTypeSsrc, id, StatsReport::kSend))) {
      stats.senders.push_back(PcStatsSender(*report));
    } else if (report->id()->Equals(
                   StatsReport::NewIdWithDirection(StatsReport::kStatsReportTypeSsrc, id, StatsReport::kReceive))) {
      stats.receivers.push_back(PcStatsReceiver(*report));
    }
  }
}

}  // namespace stennic
