#include "qem/Services/Calling/Entities/QEMChatCallingParameters.h"

#include <limits>
#include <set>
#include <vector>

#include "app/Async/Error.h"
#include "app/Logging/EUKLog.h"
#include "qem/Libraries/FileKit/QEMURLComponents.h"

namespace {

constexpr const char* kInviterKey = "p";
constexpr const char* kConversationKey = "ci";
constexpr const char* kCallTypeKey = "ac";
constexpr const char* kJoinFlowKey = "jf";
constexpr const char* kStartActionKey = "hs";
constexpr const char* kMeetingCodeKey = "mk";

Error invalidParametersError(const std::string& reason) {
  return Error(kQEMChatCallingErrorDomain, kQEMChatCallingErrorCodeInvalidParameters,
               {{kErrorDebugDescriptionKey, reason}});
}

std::shared_ptr<const QEMChatCallingParameters> failDecoding(std::string_view query, const std::string& reason) {
  EUK_LOG_ERROR("Failed to decode malformed query %@ to QEMChatCallingParameters due to error %@", std::string(query),
                invalidParametersError(reason));
  return nullptr;
}

}  // namespace

std::optional<std::string> QEMChatCallingParameters::encodeToQueryString() const {
  std::string reason;
  if (inviterTumoID_.empty()) {
    reason = "The inviter is empty";
  } else if (conversationID_.empty()) {
    reason = "The conversation is empty";
  } else if (callType_ < 0 || joinFlow_ < 0 || startAction_ < 0) {
    reason = "A number is negative";
  }
  if (!reason.empty()) {
    EUK_LOG_ERROR("Failed to encode QEMChatCallingParameters to valid query string due to error %@",
                  invalidParametersError(reason));
    return std::nullopt;
  }
  std::vector<QEMURLQueryItem> items = {{kInviterKey, inviterTumoID_}, {kConversationKey, conversationID_}};
  if (callType_ != 0) items.push_back({kCallTypeKey, std::to_string(callType_)});
  if (joinFlow_ != 0) items.push_back({kJoinFlowKey, std::to_string(joinFlow_)});
  if (startAction_ != 0) items.push_back({kStartActionKey, std::to_string(startAction_)});
  if (meetingCode_ && !meetingCode_->empty()) items.push_back({kMeetingCodeKey, *meetingCode_});
  return QEMQueryStringFromItems(items);
}

std::shared_ptr<const QEMChatCallingParameters> QEMChatCallingParameters::decodeFromQueryString(
    std::string_view query) {
  auto items = QEMQueryItemsFromString(query);
  if (!items) return failDecoding(query, "The query is not valid query text");

  std::optional<std::string> inviter, conversation, meetingCode;
  int64_t callType = 0, joinFlow = 0, startAction = 0;
  std::set<std::string> seen;
  for (const auto& item : *items) {
    const std::string& name = item.name;
    bool known = name == kInviterKey || name == kConversationKey || name == kCallTypeKey || name == kJoinFlowKey ||
                 name == kStartActionKey || name == kMeetingCodeKey;
    if (!known) {
      EUK_LOG_INFO("Query string is not part of QEMChatCallingParameters %@", item.value.value_or(""));
      continue;
    }
    // Two values for one key make the link ambiguous.
    if (!seen.insert(name).second) return failDecoding(query, "The query item \"" + name + "\" appears twice");
    int64_t number = item.value ? QEMLeadingIntegerValue(*item.value) : 0;
    if (name == kCallTypeKey) {
      callType = number;
    } else if (name == kJoinFlowKey) {
      joinFlow = number;
    } else if (name == kStartActionKey) {
      startAction = number;
    } else if (name == kInviterKey) {
      inviter = item.value;
    } else if (name == kConversationKey) {
      conversation = item.value;
    } else {
      meetingCode = item.value;
    }
  }
  if (!inviter || inviter->empty() || !conversation || conversation->empty()) {
    return failDecoding(query, "The inviter or the conversation is missing");
  }
  if (callType < 0 || joinFlow < 0 || startAction < 0 || startAction > std::numeric_limits<int32_t>::max()) {
    return failDecoding(query, "A number is negative or out of range");
  }
  return std::make_shared<const QEMChatCallingParameters>(callType, std::move(*inviter), std::move(*conversation),
                                                          joinFlow, static_cast<int32_t>(startAction),
                                                          std::move(meetingCode));
}
