#include "orvandakit/Common/ConferenceLinks/ConferenceIdentifierLinks.h"

#include <gtest/gtest.h>

namespace {

using CI = ConferenceIdentifier;

const MeetingUUID kUUID = *MeetingUUID::fromString("0f8fad5b-d9cb-469f-a165-70867728950e");

CI code(bool alias, std::optional<CI::Source> source = std::nullopt) {
  return CI(CI::MeetingCode{"abc-defg-hij", source, std::nullopt, std::nullopt, alias, nullptr, false});
}
CI room(bool autoMoved) {
  return CI(
      CI::BreakoutRoom{"room-code", BreakoutJoinLatencyMarkInfo(0, {}), kUUID, std::nullopt, autoMoved, std::nullopt});
}
CI calendar(std::optional<std::string> code, std::optional<std::string> url) {
  return CI(CI::CalendarEntryJoin{CalendarEntry{"event-1", std::move(code), std::move(url)}});
}
CI outgoing(CI::Source source) {
  return CI(
      CI::OutgoingRing{CallParticipant("tumo-1", std::nullopt, std::nullopt, std::nullopt), source, "", false, false});
}
CI ring() { return CI(CI::IncomingRing{"Ada", "abc", false, "i", "t", "u", "e", "c"}); }

TEST(ConferenceIdentifierLinksTest, MeetingURLAndJoinSourcePerCase) {
  struct Case {
    const char* name;
    CI identifier;
    std::optional<std::string> url;
    int32_t joinSource;
  };
  const Case cases[] = {
      {"code", code(false), "https://m.example/abc-defg-hij", 0},
      {"alias code with source", code(true, CI::Source::manuallyEnteredCode), "https://m.example/lookup/abc-defg-hij",
       155},
      {"code from live sharing source", code(false, CI::Source::liveSharingNewSession),
       "https://m.example/abc-defg-hij", 0},
      {"breakout, user move", room(false), "https://m.example/room-code", 212},
      {"breakout, auto move", room(true), "https://m.example/room-code", 232},
      {"calendar with link", calendar("abc", "https://other.example/abc"), "https://other.example/abc", 157},
      {"calendar with code only", calendar("abc", std::nullopt), "https://m.example/abc", 157},
      {"calendar without meeting", calendar(std::nullopt, std::nullopt), std::nullopt, 157},
      {"incoming ring", ring(), std::nullopt, 163},
      {"outgoing ring", outgoing(CI::Source::notificationPeopleAreWaiting), std::nullopt, 256},
      {"new meeting", CI(CI::NewMeeting{}), std::nullopt, 158},
      {"live sharing", CI(CI::LiveSharing{"abc", "b"}), std::nullopt, 0},
      {"livestream", CI(CI::Livestream{"s"}), std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ConferenceIdentifierMeetingURL(c.identifier, "https://m.example/"), c.url);
    EXPECT_EQ(ConferenceIdentifierJoinSourceLogValue(c.identifier), c.joinSource);
  }
}

TEST(ConferenceIdentifierLinksTest, BaseURLSettingKeepsItsFinalSlash) {
  EXPECT_EQ(MeetingLinkBaseURL(), kDefaultMeetingLinkBaseURL);
  SetMeetingLinkBaseURL("https://m.example");
  EXPECT_EQ(ConferenceIdentifierMeetingURL(code(true)), "https://m.example/lookup/abc-defg-hij");
  SetMeetingLinkBaseURL("");
  EXPECT_EQ(MeetingLinkBaseURL(), kDefaultMeetingLinkBaseURL);
}

}  // namespace
