// Wire form of the usage-log records and the support-data writer messages,
// and the rules that fill them.

#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include "protos/wire/communication/rtctools/proto/ecdn_stats_log.pb.h"
#include "protos/wire/communication/rtctools/proto/support_data_writer_service.pb.h"
#include "protos/wire/communication/rtctools/proto/write_requests.pb.h"
#include "protos/wire/logic/envelopes_ConferenceSessionLog.h"
#include "protos/wire/logic/envelopes_TimingLog.h"
#include "protos/wire/logic/envelopes_UsageLogRecord.h"
#include "protos/wire/logic/frontend_TestBytes.h"

namespace orvanda::envelopes {
namespace {

using wiretest::ExpectWireForm;
using wiretest::FromHex;
using wiretest::ToHex;

CallIdentity Call(std::optional<std::string> userEmail, bool isGuest, std::string guestUserId) {
  CallIdentity identity;
  identity.userEmail = std::move(userEmail);
  identity.isGuest = isGuest;
  identity.guestUserId = std::move(guestUserId);
  return identity;
}

CallIdentity CallIds(std::string participantLogId, std::string localSessionId) {
  CallIdentity identity;
  identity.participantLogId = std::move(participantLogId);
  identity.localSessionId = std::move(localSessionId);
  return identity;
}

MeetingIdentity Meeting(std::string userEmail, bool isGuest, std::string guestUserId, std::string meetingCode) {
  MeetingIdentity identity;
  identity.userEmail = std::move(userEmail);
  identity.isGuest = isGuest;
  identity.guestUserId = std::move(guestUserId);
  identity.participantLogId = "p";
  identity.meetingCode = std::move(meetingCode);
  return identity;
}

TEST(UsageLogRecord, RequestWireForm) {
  rtc::client::RtcClient rtc;
  rtc.set_platform(rtc::client::NATIVE);
  const auto identifier = MakeCallIdentifier(CallIds("p", "l"));
  const auto request = MakeUsageLogRequest(rtc, identifier, SystemInfoLogEntry());
  ExpectWireForm(request,
                 "0a0a" "0a06" "2a0170" "52016c"  // entry: identifiers
                 "3a00"                           // system information
                 "2a021802");                     // RtcClient

  EXPECT_FALSE(MakeUsageLogRequest(std::nullopt, identifier, SystemInfoLogEntry()).has_rtc_client());
}

TEST(UsageLogRecord, CallIdentifierRules) {
  const struct {
    const char *name;
    CallIdentity identity;
    const char *userJid;    // nullptr: not set
    const char *machineId;  // nullptr: not set
  } cases[] = {
      {"signed in", Call("a@b.c", false, ""), "a@b.c", nullptr},
      {"e-mail wins over guest", Call("a@b.c", true, "g"), "a@b.c", nullptr},
      {"guest with empty e-mail", Call("", true, "g"), nullptr, "g@anonymous.zintra.com"},
      {"guest", Call(std::nullopt, true, "g"), nullptr, "g@anonymous.zintra.com"},
      {"neither", Call(std::nullopt, false, ""), nullptr, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const auto identifier = MakeCallIdentifier(c.identity);
    EXPECT_EQ(identifier.has_user_jid(), c.userJid != nullptr);
    if (c.userJid) {
      EXPECT_EQ(identifier.user_jid(), c.userJid);
    }
    EXPECT_EQ(identifier.has_machine_id(), c.machineId != nullptr);
    if (c.machineId) {
      EXPECT_EQ(identifier.machine_id(), c.machineId);
    }
    // Always present, even when empty.
    EXPECT_TRUE(identifier.has_participant_log_id());
    EXPECT_TRUE(identifier.has_local_session_id());
    EXPECT_FALSE(identifier.has_tolvane_id());
    EXPECT_FALSE(identifier.has_participant_id());
    EXPECT_FALSE(identifier.has_session_id());
  }

  CallIdentity identity = CallIds("p", "l");
  identity.tolvaneId = "t";
  identity.localParticipantId = "me";
  identity.sessionId = "s";
  const auto full = MakeCallIdentifier(identity);
  EXPECT_EQ(full.tolvane_id(), "t");
  EXPECT_EQ(full.participant_id(), "me");
  EXPECT_EQ(full.session_id(), "s");
}

TEST(UsageLogRecord, MeetingIdentifier) {
  auto guestIdentity = Meeting("x@y", true, "uuid", "abc");
  guestIdentity.meetingSpaceId = "sp";
  const auto guest = MakeMeetingIdentifier(guestIdentity);
  EXPECT_EQ(guest.machine_id(), "uuid@anonymous.zintra.com");
  EXPECT_FALSE(guest.has_user_jid());
  EXPECT_EQ(guest.meeting_code(), "abc");
  EXPECT_EQ(guest.meeting_space_id(), "sp");
  EXPECT_EQ(guest.participant_log_id(), "p");

  const auto user = MakeMeetingIdentifier(Meeting("x@y", false, "", ""));
  EXPECT_EQ(user.user_jid(), "x@y");
  EXPECT_FALSE(user.has_machine_id());
  EXPECT_FALSE(user.has_meeting_code()) << "not known before the space is resolved";
}

TEST(UsageLogRecord, ImpressionEntries) {
  // A code this client does not know travels unchanged.
  ExpectWireForm(MakeImpressionEntry(5000), "088827");
  ExpectWireForm(MakeImpressionEntry(1, "x", 2),
                 "0801" "1a05" "0a0178" "1002");
  EXPECT_FALSE(MakeImpressionEntry(1, "").has_additional_data());
  EXPECT_EQ(MakeImpressionEntry(1, "", 0).additional_data().num_value(), 0);
  EXPECT_TRUE(MakeImpressionEntry(1, "", 0).additional_data().has_num_value());

  chat::logging::ImpressionEntry::ImpressionData data;
  data.mutable_effects_data()->set_effect_id("e");
  const auto replaced = MakeImpressionEntry(1, "x", 2, &data);
  EXPECT_FALSE(replaced.additional_data().has_str_value());
  EXPECT_FALSE(replaced.additional_data().has_num_value());
  EXPECT_EQ(replaced.additional_data().effects_data().effect_id(), "e");
}

TEST(UsageLogRecord, CaptionLanguagesStayOpen) {
  chat::logging::CaptionsLogEntry entry;
  ASSERT_TRUE(
      entry.ParseFromString(FromHex("0801" "10e807")));
  EXPECT_EQ(entry.spoken_language(), 1000);
  EXPECT_EQ(ToHex(entry.SerializeAsString()), "080110e807");
}

class TimingLogRecorderTest : public testing::Test {
 protected:
  std::vector<chat::logging::TolvaneTimingLogEntry> sent_;
  TimingLogRecorder recorder_{{wolk::RtcAction::Id(1)},
                              [this](const chat::logging::TolvaneTimingLogEntry &entry) { sent_.push_back(entry); }};
};

TEST_F(TimingLogRecorderTest, MarksInOrderUntilFinal) {
  EXPECT_TRUE(recorder_.addMark(wolk::RtcMark::Id(1), 100));
  EXPECT_FALSE(recorder_.addMark(wolk::RtcMark::UNSET, 110)) << "id 0 never reaches the entry";
  EXPECT_FALSE(recorder_.addMark(wolk::RtcMark::Id(1), 120)) << "already reported";
  EXPECT_TRUE(recorder_.addMark(wolk::RtcMark::Id(2), 130));
  EXPECT_TRUE(sent_.empty());

  EXPECT_TRUE(recorder_.addFinalMark(wolk::RtcMark::Id(3), 140));
  ASSERT_EQ(sent_.size(), 1u);
  // marks 1@100, 2@130, 3@140, then the action 1.
  EXPECT_EQ(ToHex(sent_[0].SerializeAsString()),
            "1204" "08011064" "1205" "0802108201" "1205" "0803108c01" "1801");
  EXPECT_TRUE(recorder_.reportSent());
  EXPECT_EQ(recorder_.entry().marks_size(), 0);
  EXPECT_EQ(recorder_.entry().actions_size(), 1);

  EXPECT_FALSE(recorder_.addFinalMark(wolk::RtcMark::Id(4), 150));
  EXPECT_EQ(sent_.size(), 1u);
}

TEST(LatencyLogRequest, TimingLogIsRequired) {
  communication::rtctools::proto::WriteLatencyLogRequest request;
  request.set_remote_host_address("h");
  EXPECT_FALSE(request.IsInitialized());
  request.mutable_timing_log();
  EXPECT_TRUE(request.IsInitialized());
  ExpectWireForm(request,
                 "0a00" "2a0168");
}

TEST(ConferenceSessionLog, RequestWireForm) {
  communication::rtctools::proto::WriteConferenceSessionLogRequest request;
  auto *data = request.mutable_log_data();
  data->mutable_rtc_identifier()->set_session_id("s");
  data->add_experiment_id(1);
  data->add_experiment_id(300);
  data->set_log_source(chat::frontend::tolvanes::LogData::WOLK_IOS_TOLVANE);
  request.mutable_tolvane_cookie()->set_cookie("c");
  request.mutable_tolvane_cookie()->set_timestamp(5);
  ExpectWireForm(request,
                 "120e"
                 "0a03220173"    // identifiers
                 "9a010301ac02"  // experiment ids, packed (field 19)
                 "a0012a"        // log source 42 (field 20)
                 "1a05" "0a0163" "1005");
  EXPECT_EQ(communication::rtctools::proto::ConferenceSessionLogData().log_source(),
            chat::frontend::tolvanes::LogData::WCS_TOLVANE);
}

TEST(ConferenceSessionLog, TimestampsFromMilliseconds) {
  const struct {
    int64_t ms;
    int64_t seconds;
    int32_t nanos;
  } cases[] = {{1500, 1, 500000000},   {0, 0, 0},     {999, 0, 999000000}, {-1, -1, 999000000},
               {-1500, -2, 500000000}, {-2000, -2, 0}};
  for (const auto &c : cases) {
    const auto timestamp = TimestampFromMilliseconds(c.ms);
    EXPECT_EQ(timestamp.seconds(), c.seconds) << c.ms;
    EXPECT_EQ(timestamp.nanos(), c.nanos) << c.ms;
  }
}

TEST(ConferenceSessionLog, BuiltFromQueuedLogRequest) {
  chat::frontend::tolvanes::MediaSessionLogRequest queued;
  queued.mutable_request_header()->set_language_code("en");
  queued.mutable_request_header()->mutable_rtc_client()->set_platform(rtc::client::NATIVE);
  queued.set_session_id("session");
  queued.mutable_sync_metadata()->mutable_tolvane_cookie()->set_cookie("c");
  auto *log = queued.mutable_log_data();
  log->set_client_id("client");
  log->set_tolvane_id("conference");
  log->set_participant_log_id("plog");
  log->set_meeting_code("abc");
  log->set_meeting_space_id("space");
  log->set_media_participant_id("mp");
  log->set_synthetic_id("syn");
  log->set_local_session_id("42");
  log->add_wolk_experiment_short_code("x1");
  log->add_wolk_experiment_short_code("x2");
  log->set_ballix_user(true);
  log->set_client_reported_timestamp_msec(1500);
  log->set_log_source(chat::frontend::tolvanes::LogData::WOLK_IOS_TOLVANE);
  log->add_experiment_id(9);

  const auto request = MakeWriteConferenceSessionLogRequest(queued);
  EXPECT_EQ(request.request_header().language_code(), "en");
  EXPECT_EQ(request.request_header().client_identifier().client_id(), "client");
  const auto &data = request.log_data();
  const auto &ids = data.rtc_identifier();
  EXPECT_EQ(ids.session_id(), "session");
  EXPECT_EQ(ids.conference_id(), "conference");
  EXPECT_EQ(ids.participant_log_id(), "plog");
  EXPECT_EQ(ids.meeting_code(), "abc");
  EXPECT_EQ(ids.meeting_space_id(), "space");
  EXPECT_EQ(ids.media_participant_id(), "mp");
  EXPECT_EQ(data.synthetic_id(), "syn");
  EXPECT_EQ(data.local_session_id(), "42");
  ASSERT_EQ(data.wolk_experiment_short_codes_size(), 2);
  EXPECT_EQ(data.wolk_experiment_short_codes(1), "x2");
  EXPECT_TRUE(data.is_ballix_user());
  EXPECT_FALSE(data.has_vuda_ziza());
  EXPECT_EQ(data.client_reported_timestamp().seconds(), 1);
  EXPECT_EQ(data.client_reported_timestamp().nanos(), 500000000);
  EXPECT_FALSE(data.has_client_sent_timestamp());
  EXPECT_EQ(data.log_source(), chat::frontend::tolvanes::LogData::WOLK_IOS_TOLVANE);
  EXPECT_EQ(data.rtc_client().platform(), rtc::client::NATIVE);
  EXPECT_EQ(data.experiment_id_size(), 0) << "never set by the converter";
  EXPECT_EQ(request.tolvane_cookie().cookie(), "c");

  // An empty queued request still yields the log data and its identifiers,
  // and nothing else.
  const auto bare = MakeWriteConferenceSessionLogRequest({});
  EXPECT_FALSE(bare.has_request_header());
  EXPECT_FALSE(bare.has_tolvane_cookie());
  EXPECT_EQ(ToHex(bare.SerializeAsString()), "12020a00");
}

TEST(SupportDataWriter, ServicesAndPaths) {
  communication::rtctools::proto::WriteEcdnStatsLogRequest ecdn;
  ecdn.set_participant_log_id("p");
  ExpectWireForm(ecdn, "120170");

  // The service file declares no message, so only a read of its descriptor
  // table links it in (and registers its services) in every build type.
  const char *serviceFile =
      descriptor_table_protos_2fwire_2fcommunication_2frtctools_2fproto_2fsupport_5fdata_5fwriter_5fservice_2eproto
          .filename;
  const auto *pool = google::protobuf::DescriptorPool::generated_pool();
  ASSERT_NE(pool->FindFileByName(serviceFile), nullptr) << serviceFile;
  const auto *external = pool->FindServiceByName("communication.rtctools.proto.ExternalSupportDataWriterService");
  ASSERT_NE(external, nullptr);
  ASSERT_EQ(external->method_count(), 1);
  EXPECT_EQ(external->method(0)->name(), "WriteConferenceSessionLog");
  EXPECT_EQ(external->method(0)->input_type()->full_name(),
            "communication.rtctools.proto.WriteConferenceSessionLogRequest");

  const auto *internal = pool->FindServiceByName("communication.rtctools.proto.SupportDataWriterService");
  ASSERT_NE(internal, nullptr);
  const struct {
    const char *method;
    const char *response;
  } methods[] = {
      {"WriteConferenceEvents", "google.protobuf.Empty"},
      {"WriteConnectionPacketLog", "communication.rtctools.proto.WriteConnectionPacketLogResponse"},
      {"WriteLatencyLog", "communication.rtctools.proto.WriteLatencyLogResponse"},
      {"WriteInteropLog", "communication.rtctools.proto.WriteInteropLogResponse"},
      {"WriteInvitationEvents", "communication.rtctools.proto.WriteInvitationEventsResponse"},
      {"WriteAbuseReport", "communication.rtctools.proto.WriteAbuseReportResponse"},
  };
  EXPECT_EQ(internal->method_count(), 6);
  for (const auto &m : methods) {
    const auto *method = internal->FindMethodByName(m.method);
    ASSERT_NE(method, nullptr) << m.method;
    EXPECT_EQ(method->output_type()->full_name(), m.response);
    EXPECT_FALSE(method->client_streaming() || method->server_streaming());
  }
}

}  // namespace
}  // namespace orvanda::envelopes
