#include "orvandakit/Services/CallKitCXFactory/TUOIncomingCallEvent.h"

#include <json/value.h>
#include <json/writer.h>

#include <chrono>
#include <cmath>

#include "app/Logging/EUKLog.h"
#include "platform/storage/StrictJson.h"

namespace {

constexpr char kClassKey[] = "$class";
constexpr char kEventClass[] = "TUOIncomingCallEvent";
constexpr char kUUIDClass[] = "UUID";
constexpr char kDateClass[] = "Date";
constexpr char kUUIDKey[] = "uuidString";
constexpr char kAccountIdentifierKey[] = "accountIdentifier";
constexpr char kInviteeKey[] = "inviteeAccountID";
constexpr char kInviterDisplayNameKey[] = "inviterDisplayName";
constexpr char kCallDateKey[] = "callDate";
// Dates are archived as seconds since 2001-01-01 00:00:00 UTC.
constexpr double kReferenceDateSinceEpoch = 978307200.0;

Json::Value archiveUUID(const platform::callkit::UUID& uuid) {
  Json::Value object(Json::objectValue);
  object[kClassKey] = kUUIDClass;
  object["value"] = uuid.toString();
  return object;
}

Json::Value archiveDate(const platform::callkit::Date& date) {
  Json::Value object(Json::objectValue);
  object[kClassKey] = kDateClass;
  object["time"] = std::chrono::duration<double>(date.time_since_epoch()).count() - kReferenceDateSinceEpoch;
  return object;
}

bool isObjectOfClass(const Json::Value& value, const char* className) {
  return value.isObject() && value[kClassKey].isString() && value[kClassKey].asString() == className;
}

// Each reader: nullopt inside for an absent key, false for a wrong kind.
bool readUUID(const Json::Value& archive, std::optional<platform::callkit::UUID>& out) {
  if (!archive.isMember(kUUIDKey)) return true;
  const Json::Value& value = archive[kUUIDKey];
  if (!isObjectOfClass(value, kUUIDClass) || !value["value"].isString()) return false;
  out = platform::callkit::UUID::fromString(value["value"].asString());
  return out.has_value();
}

bool readString(const Json::Value& archive, const char* key, std::optional<std::string>& out) {
  if (!archive.isMember(key)) return true;
  if (!archive[key].isString()) return false;
  out = archive[key].asString();
  return true;
}

bool readDate(const Json::Value& archive, std::optional<platform::callkit::Date>& out) {
  if (!archive.isMember(kCallDateKey)) return true;
  const Json::Value& value = archive[kCallDateKey];
  if (!isObjectOfClass(value, kDateClass) || !value["time"].isNumeric()) return false;
  const double seconds = value["time"].asDouble() + kReferenceDateSinceEpoch;
  // Beyond a few hundred thousand years the clock's range would overflow.
  if (!std::isfinite(seconds) || std::fabs(seconds) > 1e13) return false;
  out = platform::callkit::Date(std::chrono::duration_cast<platform::callkit::Date::duration>(
      std::chrono::duration<double>(seconds)));
  return true;
}

}  // namespace

bool TUOIncomingCallEvent::isEqual(const TUOIncomingCallEvent& other) const {
  if (this == &other) return true;
  if (!uuid || !other.uuid || *uuid != *other.uuid) return false;
  if (!accountIdentifier || !other.accountIdentifier || *accountIdentifier != *other.accountIdentifier) return false;
  if (!inviteeTumoID || !other.inviteeTumoID || *inviteeTumoID != *other.inviteeTumoID) return false;
  if (inviterDisplayName.value_or("") != other.inviterDisplayName.value_or("")) return false;
  return callDate && other.callDate && *callDate == *other.callDate;
}

std::string TUOArchiveIncomingCallEvent(const TUOIncomingCallEvent& event) {
  Json::Value archive(Json::objectValue);
  archive[kClassKey] = kEventClass;
  if (event.uuid) archive[kUUIDKey] = archiveUUID(*event.uuid);
  if (event.accountIdentifier) archive[kAccountIdentifierKey] = *event.accountIdentifier;
  if (event.inviteeTumoID) archive[kInviteeKey] = *event.inviteeTumoID;
  if (event.inviterDisplayName) archive[kInviterDisplayNameKey] = *event.inviterDisplayName;
  if (event.callDate) archive[kCallDateKey] = archiveDate(*event.callDate);
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Json::writeString(builder, archive);
}

std::shared_ptr<TUOIncomingCallEvent> TUOUnarchiveIncomingCallEvent(std::string_view text) {
  auto parsed = platform::storage::parseStrictJson(text);
  if (!parsed || !isObjectOfClass(*parsed, kEventClass)) {
    EUK_LOG_ERROR("TUOIncomingCallEvent: the archive is not an incoming-call record.");
    return nullptr;
  }
  const Json::Value& archive = *parsed;
  std::optional<platform::callkit::UUID> uuid;
  std::optional<std::string> account, invitee, inviter;
  std::optional<platform::callkit::Date> date;
  if (!readUUID(archive, uuid) || !readString(archive, kAccountIdentifierKey, account) ||
      !readString(archive, kInviteeKey, invitee) || !readString(archive, kInviterDisplayNameKey, inviter) ||
      !readDate(archive, date)) {
    EUK_LOG_ERROR("TUOIncomingCallEvent: the archive holds a member of the wrong kind.");
    return nullptr;
  }
  return std::make_shared<TUOIncomingCallEvent>(std::move(uuid), std::move(account), std::move(invitee),
                                                std::move(inviter), date);
}
