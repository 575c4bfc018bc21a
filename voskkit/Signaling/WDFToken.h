#pragma once

// Parsing of the meeting token header, "<ms since 1970>;<cookie>": exactly
// two parts, the first a decimal number (its integer part is taken). The
// parsed token is stamped with the monotonic time of receipt.
// Never logs the header's content, only its length.

#include <optional>
#include <string>

#include "voskkit/Signaling/WDFStatefulHeaderManager.h"

// The token, or nullopt with the reason in |error| (when given).
std::optional<WDFToken> WDFTokenWithHeader(const std::string& header, WDFTokenParseError* error);
