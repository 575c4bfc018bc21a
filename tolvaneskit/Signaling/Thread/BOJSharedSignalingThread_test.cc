#include "tolvaneskit/Signaling/Thread/BOJSharedSignalingThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <limits>
#include <string>
#include <thread>

#include "platform/rtc/testing/ManualTaskQueue.h"
#include <rtc_base/thread.h>

namespace {

TEST(BOJSharedSignalingThreadTest, DelaysBecomeWholeMicrosecondsAndStayInRange) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const int64_t longest = BOJSharedSignalingThread::delayMicros(1e12);
  struct Case {
    double seconds;
    int64_t micros;
  } cases[] = {{0.0015, 1500}, {1e-7, 0}, {0, 0}, {-1, 0}, {-kInf, 0}, {std::nan(""), 0},
               {kInf, longest}, {30.0 * 24 * 3600, longest}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(BOJSharedSignalingThread::delayMicros(c.seconds), c.micros);
  }
  EXPECT_LT(longest / 1000, int64_t{std::numeric_limits<int32_t>::max()});
  EXPECT_GT(longest, int64_t{24} * 24 * 3600 * 1'000'000);
}

TEST(BOJSharedSignalingThreadTest, BlocksPostedFromTheThreadRunAfterTheCurrentOne) {
  platform::rtc::ManualTaskQueue queue;
  BOJSharedSignalingThread thread(&queue);
  std::string ran;
  EXPECT_FALSE(thread.check());
  thread.execute([&] {
    EXPECT_TRUE(thread.check());
    thread.execute([&] { ran += "inner"; });
    ran += "outer,";
  });
  thread.executeWithDelay(0.010, [&] { ran += ",delayed"; });
  queue.runUntilIdle();
  EXPECT_EQ(ran, "outer,inner");
  queue.advance(std::chrono::milliseconds(10));
  EXPECT_EQ(ran, "outer,inner,delayed");
}

TEST(BOJSharedSignalingThreadTest, SharedInstanceIsOneStartedThread) {
  std::promise<BOJSharedSignalingThread*> other;
  std::thread([&] { other.set_value(&BOJSharedSignalingThread::sharedInstance()); }).join();
  BOJSharedSignalingThread& shared = BOJSharedSignalingThread::sharedInstance();
  EXPECT_EQ(&shared, other.get_future().get());
  ASSERT_NE(shared.rtcThread(), nullptr);
  EXPECT_EQ(shared.rtcThread()->name(), "WebRTC Signaling Thread");
  EXPECT_FALSE(shared.check());
  std::promise<bool> onThread;
  shared.execute([&] { onThread.set_value(shared.check()); });
  EXPECT_TRUE(onThread.get_future().get());
}

}  // namespace
