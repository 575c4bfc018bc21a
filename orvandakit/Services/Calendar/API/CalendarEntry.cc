#include "orvandakit/Services/Calendar/API/CalendarEntry.h"

#include <utility>

namespace {

// Absent for a missing or null key; an error for any other non-string.
absl::StatusOr<std::optional<std::string>> calendarEntryOptionalString(const Json::Value& json, const char* key) {
  const Json::Value* value = json.find(key, key + std::char_traits<char>::length(key));
  if (value == nullptr || value->isNull()) return std::optional<std::string>();
  if (!value->isString())
    return absl::InvalidArgumentError(std::string("CalendarEntry: \"") + key + "\" is not a string");
  return std::optional<std::string>(value->asString());
}

}  // namespace

Json::Value CalendarEntry::toJson() const {
  Json::Value json(Json::objectValue);
  json["id"] = id;
  if (meetingCode) json["meetingCode"] = *meetingCode;
  if (meetingURL) json["meetingURL"] = *meetingURL;
  return json;
}

absl::StatusOr<CalendarEntry> CalendarEntry::fromJson(const Json::Value& json) {
  if (!json.isObject()) return absl::InvalidArgumentError("CalendarEntry: not an object");
  const Json::Value* id = json.find("id", "id" + 2);
  if (id == nullptr || id->isNull()) return absl::InvalidArgumentError("CalendarEntry: \"id\" is missing");
  if (!id->isString()) return absl::InvalidArgumentError("CalendarEntry: \"id\" is not a string");
  auto code = calendarEntryOptionalString(json, "meetingCode");
  if (!code.ok()) return code.status();
  auto url = calendarEntryOptionalString(json, "meetingURL");
  if (!url.ok()) return url.status();
  return CalendarEntry{id->asString(), std::move(*code), std::move(*url)};
}
