#include "orvandakit/Common/ConferenceLinks/ConferenceIdentifierLinks.h"

#include <mutex>
#include <utility>

namespace {

std::mutex& conferenceLinksMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& conferenceLinksBaseURL() {
  static std::string baseURL(kDefaultMeetingLinkBaseURL);
  return baseURL;
}

}  // namespace

std::string MeetingLinkBaseURL() {
  std::lock_guard lock(conferenceLinksMutex());
  return conferenceLinksBaseURL();
}

void SetMeetingLinkBaseURL(std::string baseURL) {
  if (baseURL.empty()) baseURL = kDefaultMeetingLinkBaseURL;
  if (baseURL.back() != '/') baseURL.push_back('/');
  std::lock_guard lock(conferenceLinksMutex());
  conferenceLinksBaseURL() = std::move(baseURL);
}

std::optional<std::string> ConferenceIdentifierMeetingURL(const ConferenceIdentifier& identifier,
                                                          std::string_view baseURL) {
  using CI = ConferenceIdentifier;
  const std::string base(baseURL);
  if (const auto* code = std::get_if<CI::MeetingCode>(&identifier.value())) {
    return base + (code->allowTreatAsAlias ? "lookup/" : "") + code->code;
  }
  if (const auto* room = std::get_if<CI::BreakoutRoom>(&identifier.value())) return base + room->code;
  if (const auto* calendar = std::get_if<CI::CalendarEntryJoin>(&identifier.value())) {
    if (calendar->entry.meetingURL) return calendar->entry.meetingURL;
    if (calendar->entry.meetingCode) return base + *calendar->entry.meetingCode;
  }
  return std::nullopt;
}

std::optional<std::string> ConferenceIdentifierMeetingURL(const ConferenceIdentifier& identifier) {
  return ConferenceIdentifierMeetingURL(identifier, MeetingLinkBaseURL());
}

int32_t ConferenceIdentifierJoinSourceLogValue(const ConferenceIdentifier& identifier) {
  using CI = ConferenceIdentifier;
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
