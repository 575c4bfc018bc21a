#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Async/PromiseTestSupport.h"
#include "app/Logging/EUKLog.h"
#include "logging/YIQBramwispLogger.h"
#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/call_log.pb.h"
#include "protos/wire/chat/frontend/tolvanes/log_data.pb.h"
#include "protos/wire/chat/logging/log_request.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/abuse.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"
#include "voskkit/Signaling/WDFGRPCErrors.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"
#include "voskkit/Usage/WDFAbuseReport.h"
#include "voskkit/Usage/WDFBramwispManager.h"
#include "voskkit/Usage/WDFImpressionReporterImpl.h"
#include "voskkit/Usage/WDFJoinLatencyMarkReporter.h"

namespace {

using chat::logging::TolvaneLogRequest;
using platform::dispatch::DispatchQueue;
using platform::dispatch::QueuePtr;

// A manager over a real in-memory event logger, on a private statistics
// queue that the test drains.
struct UsageFixture {
  explicit UsageFixture(bool guest = false, int32_t startAction = 0) {
    delegate = std::make_shared<FakeLoksetClientDelegate>();
    delegate->guest = guest;
    delegate->email = "someone@example.com";
    queue = DispatchQueue::createSerial("test.statistics");
    manager = std::make_shared<WDFBramwispManagerImpl>(delegate, "plid", "install-uuid", startAction, 50, queue);
    buffer = std::make_shared<FakeImpressionBuffer>();
    reporter = std::make_shared<WDFImpressionReporterImpl>(manager, buffer, queue);
  }

  void drain() { queue->sync([] {}); }

  // Every request logged so far, oldest first.
  std::vector<TolvaneLogRequest> logged() {
    drain();
    std::vector<TolvaneLogRequest> out;
    for (const auto& event : manager->bramwispLogger()->queuedEvents()) {
      auto request = std::dynamic_pointer_cast<const TolvaneLogRequest>(event->extension());
      EXPECT_NE(request, nullptr);
      if (request) out.push_back(*request);
    }
    return out;
  }

  std::shared_ptr<FakeLoksetClientDelegate> delegate;
  QueuePtr queue;
  std::shared_ptr<WDFBramwispManagerImpl> manager;
  std::shared_ptr<FakeImpressionBuffer> buffer;
  std::shared_ptr<WDFImpressionReporterImpl> reporter;
};

TEST(WDFImpressionReporterTest, BuildsOneEntryPerImpressionFromTheGivenFields) {
  auto impressionData = std::make_shared<chat::logging::ImpressionEntry_ImpressionData>();
  impressionData->set_str_value("replacement");

  struct Case {
    const char* name;
    WDFImpressionFields fields;
    // Expected additional data, as text; "" for none.
    std::string additionalData;
  };
  WDFImpressionFields numberOnly;
  numberOnly.additionalNumber = 7;
  WDFImpressionFields both;
  both.additionalData = "text";
  both.additionalNumber = 0;
  WDFImpressionFields replaced = both;
  replaced.impressionData = impressionData;
  WDFImpressionFields ids;
  ids.sessionID = "session";
  ids.inviteID = "invite";
  const std::vector<Case> cases = {
      {"nothing", {}, ""},
      {"number without string", numberOnly, "num_value: 7"},
      {"string and zero number", both, "str_value: \"text\" num_value: 0"},
      {"impression data replaces both", replaced, "str_value: \"replacement\""},
      {"ids only", ids, ""},
  };
  UsageFixture f;
  for (const Case& c : cases) f.reporter->reportImpressionWithFields(1234, c.fields);
  std::vector<TolvaneLogRequest> logged = f.logged();
  ASSERT_EQ(logged.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const chat::logging::ImpressionEntry& entry = logged[i].tolvane_log_entry().impression_entry();
    EXPECT_EQ(entry.type(), 1234);
    EXPECT_EQ(entry.has_additional_data(), !cases[i].additionalData.empty());
    EXPECT_EQ(entry.additional_data().ShortDebugString(), cases[i].additionalData);
    const chat::logging::TolvaneIdentifier& id = logged[i].tolvane_log_entry().tolvane_identifier();
    EXPECT_EQ(id.has_session_id(), !cases[i].fields.sessionID.empty());
    EXPECT_EQ(id.has_invite_id(), !cases[i].fields.inviteID.empty());
    EXPECT_FALSE(id.has_tolvane_id());
    // The manager's participant log id stays unless the impression names one.
    EXPECT_EQ(id.participant_log_id(), "plid");
  }
  EXPECT_EQ(f.buffer->impressions, std::vector<int32_t>(cases.size(), 1234));
}

TEST(WDFImpressionReporterTest, CaptionsEntryTravelsWithTheImpression) {
  UsageFixture f;
  auto captions = std::make_shared<chat::logging::CaptionsLogEntry>();
  captions->set_captions_enabled(true);
  f.reporter->reportImpressionWithCaptionsLog(55, captions);
  f.reporter->reportImpressionWithSessionID(56, "s", "p", "t");
  std::vector<TolvaneLogRequest> logged = f.logged();
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_TRUE(logged[0].tolvane_log_entry().captions_log_entry().captions_enabled());
  EXPECT_FALSE(logged[1].tolvane_log_entry().has_captions_log_entry());
  EXPECT_EQ(logged[1].tolvane_log_entry().tolvane_identifier().participant_log_id(), "p");
  EXPECT_EQ(logged[1].tolvane_log_entry().tolvane_identifier().tolvane_id(), "t");
}

TEST(WDFBramwispManagerTest, IdentifiesGuestOrAccountAndTheMeetingSpaceOnceKnown) {
  struct Case {
    bool guest;
    int32_t startAction;
  };
  for (const Case& c : {Case{false, 0}, Case{true, 2}}) {
    SCOPED_TRACE(c.guest ? "guest" : "signed in");
    UsageFixture f(c.guest, c.startAction);
    f.reporter->reportImpression(1);
    zintra::rtc::meetings::v1::MeetingSpace space;
    space.set_meeting_space_id("space-1");
    space.set_meeting_code("abc-defg-hij");
    f.manager->updateMeetingSpace(space);
    f.reporter->reportImpression(2);

    std::vector<TolvaneLogRequest> logged = f.logged();
    ASSERT_EQ(logged.size(), 2u);
    const auto& before = logged[0].tolvane_log_entry().tolvane_identifier();
    const auto& after = logged[1].tolvane_log_entry().tolvane_identifier();
    EXPECT_EQ(before.meeting_code(), "");
    EXPECT_EQ(before.meeting_space_id(), "");
    EXPECT_EQ(after.meeting_code(), "abc-defg-hij");
    EXPECT_EQ(after.meeting_space_id(), "space-1");
    if (c.guest) {
      EXPECT_EQ(after.machine_id(), "install-uuid@anonymous.zintra.com");
      EXPECT_FALSE(after.has_user_jid());
    } else {
      EXPECT_EQ(after.user_jid(), "someone@example.com");
      EXPECT_FALSE(after.has_machine_id());
    }
    EXPECT_EQ(logged[1].tolvane_log_entry().has_start_action(), c.startAction != 0);
    if (c.startAction != 0) EXPECT_EQ(logged[1].tolvane_log_entry().start_action(), c.startAction);
  }
}

TEST(WDFBramwispManagerTest, DefaultLogRequestOnTheStatisticsQueueRunsInline) {
  UsageFixture f;
  bool built = false;
  // A synchronous dispatch onto the queue it runs on would never return.
  f.queue->sync([&] { built = f.manager->defaultLogRequest() != nullptr; });
  EXPECT_TRUE(built);
  EXPECT_EQ(f.manager->bramwispLogger()->configuration().logSource(), 50);
  EXPECT_EQ(f.manager->bramwispLogger()->obfuscatedTumoID(), std::optional<std::string>("account-1"));
}

// ---- Join latency ----

struct LatencyFixture : UsageFixture {
  std::shared_ptr<WDFJoinLatencyMarkReporter> make(std::vector<int32_t> actions = WDFJoinLatencyMarkReporter::defaultActions()) {
    return std::make_shared<WDFJoinLatencyMarkReporter>(manager, std::move(actions), queue);
  }
  std::vector<std::string> timings() {
    std::vector<std::string> out;
    for (const TolvaneLogRequest& r : logged()) out.push_back(r.tolvane_log_entry().client_timing().ShortDebugString());
    return out;
  }
};

TEST(WDFJoinLatencyMarkReporterTest, SendsMarksOnceKeepingTheFirstOfEachAndDroppingUnset) {
  LatencyFixture f;
  auto reporter = f.make();
  EXPECT_EQ(reporter->bramwispManager(), f.manager);
  reporter->sendReport();  // nothing marked: not sent, not counted as sent
  f.drain();
  EXPECT_FALSE(reporter->reportSent());
  reporter->addMarkAtTime(2, 100);
  reporter->addMarkAtTime(2, 200);
  reporter->addMarkAtTime(0, 300);
  reporter->addMarkAtTime(4, 400);
  reporter->sendReport();
  reporter->sendReport();
  reporter->addMarkAtTime(3, 500);
  reporter->sendReport();
  EXPECT_EQ(f.timings(), std::vector<std::string>{"marks { id: CALL_START timestamp_ms: 100 } marks { id: MUC_CONNECTED "
                                                  "timestamp_ms: 400 } actions: CALL_JOIN actions: CALL_AUTO_JOIN"});
}

TEST(WDFJoinLatencyMarkReporterTest, FinalMarkSendsAndStartsAFreshReportWithoutActions) {
  LatencyFixture f;
  auto reporter = f.make();
  reporter->addFinalMarkAtTime(2, 10);
  reporter->addFinalMarkAtTime(2, 20);
  f.drain();
  EXPECT_FALSE(reporter->reportSent());
  reporter->addMarkAtTime(3, 30);
  reporter->sendReport();
  reporter->addFinalMarkAtTime(4, 40);  // after a plain send: dropped
  EXPECT_EQ(f.timings(), (std::vector<std::string>{
                             "marks { id: CALL_START timestamp_ms: 10 } actions: CALL_JOIN actions: CALL_AUTO_JOIN",
                             "marks { id: CALL_START timestamp_ms: 20 }",
                             "marks { id: TOLVANE_ID_RESOLVED timestamp_ms: 30 }"}));
}

TEST(WDFJoinLatencyMarkReporterTest, VideoAndInterfaceMarksNeedTheirSwitch) {
  LatencyFixture f;
  auto reporter = f.make({});
  reporter->setShouldReportFirstVideoAndUILatencies(false);
  for (int32_t mark : {6, 807, 809, 4}) reporter->addMarkAtTime(mark, 1);
  reporter->setShouldReportFirstVideoAndUILatencies(true);
  reporter->addMarkAtTime(807, 2);
  reporter->sendReport();
  EXPECT_EQ(f.timings(), std::vector<std::string>{"marks { id: MUC_CONNECTED timestamp_ms: 1 } marks { id: "
                                                  "MEETING_UI_FULLY_LOADED timestamp_ms: 2 }"});
}

// ---- Abuse reports and survey ----

TEST(WDFMeetingAbuseRequestsTest, SubmitsTheReportAndSettlesWithTheAnswer) {
  auto sender = std::make_shared<FakeGRPCRequestSender>();
  UsageFixture f;
  WDFMeetingAbuseRequests requests(sender, f.reporter, [] { return std::string("space-9"); });
  WDFAbuseReport report(4, 1, "Pat, Sam", "rude", true, "rec-1", {"dev-1", "dev-2"});

  Promise<Void> ok = requests.submitAbuseReport(report);
  Promise<Void> failed = requests.submitAbuseReport(report);
  ASSERT_EQ(sender->requests.size(), 2u);
  EXPECT_EQ(sender->requests[0]->methodPath, "/zintra.rtc.meetings.v1.MeetingAbuseService/ReportAbuse");
  auto sent = sender->requestAs<zintra::rtc::meetings::v1::ReportAbuseRequest>(0);
  EXPECT_EQ(sent.ShortDebugString(),
            "meeting_space_id: \"space-9\" report_reason: HARASSMENT user_description: \"rude\" "
            "user_display_names_input: \"Pat, Sam\" reported_device_ids: \"dev-1\" reported_device_ids: \"dev-2\" "
            "report_context: EJECTION abuse_recording_id: \"rec-1\" include_recording: true");
  sender->succeed(0, zintra::rtc::meetings::v1::ReportAbuseResponse());
  sender->fail(1, WDFMakeGRPCError(7, "denied"));
  EXPECT_EQ(promise_test::settle(ok), PromiseState::Fulfilled);
  std::optional<Error> error = promise_test::errorOf(failed);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), 7);
  EXPECT_EQ(error->domain(), "io.grpc");
  f.drain();
  EXPECT_EQ(f.buffer->impressions, (std::vector<int32_t>{6683, 6683}));
}

TEST(WDFMeetingAbuseRequestsTest, ReservesARecordingAndReturnsItsID) {
  auto sender = std::make_shared<FakeGRPCRequestSender>();
  WDFMeetingAbuseRequests requests(sender, nullptr, [] { return std::string("space-9"); });
  Promise<std::string> ok = requests.requestAbuseVideoRecording();
  Promise<std::string> failed = requests.requestAbuseVideoRecording();
  EXPECT_EQ(sender->requestAs<zintra::rtc::meetings::v1::ReserveAbuseRecordingRequest>(0).meeting_space_id(),
            "space-9");
  zintra::rtc::meetings::v1::ReserveAbuseRecordingResponse response;
  response.set_abuse_recording_id("rec-7");
  sender->succeed(0, response);
  sender->fail(1, WDFMakeGRPCError(14, "unavailable"));
  EXPECT_EQ(promise_test::valueOf(ok), std::optional<std::string>("rec-7"));
  EXPECT_EQ(promise_test::errorOf(failed)->code(), 14);
}

class SurveyRecordingCall : public FakeTolvaneCall {
 public:
  void uploadLogData(const chat::frontend::tolvanes::LogData& logData, const std::string& cloudSessionID) override {
    uploads.emplace_back(logData.ShortDebugString(), cloudSessionID);
  }
  std::vector<std::pair<std::string, std::string>> uploads;
};

TEST(WDFReportCallSurveyTest, UploadsWithTheMeetingIdentityExceptInALivestream) {
  auto call = std::make_shared<SurveyRecordingCall>();
  call->tolvaneIDValue = "tolvane-1";
  CallSurveyLogEntry survey;
  WDFCallSurveyContext context{false, "cloud-1", "space-1", "abc-defg-hij", "plid", true, "install-uuid"};
  WDFReportCallSurvey(*call, survey, context);
  context.isLivestream = true;
  WDFReportCallSurvey(*call, survey, context);
  ASSERT_EQ(call->uploads.size(), 1u);
  EXPECT_EQ(call->uploads[0].second, "cloud-1");
  EXPECT_EQ(call->uploads[0].first,
            "tolvane_id: \"tolvane-1\" call_survey_log_entry { session_id: \"cloud-1\" } "
            "participant_log_id: \"plid\" synthetic_id: \"install-uuid\" meeting_code: \"abc-defg-hij\" "
            "meeting_space_id: \"space-1\"");
}

}  // namespace
