#include "communication/stennic/peerconnection/peerconnection_stats.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace stennic {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;
using webrtc::StatsReport;

// Legacy reports as the collector makes them, owned by the batch.
class PcStatsBatch {
 public:
  StatsReport& Add(StatsReport::Id id) {
    owned_.push_back(std::make_unique<StatsReport>(id));
    reports_.push_back(owned_.back().get());
    return *owned_.back();
  }
  // An ssrc report with its SSRC and media type, in |direction|.
  StatsReport& AddSsrc(int64_t ssrc, const char* media_type, StatsReport::Direction direction) {
    StatsReport& report =
        Add(StatsReport::NewIdWithDirection(StatsReport::kStatsReportTypeSsrc, std::to_string(ssrc), direction));
    report.AddInt64(StatsReport::kStatsValueNameSsrc, ssrc);
    report.AddString(StatsReport::kStatsValueNameMediaType, media_type);
    return report;
  }
  StatsReport& AddRemoteAudioLevel(int64_t ssrc, int level) {
    StatsReport& report = AddSsrc(ssrc, "audio", StatsReport::kReceive);
    report.AddInt(StatsReport::kStatsValueNameAudioOutputLevel, level);
    return report;
  }
  StatsReport& AddLocalAudioLevel(int64_t ssrc, int level) {
    StatsReport& report = AddSsrc(ssrc, "audio", StatsReport::kSend);
    report.AddInt(StatsReport::kStatsValueNameAudioInputLevel, level);
    return report;
  }
  const webrtc::StatsReports& reports() const { return reports_; }

 private:
  std::vector<std::unique_ptr<StatsReport>> owned_;
  webrtc::StatsReports reports_;
};

TEST(PeerConnectionStatsTest, RemoteOutputLevelsMapOntoTheScaleAndSilenceIsLeftOut) {
  const struct {
    int level;
    int want;  // 0: no entry
  } cases[] = {{0, 0},    {250, 0},   {251, 1},    {999, 1},   {1000, 1},
               {4999, 4}, {21999, 8}, {32767, 9},  {0x8000 | 5000, 4}, {0x8000 | 250, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    PcStatsBatch batch;
    batch.AddRemoteAudioLevel(4242, c.level);
    AudioInfo info;
    ExtractAudioInfo(batch.reports(), info);
    EXPECT_EQ(info.loudest_remote_level, c.want);
    EXPECT_EQ(info.local_level, 0);
    if (c.want == 0) {
      EXPECT_THAT(info.remote_levels, IsEmpty());
    } else {
      EXPECT_THAT(info.remote_levels, UnorderedElementsAre(Pair(4242u, c.want)));
    }
  }
}

TEST(PeerConnectionStatsTest, TheFirstAudibleLocalInputLevelOfABatchWins) {
  const struct {
    std::vector<int> inputs;
    int want;
  } cases[] = {{{}, 0}, {{0, 5000}, 4}, {{5000, 9000}, 4}, {{250, 32767}, 9}, {{9000, 0}, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.inputs));
    PcStatsBatch batch;
    for (int input : c.inputs) batch.AddLocalAudioLevel(1, input);
    AudioInfo info;
    ExtractAudioInfo(batch.reports(), info);
    EXPECT_EQ(info.local_level, c.want);
    EXPECT_THAT(info.remote_levels, IsEmpty()) << "an input level is never read as a remote one";
  }
}

TEST(PeerConnectionStatsTest, RemoteLevelsArePerSsrcWithTheLoudestKept) {
  PcStatsBatch batch;
  batch.AddRemoteAudioLevel(10, 3000);   // 3
  batch.AddRemoteAudioLevel(11, 15000);  // 7
  batch.AddRemoteAudioLevel(12, 2000);   // 2, replaced below
  batch.AddRemoteAudioLevel(12, 1000);   // 1
  batch.AddLocalAudioLevel(20, 9000);    // 5
  // Reports of other types with levels count too.
  batch.Add(StatsReport::NewTypedId(StatsReport::kStatsReportTypeTrack, "t"))
      .AddInt(StatsReport::kStatsValueNameAudioInputLevel, 32767);
  AudioInfo info;
  ExtractAudioInfo(batch.reports(), info);
  EXPECT_EQ(info.loudest_remote_level, 7);
  EXPECT_EQ(info.local_level, 5);
  EXPECT_THAT(info.remote_levels, UnorderedElementsAre(Pair(10u, 3), Pair(11u, 7), Pair(12u, 1)));
}

TEST(PeerConnectionStatsTest, ReceivedPacketsAreCountedPerKind) {
  const struct {
    const char* name;
    int audio_packets;  // < 0: no value
    int video_packets;
    bool want_audio;
    bool want_video;
  } cases[] = {
      {"none", -1, -1, false, false},
      {"video only", -1, 10, false, true},
      {"audio only", 3, 0, true, false},
      {"both", 1, 1, true, true},
      {"zero counts", 0, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PcStatsBatch batch;
    StatsReport& audio = batch.AddSsrc(1, "audio", StatsReport::kReceive);
    if (c.audio_packets >= 0) audio.AddInt(StatsReport::kStatsValueNamePacketsReceived, c.audio_packets);
    StatsReport& video = batch.AddSsrc(2, "video", StatsReport::kReceive);
    if (c.video_packets >= 0) video.AddInt(StatsReport::kStatsValueNamePacketsReceived, c.video_packets);
    // Packets on a report that is not an ssrc report never count.
    batch.Add(StatsReport::NewTypedId(StatsReport::kStatsReportTypeTrack, "t"))
        .AddInt(StatsReport::kStatsValueNamePacketsReceived, 99);
    EXPECT_EQ(HasReceivedPackets(batch.reports(), false), c.want_audio);
    EXPECT_EQ(HasReceivedPackets(batch.reports(), true), c.want_video);
  }
}

TEST(PeerConnectionStatsTest, MediaTypeDecidesAudio) {
  PcStatsBatch batch;
  EXPECT_TRUE(IsAudioReport(batch.AddSsrc(1, "audio", StatsReport::kSend)));
  EXPECT_FALSE(IsAudioReport(batch.AddSsrc(2, "video", StatsReport::kSend)));
  EXPECT_FALSE(IsAudioReport(
      batch.Add(StatsReport::NewIdWithDirection(StatsReport::kStatsReportTypeSsrc, "3", StatsReport::kSend))));
}

TEST(PeerConnectionStatsTest, VideoReportsBecomeSenderReceiverAndBandwidthRecords) {
  PcStatsBatch batch;
  StatsReport& sender = batch.AddSsrc(3000000000LL, "video", StatsReport::kSend);
  sender.AddInt64(StatsReport::kStatsValueNameBytesSent, 123456789012LL);
  sender.AddInt(StatsReport::kStatsValueNamePacketsSent, 900);
  sender.AddInt(StatsReport::kStatsValueNamePacketsLost, 3);
  sender.AddInt64(StatsReport::kStatsValueNameRtt, 42);
  sender.AddString(StatsReport::kStatsValueNameCodecName, "VP8");
  sender.AddString(StatsReport::kStatsValueNameCodecImplementationName, "libvpx");
  sender.AddInt(StatsReport::kStatsValueNameFrameWidthSent, 640);
  sender.AddInt(StatsReport::kStatsValueNameFrameHeightSent, 360);
  sender.AddBoolean(StatsReport::kStatsValueNameBandwidthLimitedResolution, true);
  sender.AddInt(StatsReport::kStatsValueNameFramesEncoded, 77);
  sender.AddInt64(StatsReport::kStatsValueNameQpSum, 1234);
  StatsReport& receiver = batch.AddSsrc(55, "video", StatsReport::kReceive);
  receiver.AddInt(StatsReport::kStatsValueNameFrameRateDecoded, 30);
  receiver.AddInt64(StatsReport::kStatsValueNameCaptureStartNtpTimeMs, 99);
  batch.AddSsrc(56, "video", StatsReport::kReceive);
  StatsReport& bwe = batch.Add(StatsReport::NewBandwidthEstimationId());
  bwe.AddInt(StatsReport::kStatsValueNameAvailableSendBandwidth, 300000);
  bwe.AddInt(StatsReport::kStatsValueNameTransmitBitrate, 250000);
  // Skipped: audio in either direction, an ssrc report whose id is not its SSRC's, other types.
  batch.AddSsrc(7, "audio", StatsReport::kSend).AddInt64(StatsReport::kStatsValueNameBytesSent, 5);
  batch.AddSsrc(8, "audio", StatsReport::kReceive);
  batch.Add(StatsReport::NewIdWithDirection(StatsReport::kStatsReportTypeSsrc, "9", StatsReport::kSend))
      .AddInt64(StatsReport::kStatsValueNameSsrc, 10);
  batch.Add(StatsReport::NewTypedId(StatsReport::kStatsReportTypeTrack, "video-track"));

  VideoStatsContainer stats;
  stats.receivers.emplace_back();  // the converter appends
  ConvertVideoStats(batch.reports(), stats);

  ASSERT_EQ(stats.senders.size(), 1u);
  const VideoSenderStats& s = stats.senders[0];
  EXPECT_EQ(s.bytes_sent, 123456789012LL);
  EXPECT_EQ(s.packets_sent, 900);
  EXPECT_EQ(s.packets_lost, 3);
  EXPECT_EQ(s.fraction_lost, -1.0f);
  EXPECT_EQ(s.rtt_ms, 42);
  EXPECT_EQ(s.codec_name, "VP8");
  EXPECT_EQ(s.encoder_implementation_name, "libvpx");
  EXPECT_THAT(s.ssrcs, ElementsAre(3000000000u));
  EXPECT_EQ(s.send_frame_width, 640);
  EXPECT_EQ(s.send_frame_height, 360);
  EXPECT_EQ(s.framerate_input, -1);
  EXPECT_EQ(s.firs_received, -1);
  EXPECT_TRUE(s.bw_limited_resolution);
  EXPECT_FALSE(s.cpu_limited_resolution);
  EXPECT_EQ(s.adapt_changes, -1);
  EXPECT_EQ(s.frames_encoded, 77);
  EXPECT_EQ(s.qp_sum, 1234);

  ASSERT_EQ(stats.receivers.size(), 3u);
  const VideoReceiverStats& r = stats.receivers[1];
  EXPECT_THAT(r.ssrcs, ElementsAre(55u));
  EXPECT_EQ(r.framerate_decoded, 30);
  EXPECT_EQ(r.capture_start_ntp_time_ms, 99);
  EXPECT_EQ(r.fraction_lost, -1.0f);
  const VideoReceiverStats& bare = stats.receivers[2];
  EXPECT_THAT(bare.ssrcs, ElementsAre(56u));
  EXPECT_EQ(bare.bytes_received, -1);
  EXPECT_EQ(bare.packets_received, -1);
  EXPECT_EQ(bare.frame_width, -1);
  EXPECT_EQ(bare.current_delay_ms, -1);
  EXPECT_EQ(bare.codec_name, "");

  ASSERT_EQ(stats.bandwidth_estimations.size(), 1u);
  const BandwidthEstimationStats& b = stats.bandwidth_estimations[0];
  EXPECT_EQ(b.available_send_bandwidth, 300000);
  EXPECT_EQ(b.transmit_bitrate, 250000);
  EXPECT_EQ(b.available_recv_bandwidth, -1);
  EXPECT_EQ(b.bucket_delay, -1);
}

}  // namespace
}  // namespace stennic
