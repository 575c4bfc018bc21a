#include "uikit/branding/BrandFontUtilities.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/ui/Diagnostics.h"

using platform::ui::Font;
namespace FontWeight = platform::ui::FontWeight;
using platform::ui::FontMetrics;
using platform::ui::TextStyle;

Font vqdc_preferredFontWithDefaultSize(double defaultSize, TextStyle style, double weight, bool italic) {
  Font font = Font::systemFont(defaultSize);
  // Weights within float precision of zero are the regular weight.
  if (std::abs(weight) > std::numeric_limits<float>::epsilon()) font.weight = weight;
  font.italic = italic;
  return FontMetrics::forTextStyle(style).scaledFont(font);
}

Font vqdc_preferredFontWithDefaultSize(double defaultSize, TextStyle style) {
  return vqdc_preferredFontWithDefaultSize(defaultSize, style, platform::ui::FontWeight::Regular, false);
}

Font withSymbolicTraits(const Font& font, uint32_t traits) {
  const bool systemFace = font.name == "System" || font.name == "System-Bold";
  const uint32_t known = FontSymbolicTrait::Italic | FontSymbolicTrait::Bold;
  if ((traits & ~known) != 0 || (!systemFace && traits != 0)) {
    platform::ui::warn("-[UIFont(SUPFontUtilities) withSymbolicTraits:]: Provided font (" + font.name + " " +
                       std::to_string(font.pointSize) + ") does not support symbolic traits (" +
                       std::to_string(traits) + "). Returning self.");
    return font;
  }
  if (!systemFace) return font;  // no traits asked of a named face: itself
  Font out = Font::systemFont(font.pointSize, (traits & FontSymbolicTrait::Bold) ? FontWeight::Bold : FontWeight::Regular);
  out.italic = (traits & FontSymbolicTrait::Italic) != 0;
  out.textStyle = font.textStyle;
  out.defaultPointSize = font.defaultPointSize;
  return out;
}
