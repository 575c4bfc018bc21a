#include "qem/Services/Calling/Entities/QEMChatCallingParameters.h"

#include <limits>
#include <set>
#include <string_view>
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

// Reads one name or value: valid percent escapes are decoded (the form this
// class writes), anything else is taken as it is, so plain text with spaces,
// non-ASCII or a lone "%" reads as written.
std::string chatCallingDecodeQueryText(std::string_view text) {
  auto hexDigit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const bool escape = text[i] == '%' && i + 2 < text.size();
    const int high = escape ? hexDigit(text[i + 1]) : -1;
    const int low = high >= 0 ? hexDigit(text[i + 2]) : -1;
    if (low >= 0) {
      out.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// The items of a query, "&"-separated, each split at its first "=".
std::vector<QEMURLQueryItem> chatCallingQueryItems(std::string_view query) {
  std::vector<QEMURLQueryItem> items;
  if (query.empty()) return items;
  size_t start = 0;
  while (true) {
    const size_t end = query.find('&', start);
    const std::string_view part = query.substr(start, end == std::string_view::npos ? end : end - start);
    const size_t equals = part.find('=');
    QEMURLQueryItem item{chatCallingDecodeQueryText(part.substr(0, equals)), std::nullopt};
    if (equals != std::string_view::npos) item.value = chatCallingDecodeQueryText(part.substr(equals + 1));
    items.push_back(std::move(item));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return items;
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
  std::optional<std::string> inviter, conversation, meetingCode;
  int64_t callType = 0, joinFlow = 0, startAction = 0;
  std::set<std::string> seen;
  for (const auto& item : chatCallingQueryItems(query)) {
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
  if (startAction < std::numeric_limits<int32_t>::min() || startAction > std::numeric_limits<int32_t>::max()) {
    return failDecoding(query, "The start action is out of range");
  }
  return std::make_shared<const QEMChatCallingParameters>(callType, std::move(*inviter), std::move(*conversation),
                                                          joinFlow, static_cast<int32_t>(startAction),
                                                          std::move(meetingCode));
}
