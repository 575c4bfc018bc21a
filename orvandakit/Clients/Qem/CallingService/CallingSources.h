#pragma once

// How the host's codes become the join source of a conference identifier.

#include <cstdint>

#include "orvandakit/VoskKitShim/Entities/ConferenceIdentifier.h"

namespace calling_service {

// The options' start-up event code; an unknown code is `intent` after one
// error line.
ConferenceIdentifier::Source sourceForStartUpEventCode(int64_t startUpEventCode);

// A meeting-code resolve info's source; values outside 2...25 are `intent`.
ConferenceIdentifier::Source sourceForMeetingCodeSource(int64_t hostSource);

}  // namespace calling_service
