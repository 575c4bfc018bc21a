#pragma once

// The record of one incoming call the meeting client reported to the
// system's call screen, as the store of recent incoming calls keeps it. Every
// member may be absent (a partly written or old archive).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/callkit/CallKitTypes.h"

class TUOIncomingCallEvent {
 public:
  TUOIncomingCallEvent(std::optional<platform::callkit::UUID> uuid, std::optional<std::string> accountIdentifier,
                       std::optional<std::string> inviteeTumoID, std::optional<std::string> inviterDisplayName,
                       std::optional<platform::callkit::Date> callDate)
      : uuid(std::move(uuid)),
        accountIdentifier(std::move(accountIdentifier)),
        inviteeTumoID(std::move(inviteeTumoID)),
        inviterDisplayName(std::move(inviterDisplayName)),
        callDate(callDate) {}

  // The same object, or all five members equal; an absent display name
  // equals the empty one, while an absent uuid, account, invitee or date
  // never equals anything (not even another absent one).
  bool isEqual(const TUOIncomingCallEvent& other) const;

  std::optional<platform::callkit::UUID> uuid;
  std::optional<std::string> accountIdentifier;
  std::optional<std::string> inviteeTumoID;
  std::optional<std::string> inviterDisplayName;
  std::optional<platform::callkit::Date> callDate;
};

// The keyed archive the store persists: a JSON object naming its class, with
// "uuidString" (a UUID object, not text), "accountIdentifier",
// "inviteeAccountID", "inviterDisplayName" (strings) and "callDate" (a date
// object); absent members are left out.
std::string TUOArchiveIncomingCallEvent(const TUOIncomingCallEvent& event);
// Null, with one log line, for text that is not such an archive or holds a
// member of the wrong kind.
std::shared_ptr<TUOIncomingCallEvent> TUOUnarchiveIncomingCallEvent(std::string_view archive);
