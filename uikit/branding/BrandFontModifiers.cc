#include "uikit/branding/BrandFontModifiers.h"

#include "uikit/branding/BrandFontUtilities.h"
#include "uikit/branding/ZintraFontLoader.h"

namespace uikit::branding {
namespace {

using platform::ui::Font;
using platform::ui::TextStyle;
using platform::ui::TraitCollection;

Font relativeFont(const char* name, double size, std::optional<TextStyle> relativeTo) {
  Font font = Font::named(name, size);
  if (!relativeTo) return font;
  // Carries its style and default size; sized for the traits it is shown in.
  font.textStyle = relativeTo;
  font.defaultPointSize = size;
  return font;
}

}  // namespace

VQDCFontV0_52 VQDCFontV0_52::custom(Font font, Font boldFont) {
  VQDCFontV0_52 value;
  value.kind = Kind::custom;
  value.font = std::move(font);
  value.boldFont = std::move(boldFont);
  return value;
}

VQDCFontV0_52 VQDCFontV0_52::system(double size, TextStyle style) {
  VQDCFontV0_52 value;
  value.kind = Kind::system;
  value.size = size;
  value.style = style;
  return value;
}

#define ORV_FONT_VALUE(member, expression)           \
  VQDCFontV0_52 VQDCFontV0_52::member() {            \
    static const VQDCFontV0_52 value = (expression); \
    return value;                                    \
  }

// The large title's bold variant is 32 points, not 36, as the version has it.
ORV_FONT_VALUE(customRegular36LargeTitle, custom(zintraSansRegular(36, TextStyle::LargeTitle),
                                                 zintraSansMedium(32, TextStyle::LargeTitle)))
ORV_FONT_VALUE(customRegular32Title2,
               custom(zintraSansRegular(32, TextStyle::Title2), zintraSansMedium(32, TextStyle::Title2)))
ORV_FONT_VALUE(customRegular28Title2,
               custom(zintraSansRegular(28, TextStyle::Title2), zintraSansMedium(28, TextStyle::Title2)))
ORV_FONT_VALUE(customRegular24Headline,
               custom(zintraSansRegular(24, TextStyle::Headline), zintraSansMedium(24, TextStyle::Headline)))
ORV_FONT_VALUE(customRegular22Subheadline,
               custom(zintraSansRegular(22, TextStyle::Subheadline), zintraSansMedium(22, TextStyle::Subheadline)))
ORV_FONT_VALUE(customRegular18Subheadline,
               custom(zintraSansRegular(18, TextStyle::Subheadline), zintraSansMedium(18, TextStyle::Subheadline)))
ORV_FONT_VALUE(systemRegular16Subheadline, system(16, TextStyle::Subheadline))
ORV_FONT_VALUE(systemRegular14Footnote, system(14, TextStyle::Footnote))
ORV_FONT_VALUE(systemRegular12Footnote, system(12, TextStyle::Footnote))
ORV_FONT_VALUE(systemRegular11Caption2, system(11, TextStyle::Caption2))
ORV_FONT_VALUE(systemRegular16SubheadlineB, system(16, TextStyle::Subheadline))
ORV_FONT_VALUE(systemRegular14FootnoteB, system(14, TextStyle::Footnote))

#undef ORV_FONT_VALUE

Font zintraSansRegular(double size, std::optional<TextStyle> relativeTo) {
  (void)ZintraSansRegular::fontOfSize(size);  // registers the file
  return relativeFont("ZintraSans-Regular", size, relativeTo);
}

Font zintraSansMedium(double size, std::optional<TextStyle> relativeTo) {
  (void)ZintraSansMedium::fontOfSize(size);
  return relativeFont("ZintraSans-Medium", size, relativeTo);
}

Font zintraSansRegularFixed(double size) { return zintraSansRegular(size, std::nullopt); }
Font zintraSansMediumFixed(double size) { return zintraSansMedium(size, std::nullopt); }

Font BoldFontSupport(const Font& font, const Font& boldFont, const TraitCollection& traits) {
  const bool bold = traits.legibilityWeight == platform::ui::LegibilityWeight::Bold;
  return (bold ? boldFont : font).rescaledFor(traits);
}

Font SystemFontSupport(double size, TextStyle style, const TraitCollection& traits) {
  Font out;
  TraitCollection::performAsCurrent(traits, [&] { out = vqdc_preferredFontWithDefaultSize(size, style); });
  return out;
}

Font LegacySystemFontSupport(double size, TextStyle style, const TraitCollection& traits) {
  return SystemFontSupport(size, style, traits);
}

Font resolveBrandFont(const VQDCFontV0_52& value, const TraitCollection& traits) {
  if (value.kind == VQDCFontV0_52::Kind::custom) return BoldFontSupport(value.font, value.boldFont, traits);
  return SystemFontSupport(value.size, value.style, traits);
}

void brandFont(platform::ui::Label& label, const VQDCFontV0_52& value) {
  label.setFont(resolveBrandFont(value, label.traitCollection()));
  label.setTraitCollectionDidChangeHandler([value](platform::ui::View& view, const TraitCollection&) {
    if (auto* l = dynamic_cast<platform::ui::Label*>(&view)) l->setFont(resolveBrandFont(value, l->traitCollection()));
  });
}

}  // namespace uikit::branding
