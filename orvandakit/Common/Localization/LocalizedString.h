#pragma once

// The one way the meeting client's code asks for a user-visible text: by key
// in the "OrvandaKit" string table of the main bundle (the user's language,
// then English), with the caller's English text when no table has the key.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvandakit {

inline constexpr char kOrvandaKitStringTable[] = "OrvandaKit";

// Answers the translation of |key| in |table| for the current locale, or
// nothing when the locale has none.
using LocalizedStringLookup = std::function<std::optional<std::string>(std::string_view key, std::string_view table)>;

// The translation of |key|, or |englishDefault| when there is none.
std::string localizedString(std::string_view key, std::string_view englishDefault,
                            std::string_view table = kOrvandaKitStringTable);

// |format| with its first "%@" replaced by |argument| (unchanged when it has
// no placeholder).
std::string formatLocalized(std::string_view format, std::string_view argument);

// Installs a lookup used by localizedString in place of the bundle (tests;
// an empty function restores the bundle). Thread-safe.
void setLocalizedStringLookup(LocalizedStringLookup lookup);

}  // namespace orvandakit
