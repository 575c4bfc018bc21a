#pragma once

// What the app layer derives from a conference identifier: the meeting link
// it opens and the join source that usage logs record for it.
// Threading: any; the base-URL setting is guarded.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "orvandakit/VoskKitShim/Entities/ConferenceIdentifier.h"

// The web address under which meetings open, ending in "/".
inline constexpr std::string_view kDefaultMeetingLinkBaseURL = "https://vosk.zintra.com/";

// The deployment's meeting-link base URL (the default until set). A value
// without the final "/" gets one; an empty value restores the default.
std::string MeetingLinkBaseURL();
void SetMeetingLinkBaseURL(std::string baseURL);

// A meeting code: base, "lookup/" when it may be an alias, the code. A
// breakout room: base and the room's code. A calendar entry: its own link,
// else base and its code, else none. None for the other cases.
std::optional<std::string> ConferenceIdentifierMeetingURL(const ConferenceIdentifier& identifier,
                                                          std::string_view baseURL);
std::optional<std::string> ConferenceIdentifierMeetingURL(const ConferenceIdentifier& identifier);

// The join source a meeting's start action carries.
int32_t ConferenceIdentifierJoinSourceLogValue(const ConferenceIdentifier& identifier);
