#include "orvandakit/Resources/Strings/Choices/Invitation.h"

#include <gtest/gtest.h>

#include "orvandakit/Resources/Strings/Choices/DialInNumber.h"
#include "orvandakit/Resources/Strings/Choices/Pin.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"

namespace orvandakit::strings {
namespace {

using zintra::rtc::meetings::v1::MeetingSpace;
using namespace std::string_literals;

constexpr char kLRE[] = "\u202A";
constexpr char kPDF[] = "\u202C";
constexpr char kNBSP[] = "\u00A0";

std::string embedded(const std::string& text) { return kLRE + text + kPDF; }

TEST(InvitationPinTest, DigitsOnlyInGroupsOfThreeWithALastGroupOfTwoToFour) {
  const std::pair<std::string, std::string> cases[] = {
      {"1234", "1234#"},
      {"12345", "123 45#"},
      {"1234567", "123 4567#"},
      {"12345678", "123 456 78#"},
      {"1234567890", "123 456 7890#"},
      {"12345678901", "123 456 789 01#"},
      {"123", "123#"},
      {"", "#"},
      // Separators and other characters go before grouping.
      {"123-456 789#0", "123 456 7890#"},
      {"12 34", "1234#"},
      {"PIN: 98.76.54", "987 654#"},
      // Any bytes: only ASCII digits survive.
      {"1\0002\xff\xfe\x33\x80\x34\n5"s, "123 45#"},
      {"\u0661\u0662\u0663\u0664\u0665", "#"},
  };
  for (const auto& [pin, grouped] : cases) EXPECT_EQ(invitationPIN(pin), embedded(grouped)) << pin;
}

TEST(InvitationDialInNumberTest, RegionAndInternationalNumberKeptLeftToRight) {
  struct Case {
    std::string number;
    std::string region;
    bool rightToLeft;
    std::string expected;
  };
  const Case cases[] = {
      {"+16502530000", "US", false, std::string("(US)") + kNBSP + "+1" + kNBSP + "650-253-0000"},
      {"+1 650 253 0000", "US", true, std::string("+1") + kNBSP + "650-253-0000" + kNBSP + "(US)"},
      // Unparsable numbers keep their stored form, spaces made no-break too.
      {"not a number", "XX", false, std::string("(XX)") + kNBSP + "not" + kNBSP + "a" + kNBSP + "number"},
      {"", "US", false, std::string("(US)") + kNBSP},
      {"\xff\xfe%@", "U\xffS", true, std::string("\xff\xfe%@") + kNBSP + "(U\xffS)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(invitationDialInNumber(c.number, c.region, c.rightToLeft), embedded(c.expected)) << c.number;
  }
}

class InvitationTest : public ::testing::Test {
 protected:
  InvitationTest() {
    space.set_meeting_url("https://meet.example/abc-defg-hij");
    space.set_meeting_code("abc-defg-hij");
  }
  static InvitationContext withDialIn(std::string pin, bool business = false, bool rightToLeft = false) {
    return {LocatrixPSTNInfo{"+16502530000", std::move(pin), "US"}, business, rightToLeft};
  }

  MeetingSpace space;
};

TEST_F(InvitationTest, TextChoiceAndFilling) {
  const std::string link = "To join the video meeting, click this link: https://meet.example/abc-defg-hij";
  const auto byPhone = [](const std::string& number, const std::string& pin) {
    return "\n\nTo join by phone instead, dial " + embedded(number) + " and enter this PIN: " + embedded(pin) + "\n";
  };
  const std::string number = std::string("(US)") + kNBSP + "+1" + kNBSP + "650-253-0000";
  const std::string numberRightToLeft = std::string("+1") + kNBSP + "650-253-0000" + kNBSP + "(US)";
  struct Case {
    std::string moreJoinURL;
    InvitationContext context;
    std::string expected;
  };
  const Case cases[] = {
      // A ten-digit PIN as 3+3+4 and "#"; the text ends with a line break.
      {"", withDialIn("1234567890"), link + byPhone(number, "123 456 7890#")},
      {"https://meet.example/more", withDialIn("1234"),
       link + byPhone(number, "1234#") + "\nMore phone numbers: https://meet.example/more"},
      {"", withDialIn("12345", true, true), link + byPhone(numberRightToLeft, "123 45#")},
      // A dial-in with no number is no dial-in.
      {"https://meet.example/more", {LocatrixPSTNInfo{"", "1234", "US"}, true, false}, link},
      {"", {std::nullopt, true, false}, link},
      {"https://meet.example/more",
       {std::nullopt, false, false},
       "To join a meeting on Zintra Vosk, click this link: https://meet.example/abc-defg-hij\n\nOr open Vosk and enter "
       "this code: abc-defg-hij"},
  };
  for (const auto& c : cases) {
    space.set_more_join_url(c.moreJoinURL);
    EXPECT_EQ(invitationText(space, c.context), c.expected);
  }
}

TEST_F(InvitationTest, CopyAndTitleFollowAccountAndDialIn) {
  const InvitationContext business{std::nullopt, true, false};
  const InvitationContext consumer{std::nullopt, false, false};
  const InvitationContext consumerWithDialIn = withDialIn("1234");

  const InvitationCopy businessCopy = invitationCopy(space, business);
  EXPECT_EQ(businessCopy.pasteboardText, invitationText(space, business));
  EXPECT_EQ(businessCopy.pasteboardText.find('\n'), std::string::npos);
  EXPECT_EQ(businessCopy.snackbar, "Copied joining info");
  EXPECT_EQ(shareSheetTitle(business), "Here's your joining info");

  // A consumer without dial-in copies the bare link but shares the full text.
  const InvitationCopy consumerCopy = invitationCopy(space, consumer);
  EXPECT_EQ(consumerCopy.pasteboardText, "https://meet.example/abc-defg-hij");
  EXPECT_EQ(consumerCopy.snackbar, "Copied meeting link");
  EXPECT_NE(invitationText(space, consumer).find("enter this code: abc-defg-hij"), std::string::npos);
  EXPECT_EQ(shareSheetTitle(consumer), "Here's the link to your meeting");

  const InvitationCopy dialInCopy = invitationCopy(space, consumerWithDialIn);
  EXPECT_EQ(dialInCopy.pasteboardText, invitationText(space, consumerWithDialIn));
  EXPECT_EQ(dialInCopy.snackbar, "Copied joining info");
  EXPECT_EQ(shareSheetTitle(consumerWithDialIn), "Here's your joining info");
}

TEST_F(InvitationTest, StoredValuesOfAnyBytesArriveUnchanged) {
  const std::string hostile = "%@ %1$@ %2$d {0}\xff\xfe\0end"s;
  space.set_meeting_url(hostile);
  space.set_meeting_code(hostile);
  EXPECT_EQ(invitationText(space, {std::nullopt, false, false}),
            "To join a meeting on Zintra Vosk, click this link: " + hostile + "\n\nOr open Vosk and enter this code: " +
                hostile);
  space.set_more_join_url(hostile);
  const std::string text = invitationText(space, {LocatrixPSTNInfo{hostile, hostile, hostile}, false, false});
  EXPECT_NE(text.find("click this link: " + hostile + "\n"), std::string::npos);
  EXPECT_NE(text.find("enter this PIN: " + embedded("120#")), std::string::npos);
  EXPECT_NE(text.find("More phone numbers: " + hostile), std::string::npos);
}

}  // namespace
}  // namespace orvandakit::strings
