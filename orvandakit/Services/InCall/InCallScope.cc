#include "orvandakit/Services/InCall/InCallScope.h"

#include <string>

#include "app/Concurrency/ProgrammingError.h"

std::pair<EUKAccountIDRef, TUOCallIDRef> InCallScopeTags(const SRLScopeTagSet& tags, const char* typeName) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(tags.slots[0]);
  if (!accountID) {
    vantrel::fatalProgrammingError(("accountID is required to construct " + std::string(typeName)).c_str());
  }
  auto callID = std::dynamic_pointer_cast<const TUOCallID>(tags.slots[1]);
  if (!callID) vantrel::fatalProgrammingError(("callID is required to construct " + std::string(typeName)).c_str());
  return {std::move(accountID), std::move(callID)};
}

std::optional<std::string> ConferenceIdentifierMeetingCode(const ConferenceIdentifier& identifier) {
  using CI = ConferenceIdentifier;
  const auto& value = identifier.value();
  if (auto* v = std::get_if<CI::MeetingCode>(&value)) return v->code;
  if (auto* v = std::get_if<CI::IncomingRing>(&value)) return v->code;
  if (auto* v = std::get_if<CI::BreakoutRoom>(&value)) return v->code;
  if (auto* v = std::get_if<CI::LiveSharing>(&value)) return v->code;
  if (auto* v = std::get_if<CI::CalendarEntryJoin>(&value)) return v->entry.meetingCode;
  return std::nullopt;
}
