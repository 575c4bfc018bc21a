#pragma once

// Meeting identity of a call: which meeting code it has and whether a
// conference identifier names the same meeting or the same direct call.

#include <optional>
#include <string>

#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/CallContextService/CallContext.h"
#include "orvandakit/UI/OngoingCallMonitor/OngoingCallServices.h"
#include "orvandakit/VoskKitShim/Entities/ConferenceIdentifier.h"

namespace MeetingSpaceUtil {

// Same account, and the same meeting code (ignoring "-" or " " and case), or
// else the same direct call. Only meeting codes are compared: a call title is
// free text and may spell another meeting's code.
bool isSameMeeting(const CallContext& callContext, const ConferenceIdentifier& identifier,
                   const EUKAccountIDRef& accountID, OngoingCallServices& services);

// The call state's code, else the code of the meeting space's link, else the
// call's title.
std::optional<std::string> meetingCode(const CallContext& callContext, OngoingCallServices& services);

// Both are rings or conversation-chip codes of one conversation id.
bool isSameDirectCall(const CallContext& callContext, const ConferenceIdentifier& identifier);

}  // namespace MeetingSpaceUtil
