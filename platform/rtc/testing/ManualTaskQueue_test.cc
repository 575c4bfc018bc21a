#include "platform/rtc/testing/ManualTaskQueue.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::rtc {
namespace {

TEST(ManualTaskQueueTest, RunsPostedTasksInOrderOnlyWhenAsked) {
  ManualTaskQueue queue;
  std::string ran;
  queue.PostTask([&] {
    ran += "a";
    EXPECT_TRUE(queue.IsCurrent());
    queue.PostTask([&] { ran += "c"; });
  });
  queue.PostTask([&] { ran += "b"; });
  EXPECT_EQ(ran, "");
  EXPECT_FALSE(queue.IsCurrent());
  EXPECT_EQ(queue.runUntilIdle(), 3u);
  EXPECT_EQ(ran, "abc");
}

TEST(ManualTaskQueueTest, DelayedTasksRunInDueOrderAsTheClockMoves) {
  ManualTaskQueue queue;
  std::string ran;
  queue.PostDelayedTask([&] { ran += "late"; }, webrtc::TimeDelta::Millis(30));
  queue.PostDelayedTask([&] {
    ran += "early,";
    queue.PostTask([&] { ran += "posted,"; });  // runs before the later timer
  }, webrtc::TimeDelta::Millis(10));
  queue.advance(std::chrono::milliseconds(9));
  EXPECT_EQ(ran, "");
  queue.advance(std::chrono::milliseconds(30));
  EXPECT_EQ(ran, "early,posted,late");
}

TEST(ManualTaskQueueTest, DeletedQueueDropsItsWork) {
  ManualTaskQueue queue;
  int ran = 0;
  queue.PostTask([&] { ++ran; });
  queue.PostDelayedTask([&] { ++ran; }, webrtc::TimeDelta::Millis(1));
  queue.Delete();
  queue.PostTask([&] { ++ran; });
  queue.advance(std::chrono::milliseconds(5));
  EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace platform::rtc
