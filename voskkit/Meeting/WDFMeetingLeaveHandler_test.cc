#include "voskkit/Meeting/WDFMeetingLeaveHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Error.h"
#include "protos/wire/logic/meetings_error_details.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;

struct LeaveHandlerTestDelegate : WDFMeetingLeaveHandlerDelegate {
  void handleLeave() override { ++leaveCount; }
  int32_t startAction() override { return action; }
  bool isNewMeeting() override { return newMeeting; }
  bool wasCallJoined() override { return joined; }

  int leaveCount = 0;
  int32_t action = 0;
  bool newMeeting = false;
  bool joined = false;
};

struct LeaveHandlerTestReporter : WDFImpressionReporter {
  struct Impression {
    int32_t type;
    std::string additionalData;
  };
  void reportImpressionWithFields(int32_t type, const WDFImpressionFields& fields) override {
    impressions.push_back({type, fields.additionalData});
  }
  std::vector<Impression> impressions;
};

class LeaveHandlerTest : public ::testing::Test {
 protected:
  LeaveHandlerTest() { handler.setDelegate(delegate); }

  // The impressions other than the leave's own (6142).
  std::vector<LeaveHandlerTestReporter::Impression> otherImpressions() const {
    std::vector<LeaveHandlerTestReporter::Impression> out;
    for (const auto& i : reporter->impressions) {
      if (i.type != 6142) out.push_back(i);
    }
    return out;
  }

  void expectSignalled(int32_t startupEventCode, int32_t endCause, uint64_t reason) {
    EXPECT_TRUE(handler.hasHandledLeaveCall());
    EXPECT_EQ(delegate->leaveCount, 1);
    EXPECT_EQ(handler.startupEventCode(), startupEventCode);
    EXPECT_EQ(handler.endCause(), endCause);
    EXPECT_EQ(handler.reason(), reason);
    ASSERT_FALSE(reporter->impressions.empty());
    EXPECT_EQ(reporter->impressions.back().type, 6142);
    EXPECT_EQ(reporter->impressions.back().additionalData, handler.leaveContext());
  }

  std::shared_ptr<LeaveHandlerTestDelegate> delegate = std::make_shared<LeaveHandlerTestDelegate>();
  std::shared_ptr<LeaveHandlerTestReporter> reporter = std::make_shared<LeaveHandlerTestReporter>();
  WDFMeetingLeaveHandler handler{reporter};
};

TEST(LeaveReasonNameTest, NamesAndUnknownValuesReadAsCallError) {
  struct Case {
    uint64_t reason;
    const char* name;
  } cases[] = {
      {1, "CallError"},
      {3, "WDFMeetingLeftReasonJoinTimeout"},
      {17, "LocalDeviceRemoved"},
      {27, "LocalDeviceEnded"},
      {45, "WDFMeetingLeftReasonRingNotAllowedInDNDMode"},
      {52, "Rejoin"},
      {0, "CallError"},
      {53, "CallError"},
      {UINT64_MAX, "CallError"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(WDFMeetingLeftReasonName(c.reason), c.name);
  }
}

// A client leave records the reason's codes: (C, 109) before the call joined,
// (0, E) after. A reason without codes of its own is a client error.
TEST_F(LeaveHandlerTest, ClientLeaveCodesByReasonBeforeAndAfterJoin) {
  struct Case {
    uint64_t reason;
    int32_t startupEventCode;
    int32_t endCause;
  } cases[] = {
      {2, 303, 34},   {25, 279, 109}, {26, 364, 109}, {27, 219, 0},   {52, 219, 0},   {28, 252, 0},   {29, 0, 61},
      {30, 234, 34},  {31, 101, 1},   {32, 303, 131}, {33, 303, 131}, {34, 276, 140}, {35, 102, 2},   {36, 303, 126},
      {37, 219, 62},  {38, 219, 63},  {39, 353, 117}, {40, 103, 2},   {41, 101, 134}, {42, 100, 0},   {43, 355, 136},
      {44, 366, 151}, {45, 268, 136}, {46, 304, 135}, {47, 353, 116}, {48, 361, 145}, {49, 362, 146}, {50, 359, 143},
      {51, 360, 144}, {0, 302, 3},    {1, 302, 3},    {3, 302, 3},    {24, 302, 3},   {53, 302, 3},
  };
  for (const Case& c : cases) {
    for (bool joined : {false, true}) {
      SCOPED_TRACE(testing::Message() << "reason " << c.reason << (joined ? " joined" : " not joined"));
      auto d = std::make_shared<LeaveHandlerTestDelegate>();
      d->joined = joined;
      auto r = std::make_shared<LeaveHandlerTestReporter>();
      WDFMeetingLeaveHandler h(r);
      h.setDelegate(d);
      h.leaveWithReason(c.reason);
      // A call that never joined never reports the start-up success code 0.
      const int32_t expectedStartup = joined ? 0 : (c.startupEventCode == 0 ? 302 : c.startupEventCode);
      EXPECT_EQ(h.startupEventCode(), expectedStartup);
      EXPECT_EQ(h.endCause(), joined ? c.endCause : 109);
      EXPECT_EQ(h.reason(), c.reason == 0 ? 1u : c.reason);
      EXPECT_EQ(h.leaveContext(), "CLIENT_LEAVE;Reason:" + std::string(WDFMeetingLeftReasonName(c.reason)));
      EXPECT_EQ(d->leaveCount, 1);
    }
  }
}

// The entry points other than client leaves, devices and requests: context,
// reason and codes before and after the call joined.
TEST_F(LeaveHandlerTest, EntryPointsRecordContextReasonAndCodes) {
  struct Case {
    const char* name;
    std::function<void(WDFMeetingLeaveHandler&)> enter;
    bool joined;
    std::string context;
    uint64_t reason;
    int32_t startupEventCode;
    int32_t endCause;
  };
  const Case cases[] = {
      {"join error", [](auto& h) { h.handleTolvaneCallJoinError("no media"); }, false,
       "TOLVANE_JOIN_ERROR;Description:no media", 1, 303, 109},
      {"call left no connectivity before join", [](auto& h) { h.handleTolvaneCallLeft(210, 7); }, false,
       "TOLVANE_LEAVE;StartupEventCode:210,EndCause:7", 9, 210, 109},
      {"call left end cause 31", [](auto& h) { h.handleTolvaneCallLeft(0, 31); }, true,
       "TOLVANE_LEAVE;StartupEventCode:0,EndCause:31", 9, 0, 31},
      {"call left end cause 10", [](auto& h) { h.handleTolvaneCallLeft(0, 10); }, true,
       "TOLVANE_LEAVE;StartupEventCode:0,EndCause:10", 9, 0, 10},
      {"call left end cause 5", [](auto& h) { h.handleTolvaneCallLeft(0, 5); }, true,
       "TOLVANE_LEAVE;StartupEventCode:0,EndCause:5", 1, 0, 5},
      {"call left cleanly", [](auto& h) { h.handleTolvaneCallLeft(0, 0); }, true,
       "TOLVANE_LEAVE;StartupEventCode:0,EndCause:0", 27, 0, 0},
      {"call left user cancel before join", [](auto& h) { h.handleTolvaneCallLeft(219, 0); }, false,
       "TOLVANE_LEAVE;StartupEventCode:219,EndCause:0", 27, 219, 109},
      {"call left with success code before join", [](auto& h) { h.handleTolvaneCallLeft(0, 0); }, false,
       "TOLVANE_LEAVE;StartupEventCode:0,EndCause:0", 1, 302, 109},
      {"acks unsupported", [](auto& h) { h.handleStreamingAcksFailedWithResult(WDFAddAcksResultUnsupported); }, false,
       "STREAMING_ACKS_FAILED;AddAcksResult:2", 10, 259, 109},
      {"acks failed", [](auto& h) { h.handleStreamingAcksFailedWithResult(WDFAddAcksResultFailed); }, false,
       "STREAMING_ACKS_FAILED;AddAcksResult:3", 27, 219, 109},
      {"acks unknown result before join",
       [](auto& h) { h.handleStreamingAcksFailedWithResult(static_cast<WDFAddAcksResult>(7)); }, false,
       "STREAMING_ACKS_FAILED;AddAcksResult:7", 1, 302, 109},
      {"acks unknown result after join",
       [](auto& h) { h.handleStreamingAcksFailedWithResult(static_cast<WDFAddAcksResult>(0)); }, true,
       "STREAMING_ACKS_FAILED;AddAcksResult:0", 1, 0, 3},
      {"missing prerequisites exhausted", [](auto& h) { h.handleMissingPrerequisitesRetriesExhaustedAfterAttempts(4); },
       false, "MISSING_PREREQUISITES_RETRIES_EXHAUSTED;Attempts:4", 10, 259, 109},
      {"token expired", [](auto& h) { h.handleTokenExpired(); }, false, "TOKEN_EXPIPRED", 11, 232, 109},
      {"token expired after join", [](auto& h) { h.handleTokenExpired(); }, true, "TOKEN_EXPIPRED", 11, 0, 114},
      {"knock timeout", [](auto& h) { h.handleKnockingTimedOutAfterWaitTime(9.0); }, false,
       "KNOCKING_TIMED_OUT;WaitTime:9.000000", 30, 234, 109},
      {"conference gone", [](auto& h) { h.handleConferenceGone(); }, true, "CONFERENCE_GONE", 24, 0, 134},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = std::make_shared<LeaveHandlerTestDelegate>();
    d->joined = c.joined;
    auto r = std::make_shared<LeaveHandlerTestReporter>();
    WDFMeetingLeaveHandler h(r);
    h.setDelegate(d);
    c.enter(h);
    EXPECT_TRUE(h.hasHandledLeaveCall());
    EXPECT_EQ(d->leaveCount, 1);
    EXPECT_EQ(h.leaveContext(), c.context);
    EXPECT_EQ(h.reason(), c.reason);
    EXPECT_EQ(h.startupEventCode(), c.startupEventCode);
    EXPECT_EQ(h.endCause(), c.endCause);
    ASSERT_FALSE(r->impressions.empty());
    EXPECT_EQ(r->impressions.back().type, 6142);
    EXPECT_EQ(r->impressions.back().additionalData, c.context);
  }
}

TEST_F(LeaveHandlerTest, AcknowledgementSuccessOnlyReplacesTheContext) {
  handler.handleStreamingAcksFailedWithResult(WDFAddAcksResultSuccess);
  EXPECT_FALSE(handler.hasHandledLeaveCall());
  EXPECT_EQ(handler.leaveContext(), "STREAMING_ACKS_FAILED;AddAcksResult:1");
  EXPECT_EQ(delegate->leaveCount, 0);
  EXPECT_TRUE(reporter->impressions.empty());
  // Still open: a later cause leaves.
  handler.handleTokenExpired();
  expectSignalled(232, 109, 11);
}

TEST_F(LeaveHandlerTest, ConferenceGoneReportsTerminatedThenLeaves) {
  handler.handleConferenceGone();
  expectSignalled(257, 109, 24);
  ASSERT_EQ(reporter->impressions.size(), 2u);
  EXPECT_EQ(reporter->impressions[0].type, 8179);
  EXPECT_EQ(reporter->impressions[0].additionalData, "CALL_TERMINATED");
}

// After the first signalled leave every entry point keeps the recorded
// reason, codes and context, and the meeting is told to leave only once.
TEST_F(LeaveHandlerTest, LaterCausesChangeNothing) {
  handler.leaveWithReason(WDFMeetingLeftReasonLocalDeviceEnded);
  const std::string context = handler.leaveContext();
  expectSignalled(219, 109, 27);
  const size_t impressionsAfterLeave = reporter->impressions.size();

  v1::MeetingDevice device;
  device.set_join_state(v1::MeetingDevice::EJECTED);
  handler.leaveWithReason(WDFMeetingLeftReasonKnockTimeout);
  handler.handleTolvaneCallJoinError("late");
  handler.handleTolvaneCallLeft(210, 31);
  handler.handleStreamingAcksFailedWithResult(WDFAddAcksResultUnsupported);
  handler.handleStreamingAcksFailedWithResult(WDFAddAcksResultSuccess);
  handler.handleMissingPrerequisitesRetriesExhaustedAfterAttempts(3);
  handler.handleTokenExpired();
  handler.handleKnockingTimedOutAfterWaitTime(9.0);
  handler.localDeviceRemovedWithDevice(device);
  handler.failedToProcessLocalDevice(device);
  handler.handleRequestFailedWithError(Error("io.grpc", 14), WDFMeetingRequestTypeDeviceCreate);
  EXPECT_EQ(reporter->impressions.size(), impressionsAfterLeave);

  // A conference-gone report after the leave only notes a normal end.
  handler.handleConferenceGone();
  ASSERT_EQ(reporter->impressions.size(), impressionsAfterLeave + 1);
  EXPECT_EQ(reporter->impressions.back().type, 8179);
  EXPECT_EQ(reporter->impressions.back().additionalData, "CALL_ENDED_NORMAL");

  EXPECT_EQ(delegate->leaveCount, 1);
  EXPECT_EQ(handler.leaveContext(), context);
  EXPECT_EQ(handler.reason(), 27u);
  EXPECT_EQ(handler.startupEventCode(), 219);
  EXPECT_EQ(handler.endCause(), 109);
}

TEST_F(LeaveHandlerTest, WithoutADelegateCodesReadAsNeverJoinedAndNobodyLeaves) {
  delegate.reset();
  handler.leaveWithReason(WDFMeetingLeftReasonAutoExitOnEmpty);
  EXPECT_TRUE(handler.hasHandledLeaveCall());
  EXPECT_EQ(handler.startupEventCode(), 302);
  EXPECT_EQ(handler.endCause(), 109);

  WDFMeetingLeaveHandler withoutReporter(nullptr);
  withoutReporter.handleConferenceGone();
  EXPECT_TRUE(withoutReporter.hasHandledLeaveCall());
}

// Removed or unusable local devices, by final-state reason and join state.
TEST_F(LeaveHandlerTest, LocalDeviceByFinalStateReasonAndJoinState) {
  struct Case {
    int finalStateReason;
    v1::MeetingDevice::JoinState joinState;
    bool suspicious;
    uint64_t reason;
    int32_t startupEventCode;  // before the call joined; 0 after
    int32_t endCause;          // after the call joined; 109 before
  } cases[] = {
      {1, v1::MeetingDevice::LEFT, false, 10, 259, 148},
      {2, v1::MeetingDevice::LEFT, false, 7, 303, 121},
      {3, v1::MeetingDevice::ERROR, false, 9, 210, 10},
      {6, v1::MeetingDevice::LEFT, false, 21, 303, 129},
      {6, v1::MeetingDevice::EJECTED, false, 19, 303, 125},
      {7, v1::MeetingDevice::LEFT, false, 6, 278, 128},
      {8, v1::MeetingDevice::LEFT, false, 6, 278, 128},
      {0, v1::MeetingDevice::ERROR, false, 1, 303, 133},
      {4, v1::MeetingDevice::EJECTED, false, 17, 302, 134},
      {0, v1::MeetingDevice::DENIED, false, 18, 233, 64},
      {5, v1::MeetingDevice::DENIED, true, 18, 356, 64},
      {0, v1::MeetingDevice::LEFT, false, 1, 303, 3},
      {0, v1::MeetingDevice::JOIN_STATE_UNSPECIFIED, false, 1, 303, 3},
  };
  for (const Case& c : cases) {
    for (bool joined : {false, true}) {
      for (bool removed : {true, false}) {
        SCOPED_TRACE(testing::Message() << "final-state reason " << c.finalStateReason << ", join state " << c.joinState
                                        << (joined ? ", joined" : ", not joined")
                                        << (removed ? ", removed" : ", failed to process"));
        v1::MeetingDevice device;
        device.set_final_state_reason(static_cast<v1::MeetingDevice::FinalStateReason>(c.finalStateReason));
        device.set_join_state(c.joinState);
        device.set_deleted(removed);
        if (c.suspicious) device.set_knock_warning_reason(v1::MeetingDevice::KNOCK_WARNING_REASON_SUSPICIOUS_USER);
        auto d = std::make_shared<LeaveHandlerTestDelegate>();
        d->joined = joined;
        WDFMeetingLeaveHandler h(reporter);
        h.setDelegate(d);
        if (removed) {
          h.localDeviceRemovedWithDevice(device);
        } else {
          h.failedToProcessLocalDevice(device);
        }
        EXPECT_EQ(h.reason(), c.reason);
        EXPECT_EQ(h.startupEventCode(), joined ? 0 : c.startupEventCode);
        EXPECT_EQ(h.endCause(), joined ? c.endCause : 109);
        EXPECT_EQ(h.leaveContext(), std::string(removed ? "LOCAL_DEVICE_REMOVED" : "FAILED_TO_PROCESS_LOCAL_DEVICE") +
                                        ";Deleted:" + (removed ? "YES" : "NO") +
                                        ",JoinState:" + std::to_string(c.joinState) +
                                        ",FinalStateReason:" + std::to_string(c.finalStateReason));
        EXPECT_EQ(d->leaveCount, 1);
      }
    }
  }
}

// Details as the server puts them into the trailers of a failed call.
std::multimap<std::string, std::string> leaveHandlerTestTrailers(const v1::ErrorDetails& details) {
  return {{"content-type", "application/grpc"}, {meetings::kErrorDetailsTrailerKey, details.SerializeAsString()}};
}

v1::ErrorDetails leaveHandlerCreateError(v1::CreateMeetingDeviceErrorCode code) {
  v1::ErrorDetails d;
  d.set_create_meeting_device_error(code);
  return d;
}
v1::ErrorDetails leaveHandlerUpdateError(v1::UpdateMeetingDeviceErrorCode code) {
  v1::ErrorDetails d;
  d.set_update_meeting_device_error(code);
  return d;
}
v1::ErrorDetails leaveHandlerResolveError(v1::ResolveMeetingErrorCode code) {
  v1::ErrorDetails d;
  d.set_resolve_meeting_error(code);
  return d;
}

// Failed requests, by domain, request type, gRPC code and error details.
TEST_F(LeaveHandlerTest, RequestErrorsByTypeCodeAndDetails) {
  struct Case {
    const char* name;
    std::string domain;
    long code;
    uint64_t type;
    std::optional<v1::ErrorDetails> details;
    int32_t startAction;
    bool newMeeting;
    bool joined;
    uint64_t reason;
    int32_t startupEventCode;
    int32_t endCause;
    std::optional<int32_t> impression;  // besides the leave's own
  };
  const Case cases[] = {
      // A failure outside gRPC is still a failed join.
      {"network error before join", "NSURLErrorDomain", -1009, 2, {}, 0, false, false, 1, 302, 109, {}},
      {"network error after join", "NSURLErrorDomain", -1009, 6, {}, 0, false, true, 1, 0, 3, {}},
      // Universal rule (unknown request type).
      {"universal permission denied", "io.grpc", 7, 9, {}, 0, false, false, 1, 303, 109, {}},
      {"universal failed precondition", "io.grpc", 9, 0, {}, 0, false, true, 1, 0, 111, {}},
      {"universal unavailable", "io.grpc", 14, 9, {}, 0, false, true, 9, 0, 10, {}},
      {"universal unauthenticated", "io.grpc", 16, 9, {}, 0, false, true, 1, 0, 113, {}},
      {"universal other", "io.grpc", 13, 9, {}, 0, false, true, 1, 0, 3, {}},
      // Device rules.
      {"device invalid argument", "io.grpc", 3, 2, {}, 0, false, false, 5, 324, 109, 3525},
      {"device deadline", "io.grpc", 4, 1, {}, 0, false, false, 3, 330, 109, 3526},
      {"device not found", "io.grpc", 5, 3, {}, 0, false, false, 5, 217, 109, 3526},
      {"device resource exhausted", "io.grpc", 8, 2, {}, 0, false, false, 4, 216, 109, 3526},
      {"device unavailable", "io.grpc", 14, 2, {}, 0, false, false, 9, 210, 109, 3526},
      {"create service disabled", "io.grpc", 7, 2, leaveHandlerCreateError(v1::SERVICE_DISABLED), 0, false, false, 12,
       239, 109, 3526},
      {"create unsupported feature", "io.grpc", 7, 2, leaveHandlerCreateError(v1::UNSUPPORTED_FEATURE_IN_USE), 0, false,
       false, 10, 259, 109, 3526},
      {"create organizer absent", "io.grpc", 7, 2, leaveHandlerCreateError(v1::ORGANIZER_NOT_IN_CONFERENCE), 0, false,
       false, 20, 258, 109, 3526},
      {"create conference ended", "io.grpc", 7, 1, leaveHandlerCreateError(v1::CONFERENCE_ENDED), 0, false, true, 22, 0,
       3, 3526},
      {"create knocking on breakout", "io.grpc", 7, 2, leaveHandlerCreateError(v1::KNOCKING_ON_BREAKOUT_SESSION), 0,
       false, false, 23, 261, 109, 3526},
      {"create flagged abusive", "io.grpc", 7, 2, leaveHandlerCreateError(v1::USER_FLAGGED_ABUSIVE), 0, false, false,
       16, 267, 109, 3526},
      {"create other detail", "io.grpc", 7, 2, leaveHandlerCreateError(v1::ANOTHER_PSTN_DEVICE_ALREADY_PAIRED), 0,
       false, false, 8, 200, 109, 3526},
      {"create without details", "io.grpc", 7, 2, {}, 0, false, true, 8, 0, 9, 3526},
      {"update unsupported feature", "io.grpc", 7, 3,
       leaveHandlerUpdateError(v1::UPDATE_MEETING_DEVICE_UNSUPPORTED_FEATURE_IN_USE), 0, false, false, 10, 259, 109,
       3526},
      {"update other detail", "io.grpc", 7, 3, leaveHandlerUpdateError(v1::CANNOT_EJECT_DEVICE), 0, false, false, 1,
       209, 109, 3526},
      // Space rules.
      {"space invalid argument", "io.grpc", 3, 5, {}, 0, false, false, 5, 217, 109, {}},
      {"space deadline", "io.grpc", 4, 4, {}, 0, false, false, 3, 328, 109, {}},
      {"resolve hidden",
       "io.grpc",
       5,
       5,
       leaveHandlerResolveError(v1::MEETING_HIDDEN),
       0,
       false,
       false,
       5,
       280,
       109,
       {}},
      {"resolve recycled",
       "io.grpc",
       5,
       5,
       leaveHandlerResolveError(v1::MEETING_RECYCLED),
       0,
       false,
       false,
       13,
       260,
       109,
       {}},
      {"resolve not found", "io.grpc", 5, 5, leaveHandlerResolveError(v1::MEETING_NOT_FOUND), 1, false, false, 5, 217,
       109, 3554},
      {"resolve not found from intent 132", "io.grpc", 5, 5, {}, 132, false, false, 5, 306, 109, 3359},
      {"resolve not found from intent 133", "io.grpc", 5, 5, {}, 133, false, false, 5, 306, 109, 3359},
      {"resolve not found from intent 134", "io.grpc", 5, 5, {}, 134, false, false, 5, 306, 109, 3359},
      {"resolve not found from intent 179", "io.grpc", 5, 5, {}, 179, false, false, 5, 306, 109, 3359},
      {"resolve in icebox",
       "io.grpc",
       7,
       5,
       leaveHandlerResolveError(v1::MEETING_IN_ICEBOX),
       0,
       false,
       false,
       14,
       263,
       109,
       {}},
      {"resolve permission other",
       "io.grpc",
       7,
       4,
       leaveHandlerResolveError(v1::SIGN_IN_REQUIRED),
       0,
       false,
       false,
       15,
       256,
       109,
       {}},
      {"create space rate limited", "io.grpc", 8, 4, {}, 0, true, false, 4, 255, 109, {}},
      {"create space rate limited after join", "io.grpc", 8, 4, {}, 0, true, true, 4, 0, 30, {}},
      {"resolve exhausted", "io.grpc", 8, 5, {}, 0, false, false, 4, 216, 109, {}},
      {"space already-exists code falls to universal", "io.grpc", 6, 5, {}, 0, false, false, 1, 303, 109, {}},
      {"space unavailable", "io.grpc", 14, 5, {}, 0, false, false, 9, 210, 109, {}},
      // Sync rule.
      {"sync unauthenticated before join", "io.grpc", 16, 6, {}, 0, false, false, 11, 300, 109, {}},
      {"sync unauthenticated after join", "io.grpc", 16, 6, {}, 0, false, true, 1, 0, 113, {}},
      {"sync failed precondition", "io.grpc", 9, 6, {}, 0, false, true, 1, 0, 111, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = std::make_shared<LeaveHandlerTestDelegate>();
    d->joined = c.joined;
    d->action = c.startAction;
    d->newMeeting = c.newMeeting;
    auto r = std::make_shared<LeaveHandlerTestReporter>();
    WDFMeetingLeaveHandler h(r);
    h.setDelegate(d);
    Error error(c.domain, c.code);
    if (c.details) error = error.addingUserInfo(kWDFGRPCTrailersKey, leaveHandlerTestTrailers(*c.details));
    h.handleRequestFailedWithError(error, c.type);
    EXPECT_EQ(h.reason(), c.reason);
    EXPECT_EQ(h.startupEventCode(), c.startupEventCode);
    EXPECT_EQ(h.endCause(), c.endCause);
    EXPECT_EQ(h.leaveContext(), "LEAVE_FROM_REQUEST_FAILED;RequestType:" + std::to_string(c.type) +
                                    ",Error:" + WDFErrorDescription(error));
    EXPECT_EQ(d->leaveCount, 1);
    ASSERT_EQ(r->impressions.size(), c.impression ? 2u : 1u);
    if (c.impression) {
      EXPECT_EQ(r->impressions[0].type, *c.impression);
      EXPECT_EQ(r->impressions[0].additionalData, WDFErrorDescription(error));
    }
  }
}

// Details under a dictionary of trailers count too; unreadable details read as
// unspecified.
TEST_F(LeaveHandlerTest, TrailerFormsAndUnreadableDetails) {
  struct Case {
    const char* name;
    std::any trailers;
    uint64_t reason;
  };
  const Case cases[] = {
      {"dictionary",
       std::map<std::string, std::string>{
           {meetings::kErrorDetailsTrailerKey, leaveHandlerCreateError(v1::SERVICE_DISABLED).SerializeAsString()}},
       12},
      {"malformed bytes",
       std::multimap<std::string, std::string>{{meetings::kErrorDetailsTrailerKey, std::string("\xff\xff\xff", 3)}}, 8},
      {"unexpected value type", std::string("not trailers"), 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WDFMeetingLeaveHandler h(reporter);
    h.setDelegate(delegate);
    h.handleRequestFailedWithError(Error("io.grpc", 7, {{kWDFGRPCTrailersKey, c.trailers}}), 2);
    EXPECT_EQ(h.reason(), c.reason);
  }
}

TEST(LeaveHandlerErrorDescriptionTest, NamesTrailersWithoutTheirValues) {
  Error error(
      "io.grpc", 7,
      {{kWDFGRPCTrailersKey, std::multimap<std::string, std::string>{{"x-qalv-meeting-token", "secret-token-value"}}},
       {kErrorLocalizedDescriptionKey, std::string("Permission denied")}});
  const std::string text = WDFErrorDescription(error);
  EXPECT_EQ(text.find("secret-token-value"), std::string::npos) << text;
  EXPECT_NE(text.find("x-qalv-meeting-token"), std::string::npos) << text;
  EXPECT_EQ(text.rfind("code:7, domain:io.grpc, userInfo:{", 0), 0u) << text;
  EXPECT_NE(text.find("Permission denied"), std::string::npos) << text;
}

}  // namespace
