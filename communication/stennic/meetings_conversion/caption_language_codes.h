#pragma once

// Caption languages between the front end's numbers (CaptionSupportedLanguage)
// and the meetings API's codes ("EN_US", "CMN_HANT_TW"): the upper-case enum
// value names.
// Threading: any thread; the reverse table is built once, on first use.
// Errors: a number without a code gives "" (logged); an unknown code gives 0.

#include <cstdint>
#include <string>
#include <string_view>

namespace stennic {

// "" and an error log line for 0 and anything outside 1..73.
std::string CaptionLanguageToCode(int32_t language);

// Exact, case-sensitive match; 0 for anything unknown. "FR_CA" has no way
// back (the server never sends it), so it reads as 0 too.
int32_t CaptionLanguageFromCode(std::string_view code);

}  // namespace stennic
