#include "orvandakit/Services/MeetingSpaceService/MeetingSpaceServiceImpl.h"

#include <gtest/gtest.h>

#include "app/PubSub/PubSubTestSupport.h"
#include "orvandakit/Services/MeetingSpaceService/FEKMeetingsAPIStubs.h"
#include "orvandakit/Services/MeetingSpaceService/WDFMeetingsAPIServiceFactories.h"
#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"

namespace {

using meeting_space_deps::FEKMeetingSpace;
using meeting_space_deps::MeetingSpace;
using platform::dispatch::MainRunLoop;

class FakeHelper : public meeting_space_deps::WDFMeetingSpaceHelper {
 public:
  YOXPromisePtr createMeetingSpaceWithStartAction(int32_t startAction) override {
    calls.push_back("create " + std::to_string(startAction));
    return next;
  }
  YOXPromisePtr resolveMeetingSpaceWithMeetingCode(const std::string& code, bool treatAsAlias,
                                                   int32_t startAction) override {
    calls.push_back("resolve " + code + " " + (treatAsAlias ? "alias " : "code ") + std::to_string(startAction));
    return next;
  }
  YOXPromisePtr next = YOXPromise::create();
  std::vector<std::string> calls;
};

struct Outcome {
  std::optional<MeetingSpace> space;
  std::optional<Error> error;
  bool settled = false;
};

std::shared_ptr<Outcome> observe(const YOXPromisePtr& promise) {
  auto outcome = std::make_shared<Outcome>();
  promise->withQueueOnSuccessOnFailure(
      platform::dispatch::DispatchQueue::main(),
      [outcome](const std::any& value) -> std::any {
        outcome->space = std::any_cast<MeetingSpace>(value);
        outcome->settled = true;
        return {};
      },
      [outcome](const Error& error) -> std::optional<Error> {
        outcome->error = error;
        outcome->settled = true;
        return std::nullopt;
      });
  return outcome;
}

size_t linesStartingWith(const pubsub_test::ScopedLogCapture& logs, const std::string& prefix) {
  size_t count = 0;
  for (const auto& line : logs.lines()) count += line.text.rfind(prefix, 0) == 0 ? 1 : 0;
  return count;
}

TEST(MeetingSpaceServiceTest, ResolvedSpaceBecomesTheAppValueWithoutLogging) {
  auto helper = std::make_shared<FakeHelper>();
  MeetingSpaceServiceImpl service(helper);
  pubsub_test::ScopedLogCapture logs;
  auto outcome = observe(service.resolveMeetingSpace("abc-defg-hij", true, 7));
  auto message = std::make_shared<FEKMeetingSpace>();
  message->set_meeting_space_id("spaces/1");
  message->set_meeting_code("abc-defg-hij");
  message->set_meeting_url("https://meet.example.test/abc-defg-hij");
  helper->next->resolve(std::shared_ptr<const FEKMeetingSpace>(message));
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return outcome->settled; }));
  EXPECT_EQ(helper->calls, std::vector<std::string>{"resolve abc-defg-hij alias 7"});
  ASSERT_TRUE(outcome->space);
  EXPECT_EQ(outcome->space->meetingSpaceID(), "spaces/1");
  EXPECT_EQ(outcome->space->meetingCode(), "abc-defg-hij");
  EXPECT_EQ(outcome->space->meetingURL(), "https://meet.example.test/abc-defg-hij");
  EXPECT_EQ(linesStartingWith(logs, "Failed to"), 0u);
}

TEST(MeetingSpaceServiceTest, FailureIsLoggedOnceAndPassedOnUnchanged) {
  struct Case {
    bool create;
    const char* logLine;
  };
  for (const Case& c : {Case{true, "Failed to create a meeting space: quota exceeded"},
                        Case{false, "Failed to resolve a meeting space: quota exceeded"}}) {
    auto helper = std::make_shared<FakeHelper>();
    MeetingSpaceServiceImpl service(helper);
    pubsub_test::ScopedLogCapture logs;
    auto outcome = observe(c.create ? service.createMeetingSpace(1) : service.resolveMeetingSpace("x", false, 1));
    const Error error("com.zintra.rpc", 8, {{kErrorLocalizedDescriptionKey, std::string("quota exceeded")}});
    helper->next->reject(error);
    ASSERT_TRUE(MainRunLoop::runUntil([&] { return outcome->settled; }));
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->domain(), "com.zintra.rpc");
    EXPECT_EQ(outcome->error->code(), 8);
    EXPECT_EQ(linesStartingWith(logs, c.logLine), 1u);
    EXPECT_EQ(linesStartingWith(logs, "Failed to"), 1u);
  }
}

TEST(MeetingsAPIStubFactoriesTest, EachCallMakesANewStubForTheHostOnPort443) {
  WDFMediaSessionServiceFactoryImpl media;
  WDFMeetingAbuseServiceFactoryImpl abuse;
  WDFMeetingSpaceServiceFactoryImpl spaces;
  auto first = spaces.makeWithHost("meetings.example.test");
  auto second = spaces.makeWithHost("meetings.example.test");
  EXPECT_NE(first, second);
  EXPECT_EQ(first->target(), "meetings.example.test:443");
  EXPECT_TRUE(std::dynamic_pointer_cast<meeting_space_deps::FEKMeetingSpaceServiceStub>(first));
  EXPECT_TRUE(std::dynamic_pointer_cast<meeting_space_deps::FEKMediaSessionServiceStub>(media.makeWithHost("h")));
  EXPECT_EQ(abuse.makeWithHost("abuse.example.test")->host(), "abuse.example.test");
}

}  // namespace
