#pragma once

// One calendar event as the rest of the client speaks of it. For now only
// the fields that the meeting facade reads (the event id and the event's
// video meeting); the calendar service grows the rest.
// A plain value: copy it freely and read it on any thread.

#include <json/value.h>

#include <optional>
#include <string>

#include "absl/status/statusor.h"

struct CalendarEntry {
  std::string id;
  // Code and link of the event's video meeting, when it has one.
  std::optional<std::string> meetingCode;
  std::optional<std::string> meetingURL;

  // Every field takes part.
  bool operator==(const CalendarEntry& other) const = default;

  // The keyed form: each field under its own name; absent optionals are not
  // written.
  Json::Value toJson() const;
  // "id" is required; the optionals may be missing or null. A value of the
  // wrong type fails the whole decode (InvalidArgument naming the key); keys
  // it does not know are ignored.
  static absl::StatusOr<CalendarEntry> fromJson(const Json::Value& json);
};
