#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "protos/wire/call_log.pb.h"
#include "tolvaneskit/Analytics/Statistics/BOJHistogram.h"
#include "tolvaneskit/Analytics/Statistics/BOJLayoutInfoStatsImpl.h"

namespace {

TEST(BOJHistogramTest, SummaryOfSamples) {
  struct Case {
    const char* name;
    std::vector<int64_t> samples;
    double mean, stddev;
    int64_t min, max;
    // The message: minimum, maximum, mean, stddev, count.
    std::vector<int32_t> message;
  };
  const int64_t big = (int64_t{1} << 31) + 3;  // above int32
  const std::vector<Case> cases = {
      {"empty", {}, 0.0, 0.0, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(),
       {-1, -1, 0, 0, 0}},
      {"1 2 3 4: quotients truncated", {1, 2, 3, 4}, 2.0, 1.0, 1, 4, {1, 4, 2, 1, 4}},
      {"a single negative sample is its own maximum", {-5}, -5.0, 0.0, -5, -5, {-5, -5, -5, 0, 1}},
      {"all negative", {-7, -3}, -5.0, 2.0, -7, -3, {-7, -3, -5, 2, 2}},
      {"the message keeps the low 32 bits of the extremes", {big, 3}, 1073741827.0, 1073741824.0, 3, big,
       {3, -2147483645, 1073741827, 1073741824, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BOJHistogram h;
    for (int64_t v : c.samples) h.addDatapoint(v);
    EXPECT_EQ(h.count(), static_cast<int32_t>(c.samples.size()));
    EXPECT_DOUBLE_EQ(h.mean(), c.mean);
    EXPECT_DOUBLE_EQ(h.standardDeviation(), c.stddev);
    EXPECT_EQ(h.min(), c.min);
    EXPECT_EQ(h.max(), c.max);
    const Histogram m = h.histogram();
    EXPECT_EQ((std::vector<int32_t>{m.minimum(), m.maximum(), m.mean(), m.stddev(), m.count()}), c.message);
  }
}

TEST(BOJHistogramTest, ResetStartsAfreshAndTheFirstTagStays) {
  BOJHistogram h("camera");
  h.setTag("other");
  EXPECT_EQ(h.tag(), "camera");
  h.addDatapoint(-9);
  h.reset();
  EXPECT_EQ(h.histogram().maximum(), -1);
  h.addDatapoint(-2);
  EXPECT_EQ(h.max(), -2);
  EXPECT_EQ(h.histogram().maximum(), -2);

  BOJHistogram untagged;
  untagged.setTag("first");
  untagged.setTag("second");
  EXPECT_EQ(untagged.tag(), "first");
}

TEST(BOJLayoutInfoStatsTest, StartsAtLayoutOneAndSwapsTheParticipantSetWhole) {
  BOJLayoutInfoStatsImpl stats;
  EXPECT_EQ(stats.layout(), 1);
  EXPECT_EQ(stats.pipType(), 0);
  EXPECT_TRUE(stats.visibleParticipantIDs().empty());
  std::thread writer([&] {
    for (int i = 0; i < 500; ++i) stats.setVisibleParticipantIDs(i % 2 ? std::set<std::string>{"a", "b"} : std::set<std::string>{"c"});
  });
  for (int i = 0; i < 500; ++i) {
    std::set<std::string> seen = stats.visibleParticipantIDs();
    EXPECT_TRUE(seen.empty() || seen == std::set<std::string>{"c"} || seen == (std::set<std::string>{"a", "b"}));
  }
  writer.join();
}

}  // namespace
