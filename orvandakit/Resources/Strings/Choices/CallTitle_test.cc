#include "orvandakit/Resources/Strings/Choices/CallTitle.h"

#include <gtest/gtest.h>

#include "i18n/ICUMessageFormat.h"
#include "orvandakit/Resources/Strings/Strings.h"

namespace orvandakit::strings {
namespace {

TEST(CallTitleTest, UpToFiveNamesThenTheNumberBeyond) {
  struct Case {
    std::vector<std::string> names;
    std::string expected;
  };
  const Case cases[] = {
      {{}, ""},
      {{"Ana"}, "Ana"},
      {{"Ana", "Bo"}, "Ana, Bo"},
      {{"Ana", "Bo", "Cy"}, "Ana, Bo, Cy"},
      {{"Ana", "Bo", "Cy", "Di"}, "Ana, Bo, Cy, Di"},
      {{"Ana", "Bo", "Cy", "Di", "Ed"}, "Ana, Bo, Cy, Di, Ed"},
      {{"Ana", "Bo", "Cy", "Di", "Ed", "Flo"}, "Ana, Bo, Cy, Di, Ed and 1 more"},
      {{"Ana", "Bo", "Cy", "Di", "Ed", "Flo", "Gus", "Hal"}, "Ana, Bo, Cy, Di, Ed and 3 more"},
      // Names are user text, never pattern or printf syntax.
      {{"{name2}", "O'Neil", "%@", "'{'", "#", "x"}, "{name2}, O'Neil, %@, '{', # and 1 more"},
      {{"%1$@", "%2$@"}, "%1$@, %2$@"},
  };
  for (const auto& c : cases) EXPECT_EQ(callTitle(c.names), c.expected) << c.expected;
}

TEST(CallTitleTest, OverflowPatternReadsAlikeInBothBranches) {
  const std::string pattern = Strings::CallDetails::directedCallParticipantsOverflowTitle();
  for (int64_t count : {1, 2, 0}) {
    i18n::ICUNamedArguments arguments{{"count", count}};
    for (int i = 1; i <= 5; ++i) arguments.emplace_back("name" + std::to_string(i), "N" + std::to_string(i));
    EXPECT_EQ(i18n::ICUMessageFormat::localizedStringWithFormat(pattern, arguments),
              "N1, N2, N3, N4, N5 and " + std::to_string(count) + " more");
  }
}

TEST(CallTitleTest, GuestResponseCountsAndTheirSeparator) {
  namespace Guests = Strings::CallDetails::GuestInfoSection;
  using Pattern = std::string (*)();
  const std::pair<Pattern, const char*> cases[] = {
      {&Guests::respondedYes, "yes"},
      {&Guests::respondedNo, "no"},
      {&Guests::respondedMaybe, "maybe"},
      {&Guests::respondedAwaiting, "awaiting"},
  };
  for (const auto& [pattern, word] : cases) {
    for (int64_t count : {1, 2}) {
      EXPECT_EQ(i18n::ICUMessageFormat::localizedStringWithFormat(pattern(), std::vector<i18n::ICUArgument>{count}),
                std::to_string(count) + " " + word);
    }
  }
  // A comma and exactly one space.
  EXPECT_EQ(Guests::guestSeparator(), ", ");
}

}  // namespace
}  // namespace orvandakit::strings
