#pragma once

// What the rest of the client reads from a conference identifier without
// switching over its cases: the meeting's web link, the join source that
// usage logs record, ring and breakout tests, and the payload fields only
// some cases carry. Pure functions of the identifier; none fails.
// Threading: any; the web-address setting is guarded.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orvandakit/VoskKitShim/Entities/ConferenceIdentifier.h"

// The meeting service's web address, ending in "/".
inline constexpr std::string_view kDefaultMeetingWebAddress = "https://vosk.zintra.com/";

// The deployment's meeting web address (the default until set). A value
// without the final "/" gets one; an empty value restores the default; a
// value that is not an absolute http(s) address is refused with a log line
// and the previous one stays.
std::string MeetingWebAddress();
void SetMeetingWebAddress(std::string webAddress);

// A meeting code: web address, "lookup/" when it may be an alias, the code.
// A breakout room: web address and its code. A calendar entry: its own link
// when that is http(s), else web address and its code, else none. None for
// the other cases. Codes are percent-encoded except letters, digits and "-",
// so no code can add a path, query or fragment to the link.
std::optional<std::string> ConferenceIdentifierMeetingLink(const ConferenceIdentifier& identifier,
                                                           std::string_view webAddress);
std::optional<std::string> ConferenceIdentifierMeetingLink(const ConferenceIdentifier& identifier);

// A meeting code as the last segment of a link: letters, digits and "-"
// stay, every other byte becomes %XX, so a code cannot add a path, query or
// fragment.
std::string ConferenceIdentifierEncodedCode(std::string_view code);

// The join source a meeting's start action carries.
int32_t ConferenceIdentifierJoinSourceLogValue(const ConferenceIdentifier& identifier);

bool ConferenceIdentifierIsIncomingRing(const ConferenceIdentifier& identifier);
bool ConferenceIdentifierIsOutgoingRing(const ConferenceIdentifier& identifier);
// Either ring, or a meeting code started from a conversation chip.
bool ConferenceIdentifierIsRingRelated(const ConferenceIdentifier& identifier);
bool ConferenceIdentifierIsBreakoutRoom(const ConferenceIdentifier& identifier);
bool ConferenceIdentifierIsAutoMovedBreakoutRoom(const ConferenceIdentifier& identifier);
bool ConferenceIdentifierIsLiveSharing(const ConferenceIdentifier& identifier);
bool ConferenceIdentifierIsAudioCall(const ConferenceIdentifier& identifier);
bool ConferenceIdentifierUnmuteVideoOnRejoin(const ConferenceIdentifier& identifier);

// Calendar entry: its code; incoming ring, meeting code, breakout room, live
// sharing: the code; otherwise none.
std::optional<std::string> ConferenceIdentifierAssociatedMeetingCode(const ConferenceIdentifier& identifier);
// Rings: theirs; a meeting code: its own or "" (present); otherwise none.
std::optional<std::string> ConferenceIdentifierConversationID(const ConferenceIdentifier& identifier);
// A meeting code: its own or "" (present); otherwise none.
std::optional<std::string> ConferenceIdentifierInviterTumoID(const ConferenceIdentifier& identifier);
std::optional<std::string> ConferenceIdentifierInviteeTumoID(const ConferenceIdentifier& identifier);
std::optional<std::string> ConferenceIdentifierCallerDisplayName(const ConferenceIdentifier& identifier);
std::optional<std::string> ConferenceIdentifierIncomingRingInviteID(const ConferenceIdentifier& identifier);
// An outgoing ring: its one callee.
std::optional<std::vector<CallParticipant>> ConferenceIdentifierCallees(const ConferenceIdentifier& identifier);
std::optional<CalendarEntry> ConferenceIdentifierAssociatedCalendarEntry(const ConferenceIdentifier& identifier);
std::optional<std::string> ConferenceIdentifierLiveSharingBundleID(const ConferenceIdentifier& identifier);
