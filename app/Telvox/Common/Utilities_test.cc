#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "app/Logging/OIVErrorHandler.h"
#include "app/Telvox/Common/Deadline.h"
#include "app/Telvox/Common/MakePromise.h"
#include "app/Telvox/Common/StringTrimming.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchSync.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using namespace std::chrono_literals;
using platform::dispatch::Duration;
using platform::dispatch::MainRunLoop;
using platform::dispatch::ScopedManualClock;

TEST(TelvoxTrimmedTest, RemovesWhiteSpaceAndLineBreaksAtBothEnds) {
  struct Case {
    const char* input;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"  inner text \n", "inner text"},
      {"", ""},
      {" \t\r\n ", ""},
      {"no-trim", "no-trim"},
      {"\xC2\xA0nbsp\xE3\x80\x80", "nbsp"},                  // U+00A0 and U+3000
      {"\xE2\x80\xA8x\xE2\x80\x8A", "x"},                    // U+2028 and U+200A
      {"\xE2\x80\x8Bzero-width", "\xE2\x80\x8Bzero-width"},  // U+200B is not white space
      {"\xFF bad \xC3", "\xFF bad \xC3"},                    // malformed bytes stay
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(telvox::trimmed(c.input), c.expected);
  }
}

TEST(TelvoxDeadlineTest, CountsFromTheProcessClock) {
  ScopedManualClock clock;
  const auto now = clock->now();
  EXPECT_EQ(telvox::deadlineAfterSeconds(1.5) - now, Duration(1'500'000'000));
  EXPECT_EQ(telvox::deadlineAfterSeconds(-2) - now, Duration(-2'000'000'000));
  EXPECT_EQ(telvox::deadlineAfterSeconds(std::numeric_limits<double>::quiet_NaN()), now);
  EXPECT_EQ(telvox::deadlineAfterSeconds(1e300).time_since_epoch().count(), std::numeric_limits<Duration::rep>::max());
  EXPECT_EQ(telvox::deadlineAfterMilliseconds(250) - now, Duration(250'000'000));
  clock->advance(1s);
  EXPECT_EQ(telvox::deadlineAfterMilliseconds(0), now + 1s);
}

TEST(TelvoxDeadlineTest, MillisecondsBeyondTheLimitAreReportedAndClamped) {
  ScopedManualClock clock;
  platform::dispatch::TimePoint longest, beyond;
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock(
                [&] { longest = telvox::deadlineAfterMilliseconds(telvox::kLongestDeadlineMilliseconds); }),
            0);
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock(
                [&] { beyond = telvox::deadlineAfterMilliseconds(std::numeric_limits<uint64_t>::max()); }),
            1);
  EXPECT_EQ(beyond, longest);
  EXPECT_GT(longest, clock->now());
}

TEST(TelvoxMakePromiseTest, ReturnsBeforeTheJobAndSettlesWithItsOutcome) {
  auto gate = std::make_shared<platform::dispatch::DispatchSemaphore>(0);
  const auto caller = std::this_thread::get_id();
  std::thread::id worker;
  auto promise = telvox::makePromise([gate, &worker] {
    worker = std::this_thread::get_id();
    gate->wait();
    return std::string("value");
  });
  EXPECT_TRUE(promise.isPending());
  gate->signal();
  MainRunLoop::runUntil([&] { return !promise.isPending(); });
  ASSERT_EQ(promise.state(), PromiseState::Fulfilled);
  EXPECT_EQ(promise.result()->value(), "value");
  EXPECT_NE(worker, caller);

  auto failed = telvox::makePromise([]() -> int { throw Error("job", 3); });
  MainRunLoop::runUntil([&] { return !failed.isPending(); });
  ASSERT_EQ(failed.state(), PromiseState::Rejected);
  EXPECT_TRUE(failed.result()->error().is("job", 3));

  int runs = 0;
  auto nothing = telvox::makePromise([&] { ++runs; });
  MainRunLoop::runUntil([&] { return !nothing.isPending(); });
  EXPECT_EQ(nothing.state(), PromiseState::Fulfilled);
  EXPECT_EQ(runs, 1);
}

}  // namespace
