#pragma once

// The promotion screen's texts that carry this app's name.

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Font.h"
#include "platform/ui/text/AttributedString.h"

// The app's display name from the bundle's information, else its bundle
// name; none when the bundle gives neither.
std::optional<std::string> TrampolineAppName();

// |format| with |appName| in its placeholder, the first occurrence of the
// name set in |boldFont| (a translation without the name has no bold run).
platform::ui::AttributedString TrampolineTextWithBoldAppName(std::string_view format, const std::string& appName,
                                                             const platform::ui::Font& boldFont);
