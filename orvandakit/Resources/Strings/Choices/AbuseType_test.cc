#include "orvandakit/Resources/Strings/Choices/AbuseType.h"

#include <gtest/gtest.h>

#include <climits>

#include "i18n/StringFormat.h"
#include "orvandakit/Resources/Strings/Strings.h"

namespace orvandakit::strings {
namespace {

TEST(AbuseTypeTest, TitleByValue) {
  const std::pair<int, const char*> cases[] = {
      {0, "Type of abuse"},
      {1, "Spam or unwanted content"},
      {2, "Fraud, phishing, and other deceptive practices"},
      {3, "Malware (distributed via link in the chat window)"},
      {4, "Harassment and hateful content"},
      {5, "Unwanted sexual content"},
      {6, "Violence and gore"},
      // Capitalised as stored, unlike the other items.
      {7, "Child Endangerment"},
      {8, "Other"},
      // Values the menu does not know show its label.
      {9, "Type of abuse"},
      {-1, "Type of abuse"},
      {INT_MAX, "Type of abuse"},
      {INT_MIN, "Type of abuse"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(abuseTypeTitle(value), expected) << value;
}

TEST(AbuseTypeTest, InformationTextEndsWithItsLink) {
  const std::string link = "Learn more about reporting abuse";
  struct Case {
    bool afterRemoval;
    bool videoClip;
    std::string expected;
  };
  const Case cases[] = {
      // The submit button's title between straight single quotes.
      {false, false,
       "This call will be reported as abusive. Tapping 'Submit' will send system information from this session to "
       "Zintra for review. " + link},
      {false, true,
       "Identify the people in this meeting you want to report as abusive. Information about the meeting and "
       "participants plus an optional short video clip will be sent to Zintra for review. " + link},
      {true, false, "Information about the meeting and participants will be sent to Zintra for review. " + link},
      {true, true,
       "Information about the meeting and participants plus an optional short video clip will be sent to Zintra for "
       "review. " + link},
  };
  for (const auto& c : cases) {
    const LinkedText info = abuseReportInformation(c.afterRemoval, c.videoClip);
    EXPECT_EQ(info.text, c.expected);
    // Only the link text carries the link.
    EXPECT_EQ(info.linkOffset, c.expected.size() - link.size());
    EXPECT_EQ(info.linkLength, link.size());
  }
}

TEST(AbuseTypeTest, RequiredAndErrorMarkers) {
  namespace Abuse = Strings::AbuseReporting;
  EXPECT_EQ(Abuse::abuseDescriptionPlaceholderText() + Abuse::requiredInputFieldIndicator(), "Describe the abuse*");
  EXPECT_EQ(Abuse::abuserNamePlaceholderText() + " " + Abuse::requiredInputFieldA11yIndicator(),
            "Full names of abusers (required)");
  EXPECT_EQ(i18n::stringWithFormat(Abuse::errorA11yMessage(), Abuse::mandatoryFieldErrorText()),
            "Error: This field is mandatory.");
}

}  // namespace
}  // namespace orvandakit::strings
