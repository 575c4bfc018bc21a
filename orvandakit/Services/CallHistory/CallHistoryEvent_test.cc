#include <gtest/gtest.h>

#include <string>

#include "orvandakit/Services/CallHistory/CallHistoryEvent.h"

namespace {

using MeetingType = CallHistoryEventMeetingType;
using Type = CallHistoryEventType;

CallHistoryDate at(int seconds) { return CallHistoryDate(std::chrono::seconds(seconds)); }

EUKAccountIDRef account(const char* id) { return EUKTumoAccountID::accountIDWithTumoID(id); }

Type directed(std::set<std::string> members, std::optional<std::string> caller = std::nullopt) {
  return Type(Type::DirectedCall{std::move(members), std::move(caller), "conv"});
}

Type meeting(MeetingType type, std::string url = "https://example.com/a") {
  return Type(Type::Meeting{std::move(url), std::move(type)});
}

CallHistoryEvent record(Type type, std::optional<CallHistoryDate> endDate = at(20), const char* accountID = "tumo-1",
                        const char* uuid = "00000000-0000-0000-0000-000000000001", bool encrypted = false,
                        std::optional<WDFMeetingLeftReason> reason = std::nullopt) {
  return CallHistoryEvent(*MeetingUUID::fromString(uuid), at(10), endDate, account(accountID), std::move(type),
                          encrypted, reason);
}

TEST(CallHistoryEventTest, EqualityFollowsDatesAccountAndTypeOnly) {
  struct Case {
    const char* name;
    CallHistoryEvent a;
    CallHistoryEvent b;
    bool equal;
  };
  const Case cases[] = {
      {"UuidEncryptionAndReasonTakeNoPart", record(directed({"a"})),
       record(directed({"a"}), at(20), "tumo-1", "00000000-0000-0000-0000-000000000002", true,
              static_cast<WDFMeetingLeftReason>(27)),
       true},
      {"MemberOrderIsIrrelevant", record(directed({"b", "a"})), record(directed({"a", "b"})), true},
      {"MemberSetsDiffer", record(directed({"a"})), record(directed({"a", "b"})), false},
      {"CallerNameAbsentVersusPresent", record(directed({"a"})), record(directed({"a"}, "Ann")), false},
      {"EndDateVersusNone", record(directed({"a"})), record(directed({"a"}), std::nullopt), false},
      {"AccountsByIdentifier", record(directed({"a"}), at(20), "tumo-1"), record(directed({"a"}), at(20), "tumo-2"),
       false},
      {"SameCalendarEntry", record(meeting(MeetingType(MeetingType::CalendarEntry{"e1"}))),
       record(meeting(MeetingType(MeetingType::CalendarEntry{"e1"}))), true},
      {"OtherCalendarEntry", record(meeting(MeetingType(MeetingType::CalendarEntry{"e1"}))),
       record(meeting(MeetingType(MeetingType::CalendarEntry{"e2"}))), false},
      {"OtherMeetingTypeCase", record(meeting(MeetingType(MeetingType::Created{}))),
       record(meeting(MeetingType(MeetingType::Instant{}))), false},
      {"OtherURL", record(meeting(MeetingType(MeetingType::Breakout{}), "https://example.com/a")),
       record(meeting(MeetingType(MeetingType::Breakout{}), "https://example.com/b")), false},
      {"WipeoutsByAccountIdentifier", record(Type(Type::AccountWipeout{account("x")})),
       record(Type(Type::AccountWipeout{account("x")})), true},
      {"DirectedCallVersusMeeting", record(directed({"a"})), record(meeting(MeetingType(MeetingType::Created{}))),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.b == c.a, c.equal);
  }
}

}  // namespace
