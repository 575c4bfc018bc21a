#include "voskkit/MeetingSpace/WDFMeetingSpaceHelper.h"

#include <gtest/gtest.h>

#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "voskkit/HelpersTesting/HelperTestSupport.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using platform::dispatch::MainRunLoop;

class MeetingSpaceHelperTest : public ::testing::Test {
 protected:
  std::shared_ptr<FakeGRPCRequestSender> sender = std::make_shared<FakeGRPCRequestSender>();
  std::shared_ptr<RecordingImpressionReporter> reporter = std::make_shared<RecordingImpressionReporter>();
  WDFMeetingSpaceHelper helper{sender, reporter};

  template <class T>
  static std::optional<AsyncResult<T>> settled(const Promise<T>& promise) {
    MainRunLoop::runUntilIdle();
    return promise.result();
  }
};

TEST_F(MeetingSpaceHelperTest, StartActionTravelsAsLowerCaseHeaderOnlyWhenSet) {
  struct Case {
    int32_t startAction;
    WDFGRPCMetadata headers;
  } cases[] = {{0, {}}, {132, {{"x-qalv-meeting-startsource", "132"}}}, {-7, {{"x-qalv-meeting-startsource", "-7"}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startAction);
    const WDFGRPCRequestOptions options = helper.callOptionsWithStartAction(c.startAction);
    EXPECT_EQ(options.requestHeaders, c.headers);
    EXPECT_EQ(options.retryPolicy, WDFRequestRetryPolicy::defaultRetryPolicy());
  }
  EXPECT_TRUE(helper.callOptions().requestHeaders.empty());
}

TEST_F(MeetingSpaceHelperTest, CreateSendsChatIdOnlyWhenGivenAndReportsEachOutcome) {
  auto withoutChat = helper.createMeetingSpaceWithStartAction(132);
  auto withChat = helper.createMeetingSpaceWithStartAction(0, "chat-7");
  ASSERT_EQ(sender->requests.size(), 2u);
  EXPECT_EQ(sender->requests[0]->methodPath, "/zintra.rtc.meetings.v1.MeetingSpaceService/CreateMeetingSpace");
  const auto first = sender->requestAs<v1::CreateMeetingSpaceRequest>(0);
  EXPECT_TRUE(first.chat_id().empty());
  EXPECT_FALSE(first.instant_meeting());
  EXPECT_EQ(sender->requests[0]->options.requestHeaders.count("x-qalv-meeting-startsource"), 1u);
  EXPECT_EQ(sender->requestAs<v1::CreateMeetingSpaceRequest>(1).chat_id(), "chat-7");

  v1::MeetingSpace space;
  space.set_meeting_space_id("space-1");
  sender->succeed(0, space);
  sender->fail(1, WDFMakeGRPCError(7, "denied"));
  auto created = settled(withoutChat);
  ASSERT_TRUE(created && created->isSuccess());
  EXPECT_EQ(created->value()->meeting_space_id(), "space-1");
  auto failed = settled(withChat);
  ASSERT_TRUE(failed && failed->isFailure());
  EXPECT_EQ(failed->error().domain(), kWDFGRPCErrorDomain);
  EXPECT_EQ(failed->error().code(), 7);
  EXPECT_EQ(reporter->types(), (std::vector<int32_t>{6143, 6143, 6144, 5753}));
}

TEST_F(MeetingSpaceHelperTest, ResolveNegatesAliasFlagAndRegionalConfigHasNoStartSource) {
  auto resolved = helper.resolveMeetingSpaceWithMeetingCode("abc-defg-hij", /*treatAsAlias=*/true, 133);
  auto notAlias = helper.resolveMeetingSpaceWithMeetingCode("", /*treatAsAlias=*/false, 0);
  auto config = helper.listRegionalConfig();
  ASSERT_EQ(sender->requests.size(), 3u);
  EXPECT_EQ(sender->requestAs<v1::ResolveMeetingSpaceRequest>(0).meeting_code(), "abc-defg-hij");
  EXPECT_FALSE(sender->requestAs<v1::ResolveMeetingSpaceRequest>(0).do_not_treat_as_alias());
  // An empty code is sent as it is; the service answers.
  EXPECT_TRUE(sender->requestAs<v1::ResolveMeetingSpaceRequest>(1).do_not_treat_as_alias());
  EXPECT_EQ(sender->requests[2]->methodPath, "/zintra.rtc.meetings.v1.MeetingSpaceService/GetRegionalConfig");
  EXPECT_TRUE(sender->requests[2]->options.requestHeaders.empty());

  sender->fail(0, WDFMakeGRPCError(5, "not found"));
  sender->succeed(1, v1::MeetingSpace());
  v1::GetRegionalConfigResponse answer;
  (*answer.mutable_config())["DE"].set_fallback_region("EU");
  sender->succeed(2, answer);
  EXPECT_TRUE(settled(resolved)->isFailure());
  EXPECT_TRUE(settled(notAlias)->isSuccess());
  auto configResult = settled(config);
  ASSERT_TRUE(configResult && configResult->isSuccess());
  EXPECT_EQ(configResult->value()->config().at("DE").fallback_region(), "EU");
  EXPECT_EQ(reporter->types(), (std::vector<int32_t>{6132, 6132, 7888, 5748, 6133, 7889}));
}

TEST_F(MeetingSpaceHelperTest, RegionalConfigFailureReports7890) {
  auto config = helper.listRegionalConfig();
  sender->fail(0, WDFMakeGRPCError(14, "unavailable"));
  EXPECT_EQ(settled(config)->error().code(), 14);
  EXPECT_EQ(reporter->types(), (std::vector<int32_t>{7888, 7890}));
}

TEST_F(MeetingSpaceHelperTest, TokenFetchReadsTheResponseHeader) {
  struct Case {
    const char* name;
    std::optional<std::string> header;  // nullopt: no header
    bool fulfilled;
    std::optional<int64_t> timestamp;  // of the token, when one
    std::vector<int32_t> impressions;
  } cases[] = {
      {"token", "1700000000000;cookie-1", true, 1700000000000, {6132, 6133}},
      {"fractional stamp", "12.9;c", true, 12, {6132, 6133}},
      {"empty cookie", "5;", true, 5, {6132, 6133}},
      {"missing", std::nullopt, false, std::nullopt, {6132, 5748}},
      {"no separator", "1700000000000", true, std::nullopt, {6132, 6133, 9933}},
      {"three parts", "1;2;3", true, std::nullopt, {6132, 6133, 9933}},
      {"stamp not a number", "soon;cookie", true, std::nullopt, {6132, 6133, 9934}},
      {"empty stamp", ";cookie", true, std::nullopt, {6132, 6133, 9934}},
      {"stamp out of range", "1e300;cookie", true, std::nullopt, {6132, 6133, 9934}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto deps = std::make_shared<FakeGRPCRequestSender>();
    auto impressions = std::make_shared<RecordingImpressionReporter>();
    WDFMeetingSpaceHelper tokenHelper(deps, impressions);
    auto promise = tokenHelper.fetchTokenWithMeetingCode("abc-defg-hij", 0);
    ASSERT_EQ(deps->requests.size(), 1u);
    EXPECT_TRUE(deps->requestAs<v1::ResolveMeetingSpaceRequest>(0).do_not_treat_as_alias());
    if (c.header) deps->requests[0]->responseHeadersValue.emplace("x-qalv-meeting-token", *c.header);
    deps->succeed(0, v1::MeetingSpace());
    auto result = settled(promise);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->isSuccess(), c.fulfilled);
    if (c.fulfilled) {
      ASSERT_EQ(result->value().has_value(), c.timestamp.has_value());
      if (c.timestamp) {
        EXPECT_EQ(result->value()->timestamp, *c.timestamp);
        EXPECT_EQ(result->value()->token, *c.header);
        EXPECT_EQ(result->value()->cookie, c.header->substr(c.header->find(';') + 1));
      }
    } else {
      EXPECT_EQ(result->error().domain(), "Token not found.");
      EXPECT_EQ(result->error().code(), -1);
    }
    EXPECT_EQ(impressions->types(), c.impressions);
  }
}

TEST_F(MeetingSpaceHelperTest, TokenFetchFailureRejectsWithTheCallsError) {
  auto promise = helper.fetchTokenWithMeetingCode("abc-defg-hij", 0);
  sender->fail(0, WDFMakeGRPCError(16, "unauthenticated"));
  auto result = settled(promise);
  ASSERT_TRUE(result && result->isFailure());
  EXPECT_EQ(result->error().code(), 16);
  EXPECT_EQ(reporter->types(), (std::vector<int32_t>{6132}));
}

TEST_F(MeetingSpaceHelperTest, WorksWithoutAnImpressionReporter) {
  WDFMeetingSpaceHelper quiet(sender, nullptr);
  auto promise = quiet.fetchTokenWithMeetingCode("abc-defg-hij", 0);
  sender->succeed(0, v1::MeetingSpace());
  EXPECT_TRUE(settled(promise)->isFailure());
}

}  // namespace
