#pragma once

// System fonts scaled for a text style at a chosen default size, the
// preferred-font operations the brand typography builds on.

#include <cstdint>

#include "platform/ui/Font.h"

// The system font at |defaultSize| with |weight| (added only when it is not
// regular) and slant, scaled by the metrics of |style| for the current
// trait collection.
platform::ui::Font vqdc_preferredFontWithDefaultSize(double defaultSize, platform::ui::TextStyle style,
                                                     double weight, bool italic);
// The same at the regular weight, upright.
platform::ui::Font vqdc_preferredFontWithDefaultSize(double defaultSize, platform::ui::TextStyle style);

// Symbolic traits a font can be asked for.
namespace FontSymbolicTrait {
inline constexpr uint32_t Italic = 1u << 0;
inline constexpr uint32_t Bold = 1u << 1;
}  // namespace FontSymbolicTrait

// The same face with exactly |traits| at the same size; the font itself
// (with an error line) when the face has no such variant: only the system
// face has italic and bold variants here.
platform::ui::Font withSymbolicTraits(const platform::ui::Font& font, uint32_t traits);
