#include "orvandakit/UI/OngoingCallMonitor/MeetingSpaceUtil.h"

#include <algorithm>
#include <cctype>

#include "orvandakit/Services/InCall/InCallScope.h"

namespace MeetingSpaceUtil {
namespace {

std::string withoutCharacterLowercased(const std::string& text, char removed) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != removed) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return out;
}

// A scheme followed by ':' and something after it.
bool isValidURL(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

// Steps one and two of meetingCode(): the sources that know codes.
std::optional<std::string> knownMeetingCode(const CallContext& callContext, OngoingCallServices& services) {
  if (auto callState = services.callState(callContext)) {
    if (auto code = callState->meetingCode()) return code;
  }
  auto monitor = services.meetingSpaceMonitor(callContext);
  auto space = monitor ? monitor->meetingSpace() : std::nullopt;
  if (space && isValidURL(space->meetingURL())) {
    if (auto parser = services.linkParser()) {
      auto result = parser->parse(space->meetingURL());
      if (result && result->linkType == ongoing_call_deps::LinkParseResult::LinkType::vosk && result->meetingCode) {
        return result->meetingCode;
      }
    }
  }
  return std::nullopt;
}

// The conversation id of a ring or of a code joined from a conversation chip.
std::optional<std::string> directCallConversationID(const ConferenceIdentifier& identifier) {
  using CI = ConferenceIdentifier;
  if (auto* ring = std::get_if<CI::IncomingRing>(&identifier.value())) return ring->conversationID;
  if (auto* ring = std::get_if<CI::OutgoingRing>(&identifier.value())) return ring->conversationID;
  if (auto* code = std::get_if<CI::MeetingCode>(&identifier.value())) {
    if (code->source == CI::Source::intentFromConversationChip) return code->conversationID;
  }
  return std::nullopt;
}

}  // namespace

bool isSameMeeting(const CallContext& callContext, const ConferenceIdentifier& identifier,
                   const EUKAccountIDRef& accountID, OngoingCallServices& services) {
  if (!accountID || !callContext.accountID() || callContext.accountID()->identifier() != accountID->identifier()) {
    return false;
  }
  const std::optional<std::string> identifierCode = ConferenceIdentifierMeetingCode(identifier);
  if (identifierCode && !identifierCode->empty()) {
    const std::optional<std::string> callCode = knownMeetingCode(callContext, services);
    if (callCode && !callCode->empty()) {
      if (withoutCharacterLowercased(*identifierCode, '-') == withoutCharacterLowercased(*callCode, '-')) return true;
      if (withoutCharacterLowercased(*identifierCode, ' ') == withoutCharacterLowercased(*callCode, ' ')) return true;
    }
  }
  return isSameDirectCall(callContext, identifier);
}

std::optional<std::string> meetingCode(const CallContext& callContext, OngoingCallServices& services) {
  if (auto code = knownMeetingCode(callContext, services)) return code;
  if (auto title = services.callTitleDataSource(callContext)) return title->currentTitle();
  return std::nullopt;
}

bool isSameDirectCall(const CallContext& callContext, const ConferenceIdentifier& identifier) {
  const auto own = directCallConversationID(callContext.conferenceIdentifier());
  const auto given = directCallConversationID(identifier);
  return own && given && *own == *given;
}

}  // namespace MeetingSpaceUtil
