#include "voskkit/Invites/WDFMeetingInviteHelper.h"

#include <gtest/gtest.h>

#include <mutex>

#include "platform/dispatch/MainRunLoop.h"
#include "platform/storage/Base64.h"
#include "protos/wire/logic/meetings_error_details.h"
#include "protos/wire/rtc/client/rtc_client.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/error_details.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/invite_service.grpc.pb.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"
#include "voskkit/HelpersTesting/HelperTestSupport.h"
#include "voskkit/HelpersTesting/LoopbackGrpcServer.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using platform::dispatch::MainRunLoop;

std::shared_ptr<FakeLoksetClientDelegate> delegateWithClient(bool withClient) {
  auto delegate = std::make_shared<FakeLoksetClientDelegate>();
  if (withClient) {
    auto client = std::make_shared<rtc::client::RtcClient>();
    client->set_release_channel(rtc::client::DEV);
    delegate->rtcClientValue = client;
  }
  return delegate;
}

class MeetingInviteHelperTest : public ::testing::Test {
 protected:
  std::shared_ptr<FakeGRPCRequestSender> sender = std::make_shared<FakeGRPCRequestSender>();
  std::shared_ptr<RecordingImpressionReporter> reporter = std::make_shared<RecordingImpressionReporter>();
  WDFMeetingInviteHelper helper{sender, reporter, delegateWithClient(true), "device-md5"};

  static std::optional<AsyncResult<Void>> settled(const Promise<Void>& promise) {
    MainRunLoop::runUntilIdle();
    return promise.result();
  }
};

TEST_F(MeetingInviteHelperTest, ArgumentErrorsRejectAtOnceWithoutRequestOrImpression) {
  struct Case {
    bool decline;
    const char* inviteID;
    const char* endpointID;
    const char* token;
    const char* message;
  } cases[] = {
      {true, "", "", "", "Invalid invite ID."},
      {true, "invites/1", "", "", "Invalid endpoint ID."},
      {true, "invites/1", "endpoint-1", "", "Invalid meeting token."},
      {false, "", "endpoint-1", "t", "Invalid invite ID."},
      {false, "invites/1", "", "t", "Invalid endpoint ID."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto promise = c.decline ? helper.declineInviteWithID(c.inviteID, c.endpointID, c.token)
                             : helper.reportAction(v1::LogEventRequest::SHOWN, c.inviteID, c.endpointID, c.token);
    auto result = settled(promise);
    ASSERT_TRUE(result && result->isFailure());
    EXPECT_EQ(result->error().domain(), c.message);
    EXPECT_EQ(result->error().code(), 0);
  }
  EXPECT_TRUE(sender->requests.empty());
  EXPECT_TRUE(reporter->entries.empty());
}

TEST_F(MeetingInviteHelperTest, HeadersCarryTokenAndClientDescriptionOnlyWhenPresent) {
  const std::string rtcClient = helper.base64RtcClient();
  ASSERT_FALSE(rtcClient.empty());
  auto decoded = platform::storage::base64Decode(rtcClient);
  ASSERT_TRUE(decoded);
  rtc::client::RtcClient parsed;
  ASSERT_TRUE(parsed.ParseFromArray(decoded->data(), static_cast<int>(decoded->size())));
  EXPECT_EQ(parsed.SerializeAsString(), delegateWithClient(true)->rtcClient()->SerializeAsString());

  WDFMeetingInviteHelper bare(sender, reporter, delegateWithClient(false), "device-md5");
  WDFMeetingInviteHelper noDelegate(sender, reporter, nullptr, "device-md5");
  EXPECT_TRUE(noDelegate.base64RtcClient().empty());
  struct Case {
    const WDFMeetingInviteHelper* helper;
    const char* token;
    WDFGRPCMetadata headers;
  } cases[] = {
      {&helper, "7;c", {{"x-qalv-meeting-token", "7;c"}, {"x-qalv-meeting-rtcclient", rtcClient}}},
      {&helper, "", {{"x-qalv-meeting-rtcclient", rtcClient}}},
      {&bare, "7;c", {{"x-qalv-meeting-token", "7;c"}}},
      {&bare, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(c.helper->callOptionsWithMeetingToken(c.token).requestHeaders, c.headers);
  }
}

TEST_F(MeetingInviteHelperTest, DeclineAndLogEventSendTheirRequestsAndReportWithIds) {
  auto decline = helper.declineInviteWithID("invites/1", "endpoint-1", "7;c");
  auto shown = helper.reportAction(v1::LogEventRequest::TIMED_OUT, "invites/2", "endpoint-2", "");
  ASSERT_EQ(sender->requests.size(), 2u);
  EXPECT_EQ(sender->requests[0]->methodPath, "/zintra.rtc.meetings.v1.MeetingInviteService/DeclineMeetingInvite");
  const auto declineRequest = sender->requestAs<v1::DeclineMeetingInviteRequest>(0);
  EXPECT_EQ(declineRequest.name(), "invites/1");
  EXPECT_EQ(declineRequest.invitee_endpoint_id(), "endpoint-1");
  EXPECT_EQ(declineRequest.client_id(), "device-md5");
  EXPECT_EQ(sender->requests[1]->methodPath, "/zintra.rtc.meetings.v1.MeetingInviteService/LogEvent");
  const auto logRequest = sender->requestAs<v1::LogEventRequest>(1);
  EXPECT_EQ(logRequest.client_action(), v1::LogEventRequest::TIMED_OUT);
  EXPECT_EQ(logRequest.delivered_notification_type(), v1::RING);
  // An empty token is left out, the request still goes.
  EXPECT_EQ(sender->requests[1]->options.requestHeaders.count("x-qalv-meeting-token"), 0u);

  sender->fail(0, WDFMakeGRPCError(9, "too late"));
  sender->succeed(1, v1::LogEventRequest());
  EXPECT_EQ(settled(decline)->error().code(), 9);
  EXPECT_TRUE(settled(shown)->isSuccess());
  ASSERT_EQ(reporter->types(), (std::vector<int32_t>{7960, 8049, 7669, 8050}));
  for (const auto& entry : reporter->entries) {
    SCOPED_TRACE(entry.type);
    const bool first = entry.type == 7960 || entry.type == 7669;
    EXPECT_EQ(entry.fields.participantLogID, first ? "endpoint-1" : "endpoint-2");
    EXPECT_EQ(entry.fields.inviteID, first ? "invites/1" : "invites/2");
  }
}

// Records the request metadata; declines fail with error details.
class InviteServiceForHelperTest final : public v1::MeetingInviteService::Service {
 public:
  grpc::Status DeclineMeetingInvite(grpc::ServerContext* context, const v1::DeclineMeetingInviteRequest*,
                                    google::protobuf::Empty*) override {
    record(context);
    v1::ErrorDetails details;
    details.set_create_meeting_device_error(v1::CreateMeetingDeviceErrorCode(5));
    context->AddTrailingMetadata(meetings::kErrorDetailsTrailerKey, details.SerializeAsString());
    return grpc::Status(grpc::StatusCode::FAILED_PRECONDITION, "conference ended");
  }
  grpc::Status LogEvent(grpc::ServerContext* context, const v1::LogEventRequest* request,
                        google::protobuf::Empty*) override {
    record(context);
    std::lock_guard<std::mutex> lock(mutex);
    actions.push_back(request->client_action());
    return grpc::Status::OK;
  }

  void record(grpc::ServerContext* context) {
    std::lock_guard<std::mutex> lock(mutex);
    std::multimap<std::string, std::string> headers;
    for (const auto& [key, value] : context->client_metadata()) {
      headers.emplace(std::string(key.data(), key.size()), std::string(value.data(), value.size()));
    }
    calls.push_back(std::move(headers));
  }

  std::mutex mutex;
  std::vector<std::multimap<std::string, std::string>> calls;
  std::vector<int> actions;
};

TEST(MeetingInviteHelperServerTest, TokenHeaderImpressionsAndErrorDetailsTravel) {
  InviteServiceForHelperTest service;
  LoopbackGrpcServer server({&service});
  ASSERT_TRUE(server.isRunning());

  auto reporter = std::make_shared<RecordingImpressionReporter>();
  WDFMeetingInviteHelper helper(std::make_shared<GRPCChannelRequestSender>(server.target()), reporter,
                                delegateWithClient(true), "device-md5");
  auto logged = helper.reportAction(v1::LogEventRequest::SHOWN, "invites/1", "endpoint-1", "1700000000000;c");
  auto declined = helper.declineInviteWithID("invites/1", "endpoint-1", "1700000000000;c");
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return !logged.isPending() && !declined.isPending(); }));

  EXPECT_TRUE(logged.result()->isSuccess());
  const Error error = declined.result()->error();
  EXPECT_EQ(error.code(), grpc::StatusCode::FAILED_PRECONDITION);
  auto details = WDFErrorDetailsFromError(error);
  ASSERT_TRUE(details);
  EXPECT_EQ(details->create_meeting_device_error(), 5);
  {
    std::lock_guard<std::mutex> lock(service.mutex);
    ASSERT_EQ(service.calls.size(), 2u);
    for (const auto& headers : service.calls) {
      ASSERT_EQ(headers.count("x-qalv-meeting-token"), 1u);
      EXPECT_EQ(headers.find("x-qalv-meeting-token")->second, "1700000000000;c");
      EXPECT_EQ(headers.find("x-qalv-meeting-rtcclient")->second, helper.base64RtcClient());
    }
    EXPECT_EQ(service.actions, (std::vector<int>{v1::LogEventRequest::SHOWN}));
  }
  EXPECT_EQ(reporter->types(), (std::vector<int32_t>{8049, 7960, 8050, 7669}));
}

}  // namespace
