#include "protos/wire/logic/logs_CallLog.h"

#include <gtest/gtest.h>

#include <vector>

#include "protos/wire/logic/logs_TestBytes.h"

namespace orvanda::logschema {
namespace {

using chat::frontend::tolvanes::LogData;
using testing::fromHex;
using testing::toHex;

// call_id "c", start_time "s", 60 s, one data point (group 5) at 5 s with
// one audio media entry (group 7, ssrc fixed32 1), handoff_reason manual.
constexpr const char* kPerfEntry =
    "0a0163" "120173" "183c"
    "2b" "3005"
    "3b" "4001" "4800" "5001" "5802" "6003" "6804" "7005" "7806" "800107" "880108" "850201000000" "3c"
    "2c"
    "c80602";

CallPerfLogEntry samplePerfEntry() {
  CallPerfLogEntry entry;
  entry.set_call_id("c");
  entry.set_start_time("s");
  entry.set_call_length_sec(60);
  auto* point = entry.add_datapoint();
  point->set_seconds_since_call_start(5);
  auto* media = point->add_media();
  media->set_media_type(CallPerfLogEntry::DataPoint::Media::TYPE_AUDIO);
  media->set_fraction_lost(0);
  media->set_cumulative_lost(1);
  media->set_max_sequence_number(2);
  media->set_jitter(3);
  media->set_rtt(4);
  media->set_bytes_sent(5);
  media->set_packets_sent(6);
  media->set_bytes_received(7);
  media->set_packets_received(8);
  media->set_ssrc(1);
  entry.set_handoff_reason(CallPerfLogEntry::HANDOFF_MANUAL);
  return entry;
}

TEST(LogsCallLog, PerfEntryGoldenBytesUseGroups) {
  EXPECT_EQ(toHex(samplePerfEntry().SerializeAsString()), kPerfEntry);
  CallPerfLogEntry parsed;
  ASSERT_TRUE(parsed.ParseFromString(fromHex(kPerfEntry)));
  ASSERT_EQ(parsed.datapoint_size(), 1);
  ASSERT_EQ(parsed.datapoint(0).media_size(), 1);
  EXPECT_EQ(parsed.datapoint(0).media(0).ssrc(), 1u);
  EXPECT_EQ(parsed.SerializeAsString(), fromHex(kPerfEntry));
}

TEST(LogsCallLog, MismatchedEndGroupFailsTheWholeMessage) {
  // The data point opened as group 5 is closed with end-group 6.
  CallPerfLogEntry parsed;
  EXPECT_FALSE(parsed.ParseFromString(fromHex("0a0163" "120173" "183c" "2b" "3005" "34")));
  EXPECT_FALSE(parsed.ParsePartialFromString(fromHex("2b" "3005" "34")));
}

TEST(LogsCallLog, DeclaredDefaults) {
  const CallPerfLogEntry::DataPoint point;
  EXPECT_EQ(point.current_cpu_speed_mhz(), -1);
  EXPECT_EQ(point.utilization_per_cpu(), -1);
  EXPECT_EQ(point.battery_level(), -1);
  EXPECT_FALSE(point.is_on_battery());
  const VurstInfoLogEntry::VideoCallOptions options;
  EXPECT_TRUE(options.enable_dtls());
  EXPECT_TRUE(options.enable_audio());
  EXPECT_EQ(options.screenshare_layer_target_bitrate(), 4000);
  EXPECT_EQ(options.screenshare_layer_max_bitrate(), 5000);
  EXPECT_EQ(options.max_view_request_size(), 1000000);
  EXPECT_EQ(options.adaptive_layering_mode(), VurstInfoLogEntry::VideoCallOptions::NONE);
  EXPECT_EQ(options.SerializeAsString(), "");
}

TEST(LogsCallLog, OnlyCompleteEntriesCrossToTheMediaLibrary) {
  const CallPerfLogEntry complete = samplePerfEntry();
  const auto bytes = encodeCompleteLogEntry(complete);
  ASSERT_TRUE(bytes.has_value());
  CallPerfLogEntry decoded;
  EXPECT_TRUE(decodeCompleteLogEntry(*bytes, decoded));
  EXPECT_EQ(decoded.call_id(), "c");

  CallPerfLogEntry missingRtt = complete;
  missingRtt.mutable_datapoint(0)->mutable_media(0)->clear_rtt();
  EXPECT_EQ(encodeCompleteLogEntry(missingRtt), std::nullopt);
  EXPECT_FALSE(decodeCompleteLogEntry(missingRtt.SerializePartialAsString(), decoded));
  EXPECT_FALSE(decoded.has_call_id());

  CallConnectionCandidateInfo candidate;  // stream, type and protocol are required
  candidate.set_ipport("1.2.3.4:5");
  EXPECT_EQ(encodeCompleteLogEntry(candidate), std::nullopt);
  EXPECT_FALSE(decodeCompleteLogEntry("\xff", decoded));
}

TEST(LogsCallLog, SurveyLogDataGoldenBytes) {
  CallSurveyReport report;
  report.cloudSessionId = "s1";
  report.meetingSpaceId = "sp";
  report.meetingCode = "abc";
  report.participantLogId = "p";
  report.tolvaneId = "tv";
  report.isGuest = true;
  report.perInstallId = "g";
  report.survey.set_session_id("stale");
  report.survey.set_rating(4);
  report.survey.add_user_response()->set_response_type(wolk::MeetingRating::AUDIO_ECHO);
  report.survey.add_available_tab(wolk::MeetingRating::AUDIO);
  report.survey.add_available_tab(wolk::MeetingRating::VIDEO);

  const auto data = buildCallSurveyLogData(report);
  ASSERT_TRUE(data.has_value());
  const std::string golden =
      "12027476"                                        // tolvane_id
      "2a0e" "0a027331" "1804" "42020867" "4801" "4802"  // survey; tabs unpacked
      "720170"                                          // participant_log_id
      "82010167"                                        // synthetic_id
      "b20103616263"                                    // meeting_code
      "ba01027370";                                     // meeting_space_id
  EXPECT_EQ(toHex(data->SerializeAsString()), golden);
  LogData parsed;
  ASSERT_TRUE(parsed.ParseFromString(fromHex(golden)));
  EXPECT_EQ(parsed.call_survey_log_entry().user_response(0).response_type(), wolk::MeetingRating::AUDIO_ECHO);
}

TEST(LogsCallLog, SurveyRules) {
  CallSurveyReport report;
  report.isLivestream = true;
  report.meetingSpaceId = "sp";
  EXPECT_EQ(buildCallSurveyLogData(report), std::nullopt);

  report.isLivestream = false;
  report.isGuest = false;
  report.perInstallId = "install";
  report.survey.set_session_id("stale");
  auto data = buildCallSurveyLogData(report);
  ASSERT_TRUE(data.has_value());
  EXPECT_FALSE(data->has_synthetic_id());  // signed-in users never send it
  EXPECT_FALSE(data->call_survey_log_entry().has_session_id());
  EXPECT_FALSE(data->has_meeting_code());
  EXPECT_EQ(data->meeting_space_id(), "sp");

  report.isGuest = true;
  report.perInstallId.reset();
  EXPECT_FALSE(buildCallSurveyLogData(report)->has_synthetic_id());
}

TEST(LogsCallLog, CodecBitSets) {
  using Info = SystemInfoLogEntry::VideoSupportInfo;
  const struct {
    std::int32_t bits;
    std::vector<CodecFlag> codecs;
    std::int32_t unknown;
  } cases[] = {
      {0, {}, 0},
      {1 | 4, {Info::VP8, Info::VP9}, 0},
      {31, {Info::VP8, Info::H264, Info::VP9, Info::H265X, Info::AV1}, 0},
      {2 | 64, {Info::H264}, 64},
      {-16, {Info::AV1}, -32},
  };
  for (const auto& c : cases) {
    const CodecBits split = codecsInBitSet(c.bits);
    EXPECT_EQ(split.codecs, c.codecs) << c.bits;
    EXPECT_EQ(split.unknownBits, c.unknown) << c.bits;
    EXPECT_EQ(bitSetOfCodecs(split.codecs) | split.unknownBits, c.bits);
  }
}

}  // namespace
}  // namespace orvanda::logschema
