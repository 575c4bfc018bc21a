#pragma once

// Which of the bundle's languages the environment asks for.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::bundle {

// Reads one environment variable (nullopt when unset).
using EnvironmentReader = std::function<std::optional<std::string>(const char* name)>;

// The process environment.
EnvironmentReader processEnvironment();

// True for names that may become a folder name: [A-Za-z0-9_-]{1,35}.
bool isSafeLanguageName(std::string_view name);

// The folder names one locale value asks for, most specific first:
// "de_DE.UTF-8" gives "de-DE", then "de". Encoding and modifier are dropped;
// "C", "POSIX" and unsafe values give none (unsafe ones are logged).
std::vector<std::string> languageFolderCandidates(std::string_view localeValue);

// The first language of LANGUAGE (a ':' list), LC_ALL, LC_MESSAGES and LANG
// for which |hasFolder| answers true; nullopt means English.
std::optional<std::string> chooseLanguage(const EnvironmentReader& environment,
                                          const std::function<bool(const std::string&)>& hasFolder);

}  // namespace platform::bundle
