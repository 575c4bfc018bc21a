#pragma once

// The texts of the hand-raise notices. Names and pronouns are only ever
// arguments: a "%" or "{" in a name prints as written.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hand_raise_notification_texts {

// |pattern| with "%N$@" replaced by the N-th text and "%N$d" by the N-th
// text as well (callers pass counts as decimal text); one pass, so the
// arguments are never read as patterns.
std::string formatPositional(std::string_view pattern, const std::vector<std::string>& arguments);

// The localized pattern of |key| filled positionally.
std::string text(std::string_view key, std::string_view englishDefault, const std::vector<std::string>& arguments);

// The localized ICU pattern of |key| with {0} the count and {1} the name.
std::string pluralText(std::string_view key, std::string_view englishDefault, int64_t count, const std::string& name);

}  // namespace hand_raise_notification_texts
