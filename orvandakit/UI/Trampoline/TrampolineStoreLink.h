#pragma once

// The setting "trampolineStoreLink": the store page of the new app, opened
// by the promotion screen's "Get it now". Only an absolute https link with a
// host is ever opened.

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view kDefaultTrampolineStoreLink = "https://store.zintra.com/apps/vosk";

// The setting as set (the default until start-up sets another).
std::string TrampolineStoreLinkSetting();
void SetTrampolineStoreLinkSetting(std::string link);

// |link| when it is an absolute https link with a host and without spaces
// or control characters; none otherwise.
std::optional<std::string> TrampolineStoreLinkFromText(std::string_view link);

// The setting converted once per process (at the first call): the link, or
// none (logged once) when the setting is not a valid link.
const std::optional<std::string>& TrampolineStoreLink();
// Converts the setting again at the next call (tests).
void TrampolineStoreLinkResetForTesting();
