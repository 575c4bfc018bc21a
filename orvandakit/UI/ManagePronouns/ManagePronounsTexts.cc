#include "orvandakit/UI/ManagePronouns/ManagePronounsTexts.h"

#include <cmath>

#include "platform/ui/text/TextAttributes.h"
#include "platform/ui/text/TextLayout.h"
#include "platform/ui/text/Utf16.h"

namespace manage_pronouns {

using platform::ui::AttributedString;
using platform::ui::MutableAttributedString;
using platform::ui::ParagraphStyle;
using platform::ui::TextAttributes;

namespace {

constexpr char kBullet[] = "\u2022 ";

double widthOf(const std::string& text, const platform::ui::Font& font) {
  TextAttributes attributes;
  attributes.font = font;
  platform::ui::text::TextContainer container;
  container.defaultFont = font;
  container.singleLine = true;
  return platform::ui::text::layoutText(AttributedString(text, attributes), container).size().width;
}

}  // namespace

MutableAttributedString bulletedText(const std::string& text, const platform::ui::Font& font,
                                     const platform::ui::Color& color) {
  ParagraphStyle style;
  style.headIndent = widthOf(kBullet, font);
  TextAttributes attributes;
  attributes.foregroundColor = color;
  attributes.paragraphStyle = style;
  attributes.font = font;
  return MutableAttributedString(std::string(kBullet) + text, attributes);
}

std::optional<platform::ui::TextRange> linkRange(const std::string& text, const std::string& link) {
  if (link.empty()) return std::nullopt;
  const size_t at = text.find(link);
  if (at == std::string::npos) return std::nullopt;
  return platform::ui::TextRange{platform::ui::text::utf16Length(std::string_view(text).substr(0, at)),
                                 platform::ui::text::utf16Length(link)};
}

}  // namespace manage_pronouns
