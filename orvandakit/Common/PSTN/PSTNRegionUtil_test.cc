#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "orvandakit/Common/PSTN/PSTNRegionUtil.h"
#include "orvandakit/Common/PSTN/PSTNTestSupport.h"

namespace {

using pstn_test::number;
using pstn_test::region;

constexpr int kUnspecified = 0, kLowCost = 1, kHighCost = 2, kLegacy = 3;

std::vector<int> raw(const std::vector<FEKDialInNumberClass>& classes) { return {classes.begin(), classes.end()}; }

std::vector<FEKDialInNumberClass> classes(std::vector<int> raws) {
  std::vector<FEKDialInNumberClass> out;
  for (int r : raws) out.push_back(FEKDialInNumberClassFromRaw(r));
  return out;
}

std::string chosenE164(const FEKRegionalConfig& config, const std::string& language, std::vector<int> accepted) {
  auto chosen = PSTNRegionUtil::phoneNumber(config, language, classes(std::move(accepted)));
  return chosen ? chosen->e164() : "none";
}

TEST(PSTNRegionUtilTest, NumberClassesFromTheMessageAndFromNames) {
  EXPECT_EQ(raw(PSTNRegionUtil::dialInNumberClassesFromEnumArray(std::nullopt)), std::vector<int>{kUnspecified});
  EXPECT_EQ(raw(PSTNRegionUtil::dialInNumberClassesFromEnumArray(std::vector<int32_t>{})),
            std::vector<int>{kUnspecified});
  EXPECT_EQ(raw(PSTNRegionUtil::dialInNumberClassesFromEnumArray(std::vector<int32_t>{2, 7})),
            (std::vector<int>{kHighCost, kUnspecified}));
  EXPECT_EQ(raw(PSTNRegionUtil::dialInNumberClassesFromEnumArray(std::vector<int32_t>{1, 3, -4, 0})),
            (std::vector<int>{kLowCost, kLegacy, kUnspecified, kUnspecified}));

  EXPECT_TRUE(PSTNRegionUtil::dialInNumberClassesFromNames(std::nullopt).empty());
  EXPECT_EQ(raw(PSTNRegionUtil::dialInNumberClassesFromNames(std::vector<std::string>{"legacy", "LowCost"})),
            (std::vector<int>{kLegacy, kUnspecified}));
  EXPECT_EQ(raw(PSTNRegionUtil::dialInNumberClassesFromNames(std::vector<std::string>{"lowCost", "highCost"})),
            (std::vector<int>{kLowCost, kHighCost}));
}

TEST(PSTNRegionUtilTest, ChoosesByClassThenByLanguage) {
  // Accepting "unspecified" means low cost or legacy, never high cost.
  EXPECT_EQ(chosenE164(region({number("+1", kHighCost), number("+2", kLegacy)}), "", {kUnspecified}), "+2");
  EXPECT_EQ(chosenE164(region({number("+1", kHighCost), number("+3", kUnspecified)}), "", {kUnspecified}), "none");
  EXPECT_EQ(chosenE164(region({number("+1", kHighCost)}), "", {kHighCost}), "+1");
  EXPECT_FALSE(PSTNRegionUtil::phoneNumber(region({number("+1", kLowCost)}), "", std::nullopt));

  // A language with the same primary subtag wins over an earlier match
  // (additional numbers count, after the main list); without one the first
  // match wins.
  auto config = region({number("+10", kLowCost), number("+11", kLowCost, "en")}, "",
                       {number("+12", kLowCost, "pt-PT")});
  EXPECT_EQ(chosenE164(config, "pt_BR", {kLowCost}), "+12");
  EXPECT_EQ(chosenE164(config, "EN-gb", {kLowCost}), "+11");
  EXPECT_EQ(chosenE164(config, "de", {kLowCost}), "+10");
  EXPECT_EQ(chosenE164(config, "", {kLowCost}), "+10");
}

TEST(PSTNRegionUtilTest, FollowsFallbackRegionsAndEndsLoops) {
  FEKRegionalConfigs configs{
      {"DE", region({number("+49", kLowCost)})},
      {"at", region({number("+43", kHighCost)}, "de")},  // lower-case key, fallback to DE
      {"CH", region({}, "AT")},                            // CH -> AT -> DE
      {"SELF", region({number("+0", kHighCost)}, "self")},
      {"A", region({}, "B")},
      {"B", region({}, "a")},
      {"DEAD", region({}, "NOWHERE")},
  };
  auto de = PSTNRegionUtil::regionalConfig("de", configs, classes({kLowCost}));
  ASSERT_TRUE(de);
  EXPECT_EQ(de->regionCode, "DE");
  EXPECT_FALSE(de->followedFallback);

  auto ch = PSTNRegionUtil::regionalConfig("ch", configs, classes({kLowCost}));
  ASSERT_TRUE(ch);
  EXPECT_EQ(ch->regionCode, "DE");
  EXPECT_TRUE(ch->followedFallback);
  EXPECT_EQ(ch->config->phone_numbers(0).e164(), "+49");

  auto at = PSTNRegionUtil::regionalConfig("AT", configs, classes({kHighCost}));
  ASSERT_TRUE(at);
  EXPECT_EQ(at->regionCode, "AT");

  auto logs = std::make_shared<RecordingSyncLogger>();
  EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs);
  EXPECT_FALSE(PSTNRegionUtil::regionalConfig("SELF", configs, classes({kLowCost})));
  EXPECT_FALSE(PSTNRegionUtil::regionalConfig("A", configs, classes({kLowCost})));
  EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs);
  EXPECT_EQ(logs->count(), 2u);  // one line per loop

  EXPECT_FALSE(PSTNRegionUtil::regionalConfig("DEAD", configs, classes({kLowCost})));
  EXPECT_FALSE(PSTNRegionUtil::regionalConfig("XX", configs, classes({kLowCost})));
  EXPECT_FALSE(PSTNRegionUtil::regionalConfig("DE", configs, std::nullopt));
}

TEST(PSTNRegionUtilTest, HugeListsAndLongLoopsEndWithoutAnswer) {
  std::vector<FEKUniversalPstnNumberForRegion> highCost(50000, number("+1", kHighCost));
  FEKRegionalConfigs configs{{"BIG", region(highCost, "R0")}};
  for (int i = 0; i < 5000; ++i) {
    configs["R" + std::to_string(i)] = region({}, "R" + std::to_string((i + 1) % 5000));
  }
  EXPECT_FALSE(PSTNRegionUtil::regionalConfig("BIG", configs, classes({kLowCost})));
  EXPECT_TRUE(PSTNRegionUtil::universalPstnNumbers(configs, "en", classes({kLowCost})).empty());
}

TEST(PSTNRegionUtilTest, UniversalNumbersOnePerRegionUnderTheMapKey) {
  FEKRegionalConfigs configs{
      {"de", region({number("+49", kLowCost, "de")})},
      {"FR", region({number("+33", kHighCost)})},
      {"US", region({number("+1", kLegacy, "en")})},
  };
  auto numbers = PSTNRegionUtil::universalPstnNumbers(configs, "en", classes({kUnspecified}));
  ASSERT_EQ(numbers.size(), 2u);
  EXPECT_EQ(numbers[0].region_code(), "US");
  EXPECT_EQ(numbers[0].e164(), "+1");
  EXPECT_EQ(numbers[0].language_code(), "en");
  EXPECT_EQ(numbers[1].region_code(), "de");
  EXPECT_EQ(numbers[1].availability(), zintra::rtc::meetings::v1::UniversalPstnNumber::PUBLIC);
}

struct LocationSmartCase {
  const char* name;
  std::string simCountry;
  PSTNDialInfo dialInfo;
  LocatrixPSTNInfo expected;
  int32_t impression;
};

PSTNDialInfo meetingDialInfo(std::optional<std::string> internationalPin = "999888",
                             std::optional<std::vector<FEKDialInNumberClass>> numberClasses = classes({kLowCost})) {
  return PSTNDialInfo{"+15550001111", "123456", "US", std::move(internationalPin), std::move(numberClasses)};
}

const LocatrixPSTNInfo kMeetingNumber{"+15550001111", "123456", "US"};

class LocationSmartTest : public ::testing::TestWithParam<LocationSmartCase> {};

TEST_P(LocationSmartTest, ReportsExactlyOneImpression) {
  FEKRegionalConfigs configs{
      {"DE", region({number("+4930", kLowCost)})},
      {"CH", region({number("+41", kHighCost)}, "DE")},
      {"CA", region({}, "us")},
      {"us", region({number("+1800", kLowCost)})},
      {"JP", region({number("+81", kHighCost)})},
  };
  auto reporter = std::make_shared<pstn_test::RecordingImpressionReporter>();
  auto result = PSTNRegionUtil::locationSmartPSTNInfo(GetParam().dialInfo, GetParam().simCountry, "en", configs,
                                                       reporter);
  EXPECT_EQ(result, GetParam().expected);
  EXPECT_EQ(reporter->impressions, std::vector<int32_t>{GetParam().impression});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocationSmartTest,
    ::testing::Values(
        LocationSmartCase{"NoSim", "", meetingDialInfo(), kMeetingNumber, 4325},
        LocationSmartCase{"SimInMeetingRegionOtherCase", "us", meetingDialInfo(), kMeetingNumber, 4325},
        LocationSmartCase{"NoInternationalPin", "DE", meetingDialInfo(std::nullopt), kMeetingNumber, 4325},
        LocationSmartCase{"EmptyInternationalPin", "DE", meetingDialInfo(""), kMeetingNumber, 4325},
        LocationSmartCase{"NoClasses", "DE", meetingDialInfo("999888", std::nullopt), kMeetingNumber, 4325},
        LocationSmartCase{"RegionWithoutConfig", "XX", meetingDialInfo(), kMeetingNumber, 4325},
        LocationSmartCase{"NoSuitableNumber", "JP", meetingDialInfo(), kMeetingNumber, 4325},
        LocationSmartCase{"FallbackIntoMeetingRegion", "ca", meetingDialInfo(), kMeetingNumber, 4325},
        LocationSmartCase{"LocalNumber", "de", meetingDialInfo(), {"+4930", "999888", "DE"}, 4323},
        LocationSmartCase{"FallbackNumber", "CH", meetingDialInfo(), {"+4930", "999888", "DE"}, 4324}),
    [](const ::testing::TestParamInfo<LocationSmartCase>& info) { return std::string(info.param.name); });

// Answers with its configurations when asked, on the caller's thread.
class FakeDataSource : public pstn_deps::PSTNDataSource {
 public:
  explicit FakeDataSource(FEKRegionalConfigs configs) : configs_(std::move(configs)) {}
  void validateCacheForLocatrixs(std::function<void(const FEKRegionalConfigs&)> completion) override {
    ++asked;
    if (completion) completion(configs_);
  }
  int asked = 0;

 private:
  FEKRegionalConfigs configs_;
};

TEST(PSTNRegionUtilTest, FetchUsesTheFirstCarrierWithACountry) {
  auto source = std::make_shared<FakeDataSource>(FEKRegionalConfigs{{"DE", region({number("+4930", kLowCost)})}});
  auto reporter = std::make_shared<pstn_test::RecordingImpressionReporter>();
  pstn_test::ScopedCellularProviders providers({std::nullopt, "", "de", "fr"});
  std::vector<PSTNDialInfo> answers;
  PSTNRegionUtil::fetchLocatrixDialInfo(source, meetingDialInfo(), reporter, [&](std::optional<PSTNDialInfo> info) {
    ASSERT_TRUE(info);
    answers.push_back(*info);
  });
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], (PSTNDialInfo{"+4930", "999888", "DE", "999888", classes({kLowCost})}));
  EXPECT_EQ(reporter->impressions, std::vector<int32_t>{4323});
}

TEST(PSTNRegionUtilTest, FetchWithoutSimKeepsTheMeetingNumber) {
  // This device has no carriers.
  auto source = std::make_shared<FakeDataSource>(FEKRegionalConfigs{{"DE", region({number("+4930", kLowCost)})}});
  auto reporter = std::make_shared<pstn_test::RecordingImpressionReporter>();
  std::optional<PSTNDialInfo> answer;
  PSTNRegionUtil::fetchLocatrixDialInfo(source, meetingDialInfo(), reporter,
                                        [&](std::optional<PSTNDialInfo> info) { answer = info; });
  EXPECT_EQ(answer, meetingDialInfo());
  EXPECT_EQ(reporter->impressions, (std::vector<int32_t>{4322, 4325}));
  EXPECT_EQ(source->asked, 1);
}

}  // namespace
