#pragma once

// String tables: JSON objects from key to text, one file per table and
// language, and the check that a translation fits its English text.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::bundle {

using StringTable = std::map<std::string, std::string, std::less<>>;

// Tables are at most this large; a larger file is not a string table.
inline constexpr size_t kMaximumStringTableBytes = 8 * 1024 * 1024;

// Reads |file|, a JSON object of strings. A missing file gives nullopt
// silently; an unreadable, oversized or malformed one, duplicate keys or a
// value that is not a string give nullopt and one log line naming |tableName|.
std::optional<StringTable> loadStringTable(const std::filesystem::path& file, std::string_view tableName);

// True when |translation| may stand for |english|: the same printf-style
// placeholders (kinds and positions, in any order), or, for a message
// pattern, a translation that parses and names the same arguments.
bool translationFitsEnglish(std::string_view english, std::string_view translation);

// Drops from |translated| every entry that does not fit its English text in
// |english| and returns the dropped keys (sorted).
std::vector<std::string> dropMisfitTranslations(StringTable& translated, const StringTable& english);

}  // namespace platform::bundle
