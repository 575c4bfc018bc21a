#pragma once

// The home lists' display model of one recent meeting, and the event that
// tells them the rows changed. For now only what the recent-meetings list
// reads; the calendar's own lists grow the rest.
// A plain value: copy it freely and read it on any thread.

#include <optional>
#include <string>
#include <variant>

#include "app/PubSub/PSEvent.h"
#include "orvandakit/Services/Calendar/API/CalendarEntry.h"
#include "orvandakit/Services/CallHistory/CallHistoryEvent.h"

// How a row was entered: from a calendar entry, created by the user, an
// instant meeting, or by typing a code.
struct CallHistoryEventDisplayType {
  struct Created {
    bool operator==(const Created&) const = default;
  };
  struct Instant {
    bool operator==(const Instant&) const = default;
  };
  struct MeetingCode {
    bool operator==(const MeetingCode&) const = default;
  };
  using Value = std::variant<CalendarEntry, Created, Instant, MeetingCode>;
  Value value;

  bool isCreated() const { return std::holds_alternative<Created>(value); }
  bool operator==(const CallHistoryEventDisplayType&) const = default;
};

struct CallHistoryEventDisplayInfo {
  // The meeting's code: the last path segment of its link (the link itself
  // when it has no path).
  CallHistoryEventDisplayInfo(const CallHistoryEvent& event, const std::string& meetingURL,
                              CallHistoryEventDisplayType meetingType);

  std::string title;
  std::string meetingCode;
  CallHistoryEventDisplayType meetingType;
  CallHistoryDate joinDate;
  std::optional<CallHistoryDate> endDate;
  bool isEncryptionEnabled = false;

  bool operator==(const CallHistoryEventDisplayInfo&) const = default;
};

// The recent-meeting rows changed; published by the data source.
class CallHistoryDataSourceUpdateEvent : public PSEvent {
  PS_EVENT_CLASS(CallHistoryDataSourceUpdateEvent, PSEvent)
};
