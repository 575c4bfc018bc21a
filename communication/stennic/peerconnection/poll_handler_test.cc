#include "communication/stennic/peerconnection/poll_handler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/rtc/testing/LogCapture.h"
#include "platform/rtc/testing/ManualTaskQueue.h"

namespace stennic {
namespace {

using std::chrono::milliseconds;

// Handlers are made and destroyed in tasks of the manual queue, as on the
// signalling thread.
class PollHandlerTest : public ::testing::Test {
 protected:
  void OnQueue(std::function<void()> task) {
    queue_.PostTask(std::move(task));
    queue_.runUntilIdle();
  }
  std::unique_ptr<PollHandler> Make(std::function<void()> callback, absl::Duration interval) {
    std::unique_ptr<PollHandler> handler;
    OnQueue([&] { handler = std::make_unique<PollHandler>(std::move(callback), interval); });
    return handler;
  }
  void Destroy(std::unique_ptr<PollHandler>& handler) {
    OnQueue([&] { handler.reset(); });
  }

  platform::rtc::ManualTaskQueue queue_;
};

TEST_F(PollHandlerTest, PollsEveryIntervalFromOneIntervalAfterConstruction) {
  int calls = 0;
  auto handler = Make([&] { ++calls; }, absl::Milliseconds(100));
  queue_.advance(milliseconds(99));
  EXPECT_EQ(calls, 0);
  queue_.advance(milliseconds(1));
  EXPECT_EQ(calls, 1);
  queue_.advance(milliseconds(99));
  EXPECT_EQ(calls, 1);
  queue_.advance(milliseconds(1));
  EXPECT_EQ(calls, 2);
  queue_.advance(milliseconds(1000));
  EXPECT_EQ(calls, 12);
  Destroy(handler);
}

TEST_F(PollHandlerTest, TwoHandlersPollIndependentlyAndStopWhenDestroyed) {
  int fast = 0, slow = 0;
  auto fast_handler = Make([&] { ++fast; }, absl::Milliseconds(100));
  auto slow_handler = Make([&] { ++slow; }, absl::Milliseconds(250));
  queue_.advance(milliseconds(500));
  EXPECT_EQ(fast, 5);
  EXPECT_EQ(slow, 2);
  Destroy(slow_handler);
  queue_.advance(milliseconds(500));
  EXPECT_EQ(fast, 10);
  EXPECT_EQ(slow, 2) << "no call after destruction";
  EXPECT_EQ(queue_.clock().pendingTimers(), 1u) << "the dead chain has ended";
  Destroy(fast_handler);
}

TEST_F(PollHandlerTest, DestroyingTheHandlerInItsCallbackEndsTheChain) {
  int calls = 0;
  std::unique_ptr<PollHandler> handler;
  handler = Make(
      [&] {
        ++calls;
        handler.reset();
      },
      absl::Milliseconds(100));
  queue_.advance(milliseconds(100));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(queue_.clock().pendingTimers(), 1u) << "the next run was posted before the callback";
  queue_.advance(milliseconds(1000));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(queue_.clock().pendingTimers(), 0u);
}

TEST_F(PollHandlerTest, IntervalsThatCannotBeQueuedAreRefusedOrCapped) {
  const struct {
    absl::Duration interval;
    const char* logged;  // null: nothing
    size_t pending;
  } cases[] = {
      {absl::ZeroDuration(), "Invalid poll interval (0ms), interval must be a positive integer.", 0},
      {absl::Milliseconds(-250), "Invalid poll interval (-250ms), interval must be a positive integer.", 0},
      {-absl::InfiniteDuration(), "interval must be a positive integer.", 0},
      {absl::InfiniteDuration(), nullptr, 0},
      // Past what libwebrtc queues: capped, not aborted.
      {absl::Hours(24 * 365), nullptr, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(absl::FormatDuration(c.interval));
    platform::rtc::LogCapture log(rtc::LS_ERROR);
    int calls = 0;
    auto handler = Make([&] { ++calls; }, c.interval);
    EXPECT_EQ(queue_.clock().pendingTimers(), c.pending);
    queue_.advance(milliseconds(1000));
    Destroy(handler);
    EXPECT_EQ(calls, 0);
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged)) << log.text();
    } else {
      EXPECT_EQ(log.text(), "");
    }
    queue_.advance(std::chrono::hours(24 * 365));  // drains the dead chain
    EXPECT_EQ(queue_.clock().pendingTimers(), 0u);
  }
}

}  // namespace
}  // namespace stennic
