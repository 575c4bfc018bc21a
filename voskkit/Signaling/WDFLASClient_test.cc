#include "voskkit/Signaling/WDFLASClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/zintra/rtc/largeaudience/v1/broadcast_view_service.pb.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"
#include "tools/local-meetings/LocalMeetingsService.h"
#include "voskkit/HelpersTesting/HelperTestSupport.h"
#include "voskkit/Signaling/WDFGRPCClientImpl.h"
#include "voskkit/Signaling/WDFGRPCRequestSenderImpl.h"
#include "voskkit/Signaling/WDFStatefulHeaderManagerImpl.h"

namespace {

namespace las = zintra::rtc::largeaudience::v1;
using platform::dispatch::MainRunLoop;

// What one completion received.
template <class Response>
struct LASOutcome {
  int completions = 0;
  std::shared_ptr<const Response> response;
  BOJLASClient::Headers headers;
  std::optional<Error> error;

  BOJLASClient::Completion<Response> completion() {
    return [this](auto response, auto headers, auto error) {
      ++completions;
      this->response = std::move(response);
      this->headers = std::move(headers);
      this->error = std::move(error);
    };
  }
};

class LASClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(service_.start(0), 0);
    WDFGRPCClientImpl::Addresses addresses;
    addresses.las = service_.target();
    auto grpcClient = std::make_shared<WDFGRPCClientImpl>(addresses);
    auto sender = WDFGRPCRequestSenderImpl::make(nullptr, delegate_, std::make_shared<RecordingImpressionReporter>(),
                                                 WDFStatefulHeaderManagerImpl::make(), grpcClient);
    client_ = std::make_shared<WDFLASClient>(grpcClient, sender);
  }
  void TearDown() override { service_.stop(); }

  template <class Response>
  void waitFor(const LASOutcome<Response>& outcome) {
    ASSERT_TRUE(MainRunLoop::runUntil([&] { return outcome.completions > 0; }));
    MainRunLoop::runUntilIdle();
  }

  platform::dispatch::ScopedManualClock clock_;
  local_meetings::LocalMeetingsService service_;
  std::shared_ptr<FakeLoksetClientDelegate> delegate_ = std::make_shared<FakeLoksetClientDelegate>();
  std::shared_ptr<WDFLASClient> client_;
};

TEST_F(LASClientTest, EachOperationReachesTheServiceOnceWithItsAnswerAndHeaders) {
  las::GetMeetingBroadcastViewRequest viewRequest;
  viewRequest.set_name("live-1");
  LASOutcome<las::MeetingBroadcastView> view;
  client_->getMeetingBroadcastView(viewRequest, 10, view.completion());
  waitFor(view);
  ASSERT_TRUE(view.response) << view.error->description();
  EXPECT_EQ(view.response->name(), "live-1");
  EXPECT_EQ(view.response->polling_interval().seconds(), 10);
  EXPECT_EQ(view.headers.count("date"), 1u);

  las::JoinViewerRequest joinRequest;
  joinRequest.set_name("live-1");
  joinRequest.mutable_media_session()->set_name("session-9");
  LASOutcome<las::JoinViewerResponse> join;
  client_->joinViewer(joinRequest, 10, join.completion());
  waitFor(join);
  ASSERT_TRUE(join.response);
  EXPECT_EQ(join.response->media_session().name(), "session-9");

  LASOutcome<las::ReportViewerEventResponse> report;
  las::ReportViewerEventRequest reportRequest;
  reportRequest.set_event(las::ReportViewerEventRequest::VIEWER_START);
  client_->reportViewerEvent(reportRequest, 10, report.completion());
  waitFor(report);
  EXPECT_TRUE(report.response);
  EXPECT_FALSE(report.error.has_value());

  // A refused request reaches the caller as the error, with the headers.
  LASOutcome<las::JoinViewerResponse> refused;
  client_->joinViewer(las::JoinViewerRequest(), 10, refused.completion());
  waitFor(refused);
  EXPECT_FALSE(refused.response);
  ASSERT_TRUE(refused.error.has_value());
  EXPECT_EQ(refused.error->code(), 3);
  EXPECT_EQ(refused.headers.count("date"), 1u);

  std::vector<local_meetings::LoggedCall> calls = service_.calls();
  std::vector<std::string> methods;
  for (const auto& call : calls) {
    methods.push_back(call.method);
    EXPECT_EQ(call.metadata.count("x-ferrow-routing-destination"), 0u) << call.method;
  }
  EXPECT_EQ(methods, (std::vector<std::string>{kWDFGetMeetingBroadcastViewPath, kWDFJoinViewerPath,
                                               kWDFReportViewerEventPath, kWDFJoinViewerPath}));
  for (const auto& outcome : {view.completions, join.completions, report.completions, refused.completions}) {
    EXPECT_EQ(outcome, 1);
  }
}

// Failures a retried request would try again are final here.
TEST_F(LASClientTest, FailuresAndTimeOutsCompleteOnceWithoutRetrying) {
  las::JoinViewerRequest joinRequest;
  joinRequest.set_name("live-1");
  service_.injectFault("JoinViewer", local_meetings::Fault::status(grpc::StatusCode::UNAVAILABLE), 2);
  LASOutcome<las::JoinViewerResponse> unavailable;
  client_->joinViewer(joinRequest, 10, unavailable.completion());
  waitFor(unavailable);
  ASSERT_TRUE(unavailable.error.has_value());
  EXPECT_EQ(unavailable.error->code(), 14);
  clock_->advance(std::chrono::seconds(5));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(service_.callsTo("JoinViewer").size(), 1u);
  EXPECT_EQ(unavailable.completions, 1);

  las::GetMeetingBroadcastViewRequest viewRequest;
  viewRequest.set_name("live-1");
  service_.injectFault("GetMeetingBroadcastView", local_meetings::Fault::drop(), 2);
  LASOutcome<las::MeetingBroadcastView> hung;
  client_->getMeetingBroadcastView(viewRequest, 7, hung.completion());
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return service_.callsTo("GetMeetingBroadcastView").size() == 1; }));
  clock_->advance(std::chrono::seconds(6));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(hung.completions, 0) << "cancelled before its time-out";
  clock_->advance(std::chrono::seconds(1));
  waitFor(hung);
  ASSERT_TRUE(hung.error.has_value());
  EXPECT_EQ(hung.error->code(), 4);
  clock_->advance(std::chrono::seconds(60));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(hung.completions, 1);
  EXPECT_EQ(service_.callsTo("GetMeetingBroadcastView").size(), 1u);
}

}  // namespace
