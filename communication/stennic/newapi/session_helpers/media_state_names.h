#pragma once

// Log names of the media states and of their change reasons: the wire
// enumerations' own names, "" for a value outside them.
// Threading: any thread.

#include <string>

namespace stennic {

std::string MediaStateName(int state);
std::string MediaStateChangeReasonName(int reason);

}  // namespace stennic
