#pragma once

// Reads a batch of libwebrtc's legacy statistics reports: whether media of a
// kind arrived, the audio levels on the 0-9 scale, and the video sender,
// receiver and bandwidth-estimation records.
// Pure functions over the caller's reports; they run on the caller's thread
// (the reports' values are reference counted on the signalling thread).

#include <api/stats_types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "communication/stennic/levels/audio_info.h"

namespace stennic {

struct VideoSenderStats {
  int64_t bytes_sent = -1;
  int32_t packets_sent = -1;
  int32_t packets_lost = -1;
  float fraction_lost = -1.0f;
  int64_t rtt_ms = -1;
  std::string codec_name;
  std::vector<uint32_t> ssrcs;
  std::string encoder_implementation_name;
  int32_t firs_received = -1;
  int32_t plis_received = -1;
  int32_t nacks_received = -1;
  int32_t send_frame_width = -1;
  int32_t send_frame_height = -1;
  int32_t framerate_input = -1;
  int32_t framerate_sent = -1;
  int32_t nominal_bitrate = -1;  // not in the legacy reports
  bool cpu_limited_resolution = false;
  bool bw_limited_resolution = false;
  int32_t adapt_changes = -1;
  int32_t avg_encode_ms = -1;
  int32_t encode_usage_percent = -1;
  int32_t frames_encoded = 0;
  std::optional<int32_t> qp_sum;
};

struct VideoReceiverStats {
  int64_t bytes_received = -1;
  int32_t packets_received = -1;
  int32_t packets_lost = -1;
  float fraction_lost = -1.0f;
  std::string codec_name;
  std::vector<uint32_t> ssrcs;
  std::string decoder_implementation_name;
  int32_t packets_concealed = -1;  // not in the legacy reports
  int32_t firs_sent = -1;
  int32_t plis_sent = -1;
  int32_t nacks_sent = -1;
  int32_t frame_width = -1;
  int32_t frame_height = -1;
  int32_t framerate_received = -1;
  int32_t framerate_decoded = -1;
  int32_t framerate_output = -1;
  // Not in the legacy reports.
  int32_t frames_received = -1;
  int32_t frames_decoded = -1;
  int64_t total_decode_time_ms = -1;
  int32_t decode_ms = -1;
  int32_t max_decode_ms = -1;
  int32_t jitter_buffer_ms = -1;
  int32_t min_playout_delay_ms = -1;
  int32_t render_delay_ms = -1;
  int32_t target_delay_ms = -1;
  int32_t current_delay_ms = -1;
  int64_t capture_start_ntp_time_ms = -1;
  int64_t total_freeze_ms = -1;  // not in the legacy reports
};

struct BandwidthEstimationStats {
  int32_t available_send_bandwidth = -1;
  int32_t available_recv_bandwidth = -1;
  int32_t target_enc_bitrate = -1;
  int32_t actual_enc_bitrate = -1;
  int32_t retransmit_bitrate = -1;
  int32_t transmit_bitrate = -1;
  int64_t bucket_delay = -1;
};

struct VideoStatsContainer {
  std::vector<VideoSenderStats> senders;
  std::vector<VideoReceiverStats> receivers;
  std::vector<BandwidthEstimationStats> bandwidth_estimations;
};

// True when an ssrc report of the kind (video or audio) counts received packets.
bool HasReceivedPackets(const webrtc::StatsReports& reports, bool video);

// Whether an ssrc report carries audio; any other report type is a
// programming error (checked).
bool IsAudioReport(const webrtc::StatsReport& report);

// Fills |info|, which the caller passes empty: the first non-silent local
// input level, and every audible remote output level by SSRC.
void ExtractAudioInfo(const webrtc::StatsReports& reports, AudioInfo& info);

// Appends the video ssrc reports and the bandwidth estimations to |stats|.
void ConvertVideoStats(const webrtc::StatsReports& reports, VideoStatsContainer& stats);

}  // namespace stennic
