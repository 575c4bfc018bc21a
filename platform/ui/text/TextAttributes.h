#pragma once

#include <optional>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/text/ParagraphStyle.h"

namespace platform::ui {

enum class UnderlineStyle : int { None = 0, Single = 1, Thick = 2, Double = 9 };

enum class AttributeKey {
  Font,
  ForegroundColor,
  ParagraphStyle,
  Link,
  Kern,
  UnderlineStyle,
  StrikethroughStyle,
  AccessibilitySpeechSpellOut,
};

// The attributes of a stretch of text (also the title attributes of bars).
// An unset field takes the default of whoever shows the text (a label's font
// and colour, for instance).
struct TextAttributes {
  TextAttributes() = default;
  // Colour and font, the pair bar titles set.
  TextAttributes(std::optional<Color> color, std::optional<Font> textFont)
      : foregroundColor(std::move(color)), font(std::move(textFont)) {}

  std::optional<Color> foregroundColor;
  std::optional<Font> font;
  std::optional<ParagraphStyle> paragraphStyle;
  std::optional<std::string> link;  // a URL
  std::optional<double> kern;       // extra points after each character
  std::optional<UnderlineStyle> underlineStyle;
  std::optional<UnderlineStyle> strikethroughStyle;
  // The screen reader reads the characters one by one.
  std::optional<bool> accessibilitySpeechSpellOut;

  bool empty() const { return *this == TextAttributes{}; }
  // These attributes with every set field of |other| laid over them.
  TextAttributes overriddenBy(const TextAttributes& other) const;
  void remove(AttributeKey key);
  bool has(AttributeKey key) const;

  bool operator==(const TextAttributes&) const = default;
};

}  // namespace platform::ui
