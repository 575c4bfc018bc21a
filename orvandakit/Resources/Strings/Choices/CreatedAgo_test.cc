#include "orvandakit/Resources/Strings/Choices/CreatedAgo.h"

#include <gtest/gtest.h>

#include "i18n/StringFormat.h"
#include "orvandakit/Resources/Strings/Strings.h"

namespace orvandakit::strings {
namespace {

TEST(CreatedAgoTest, JustNowThenMinutesThenTheTime) {
  const std::pair<int64_t, const char*> cases[] = {
      {-30, "Link created just now"},
      {0, "Link created just now"},
      {59, "Link created just now"},
      {60, "Link created 1 min ago"},
      {119, "Link created 1 min ago"},
      {120, "Link created 2 mins ago"},
      {1799, "Link created 29 mins ago"},
      {1800, "Link created 30 mins ago"},
      {1801, "Link created at 9:41\u202FAM"},
      {86400 * 400, "Link created at 9:41\u202FAM"},
  };
  for (const auto& [seconds, expected] : cases) {
    EXPECT_EQ(createdAgoText(std::chrono::seconds(seconds), "9:41\u202FAM"), expected) << seconds;
  }
}

TEST(CreatedAgoTest, RejoinableSubtitlePrefersTheTimeOfLeaving) {
  EXPECT_EQ(rejoinableMeetingSubtitle("10:05", "9:41"), "Left at 10:05");
  EXPECT_EQ(rejoinableMeetingSubtitle(std::nullopt, "9:41"), "Joined at 9:41");
  EXPECT_EQ(rejoinableMeetingSubtitle(std::nullopt, "%@"), "Joined at %@");
}

TEST(CreatedAgoTest, MeetingNamesStandBetweenStraightDoubleQuotes) {
  namespace Alert = Strings::PremeetingNotifications::ActiveCallAlert;
  using Format = std::string (*)();
  const std::pair<Format, const char*> cases[] = {
      {&Strings::RejoinableMeetings::rejoinMeetingCodeText, "Rejoin \"Standup\""},
      {&Alert::bodyForInAppCall, "It's time to leave this call and join \"Standup\" instead."},
      {&Alert::bodyForExternalCall,
       "It's time to leave your call and join \"Standup\" in Zintra Vosk. Your other call will be disconnected or put "
       "on hold."},
  };
  for (const auto& [format, expected] : cases) EXPECT_EQ(i18n::stringWithFormat(format(), "Standup"), expected);
}

}  // namespace
}  // namespace orvandakit::strings
