// The space helper against an in-process meetings service on 127.0.0.1.

#include <gtest/gtest.h>

#include <mutex>

#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/logic/meetings_error_details.h"
#include "protos/wire/zintra/rtc/meetings/v1/error_details.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.grpc.pb.h"
#include "voskkit/HelpersTesting/HelperTestSupport.h"
#include "voskkit/HelpersTesting/LoopbackGrpcServer.h"
#include "voskkit/MeetingSpace/WDFMeetingSpaceHelper.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using platform::dispatch::MainRunLoop;

// Resolves "abc-defg-hij" with a token header; refuses anything else with
// a resolve error in the error-details trailer.
class SpaceServiceForHelperTest final : public v1::MeetingSpaceService::Service {
 public:
  grpc::Status ResolveMeetingSpace(grpc::ServerContext* context, const v1::ResolveMeetingSpaceRequest* request,
                                   v1::MeetingSpace* response) override {
    {
      std::lock_guard<std::mutex> lock(mutex);
      for (const auto& [key, value] : context->client_metadata()) {
        headers.emplace(std::string(key.data(), key.size()), std::string(value.data(), value.size()));
      }
    }
    if (request->meeting_code() != "abc-defg-hij") {
      v1::ErrorDetails details;
      details.set_resolve_meeting_error(v1::MEETING_NOT_FOUND);
      context->AddTrailingMetadata(meetings::kErrorDetailsTrailerKey, details.SerializeAsString());
      return grpc::Status(grpc::StatusCode::NOT_FOUND, "no such meeting");
    }
    context->AddInitialMetadata("x-qalv-meeting-token", "1700000000000;opaque");
    response->set_meeting_space_id("space-9");
    response->set_meeting_code(request->meeting_code());
    return grpc::Status::OK;
  }

  std::mutex mutex;
  std::multimap<std::string, std::string> headers;
};

TEST(MeetingSpaceHelperServerTest, HeadersTokenImpressionsAndErrorDetailsTravel) {
  SpaceServiceForHelperTest service;
  LoopbackGrpcServer server({&service});
  ASSERT_TRUE(server.isRunning());

  auto sender = std::make_shared<GRPCChannelRequestSender>(server.target());
  auto reporter = std::make_shared<RecordingImpressionReporter>();
  WDFMeetingSpaceHelper helper(sender, reporter);

  auto token = helper.fetchTokenWithMeetingCode("abc-defg-hij", 132);
  auto missing = helper.resolveMeetingSpaceWithMeetingCode("zzz-zzzz-zzz", false, 0);
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return !token.isPending() && !missing.isPending(); }));

  ASSERT_TRUE(token.result()->isSuccess());
  ASSERT_TRUE(token.result()->value().has_value());
  EXPECT_EQ(token.result()->value()->timestamp, 1700000000000);
  EXPECT_EQ(token.result()->value()->cookie, "opaque");
  {
    std::lock_guard<std::mutex> lock(service.mutex);
    auto startSource = service.headers.find("x-qalv-meeting-startsource");
    ASSERT_NE(startSource, service.headers.end());
    EXPECT_EQ(startSource->second, "132");
  }

  const Error error = missing.result()->error();
  EXPECT_EQ(error.domain(), kWDFGRPCErrorDomain);
  EXPECT_EQ(error.code(), grpc::StatusCode::NOT_FOUND);
  auto details = WDFErrorDetailsFromError(error);
  ASSERT_TRUE(details);
  EXPECT_EQ(details->resolve_meeting_error(), v1::MEETING_NOT_FOUND);
  EXPECT_EQ(reporter->types(), (std::vector<int32_t>{6132, 6132, 6133, 5748}));
}

}  // namespace
