#pragma once

#include <cstdint>
#include <string_view>

// |version| ("major.minor.patch"; missing parts count as 0) as one integer:
// each part capped to 10^width - 1, combined as
// major * 10^(minor width + patch width) + minor * 10^(patch width) + patch.
// 0 when a width is 0 or the widths add up to more than 18. A part that does
// not start with a digit counts as 0.
int64_t QEMAppVersionAsInteger(std::string_view version, int majorWidth, int minorWidth, int patchWidth);

// The host's widths: 4, 4 and 10.
int64_t QEMHostAppVersionAsInteger(std::string_view version);
