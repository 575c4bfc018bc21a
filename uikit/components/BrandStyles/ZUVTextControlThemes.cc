#include "uikit/components/BrandStyles/ZUVTextControlThemes.h"

#include <optional>
#include <string>
#include <vector>

#include "uikit/branding/BrandPalettes.h"
#include "uikit/branding/VQDCFontScaler.h"

using platform::ui::Color;
using uikit::branding::VQDCSchemeFont;
using uikit::branding::VQDCTypographyScheme;
using El = ZUVTextControlElement;
using K = ZUVTextControlKind;

namespace {

// The colours a table cell names: scheme roles, and the two fixed colours.
enum class Source { V, TV, P, TP, S, E, TS, G, R };

struct Cell {
  Source source;
  bool faded = false;  // at alpha 0.6
};

struct Row {
  El element;
  Cell normal, editing, disabled;
};

struct Theme {
  std::vector<Row> rows;  // in the order they are set
  Source tint;
};

constexpr Cell f(Source s) { return {s, true}; }

std::optional<Color> resolve(Source source, const VQDCColorScheme& c) {
  switch (source) {
    case Source::V: return c.onSurfaceColorVariant();
    case Source::TV: return c.textFieldOnSurfaceColorVariant();
    case Source::P: return c.primaryColor();
    case Source::TP: return c.textFieldPrimaryColor();
    case Source::S: return c.onSurfaceColor();
    case Source::E: return c.errorColor();
    case Source::TS: return c.textFieldSurfaceColor();
    case Source::G: return VQDCTextControlOutlineGrey();
    case Source::R: return VQDCTextControlErrorRed();
  }
  return std::nullopt;
}

std::optional<Color> colorFor(const Cell& cell, const VQDCColorScheme& c) {
  auto color = resolve(cell.source, c);
  if (color && cell.faded) return color->withAlphaComponent(0.6);
  return color;
}

using enum Source;

// Normal colour theme, one table per control kind.
Theme normalTheme(K kind) {
  const Row text{El::Text, {S}, {S}, {S}};
  switch (kind) {
    case K::OutlinedTextArea:
      return {{{El::FloatingLabel, {V}, {P}, f(V)}, {El::NormalLabel, {V}, {P}, f(V)}, text,
               {El::Outline, {G}, {P}, f(G)}, {El::LeadingAssistiveLabel, {V}, {V}, f(V)},
               {El::TrailingAssistiveLabel, {V}, {V}, f(V)}},
              P};
    case K::OutlinedTextField:
      return {{{El::FloatingLabel, {TV}, {P}, f(TV)}, {El::NormalLabel, {TV}, {P}, f(TV)}, text,
               {El::Outline, {G}, {P}, f(G)}, {El::LeadingAssistiveLabel, {TV}, {TV}, f(TV)},
               {El::TrailingAssistiveLabel, {TV}, {TV}, f(TV)}},
              P};
    case K::UnderlinedTextField:
      return {{{El::FloatingLabel, {TV}, {TP}, f(TV)}, {El::NormalLabel, {TV}, {TP}, f(TV)}, text,
               {El::Underline, {V}, {TP}, f(V)}, {El::LeadingAssistiveLabel, {V}, {V}, f(V)},
               {El::TrailingAssistiveLabel, {V}, {V}, f(V)}},
              P};
    case K::FilledTextField:
      break;
  }
  return {{{El::FloatingLabel, {TV}, {TP}, f(TV)}, {El::NormalLabel, {TV}, {TP}, f(TV)}, text,
           {El::FilledBackground, {TS}, {TS}, f(TS)}, {El::Underline, {TV}, {TP}, f(TV)},
           {El::LeadingAssistiveLabel, {V}, {V}, f(V)}, {El::TrailingAssistiveLabel, {V}, {V}, f(V)}},
          P};
}

// Error colour theme. On the underlined field a disabled assistive label
// takes the scheme's error colour, not the fixed red.
Theme errorTheme(K kind) {
  const Row text{El::Text, {S}, {S}, {S}};
  switch (kind) {
    case K::OutlinedTextArea:
    case K::OutlinedTextField:
      return {{{El::FloatingLabel, {E}, {E}, f(E)}, {El::NormalLabel, {V}, {V}, f(V)}, text,
               {El::Outline, {E}, {E}, f(E)}, {El::LeadingAssistiveLabel, {E}, {E}, f(E)},
               {El::TrailingAssistiveLabel, {E}, {E}, f(E)}},
              E};
    case K::UnderlinedTextField:
      return {{{El::FloatingLabel, {R}, {R}, f(R)}, {El::NormalLabel, {TV}, {R}, f(TV)}, text,
               {El::Underline, {R}, {R}, f(R)}, {El::LeadingAssistiveLabel, {R}, {R}, f(E)},
               {El::TrailingAssistiveLabel, {R}, {R}, f(E)}},
              R};
    case K::FilledTextField:
      break;
  }
  return {{{El::FloatingLabel, {R}, {R}, f(R)}, {El::NormalLabel, {TV}, {R}, f(TV)}, text,
           {El::FilledBackground, {TS}, {TS}, f(TS)}, {El::Underline, {R}, {R}, f(R)},
           {El::LeadingAssistiveLabel, {R}, {R}, f(R)}, {El::TrailingAssistiveLabel, {R}, {R}, f(R)}},
          R};
}

void apply(ZUVTextControl& control, const Theme& theme, const VQDCColorScheme& c) {
  for (const Row& row : theme.rows) {
    control.setColor(row.element, colorFor(row.normal, c), ZUVTextControlState::Normal);
    control.setColor(row.element, colorFor(row.editing, c), ZUVTextControlState::Editing);
    control.setColor(row.element, colorFor(row.disabled, c), ZUVTextControlState::Disabled);
  }
  control.setControlTintColor(resolve(theme.tint, c));
}

// The font for |control|: resized by its curve when it has one, else the
// scheme's preferred font for the style and the control's traits.
std::optional<platform::ui::Font> scaled(const std::optional<VQDCSchemeFont>& font, const char* styleName,
                                         const VQDCTypographyScheme& scheme, const ZUVTextControl& control) {
  if (!font) return std::nullopt;
  if (font->curve) return font->forTraits(control.traitCollection()).font;
  auto preferred = scheme.preferredFontForTextStyle(styleName, control.traitCollection());
  if (!preferred) return std::nullopt;
  return preferred->font;
}

}  // namespace

Color VQDCTextControlOutlineGrey() {
  const auto& grey = VQDCVQPalette::zintraGreyPalette();
  return Color::dynamic(grey.tint600(), grey.tint400());
}

Color VQDCTextControlErrorRed() {
  const auto& red = VQDCVQPalette::zintraRedPalette();
  return Color::dynamic(red.tint700(), red.tint200());
}

void vqdc_applyTypographyScheme(ZUVTextControl& control, const VQDCTypographyScheme& scheme) {
  const auto body = scheme.fontForStyle(uikit::branding::VQDCTypographyStyle::body1);
  const auto caption = scheme.fontForStyle(uikit::branding::VQDCTypographyStyle::caption);
  std::optional<platform::ui::Font> text, leading, trailing;
  if (scheme.useCurrentContentSizeCategoryWhenApplied()) {
    text = scaled(body, uikit::branding::VQDCTextStyle::Body1, scheme, control);
    leading = scaled(caption, uikit::branding::VQDCTextStyle::Caption, scheme, control);
    trailing = scaled(caption, uikit::branding::VQDCTextStyle::Caption, scheme, control);
  } else {
    if (body) text = body->font;
    if (caption) leading = trailing = caption->font;
  }
  control.setTextFont(text);
  control.leadingAssistiveLabelFont = leading;
  control.trailingAssistiveLabelFont = trailing;
}

void vqdc_applyColorScheme(ZUVTextControl& control, const VQDCColorScheme& scheme) {
  apply(control, normalTheme(control.kind()), scheme);
}

void vqdc_applyErrorColorScheme(ZUVTextControl& control, const VQDCColorScheme& scheme) {
  apply(control, errorTheme(control.kind()), scheme);
}

void vqdc_applyThemeWithScheme(ZUVTextControl& control, const VQDCContainerScheme& scheme) {
  if (const auto& typography = scheme.zintraKestrineTypographyScheme()) vqdc_applyTypographyScheme(control, *typography);
  if (const auto& colors = scheme.zintraKestrineColorScheme()) vqdc_applyColorScheme(control, *colors);
}

void vqdc_applyErrorThemeWithScheme(ZUVTextControl& control, const VQDCContainerScheme& scheme) {
  if (const auto& typography = scheme.zintraKestrineTypographyScheme()) vqdc_applyTypographyScheme(control, *typography);
  if (const auto& colors = scheme.zintraKestrineColorScheme()) vqdc_applyErrorColorScheme(control, *colors);
}
