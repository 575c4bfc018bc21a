#include "voskkit/Meeting/JoinTracker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <utility>

#include "platform/dispatch/Clock.h"

namespace {

// Every pair of states (and one value past the last) against the allowed set.
TEST(JoinTrackerTest, OnlyTheThirteenForwardTransitionsAreAllowed) {
  const std::set<std::pair<uint64_t, uint64_t>> allowed = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 2}, {1, 5},
                                                           {2, 3}, {2, 4}, {2, 5}, {3, 4}, {3, 5}, {4, 5}};
  // Reaches |from| through allowed steps only.
  auto trackerIn = [](uint64_t from) {
    JoinTracker tracker;
    if (from != 0) EXPECT_TRUE(tracker.advanceState(from));
    return tracker;
  };
  for (uint64_t from = 0; from <= 5; ++from) {
    for (uint64_t to = 0; to <= 6; ++to) {
      SCOPED_TRACE(testing::Message() << from << " -> " << to);
      JoinTracker tracker = trackerIn(from);
      const bool expected = allowed.count({from, to}) > 0;
      EXPECT_EQ(tracker.advanceState(to), expected);
      EXPECT_EQ(tracker.currentState(), expected ? to : from);
      if (expected) EXPECT_EQ(tracker.previousState(), from);
    }
  }
}

TEST(JoinTrackerTest, DatesAndWasJoinedFollowJoinAndTermination) {
  platform::dispatch::ScopedManualClock clock;
  JoinTracker never;
  ASSERT_TRUE(never.advanceState(WDFMeetingJoinStateTerminated));
  EXPECT_TRUE(never.terminatedDate().has_value());
  EXPECT_FALSE(never.wasJoined());
  EXPECT_EQ(never.meetingDurationSeconds(), 0);

  JoinTracker tracker;
  ASSERT_TRUE(tracker.advanceState(WDFMeetingJoinStateJoining));
  ASSERT_TRUE(tracker.advanceState(WDFMeetingJoinStateJoined));
  clock->advance(std::chrono::seconds(42));
  ASSERT_TRUE(tracker.advanceState(WDFMeetingJoinStateTerminated));
  EXPECT_TRUE(tracker.wasJoined());
  EXPECT_DOUBLE_EQ(tracker.meetingDurationSeconds(), 42.0);
}

}  // namespace
