#include <gtest/gtest.h>

#include <cstdlib>

#include "orvandakit/Services/EffectAssets/VantrelRelease.h"
#include "platform/network/HttpMessage.h"

namespace {

using VantrelRelease::Campaign;

class VantrelReleaseTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("ORVANDA_EFFECTS_HOST", "https://static.example.test", 1); }
  void TearDown() override { ::unsetenv("ORVANDA_EFFECTS_HOST"); }
};

TEST_F(VantrelReleaseTest, BuildsReleaseLocations) {
  struct Case {
    VantrelRelease::URLResult result;
    std::string expected;
  };
  const Case cases[] = {
      {VantrelRelease::defaultReleaseURL(), "https://static.example.test/video_effects/effects/524195821"},
      {VantrelRelease::releaseURL("123"), "https://static.example.test/video_effects/effects/123"},
      {VantrelRelease::releaseURL("123", Campaign::voskTeamfood),
       "https://static.example.test/video_effects/effects/123/vosk_teamfood"},
      {VantrelRelease::releaseURL("r-1.2_x", Campaign::juxTeamfood),
       "https://static.example.test/video_effects/effects/r-1.2_x/teamfood"},
      {VantrelRelease::localReleaseURL("77", Campaign::experimental),
       "https://static.example.test/video_effects_local/effects/77/experimental"},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.result.error) << c.expected;
    EXPECT_EQ(*c.result.url, c.expected);
  }
}

TEST_F(VantrelReleaseTest, ReleaseTextStaysInsideItsPathSegment) {
  const auto result = VantrelRelease::releaseURL("a b/../?x#y%", Campaign::production);
  ASSERT_TRUE(result.url);
  EXPECT_EQ(*result.url, "https://static.example.test/video_effects/effects/a%20b%2F..%2F%3Fx%23y%25/production");
  const auto parsed = platform::network::Url::parse(*result.url);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->host, "static.example.test");
}

TEST_F(VantrelReleaseTest, TextThatCannotNameAReleaseIsAnError) {
  for (const char* release : {"", ".", ".."}) {
    const auto result = VantrelRelease::releaseURL(release);
    EXPECT_FALSE(result.url) << release;
    ASSERT_TRUE(result.error) << release;
    EXPECT_EQ(result.error->domain(), VantrelRelease::kErrorDomain);
  }
  ::setenv("ORVANDA_EFFECTS_HOST", "not a host", 1);
  EXPECT_TRUE(VantrelRelease::releaseURL("1").error);
  ::setenv("ORVANDA_EFFECTS_HOST", "http://plain.example.test", 1);
  EXPECT_TRUE(VantrelRelease::defaultReleaseURL().error);
}

TEST(VantrelCampaignTest, RawValuesRoundTripAndOtherTextIsNoCampaign) {
  EXPECT_EQ(VantrelRelease::campaignFromRawValue("teamfood"), Campaign::juxTeamfood);
  for (Campaign campaign : VantrelRelease::allCampaigns) {
    EXPECT_EQ(VantrelRelease::campaignFromRawValue(VantrelRelease::campaignRawValue(campaign)), campaign);
  }
  for (const char* other : {"", "Teamfood", "juxTeamfood", "vosk-teamfood"}) {
    EXPECT_FALSE(VantrelRelease::campaignFromRawValue(other)) << other;
  }
}

}  // namespace
