#include <gtest/gtest.h>

#include "protos/wire/zintra/rtc/meetings/v1/error_details.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "voskkit/Signaling/WDFGRPCErrors.h"
#include "voskkit/Signaling/WDFGRPCRequestSender.h"
#include "voskkit/Signaling/WDFRequestRetryPolicy.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;

TEST(WDFRequestRetryPolicyTest, NamedPoliciesAndGrowingDelays) {
  const auto def = WDFRequestRetryPolicy::defaultRetryPolicy();
  EXPECT_EQ(def, WDFRequestRetryPolicy(3, 1.0, 2.0f));
  EXPECT_EQ(WDFRequestRetryPolicy::noRetryPolicy(), WDFRequestRetryPolicy(1, 1.0, 2.0f));
  EXPECT_EQ(def.description(),
            "WDFRequestRetryPolicy: maxAttempts: 3, initialRetryDelaySeconds: 1.000000, delayExponent: 2.000000");
  const WDFRequestRetryPolicy slow(5, 0.5, 3.0f);
  struct Case {
    int64_t retry;
    double delay;
  };
  for (const Case& c : {Case{0, 0.0}, Case{1, 0.5}, Case{2, 1.5}, Case{3, 4.5}}) {
    SCOPED_TRACE(c.retry);
    EXPECT_DOUBLE_EQ(slow.delayBeforeRetry(c.retry), c.delay);
  }
}

TEST(WDFGRPCErrorsTest, ClassesByCanonicalCode) {
  struct Case {
    int code;
    bool auth, retryable, server, fatal;
  };
  const Case cases[] = {
      {0, false, false, false, false},  {1, false, false, false, false}, {2, false, false, true, false},
      {4, false, true, true, false},    {7, false, false, false, true},  {8, false, true, false, false},
      {9, false, false, false, true},   {12, false, false, true, false}, {13, false, true, true, false},
      {14, false, true, true, false},   {15, false, false, true, false}, {16, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::optional<Error> error = WDFMakeGRPCError(c.code, "m");
    EXPECT_EQ(WDFIsAuthenticationError(error), c.auth);
    EXPECT_EQ(WDFIsRetryableError(error), c.retryable);
    EXPECT_EQ(WDFIsServerError(error), c.server);
    EXPECT_EQ(WDFIsFatalError(error), c.fatal);
  }
  // No error, or a code of another domain, is in no class.
  EXPECT_FALSE(WDFIsRetryableError(std::nullopt));
  EXPECT_FALSE(WDFIsRetryableError(Error("com.example", 14)));
  EXPECT_FALSE(WDFIsFatalError(Error("com.example", 16)));
}

TEST(WDFGRPCErrorsTest, ErrorDetailsComeFromTheTrailer) {
  v1::ErrorDetails details;
  details.set_resolve_meeting_error(v1::SIGN_IN_REQUIRED);
  const std::string key = "zintra.rtc.meetings.v1.errordetails-bin";
  struct Case {
    const char* name;
    std::optional<WDFGRPCMetadata> trailers;
    bool found;
  };
  const Case cases[] = {
      {"no trailers", std::nullopt, false},
      {"other keys only", WDFGRPCMetadata{{"x", "y"}}, false},
      {"unparsable value", WDFGRPCMetadata{{key, "\xff\xff"}}, false},
      {"details", WDFGRPCMetadata{{key, details.SerializeAsString()}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = WDFErrorDetailsFromError(WDFMakeGRPCError(9, "gone", c.trailers));
    ASSERT_EQ(read.has_value(), c.found);
    if (c.found) EXPECT_EQ(read->SerializeAsString(), details.SerializeAsString());
  }
  EXPECT_FALSE(WDFErrorDetailsFromError(std::nullopt).has_value());
}

TEST(WDFSendRequestTest, ParsesTheResponseOrFailsWithInternal) {
  FakeGRPCRequestSender sender;
  std::vector<std::pair<std::shared_ptr<const v1::MeetingSpace>, std::optional<Error>>> answers;
  auto record = [&](std::shared_ptr<const v1::MeetingSpace> space, std::optional<Error> error) {
    answers.emplace_back(std::move(space), std::move(error));
  };
  v1::MeetingSpace request;
  request.set_meeting_space_id("spaces/1");
  for (int i = 0; i < 3; ++i) {
    WDFSendRequest<v1::MeetingSpace>(sender, "/zintra.rtc.meetings.v1.MeetingSpaceService/GetMeetingSpace", request,
                                     {}, record);
  }
  ASSERT_EQ(sender.requests.size(), 3u);
  EXPECT_EQ(sender.requestAs<v1::MeetingSpace>(0).meeting_space_id(), "spaces/1");

  v1::MeetingSpace space;
  space.set_meeting_code("abc-defg-hij");
  sender.succeed(0, space);
  sender.requests[1]->complete(std::string("\xff\xff\xff"), std::nullopt);
  sender.fail(2, WDFMakeGRPCError(14, "unavailable"));

  ASSERT_EQ(answers.size(), 3u);
  ASSERT_TRUE(answers[0].first);
  EXPECT_EQ(answers[0].first->meeting_code(), "abc-defg-hij");
  EXPECT_FALSE(answers[0].second);
  EXPECT_FALSE(answers[1].first);
  EXPECT_TRUE(answers[1].second && answers[1].second->is(kWDFGRPCErrorDomain, 13));
  EXPECT_TRUE(answers[2].second && answers[2].second->is(kWDFGRPCErrorDomain, 14));
}

}  // namespace
