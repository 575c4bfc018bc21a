#include "communication/stennic/levels/audio_levels.h"

#include <gtest/gtest.h>

#include <limits>

namespace stennic {
namespace {

TEST(LinearToAudioLevelTest, MapsLinearLevelsOntoTheLegacyScale) {
  struct Case {
    float level;
    int expected;
  };
  const Case cases[] = {
      {0.0f, 0},    {0.0005f, 0},  {0.001f, 0},  // at or below 0.001 the index stays 0
      {0.002f, 1},  {0.03f, 1},                  // index 0 raised to 1
      {0.25f, 5},   {0.5f, 7},     {0.65f, 8},  {0.69f, 9},
      {1.0f, 9},    {2.0f, 9},     {-1.0f, 0},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(LinearToAudioLevel(c.level), c.expected);
  }
}

}  // namespace
}  // namespace stennic
