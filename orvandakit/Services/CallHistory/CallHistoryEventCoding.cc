#include "orvandakit/Services/CallHistory/CallHistoryEventCoding.h"

#include <json/reader.h>

#include <chrono>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Logging/EUKLog.h"
#include "platform/storage/Base64.h"
#include "platform/storage/StrictJson.h"

namespace {

// 2001-01-01 00:00:00 UTC in seconds since 1970.
constexpr int64_t kReferenceDateOffsetSeconds = 978307200;
constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;
// Dates are held in nanoseconds (some ±292 years around 1970); beyond ±8·10^9
// seconds from 2001 a date cannot be held, and refusing it keeps the
// conversion defined.
constexpr double kLargestDateSeconds = 8e9;

Error coderError(CallHistoryCoderError code, const std::string& detail) {
  return Error(kCallHistoryCoderErrorDomain, static_cast<long>(code), {{kErrorDebugDescriptionKey, detail}});
}

Error decodingError(const std::string& detail) {
  return Error(kCallHistoryEventErrorDomain, static_cast<long>(CallHistoryEventError::DecodingError),
               {{kErrorDebugDescriptionKey, detail}});
}

template <typename T>
bool failed(const CallHistoryCoded<T>& coded) {
  return std::holds_alternative<Error>(coded);
}

template <typename T>
const Error& errorOf(const CallHistoryCoded<T>& coded) {
  return std::get<Error>(coded);
}

// The value under |key|, or an error naming the missing key or an object
// that is not one.
CallHistoryCoded<const Json::Value*> required(const Json::Value& object, const char* key) {
  if (!object.isObject()) return coderError(CallHistoryCoderError::typeMismatch, "expected an object");
  const Json::Value* value = object.find(key, key + std::char_traits<char>::length(key));
  if (!value || value->isNull()) {
    return coderError(CallHistoryCoderError::keyNotFound, std::string("no value for key \"") + key + "\"");
  }
  return value;
}

Error typeMismatch(const char* key, const char* expected) {
  return coderError(CallHistoryCoderError::typeMismatch, std::string("\"") + key + "\" is not " + expected);
}

CallHistoryCoded<std::string> requiredString(const Json::Value& object, const char* key) {
  auto value = required(object, key);
  if (failed(value)) return errorOf(value);
  const Json::Value& v = *std::get<const Json::Value*>(value);
  if (!v.isString()) return typeMismatch(key, "a string");
  return v.asString();
}

CallHistoryCoded<int> requiredTag(const Json::Value& object, int last) {
  auto value = required(object, "type");
  if (failed(value)) return errorOf(value);
  const Json::Value& v = *std::get<const Json::Value*>(value);
  if (!v.isInt() || v.isBool()) return typeMismatch("type", "an integer");
  int tag = v.asInt();
  if (tag < 0 || tag > last) {
    return coderError(CallHistoryCoderError::dataCorrupted, "unknown type tag " + std::to_string(tag));
  }
  return tag;
}

// Whole seconds and the nanoseconds beyond them are converted apart, so a
// date read from a file is written back with the same digits.
Json::Value encodeDate(CallHistoryDate date) {
  const int64_t sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(date.time_since_epoch()).count();
  // Split before subtracting the reference date so that no date overflows.
  int64_t seconds = sinceEpoch / kNanosecondsPerSecond - kReferenceDateOffsetSeconds;
  int64_t remainder = sinceEpoch % kNanosecondsPerSecond;
  if (remainder < 0) {
    remainder += kNanosecondsPerSecond;
    --seconds;
  }
  return static_cast<double>(seconds) + static_cast<double>(remainder) / kNanosecondsPerSecond;
}

CallHistoryCoded<CallHistoryDate> decodeDate(const Json::Value& v, const char* key) {
  if (!v.isNumeric() || v.isBool()) return typeMismatch(key, "a number");
  double seconds = v.asDouble();
  if (!std::isfinite(seconds) || std::fabs(seconds) > kLargestDateSeconds) {
    return coderError(CallHistoryCoderError::dataCorrupted, std::string("\"") + key + "\" is out of range");
  }
  const double whole = std::floor(seconds);
  const int64_t nanoseconds = (static_cast<int64_t>(whole) + kReferenceDateOffsetSeconds) * kNanosecondsPerSecond +
                              std::llround((seconds - whole) * kNanosecondsPerSecond);
  return CallHistoryDate(std::chrono::duration_cast<CallHistoryDate::duration>(std::chrono::nanoseconds(nanoseconds)));
}

// Strict JSON except that any value may be the root (an archive's root may
// be a text, which is then refused as an account).
std::optional<Json::Value> parseArchive(std::string_view text) {
  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  builder["strictRoot"] = false;
  builder["stackLimit"] = 100;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  try {
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return root;
}

}  // namespace

CallHistoryCoded<std::string> archiveCallHistoryAccount(const EUKAccountIDRef& account) {
  if (!account) {
    return Error(kAccountArchiveErrorDomain, static_cast<long>(AccountArchiveError::missingAccount),
                 {{kErrorDebugDescriptionKey, std::string("no account to archive")}});
  }
  std::string archive = EUKArchiveAccountID(*account);
  return platform::storage::base64Encode(std::vector<uint8_t>(archive.begin(), archive.end()));
}

CallHistoryCoded<EUKAccountIDRef> unarchiveCallHistoryAccount(const Json::Value& base64) {
  if (!base64.isString()) return typeMismatch("accountID", "Base64 data");
  auto bytes = platform::storage::base64Decode(base64.asString());
  if (!bytes) return coderError(CallHistoryCoderError::dataCorrupted, "\"accountID\" is not valid Base64");
  std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  auto archive = parseArchive(text);
  if (!archive) {
    return Error(kAccountArchiveErrorDomain, static_cast<long>(AccountArchiveError::readCorrupt),
                 {{kErrorDebugDescriptionKey, std::string("the account archive is damaged")}});
  }
  // The archive's root object is the object that names its class.
  if (!archive->isObject() || !archive->isMember("$class")) return decodingError("the account archive has no root object");
  if ((*archive)["$class"] != "EUKTumoAccountID") return decodingError("the account archive's root is not an account id");
  auto account = EUKUnarchiveAccountID(text);
  if (!account) {
    return Error(kAccountArchiveErrorDomain, static_cast<long>(AccountArchiveError::readCorrupt),
                 {{kErrorDebugDescriptionKey, std::string("the archived account id is damaged")}});
  }
  return account;
}

Json::Value encodeCallHistoryEventMeetingType(const CallHistoryEventMeetingType& type) {
  Json::Value object(Json::objectValue);
  if (auto* entry = std::get_if<CallHistoryEventMeetingType::CalendarEntry>(&type.value())) object["id"] = entry->eventID;
  if (auto* stream = std::get_if<CallHistoryEventMeetingType::Livestream>(&type.value())) object["id"] = stream->id;
  object["type"] = static_cast<int>(type.type());
  return object;
}

CallHistoryCoded<Json::Value> encodeCallHistoryEventType(const CallHistoryEventType& type) {
  Json::Value object(Json::objectValue);
  if (auto* call = std::get_if<CallHistoryEventType::DirectedCall>(&type.value())) {
    Json::Value members(Json::arrayValue);
    for (const auto& member : call->members) members.append(member);
    object["members"] = members;
    object["callerDisplayName"] = call->callerDisplayName ? Json::Value(*call->callerDisplayName) : Json::Value();
    object["conversationID"] = call->conversationID;
  } else if (auto* meeting = std::get_if<CallHistoryEventType::Meeting>(&type.value())) {
    object["url"] = meeting->url;
    object["meetingType"] = encodeCallHistoryEventMeetingType(meeting->type);
  } else {
    auto archive = archiveCallHistoryAccount(std::get<CallHistoryEventType::AccountWipeout>(type.value()).account);
    if (failed(archive)) return errorOf(archive);
    object["accountID"] = std::get<std::string>(archive);
  }
  object["type"] = static_cast<int>(type.type());
  return object;
}

CallHistoryCoded<Json::Value> encodeCallHistoryEvent(const CallHistoryEvent& event) {
  Json::Value object(Json::objectValue);
  object["uuid"] = event.uuid().toString();
  object["date"] = encodeDate(event.joinDate());
  object["endDate"] = event.endDate() ? encodeDate(*event.endDate()) : Json::Value();
  auto type = encodeCallHistoryEventType(event.type());
  if (failed(type)) return errorOf(type);
  object["type"] = std::get<Json::Value>(type);
  object["isEncryptionEnabled"] = event.isEncryptionEnabled();
  if (event.meetingLeftReason()) {
    object["meetingLeftReason"] = Json::UInt64(static_cast<uint64_t>(*event.meetingLeftReason()));
  }
  auto account = archiveCallHistoryAccount(event.accountID());
  if (failed(account)) return errorOf(account);
  object["accountID"] = std::get<std::string>(account);
  return object;
}

CallHistoryCoded<CallHistoryEventMeetingType> decodeCallHistoryEventMeetingType(const Json::Value& object) {
  using MeetingType = CallHistoryEventMeetingType;
  auto tag = requiredTag(object, static_cast<int>(MeetingType::EnumType::livestream));
  if (failed(tag)) return errorOf(tag);
  switch (static_cast<MeetingType::EnumType>(std::get<int>(tag))) {
    case MeetingType::EnumType::created:
      return MeetingType(MeetingType::Created{});
    case MeetingType::EnumType::instant:
      return MeetingType(MeetingType::Instant{});
    case MeetingType::EnumType::meetingCode:
      return MeetingType(MeetingType::MeetingCode{});
    case MeetingType::EnumType::breakout:
      return MeetingType(MeetingType::Breakout{});
    case MeetingType::EnumType::calendarEntry:
    case MeetingType::EnumType::livestream: {
      auto id = requiredString(object, "id");
      if (failed(id)) return errorOf(id);
      if (std::get<int>(tag) == static_cast<int>(MeetingType::EnumType::calendarEntry)) {
        return MeetingType(MeetingType::CalendarEntry{std::get<std::string>(id)});
      }
      return MeetingType(MeetingType::Livestream{std::get<std::string>(id)});
    }
  }
  return coderError(CallHistoryCoderError::dataCorrupted, "unknown meeting type");
}

CallHistoryCoded<CallHistoryEventType> decodeCallHistoryEventType(const Json::Value& object) {
  auto tag = requiredTag(object, static_cast<int>(CallHistoryEventType::EnumType::accountWipeout));
  if (failed(tag)) return errorOf(tag);
  switch (static_cast<CallHistoryEventType::EnumType>(std::get<int>(tag))) {
    case CallHistoryEventType::EnumType::directedCall: {
      auto members = required(object, "members");
      if (failed(members)) return errorOf(members);
      const Json::Value& list = *std::get<const Json::Value*>(members);
      if (!list.isArray()) return typeMismatch("members", "an array");
      CallHistoryEventType::DirectedCall call;
      for (const auto& member : list) {
        if (!member.isString()) return typeMismatch("members", "an array of strings");
        call.members.insert(member.asString());
      }
      // A caller name that is missing or of another kind is simply unknown.
      const Json::Value& name = object["callerDisplayName"];
      if (name.isString()) call.callerDisplayName = name.asString();
      auto conversationID = requiredString(object, "conversationID");
      if (failed(conversationID)) return errorOf(conversationID);
      call.conversationID = std::get<std::string>(conversationID);
      return CallHistoryEventType(std::move(call));
    }
    case CallHistoryEventType::EnumType::meeting: {
      auto url = requiredString(object, "url");
      if (failed(url)) return errorOf(url);
      if (std::get<std::string>(url).empty()) {
        return coderError(CallHistoryCoderError::dataCorrupted, "\"url\" is not a URL");
      }
      auto meetingType = required(object, "meetingType");
      if (failed(meetingType)) return errorOf(meetingType);
      auto decodedType = decodeCallHistoryEventMeetingType(*std::get<const Json::Value*>(meetingType));
      if (failed(decodedType)) return errorOf(decodedType);
      return CallHistoryEventType(CallHistoryEventType::Meeting{std::get<std::string>(url),
                                                                std::get<CallHistoryEventMeetingType>(decodedType)});
    }
    case CallHistoryEventType::EnumType::accountWipeout: {
      auto archive = required(object, "accountID");
      if (failed(archive)) return errorOf(archive);
      auto account = unarchiveCallHistoryAccount(*std::get<const Json::Value*>(archive));
      if (failed(account)) return errorOf(account);
      return CallHistoryEventType(CallHistoryEventType::AccountWipeout{std::get<EUKAccountIDRef>(account)});
    }
  }
  return coderError(CallHistoryCoderError::dataCorrupted, "unknown event type");
}

CallHistoryCoded<CallHistoryEventRef> decodeCallHistoryEvent(const Json::Value& object) {
  auto uuidText = requiredString(object, "uuid");
  if (failed(uuidText)) return errorOf(uuidText);
  auto uuid = MeetingUUID::fromString(std::get<std::string>(uuidText));
  if (!uuid) return coderError(CallHistoryCoderError::dataCorrupted, "\"uuid\" is not a UUID");

  auto dateValue = required(object, "date");
  if (failed(dateValue)) return errorOf(dateValue);
  auto joinDate = decodeDate(*std::get<const Json::Value*>(dateValue), "date");
  if (failed(joinDate)) return errorOf(joinDate);

  auto typeValue = required(object, "type");
  if (failed(typeValue)) return errorOf(typeValue);
  auto type = decodeCallHistoryEventType(*std::get<const Json::Value*>(typeValue));
  if (failed(type)) return errorOf(type);

  auto encryptionValue = required(object, "isEncryptionEnabled");
  if (failed(encryptionValue)) return errorOf(encryptionValue);
  const Json::Value& encryption = *std::get<const Json::Value*>(encryptionValue);
  if (!encryption.isBool()) return typeMismatch("isEncryptionEnabled", "a Boolean");

  std::optional<CallHistoryDate> endDate;
  const Json::Value& endValue = object["endDate"];
  if (!endValue.isNull()) {
    auto decoded = decodeDate(endValue, "endDate");
    if (failed(decoded)) return errorOf(decoded);
    endDate = std::get<CallHistoryDate>(decoded);
  }

  // Reasons this build does not know are kept by raw value.
  std::optional<WDFMeetingLeftReason> reason;
  const Json::Value& reasonValue = object["meetingLeftReason"];
  if (!reasonValue.isNull()) {
    // Non-negative integers only (also an integral number written with a
    // fraction part, as other writers may do); not Booleans, not negatives.
    if (!reasonValue.isUInt64()) return typeMismatch("meetingLeftReason", "an unsigned integer");
    reason = static_cast<WDFMeetingLeftReason>(reasonValue.asUInt64());
  }

  auto archive = required(object, "accountID");
  if (failed(archive)) return errorOf(archive);
  auto account = unarchiveCallHistoryAccount(*std::get<const Json::Value*>(archive));
  if (failed(account)) return errorOf(account);

  return std::make_shared<const CallHistoryEvent>(*uuid, std::get<CallHistoryDate>(joinDate), endDate,
                                                  std::get<EUKAccountIDRef>(account),
                                                  std::get<CallHistoryEventType>(type), encryption.asBool(), reason);
}

CallHistoryCoded<CallHistoryEventRef> decodeCallHistoryEventFromJSON(std::string_view text) {
  auto parsed = platform::storage::parseStrictJson(text);
  CallHistoryCoded<CallHistoryEventRef> result =
      parsed ? decodeCallHistoryEvent(*parsed)
             : CallHistoryCoded<CallHistoryEventRef>(
                   coderError(CallHistoryCoderError::dataCorrupted, "the record is not valid JSON"));
  if (failed(result)) EUK_LOG_ERROR("Could not decode a call-history record: %@", errorOf(result).description());
  return result;
}
