#pragma once

// The user's language as the kit reports it. Threading: any thread.

#include <string>
#include <vector>

// The user's preferred languages, most preferred first, from LANGUAGE, then
// LC_ALL, LC_MESSAGES and LANG (encoding and modifier dropped; "C" and
// "POSIX" name no language).
std::vector<std::string> BOJPreferredLanguages();

// The first language with "_" replaced by "-"; "en" for an empty list.
std::string BOJLocaleFromLanguages(const std::vector<std::string>& languages);

// BOJLocaleFromLanguages(BOJPreferredLanguages()), computed once per process.
std::string BOJLocale();
// The same, read afresh on each call.
std::string BOJLocaleName();
// Whether the language is written right to left.
bool BOJIsRTLLanguage(const std::string& language);
bool BOJIsRTL();
