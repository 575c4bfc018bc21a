#include "orvandakit/Services/CallHistory/CallHistoryEvent.h"

CallHistoryEvent::CallHistoryEvent(MeetingUUID uuid, CallHistoryDate joinDate, std::optional<CallHistoryDate> endDate,
                                   EUKAccountIDRef accountID, CallHistoryEventType type, bool isEncryptionEnabled,
                                   std::optional<WDFMeetingLeftReason> meetingLeftReason)
    : uuid_(uuid),
      joinDate_(joinDate),
      endDate_(endDate),
      accountID_(std::move(accountID)),
      type_(std::move(type)),
      isEncryptionEnabled_(isEncryptionEnabled),
      meetingLeftReason_(meetingLeftReason) {}

bool CallHistoryEvent::isEqual(const CallHistoryEvent& other) const {
  return joinDate_ == other.joinDate_ && endDate_ == other.endDate_ &&
         CallHistorySameAccount(accountID_, other.accountID_) && type_ == other.type_;
}

bool CallHistorySameAccount(const EUKAccountIDRef& a, const EUKAccountIDRef& b) {
  if (!a || !b) return !a && !b;
  return a->identifier() == b->identifier();
}

bool CallHistoryEventType::operator==(const CallHistoryEventType& other) const {
  if (value_.index() != other.value_.index()) return false;
  if (auto* call = std::get_if<DirectedCall>(&value_)) {
    const auto& theirs = std::get<DirectedCall>(other.value_);
    // std::set keeps its elements sorted, so this is the sorted comparison.
    return call->members == theirs.members && call->callerDisplayName == theirs.callerDisplayName &&
           call->conversationID == theirs.conversationID;
  }
  if (auto* meeting = std::get_if<Meeting>(&value_)) {
    const auto& theirs = std::get<Meeting>(other.value_);
    return meeting->url == theirs.url && meeting->type == theirs.type;
  }
  return CallHistorySameAccount(std::get<AccountWipeout>(value_).account,
                                std::get<AccountWipeout>(other.value_).account);
}
