#include "orvandakit/VoskKitShim/Entities/ConferenceIdentifierLinks.h"

#include <mutex>
#include <utility>

#include "base/strings/percent_encoding.h"
#include "orvandakit/Common/Log/OrvandaLog.h"

namespace {

using CI = ConferenceIdentifier;

std::mutex& meetingWebAddressMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& meetingWebAddressValue() {
  static std::string webAddress(kDefaultMeetingWebAddress);
  return webAddress;
}

bool linksAsciiLower(std::string_view text, std::string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (size_t i = 0; i < lowerPrefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerPrefix[i]) return false;
  }
  return true;
}

// An absolute web link with a host: "http://h..." or "https://h...".
bool linksIsWebLink(std::string_view link) {
  for (std::string_view scheme : {"https://", "http://"}) {
    if (linksAsciiLower(link, scheme)) {
      return link.size() > scheme.size() && link[scheme.size()] != '/';
    }
  }
  return false;
}

template <class T>
const T* linksCase(const CI& identifier) {
  return std::get_if<T>(&identifier.value());
}

}  // namespace

std::string ConferenceIdentifierEncodedCode(std::string_view code) {
  // Letters, digits and "-" only: nothing in a code may end the path or
  // start a query or fragment.
  return strings::PercentEncode(code, [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
  });
}

std::string MeetingWebAddress() {
  std::lock_guard lock(meetingWebAddressMutex());
  return meetingWebAddressValue();
}

void SetMeetingWebAddress(std::string webAddress) {
  if (webAddress.empty()) webAddress = kDefaultMeetingWebAddress;
  if (!linksIsWebLink(webAddress) || webAddress.find_first_of("?#") != std::string::npos) {
    orvandakit::Log::error("ConferenceIdentifier: Ignoring a meeting web address that is not an http(s) address.");
    return;
  }
  if (webAddress.back() != '/') webAddress.push_back('/');
  std::lock_guard lock(meetingWebAddressMutex());
  meetingWebAddressValue() = std::move(webAddress);
}

std::optional<std::string> ConferenceIdentifierMeetingLink(const CI& identifier, std::string_view webAddress) {
  const std::string base(webAddress);
  if (const auto* code = linksCase<CI::MeetingCode>(identifier)) {
    return base + (code->allowTreatAsAlias ? "lookup/" : "") + ConferenceIdentifierEncodedCode(code->code);
  }
  if (const auto* room = linksCase<CI::BreakoutRoom>(identifier)) return base + ConferenceIdentifierEncodedCode(room->code);
  if (const auto* calendar = linksCase<CI::CalendarEntryJoin>(identifier)) {
    // The entry's own link wins, but only a web link: any other scheme would
    // let a calendar invite open something else entirely.
    if (calendar->entry.meetingURL && linksIsWebLink(*calendar->entry.meetingURL)) return calendar->entry.meetingURL;
    if (calendar->entry.meetingCode) return base + ConferenceIdentifierEncodedCode(*calendar->entry.meetingCode);
  }
  return std::nullopt;
}

std::optional<std::string> ConferenceIdentifierMeetingLink(const CI& identifier) {
  return ConferenceIdentifierMeetingLink(identifier, MeetingWebAddress());
}

int32_t ConferenceIdentifierJoinSourceLogValue(const CI& identifier) {
  struct JoinSource {
    int32_t operator()(const CI::CalendarEntryJoin&) const { return 157; }
    int32_t operator()(const CI::IncomingRing&) const { return 163; }
    int32_t operator()(const CI::OutgoingRing& ring) const { return CI::sourceJoinSourceLogValue(ring.source); }
    int32_t operator()(const CI::MeetingCode& code) const {
      return code.source ? CI::sourceJoinSourceLogValue(*code.source) : 0;
    }
    int32_t operator()(const CI::BreakoutRoom& room) const { return room.autoMoved ? 232 : 212; }
    int32_t operator()(const CI::NewMeeting&) const { return 158; }
    int32_t operator()(const CI::LiveSharing&) const { return 0; }
    int32_t operator()(const CI::Livestream&) const { return 0; }
  };
  return std::visit(JoinSource{}, identifier.value());
}

bool ConferenceIdentifierIsIncomingRing(const CI& identifier) { return linksCase<CI::IncomingRing>(identifier); }
bool ConferenceIdentifierIsOutgoingRing(const CI& identifier) { return linksCase<CI::OutgoingRing>(identifier); }

bool ConferenceIdentifierIsRingRelated(const CI& identifier) {
  if (ConferenceIdentifierIsIncomingRing(identifier) || ConferenceIdentifierIsOutgoingRing(identifier)) return true;
  return linksCase<CI::MeetingCode>(identifier) &&
         ConferenceIdentifierJoinSourceLogValue(identifier) ==
             CI::sourceJoinSourceLogValue(CI::Source::intentFromConversationChip);
}

bool ConferenceIdentifierIsBreakoutRoom(const CI& identifier) { return linksCase<CI::BreakoutRoom>(identifier); }

bool ConferenceIdentifierIsAutoMovedBreakoutRoom(const CI& identifier) {
  const auto* room = linksCase<CI::BreakoutRoom>(identifier);
  return room && room->autoMoved;
}

bool ConferenceIdentifierIsLiveSharing(const CI& identifier) { return linksCase<CI::LiveSharing>(identifier); }

bool ConferenceIdentifierIsAudioCall(const CI& identifier) {
  if (const auto* ring = linksCase<CI::IncomingRing>(identifier)) return ring->isAudioCall;
  if (const auto* ring = linksCase<CI::OutgoingRing>(identifier)) return ring->isAudioCall;
  return false;
}

bool ConferenceIdentifierUnmuteVideoOnRejoin(const CI& identifier) {
  if (const auto* ring = linksCase<CI::OutgoingRing>(identifier)) return ring->unmuteVideoOnRejoin;
  if (const auto* code = linksCase<CI::MeetingCode>(identifier)) return code->unmuteVideoOnRejoin;
  return false;
}

std::optional<std::string> ConferenceIdentifierAssociatedMeetingCode(const CI& identifier) {
  if (const auto* calendar = linksCase<CI::CalendarEntryJoin>(identifier)) return calendar->entry.meetingCode;
  if (const auto* ring = linksCase<CI::IncomingRing>(identifier)) return ring->code;
  if (const auto* code = linksCase<CI::MeetingCode>(identifier)) return code->code;
  if (const auto* room = linksCase<CI::BreakoutRoom>(identifier)) return room->code;
  if (const auto* sharing = linksCase<CI::LiveSharing>(identifier)) return sharing->code;
  return std::nullopt;
}

std::optional<std::string> ConferenceIdentifierConversationID(const CI& identifier) {
  if (const auto* ring = linksCase<CI::IncomingRing>(identifier)) return ring->conversationID;
  if (const auto* ring = linksCase<CI::OutgoingRing>(identifier)) return ring->conversationID;
  if (const auto* code = linksCase<CI::MeetingCode>(identifier)) return code->conversationID.value_or("");
  return std::nullopt;
}

std::optional<std::string> ConferenceIdentifierInviterTumoID(const CI& identifier) {
  if (const auto* code = linksCase<CI::MeetingCode>(identifier)) return code->inviterTumoID.value_or("");
  return std::nullopt;
}

std::optional<std::string> ConferenceIdentifierInviteeTumoID(const CI& identifier) {
  if (const auto* ring = linksCase<CI::IncomingRing>(identifier)) return ring->inviteeTumoID;
  return std::nullopt;
}

std::optional<std::string> ConferenceIdentifierCallerDisplayName(const CI& identifier) {
  if (const auto* ring = linksCase<CI::IncomingRing>(identifier)) return ring->callerDisplayName;
  return std::nullopt;
}

std::optional<std::string> ConferenceIdentifierIncomingRingInviteID(const CI& identifier) {
  if (const auto* ring = linksCase<CI::IncomingRing>(identifier)) return ring->inviteID;
  return std::nullopt;
}

std::optional<std::vector<CallParticipant>> ConferenceIdentifierCallees(const CI& identifier) {
  if (const auto* ring = linksCase<CI::OutgoingRing>(identifier)) return std::vector<CallParticipant>{ring->callee};
  return std::nullopt;
}

std::optional<CalendarEntry> ConferenceIdentifierAssociatedCalendarEntry(const CI& identifier) {
  if (const auto* calendar = linksCase<CI::CalendarEntryJoin>(identifier)) return calendar->entry;
  return std::nullopt;
}

std::optional<std::string> ConferenceIdentifierLiveSharingBundleID(const CI& identifier) {
  if (const auto* sharing = linksCase<CI::LiveSharing>(identifier)) return sharing->liveSharingBundleID;
  return std::nullopt;
}
