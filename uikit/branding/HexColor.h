#pragma once

#include <optional>
#include <string_view>

#include "platform/ui/Color.h"

// Colours written "#RRGGBB": exactly seven characters, "#" and six upper-case
// hexadecimal digits. Anything else (lower case, no "#", short or alpha
// forms, spaces) gives none.
std::optional<platform::ui::Color> colorWithHexString(std::optional<std::string_view> hex);
std::optional<platform::ui::Color> colorWithHexString(std::optional<std::string_view> hex, double alpha);
