#pragma once

// One call the user took part in: a directed (ringing) call, a meeting, or
// the marker that an account's history was wiped out. Records are immutable
// and shared between threads; the call-history service replaces a record
// with a new one when the call gains a member or ends.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "app/Util/EUKAccountID.h"
#include "orvandakit/VoskKitShim/Entities/MeetingEntities.h"
#include "platform/dispatch/Clock.h"
#include "voskkit/Meeting/WDFMeetingLeaveHandler.h"

using CallHistoryDate = platform::dispatch::WallTime;

// How a meeting was entered.
class CallHistoryEventMeetingType {
 public:
  enum class EnumType : int32_t { created = 0, instant = 1, calendarEntry = 2, meetingCode = 3, breakout = 4, livestream = 5 };

  struct Created {
    bool operator==(const Created&) const = default;
  };
  struct Instant {
    bool operator==(const Instant&) const = default;
  };
  struct CalendarEntry {
    std::string eventID;
    bool operator==(const CalendarEntry&) const = default;
  };
  struct MeetingCode {
    bool operator==(const MeetingCode&) const = default;
  };
  struct Breakout {
    bool operator==(const Breakout&) const = default;
  };
  struct Livestream {
    std::string id;
    bool operator==(const Livestream&) const = default;
  };
  using Value = std::variant<Created, Instant, CalendarEntry, MeetingCode, Breakout, Livestream>;

  CallHistoryEventMeetingType(Value value) : value_(std::move(value)) {}

  const Value& value() const { return value_; }
  // The variant's index is the tag.
  EnumType type() const { return static_cast<EnumType>(value_.index()); }

  bool operator==(const CallHistoryEventMeetingType&) const = default;

 private:
  Value value_;
};

// What kind of call a record describes, with its details.
class CallHistoryEventType {
 public:
  enum class EnumType : int32_t { directedCall = 0, meeting = 1, accountWipeout = 2 };

  struct DirectedCall {
    // Ids of the other members.
    std::set<std::string> members;
    std::optional<std::string> callerDisplayName;
    std::string conversationID;
  };
  struct Meeting {
    std::string url;
    CallHistoryEventMeetingType type;
  };
  struct AccountWipeout {
    EUKAccountIDRef account;
  };
  using Value = std::variant<DirectedCall, Meeting, AccountWipeout>;

  CallHistoryEventType(Value value) : value_(std::move(value)) {}

  const Value& value() const { return value_; }
  EnumType type() const { return static_cast<EnumType>(value_.index()); }

  // Members compared as sorted sets; accounts by their identifier texts.
  bool operator==(const CallHistoryEventType& other) const;

 private:
  Value value_;
};

class CallHistoryEvent;
using TUOCallHistoryEvent = CallHistoryEvent;
using CallHistoryEventRef = std::shared_ptr<const CallHistoryEvent>;

class CallHistoryEvent {
 public:
  // All seven values; there is no other way to make a record than decoding.
  CallHistoryEvent(MeetingUUID uuid, CallHistoryDate joinDate, std::optional<CallHistoryDate> endDate,
                   EUKAccountIDRef accountID, CallHistoryEventType type, bool isEncryptionEnabled,
                   std::optional<WDFMeetingLeftReason> meetingLeftReason);

  const MeetingUUID& uuid() const { return uuid_; }
  CallHistoryDate joinDate() const { return joinDate_; }
  const std::optional<CallHistoryDate>& endDate() const { return endDate_; }
  const EUKAccountIDRef& accountID() const { return accountID_; }
  const CallHistoryEventType& type() const { return type_; }
  bool isEncryptionEnabled() const { return isEncryptionEnabled_; }
  // Any raw value, known to this build or not.
  const std::optional<WDFMeetingLeftReason>& meetingLeftReason() const { return meetingLeftReason_; }

  // Dates, account identifier and type decide; the uuid, the encryption flag
  // and the leave reason take no part.
  bool isEqual(const CallHistoryEvent& other) const;
  bool operator==(const CallHistoryEvent& other) const { return isEqual(other); }

 private:
  const MeetingUUID uuid_;
  const CallHistoryDate joinDate_;
  const std::optional<CallHistoryDate> endDate_;
  const EUKAccountIDRef accountID_;
  const CallHistoryEventType type_;
  const bool isEncryptionEnabled_;
  const std::optional<WDFMeetingLeftReason> meetingLeftReason_;
};

// Accounts compare by identifier text; two absent accounts are equal.
bool CallHistorySameAccount(const EUKAccountIDRef& a, const EUKAccountIDRef& b);
