#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Fills "%@" (in order) and "%n$@" (by position) with |arguments|. The
// arguments are inserted as written: a name is never read as a pattern.
std::string ParticipantNotificationFormat(std::string_view pattern, const std::vector<std::string>& arguments);

// The string table's text for |key| (|englishDefault| when absent) filled as
// above.
std::string ParticipantNotificationText(std::string_view key, std::string_view englishDefault,
                                        const std::vector<std::string>& arguments);

// The string table's ICU pattern for |key| filled with [others, name].
std::string ParticipantNotificationPluralText(std::string_view key, std::string_view englishDefault, int64_t others,
                                              const std::string& name);
