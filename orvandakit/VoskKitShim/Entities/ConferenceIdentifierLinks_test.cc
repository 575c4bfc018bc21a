#include "orvandakit/VoskKitShim/Entities/ConferenceIdentifierLinks.h"

#include <gtest/gtest.h>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"

namespace {

using CI = ConferenceIdentifier;

const MeetingUUID kUUID = *MeetingUUID::fromString("0f8fad5b-d9cb-469f-a165-70867728950e");

CI code(bool alias, std::optional<CI::Source> source = std::nullopt, std::string text = "abc-defg-hij") {
  return CI(CI::MeetingCode{std::move(text), source, std::nullopt, std::nullopt, alias, nullptr, false});
}
CI room(bool autoMoved, std::string text = "room-code") {
  return CI(CI::BreakoutRoom{std::move(text), BreakoutJoinLatencyMarkInfo(0, {}), kUUID, std::nullopt, autoMoved,
                             std::nullopt});
}
CI calendar(std::optional<std::string> code, std::optional<std::string> url) {
  return CI(CI::CalendarEntryJoin{CalendarEntry{"event-1", std::move(code), std::move(url)}});
}
CI outgoing(CI::Source source) {
  return CI(CI::OutgoingRing{CallParticipant("tumo-1", std::nullopt, std::nullopt, std::nullopt), source, "conv-2",
                             true, true});
}
CI ring() { return CI(CI::IncomingRing{"Ada", "abc", true, "invite-1", "token", "invitee-1", "endpoint", "conv-1"}); }

TEST(ConferenceIdentifierLinksTest, MeetingLinkAndJoinSourcePerCase) {
  struct Case {
    const char* name;
    CI identifier;
    std::optional<std::string> link;
    int32_t joinSource;
  };
  const Case cases[] = {
      {"code", code(false), "https://m.example/abc-defg-hij", 0},
      {"alias code with source", code(true, CI::Source::manuallyEnteredCode), "https://m.example/lookup/abc-defg-hij",
       155},
      {"code from live sharing source", code(false, CI::Source::liveSharingNewSession),
       "https://m.example/abc-defg-hij", 0},
      {"code keeps its case", code(false, std::nullopt, "AbC-dEf"), "https://m.example/AbC-dEf", 0},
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
    EXPECT_EQ(ConferenceIdentifierMeetingLink(c.identifier, "https://m.example/"), c.link);
    EXPECT_EQ(ConferenceIdentifierJoinSourceLogValue(c.identifier), c.joinSource);
  }
}

TEST(ConferenceIdentifierLinksTest, HostileCodesCannotRetargetTheLink) {
  struct Case {
    const char* code;
    const char* encoded;
  };
  const Case cases[] = {
      {"../admin", "%2E%2E%2Fadmin"},
      {"abc?next=https://evil.example", "abc%3Fnext%3Dhttps%3A%2F%2Fevil%2Eexample"},
      {"abc#frag", "abc%23frag"},
      {"abc%2Fdef", "abc%252Fdef"},
      {"a b", "a%20b"},
      {"@evil.example", "%40evil%2Eexample"},
      {"caf\xc3\xa9", "caf%C3%A9"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string encoded(c.encoded);
    EXPECT_EQ(ConferenceIdentifierMeetingLink(code(false, std::nullopt, c.code), "https://m.example/"),
              "https://m.example/" + encoded);
    EXPECT_EQ(ConferenceIdentifierMeetingLink(code(true, std::nullopt, c.code), "https://m.example/"),
              "https://m.example/lookup/" + encoded);
    EXPECT_EQ(ConferenceIdentifierMeetingLink(room(false, c.code), "https://m.example/"),
              "https://m.example/" + encoded);
    EXPECT_EQ(ConferenceIdentifierMeetingLink(calendar(c.code, std::nullopt), "https://m.example/"),
              "https://m.example/" + encoded);
  }
}

TEST(ConferenceIdentifierLinksTest, CalendarLinkIsUsedOnlyWhenItIsAWebLink) {
  struct Case {
    const char* url;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"https://other.example/abc", "https://other.example/abc"},
      {"HTTP://other.example/abc", "HTTP://other.example/abc"},
      {"javascript:alert(1)", "https://m.example/abc"},
      {"file:///etc/passwd", "https://m.example/abc"},
      {"zvosk://join/xyz", "https://m.example/abc"},
      {"https:///no-host", "https://m.example/abc"},
      {"", "https://m.example/abc"},
      {"other.example/abc", "https://m.example/abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(ConferenceIdentifierMeetingLink(calendar("abc", std::string(c.url)), "https://m.example/"), c.expected);
  }
  // Without a code to fall back on there is no link at all.
  EXPECT_EQ(ConferenceIdentifierMeetingLink(calendar(std::nullopt, "javascript:alert(1)"), "https://m.example/"),
            std::nullopt);
}

TEST(ConferenceIdentifierLinksTest, WebAddressSetting) {
  auto logs = std::make_shared<RecordingSyncLogger>();
  EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs);
  EXPECT_EQ(MeetingWebAddress(), kDefaultMeetingWebAddress);
  SetMeetingWebAddress("https://m.example");
  EXPECT_EQ(ConferenceIdentifierMeetingLink(code(true)), "https://m.example/lookup/abc-defg-hij");
  for (const char* refused : {"ftp://m.example/", "m.example/", "https://m.example/?x=", "javascript:x"}) {
    SCOPED_TRACE(refused);
    const size_t before = logs->count();
    SetMeetingWebAddress(refused);
    EXPECT_EQ(MeetingWebAddress(), "https://m.example/");
    EXPECT_EQ(logs->count() - before, 1u);
  }
  SetMeetingWebAddress("");
  EXPECT_EQ(MeetingWebAddress(), kDefaultMeetingWebAddress);
  EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs);
}

TEST(ConferenceIdentifierLinksTest, PredicatesPerCase) {
  struct Case {
    const char* name;
    CI identifier;
    bool incoming, outgoing, ringRelated, breakout, autoMoved, liveSharing, audio, unmute;
  };
  CI::MeetingCode unmuting{"abc", CI::Source::intentFromConversationChip, std::nullopt, std::nullopt, false, nullptr,
                           true};
  const Case cases[] = {
      {"incoming ring", ring(), true, false, true, false, false, false, true, false},
      {"outgoing ring", outgoing(CI::Source::intent), false, true, true, false, false, false, true, true},
      {"code from conversation chip", CI(unmuting), false, false, true, false, false, false, false, true},
      {"code without source", code(false), false, false, false, false, false, false, false, false},
      {"code from another source", code(false, CI::Source::intent), false, false, false, false, false, false, false,
       false},
      {"breakout", room(false), false, false, false, true, false, false, false, false},
      {"auto-moved breakout", room(true), false, false, false, true, true, false, false, false},
      {"live sharing", CI(CI::LiveSharing{"abc", "b"}), false, false, false, false, false, true, false, false},
      {"calendar", calendar("abc", std::nullopt), false, false, false, false, false, false, false, false},
      {"new meeting", CI(CI::NewMeeting{}), false, false, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ConferenceIdentifierIsIncomingRing(c.identifier), c.incoming);
    EXPECT_EQ(ConferenceIdentifierIsOutgoingRing(c.identifier), c.outgoing);
    EXPECT_EQ(ConferenceIdentifierIsRingRelated(c.identifier), c.ringRelated);
    EXPECT_EQ(ConferenceIdentifierIsBreakoutRoom(c.identifier), c.breakout);
    EXPECT_EQ(ConferenceIdentifierIsAutoMovedBreakoutRoom(c.identifier), c.autoMoved);
    EXPECT_EQ(ConferenceIdentifierIsLiveSharing(c.identifier), c.liveSharing);
    EXPECT_EQ(ConferenceIdentifierIsAudioCall(c.identifier), c.audio);
    EXPECT_EQ(ConferenceIdentifierUnmuteVideoOnRejoin(c.identifier), c.unmute);
  }
}

TEST(ConferenceIdentifierLinksTest, PayloadAccessorsPerCase) {
  using Text = std::optional<std::string>;
  struct Case {
    const char* name;
    CI identifier;
    Text meetingCode, conversationID, inviterTumoID;
  };
  const Case cases[] = {
      {"calendar", calendar("cal-code", std::nullopt), "cal-code", std::nullopt, std::nullopt},
      {"incoming ring", ring(), "abc", "conv-1", std::nullopt},
      {"outgoing ring", outgoing(CI::Source::intent), std::nullopt, "conv-2", std::nullopt},
      {"code without ids: empty, present", code(false), "abc-defg-hij", "", ""},
      {"code with ids", CI(CI::MeetingCode{"c", std::nullopt, "conv-3", "inviter", false, nullptr, false}), "c",
       "conv-3", "inviter"},
      {"breakout", room(false), "room-code", std::nullopt, std::nullopt},
      {"live sharing", CI(CI::LiveSharing{"share", "bundle"}), "share", std::nullopt, std::nullopt},
      {"livestream", CI(CI::Livestream{"s"}), std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ConferenceIdentifierAssociatedMeetingCode(c.identifier), c.meetingCode);
    EXPECT_EQ(ConferenceIdentifierConversationID(c.identifier), c.conversationID);
    EXPECT_EQ(ConferenceIdentifierInviterTumoID(c.identifier), c.inviterTumoID);
  }

  EXPECT_EQ(ConferenceIdentifierInviteeTumoID(ring()), "invitee-1");
  EXPECT_EQ(ConferenceIdentifierCallerDisplayName(ring()), "Ada");
  EXPECT_EQ(ConferenceIdentifierIncomingRingInviteID(ring()), "invite-1");
  EXPECT_EQ(ConferenceIdentifierInviteeTumoID(code(false)), std::nullopt);
  const auto callees = ConferenceIdentifierCallees(outgoing(CI::Source::intent));
  ASSERT_TRUE(callees);
  ASSERT_EQ(callees->size(), 1u);
  EXPECT_EQ(callees->front().tumoID(), "tumo-1");
  EXPECT_EQ(ConferenceIdentifierCallees(ring()), std::nullopt);
  EXPECT_EQ(ConferenceIdentifierAssociatedCalendarEntry(calendar("x", std::nullopt))->meetingCode, "x");
  EXPECT_EQ(ConferenceIdentifierAssociatedCalendarEntry(code(false)), std::nullopt);
  EXPECT_EQ(ConferenceIdentifierLiveSharingBundleID(CI(CI::LiveSharing{"share", "bundle"})), "bundle");
  EXPECT_EQ(ConferenceIdentifierLiveSharingBundleID(code(false)), std::nullopt);
}

}  // namespace
