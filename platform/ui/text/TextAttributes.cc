#include "platform/ui/text/TextAttributes.h"

namespace platform::ui {
namespace {

template <typename T>
void overlay(std::optional<T>& base, const std::optional<T>& top) {
  if (top) base = top;
}

}  // namespace

TextAttributes TextAttributes::overriddenBy(const TextAttributes& o) const {
  TextAttributes t = *this;
  overlay(t.font, o.font);
  overlay(t.foregroundColor, o.foregroundColor);
  overlay(t.paragraphStyle, o.paragraphStyle);
  overlay(t.link, o.link);
  overlay(t.kern, o.kern);
  overlay(t.underlineStyle, o.underlineStyle);
  overlay(t.strikethroughStyle, o.strikethroughStyle);
  overlay(t.accessibilitySpeechSpellOut, o.accessibilitySpeechSpellOut);
  return t;
}

void TextAttributes::remove(AttributeKey key) {
  switch (key) {
    case AttributeKey::Font: font.reset(); break;
    case AttributeKey::ForegroundColor: foregroundColor.reset(); break;
    case AttributeKey::ParagraphStyle: paragraphStyle.reset(); break;
    case AttributeKey::Link: link.reset(); break;
    case AttributeKey::Kern: kern.reset(); break;
    case AttributeKey::UnderlineStyle: underlineStyle.reset(); break;
    case AttributeKey::StrikethroughStyle: strikethroughStyle.reset(); break;
    case AttributeKey::AccessibilitySpeechSpellOut: accessibilitySpeechSpellOut.reset(); break;
  }
}

bool TextAttributes::has(AttributeKey key) const {
  switch (key) {
    case AttributeKey::Font: return font.has_value();
    case AttributeKey::ForegroundColor: return foregroundColor.has_value();
    case AttributeKey::ParagraphStyle: return paragraphStyle.has_value();
    case AttributeKey::Link: return link.has_value();
    case AttributeKey::Kern: return kern.has_value();
    case AttributeKey::UnderlineStyle: return underlineStyle.has_value();
    case AttributeKey::StrikethroughStyle: return strikethroughStyle.has_value();
    case AttributeKey::AccessibilitySpeechSpellOut: return accessibilitySpeechSpellOut.has_value();
  }
  return false;
}

}  // namespace platform::ui
