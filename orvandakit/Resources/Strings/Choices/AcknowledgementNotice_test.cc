#include "orvandakit/Resources/Strings/Choices/AcknowledgementNotice.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "i18n/ICUMessageFormat.h"
#include "orvandakit/Resources/Strings/Strings.h"

namespace orvandakit::strings {
namespace {

using A = MeetingActivity;

TEST(AcknowledgementNoticeTest, ThisCallThenOneLinePerActivity) {
  struct Case {
    std::vector<AcknowledgementLine> lines;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{A::recording, A::transcription}, "This call\nis being recorded\nis being transcribed"},
      {{A::publicLivestream}, "This call\nis being publicly live-streamed"},
      {{A::streaming}, "This call\nis being streamed"},
      // Another kind of activity brings its own text, kept in place.
      {{A::recording, std::string("is being summarised"), A::streaming},
       "This call\nis being recorded\nis being summarised\nis being streamed"},
      // A device that supplied no text adds no blank line.
      {{std::string(), A::recording}, "This call\nis being recorded"},
      {{std::string()}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(acknowledgementNotice(c.lines), c.expected);
}

TEST(AcknowledgementNoticeTest, CalleesTitleByCount) {
  struct Case {
    std::vector<std::string> names;
    std::string expected;
  };
  const Case cases[] = {
      {{}, ""},
      {{"Ana"}, "Ana"},
      {{"Ana", "Bo"}, "Ana and Bo"},
      // The comma before "and" stays.
      {{"Ana", "Bo", "Cy"}, "Ana, Bo, and Cy"},
      {{"Ana", "Bo", "Cy", "Di"}, "Ana and 3 others"},
      {{"Ana", "Bo", "Cy", "Di", "Ed", "Flo"}, "Ana and 5 others"},
      // Names are user text: braces and apostrophes are not pattern syntax.
      {{"{1} O'Neil", "b", "c", "d"}, "{1} O'Neil and 3 others"},
  };
  for (const auto& c : cases) EXPECT_EQ(calleesTitle(c.names), c.expected);
}

TEST(AcknowledgementNoticeTest, MoreCalleesPatternIsSingularForOneOnly) {
  const std::pair<int64_t, std::string> cases[] = {
      {1, "Ana and 1 other"}, {0, "Ana and 0 others"}, {2, "Ana and 2 others"}};
  for (const auto& [count, expected] : cases) {
    const std::vector<i18n::ICUArgument> arguments{count, std::string("Ana")};
    const std::string pattern = Strings::Calling::Ringing::moreCalleesFormat();
    EXPECT_EQ(i18n::ICUMessageFormat::localizedStringWithFormat(pattern, arguments), expected);
  }
}

TEST(AcknowledgementNoticeTest, PrivilegeNoticesStayWithinTheirLimit) {
  namespace Privilege = Strings::Calling::AudioVideoPrivilege;
  using Text = std::string (*)();
  const Text texts[] = {&Privilege::activateAudio,
                        &Privilege::deactivateAudio,
                        &Privilege::activateVideo,
                        &Privilege::deactivateVideo,
                        &Privilege::activateBoth,
                        &Privilege::deactivateBoth,
                        &Privilege::audioPrivilegeGranted,
                        &Privilege::videoPrivilegeGranted,
                        &Privilege::bothPrivilegesGranted,
                        &Privilege::audioPrivilegeRevokedForBeingViewer,
                        &Privilege::videoPrivilegeRevokedForBeingViewer,
                        &Privilege::bothPrivilegesRevokedForBeingViewer};
  for (const Text text : texts) {
    const std::string value = text();
    // Characters, not bytes: a translation may use any script.
    const size_t characters = std::count_if(value.begin(), value.end(), [](char c) { return (c & 0xC0) != 0x80; });
    EXPECT_FALSE(value.empty());
    EXPECT_LE(characters, 85u) << value;
  }
}

}  // namespace
}  // namespace orvandakit::strings
