#pragma once

#include <optional>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/TextRange.h"

namespace manage_pronouns {

// "• " and |text|, wrapped lines indented to start under the first letter
// after the bullet (the bullet's width in |font|).
platform::ui::MutableAttributedString bulletedText(const std::string& text, const platform::ui::Font& font,
                                                   const platform::ui::Color& color);

// Where |link| first occurs in |text|, in UTF-16 units; none when absent.
std::optional<platform::ui::TextRange> linkRange(const std::string& text, const std::string& link);

}  // namespace manage_pronouns
