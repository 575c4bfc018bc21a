#pragma once

// The encoded form of call-history records, as the call-history file holds
// them (JSON): dates as seconds since 2001-01-01 00:00:00 UTC with fractions,
// the uuid as upper-case text, the account as Base64 of its self-describing
// archive. Readers take keys in any order and ignore unknown keys; anything
// missing, of the wrong kind or out of range fails the whole value with an
// error, never an abort.

#include <json/value.h>

#include <string_view>
#include <variant>

#include "app/Async/Error.h"
#include "orvandakit/Services/CallHistory/CallHistoryEvent.h"

// CallHistoryEventError: an account archive without root object, or whose
// root is not a signed-in account id.
inline constexpr char kCallHistoryEventErrorDomain[] = "CallHistoryEventError";
enum class CallHistoryEventError : long { DecodingError = 0 };

// The coder's own errors: what was wrong and where (kErrorDebugDescriptionKey).
inline constexpr char kCallHistoryCoderErrorDomain[] = "CallHistoryCoderError";
enum class CallHistoryCoderError : long { keyNotFound = 0, typeMismatch = 1, dataCorrupted = 2, invalidValue = 3 };

// Unreadable account archives (not an archive at all, or a damaged one).
inline constexpr char kAccountArchiveErrorDomain[] = "AccountArchiveError";
enum class AccountArchiveError : long { readCorrupt = 0, missingAccount = 1 };

// A value, or the error that stopped encoding or decoding.
template <typename T>
using CallHistoryCoded = std::variant<T, Error>;

// Fails only when the account cannot be archived (no account).
CallHistoryCoded<Json::Value> encodeCallHistoryEvent(const CallHistoryEvent& event);
CallHistoryCoded<Json::Value> encodeCallHistoryEventType(const CallHistoryEventType& type);
Json::Value encodeCallHistoryEventMeetingType(const CallHistoryEventMeetingType& type);

CallHistoryCoded<CallHistoryEventRef> decodeCallHistoryEvent(const Json::Value& object);
CallHistoryCoded<CallHistoryEventType> decodeCallHistoryEventType(const Json::Value& object);
CallHistoryCoded<CallHistoryEventMeetingType> decodeCallHistoryEventMeetingType(const Json::Value& object);

// One record from JSON text; malformed text is a data-corrupted error. Logs
// one line on failure.
CallHistoryCoded<CallHistoryEventRef> decodeCallHistoryEventFromJSON(std::string_view text);

// The account as Base64 of its archive, and back. Reading admits only
// signed-in account ids (CallHistoryEventError::DecodingError otherwise).
CallHistoryCoded<std::string> archiveCallHistoryAccount(const EUKAccountIDRef& account);
CallHistoryCoded<EUKAccountIDRef> unarchiveCallHistoryAccount(const Json::Value& base64);
