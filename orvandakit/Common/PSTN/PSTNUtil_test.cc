#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "orvandakit/Common/PSTN/PSTNDialInfo.h"
#include "orvandakit/Common/PSTN/PSTNTestSupport.h"
#include "orvandakit/Common/PSTN/PSTNUtil.h"

namespace {

constexpr char kNbsp[] = "\u00A0";
constexpr char kLRE[] = "\u202A";
constexpr char kPDF[] = "\u202C";

TEST(PSTNUtilTest, GroupsPinDigits) {
  struct Case {
    const char* pin;
    const char* grouped;
  };
  const Case cases[] = {
      {"", ""},
      {"1234", "1234"},
      {"12345", "123 45"},
      {"123456", "123 456"},
      {"1234567", "123 4567"},
      {"12345678", "123 456 78"},
      {"123456789", "123 456 789"},
      {"1234567890", "123 456 7890"},
      {"12345678901", "123 456 789 01"},
      {"123456789012", "123 456 789 012"},
      {"12-34 567 89#", "123 456 789"},
      {"abc#", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PSTNUtil::formattedPIN(c.pin, " "), c.grouped) << c.pin;
  }
  EXPECT_EQ(PSTNUtil::formattedPIN("1234567", "-"), "123-4567");
}

TEST(PSTNUtilTest, DisplayFormsKeepNumbersLeftToRightAndUnbroken) {
  EXPECT_EQ(PSTNUtil::formattedPIN("123456"),
            std::string("PIN:") + kNbsp + kLRE + "123" + kNbsp + "456#" + kPDF);

  const std::string number = std::string("+1") + kNbsp + "415-555-0123";
  EXPECT_EQ(PSTNUtil::formattedPhoneNumber("+14155550123", "US", false),
            std::string(kLRE) + "(US)" + kNbsp + number + kPDF);
  EXPECT_EQ(PSTNUtil::formattedPhoneNumber("+14155550123", "US", true),
            std::string(kLRE) + number + kNbsp + "(US)" + kPDF);

  EXPECT_EQ(PSTNUtil::spacedCharacters("123"), "1 2 3");
  EXPECT_EQ(PSTNUtil::spacedCharacters(""), "");
  EXPECT_EQ(PSTNUtil::spacedCharacters("4\u00E92"), "4 \u00E9 2");
}

TEST(PSTNUtilTest, FormatsInternationallyAndLeavesOtherTextAlone) {
  EXPECT_EQ(PSTNUtil::format("+442079460018"), "+44 20 7946 0018");
  {
    // A national number needs the carrier's region.
    pstn_test::ScopedCellularProviders providers({"gb"});
    EXPECT_EQ(PSTNUtil::format("020 7946 0018"), "+44 20 7946 0018");
  }
  auto logs = std::make_shared<RecordingSyncLogger>();
  EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs);
  EXPECT_EQ(PSTNUtil::format("call me maybe"), "call me maybe");
  EXPECT_EQ(PSTNUtil::format("020 7946 0018"), "020 7946 0018");  // no carrier: no default region
  EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs);
  auto messages = logs->messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0]->formattedString().value_or("").rfind("Failed to parse phone number call me maybe: ", 0), 0u)
      << messages[0]->formattedString().value_or("");
}

TEST(PSTNDialInfoTest, DialStringAndURL) {
  PSTNDialInfo info{"+15551234567", "123456", "US", std::nullopt, std::nullopt};
  EXPECT_EQ(info.dialString(), "+15551234567,123456#");
  EXPECT_EQ(info.dialURL(), "tel://+15551234567,123456%23");
  EXPECT_EQ((PSTNDialInfo{"15551234567", "", "US", {}, {}}).dialURL(), "tel://15551234567,%23");

  // Anything but '+' and digits could steer the dialler or the URL.
  struct Case {
    const char* number;
    const char* pin;
  };
  const Case hostile[] = {
      {"", "1"},           {"+", "1"},         {"+1 555 123", "1"},  {"+1555;ext=9", "1"},
      {"1555,,999", "1"},  {"15551234567", "12#3"}, {"15551234567", "1/../2"}, {"1555123456+7", "1"},
      {"5551234567", "abc"}, {"\u0661\u0662\u0663", "1"},
  };
  auto logs = std::make_shared<RecordingSyncLogger>();
  EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs);
  for (const auto& c : hostile) {
    EXPECT_FALSE((PSTNDialInfo{c.number, c.pin, "US", {}, {}}).dialURL()) << c.number << " / " << c.pin;
  }
  EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs);
  EXPECT_EQ(logs->count(), std::size(hostile));  // one line each
}

}  // namespace
