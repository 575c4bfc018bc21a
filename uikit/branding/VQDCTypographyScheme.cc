#include "uikit/branding/VQDCTypographyScheme.h"

#include "platform/ui/Screen.h"
#include "uikit/branding/ZintraFontLoader.h"

namespace uikit::branding {
namespace {

using platform::ui::Font;
using platform::ui::TextStyle;
namespace W = platform::ui::FontWeight;
using S = VQDCTypographyStyle;

enum class Source { regular, medium, display, system };

// One row per style, in the order of VQDCTypographyStyle: its name, the base
// font of the 2018-08 providers and of the 2019-05 set, and its type-scale
// descriptor.
struct StyleRow {
  const char* name;
  Source source;
  double size;
  double systemWeight;
  const char* typeScaleFace;  // null: the system font of size and weight
  TextStyle typeScaleMetrics;
};

constexpr StyleRow kRows[kVQDCTypographyStyleCount] = {
    {VQDCTextStyle::Headline1, Source::regular, 36, W::Regular, "ZintraSans-Regular", TextStyle::LargeTitle},
    {VQDCTextStyle::Headline2, Source::regular, 32, W::Regular, "ZintraSans-Regular", TextStyle::Title2},
    {VQDCTextStyle::Headline3, Source::regular, 28, W::Regular, "ZintraSans-Regular", TextStyle::Title2},
    {VQDCTextStyle::Headline4, Source::regular, 24, W::Regular, "ZintraSans-Regular", TextStyle::Headline},
    {VQDCTextStyle::Headline5, Source::regular, 22, W::Regular, "ZintraSans-Regular", TextStyle::Subheadline},
    {VQDCTextStyle::Headline6, Source::regular, 18, W::Regular, "ZintraSans-Regular", TextStyle::Subheadline},
    {VQDCTextStyle::Display1, Source::display, 64, W::Regular, "ZintraSansDisplay-Regular", TextStyle::LargeTitle},
    {VQDCTextStyle::Display2, Source::display, 56, W::Regular, "ZintraSansDisplay-Regular", TextStyle::LargeTitle},
    {VQDCTextStyle::Display3, Source::display, 44, W::Regular, "ZintraSansDisplay-Regular", TextStyle::LargeTitle},
    {VQDCTextStyle::Subhead1, Source::medium, 16, W::Regular, "ZintraSans-Medium", TextStyle::Subheadline},
    {VQDCTextStyle::Subhead2, Source::medium, 14, W::Regular, "ZintraSans-Medium", TextStyle::Footnote},
    {VQDCTextStyle::Subtitle1, Source::system, 16, W::Medium, nullptr, TextStyle::Subheadline},
    {VQDCTextStyle::Subtitle2, Source::system, 14, W::Medium, nullptr, TextStyle::Footnote},
    {VQDCTextStyle::Body1, Source::system, 16, W::Regular, nullptr, TextStyle::Subheadline},
    {VQDCTextStyle::Body2, Source::system, 14, W::Regular, nullptr, TextStyle::Footnote},
    {VQDCTextStyle::Caption, Source::system, 12, W::Regular, nullptr, TextStyle::Footnote},
    {VQDCTextStyle::Overline, Source::system, 11, W::Medium, nullptr, TextStyle::Caption2},
    {VQDCTextStyle::Button, Source::medium, 14, W::Regular, "ZintraSans-Medium", TextStyle::Footnote},
};

const StyleRow& rowOf(S style) { return kRows[static_cast<size_t>(style)]; }

Font baseFont(S style) {
  const StyleRow& row = rowOf(style);
  switch (row.source) {
    case Source::regular: return ZintraSansRegular::fontOfSize(row.size);
    case Source::medium: return ZintraSansMedium::fontOfSize(row.size);
    case Source::display: return ZintraSansDisplayRegular::fontOfSize(row.size);
    case Source::system: return Font::systemFont(row.size, row.systemWeight);
  }
  return Font::systemFont(row.size);
}

// The kit's legacy typography; only the roles matter.
struct Legacy {
  static Font display1() { return Font::systemFont(34); }
  static Font display2() { return Font::systemFont(45); }
  static Font display3() { return Font::systemFont(56); }
  static Font headline() { return Font::systemFont(24); }
  static Font subhead() { return Font::systemFont(16); }
  static Font body1() { return Font::systemFont(14); }
  static Font body2() { return Font::systemFont(14, W::Medium); }
  static Font caption() { return Font::systemFont(12); }
  static Font button() { return Font::systemFont(14, W::Medium); }
};

Font legacyFont(S style) {
  switch (style) {
    case S::headline1: return Legacy::display1();
    case S::headline2: return Legacy::headline();
    case S::body1: return Legacy::body1();
    case S::body2: return Legacy::body2();
    case S::caption: return Legacy::caption();
    case S::button: return Legacy::button();
    case S::overline: return Font::systemFont(11, W::Medium);
    // The displays run the other way round.
    case S::display1: return Legacy::display3();
    case S::display2: return Legacy::display2();
    case S::display3: return Legacy::display1();
    default: return Legacy::subhead();  // headline3..6, subtitles, subheads
  }
}

}  // namespace

const char* VQDCTextStyleName(VQDCTypographyStyle style) { return rowOf(style).name; }

VQDCTypographyStyle VQDCTypographyStyleNamed(std::string_view name) {
  for (size_t i = 0; i < kVQDCTypographyStyleCount; ++i) {
    if (name == kRows[i].name) return static_cast<S>(i);
  }
  return S::button;
}

const VQDCScalableFontDescriptor& VQDCTypeScale201808::descriptor(VQDCTypographyStyle style) {
  static const std::array<VQDCScalableFontDescriptor, kVQDCTypographyStyleCount> all = [] {
    std::array<VQDCScalableFontDescriptor, kVQDCTypographyStyleCount> out{};
    for (size_t i = 0; i < kVQDCTypographyStyleCount; ++i) {
      const StyleRow& row = kRows[i];
      Font face = row.typeScaleFace ? Font::named(row.typeScaleFace, row.size) : Font::systemFont(row.size, row.systemWeight);
      out[i] = VQDCScalableFontDescriptor{face, row.typeScaleMetrics};
    }
    return out;
  }();
  return all[static_cast<size_t>(style)];
}

VQDCSchemeFont VQDCScaledFontForTextStyle(const Font& font, const std::string& styleName) {
  return VQDCFontScaler::scalerForKestrineTextStyle(styleName).scaledFontWithFont(font).atDefaultSize();
}

VQDCTypographyScheme::VQDCTypographyScheme(int defaults) {
  switch (defaults) {
    case VQDCTypographySchemeDefaultsKestrine201808:
      kestrineProviders_ = true;
      break;
    case VQDCTypographySchemeDefaultsLegacy201512:
      for (size_t i = 0; i < kVQDCTypographyStyleCount; ++i) fixed_[i] = VQDCSchemeFont{legacyFont(S(i)), std::nullopt};
      break;
    case VQDCTypographySchemeDefaults201905:
      for (size_t i = 0; i < kVQDCTypographyStyleCount; ++i) {
        fixed_[i] = VQDCScaledFontForTextStyle(baseFont(S(i)), kRows[i].name);
      }
      break;
    case VQDCTypographySchemeDefaultsTypeScale201808:
      // The type scale names the faces; their files must be registered.
      for (const FontDiskLoader* loader :
           {ZintraSansDisplayRegular::fontLoader(), ZintraSansMedium::fontLoader(), ZintraSansRegular::fontLoader()}) {
        if (loader) loader->load();
      }
      typeScale_ = std::make_shared<VQDCTypographySchemeTypeScaleStyles>();
      break;
    default:
      break;  // no source: every font is absent
  }
}

std::optional<VQDCSchemeFont> VQDCTypographyScheme::fontForStyle(VQDCTypographyStyle style) const {
  if (typeScale_) return VQDCSchemeFont{typeScale_->descriptor(style).baseFont(), std::nullopt};
  if (const auto& font = fixed_[static_cast<size_t>(style)]) return font;
  // The 2018-08 providers make their fonts on every read.
  if (kestrineProviders_) return VQDCSchemeFont{baseFont(style), std::nullopt};
  return std::nullopt;
}

std::optional<VQDCSchemeFont> VQDCTypographyScheme::preferredFontForTextStyle(
    std::string_view name, const platform::ui::TraitCollection& traits,
    const VQDCFontDescriptorCustomization& customize) const {
  if (!typeScale_) return nonTypeScaleStyleFontForTextStyle(name, customize);
  VQDCScalableFontDescriptor picked = typeScale_->descriptor(VQDCTypographyStyleNamed(name));
  if (customize) {
    if (auto replaced = customize(picked.descriptor, &traits)) picked.descriptor = *replaced;
  }
  return VQDCSchemeFont{picked.preferredFont(traits), std::nullopt};
}

std::optional<VQDCSchemeFont> VQDCTypographyScheme::nonTypeScaleStyleFontForTextStyle(
    std::string_view name, const VQDCFontDescriptorCustomization& customize) const {
  auto read = fontForStyle(VQDCTypographyStyleNamed(name));
  if (!read || !customize) return read;
  auto replaced = customize(read->font, nullptr);
  if (!replaced) return read;
  // The replacement keeps its own size and takes the read font's curve.
  return VQDCSchemeFont{*replaced, read->curve};
}

SUPTypographySchemeWrapper::SUPTypographySchemeWrapper(bool shouldScale)
    : shouldScale_(shouldScale), backingScheme_(VQDCTypographySchemeDefaults201905) {
  backingScheme_.setUseCurrentContentSizeCategoryWhenApplied(shouldScale);
}

std::optional<VQDCSchemeFont> SUPTypographySchemeWrapper::fontForStyle(VQDCTypographyStyle style) const {
  auto font = backingScheme_.fontForStyle(style);
  if (!font) return font;
  return scaleFontIfApplicable(*font);
}

VQDCSchemeFont SUPTypographySchemeWrapper::scaleFontIfApplicable(const VQDCSchemeFont& font) const {
  return shouldScale_ ? font.forCurrentSizeCategory() : font;
}

std::optional<VQDCSchemeFont> SUPTypographySchemeWrapper::preferredFontForTextStyle(
    std::string_view name, const platform::ui::TraitCollection& traits) {
  if (!backingSchemeWithUIFontMetrics_) {
    backingSchemeWithUIFontMetrics_ = std::make_unique<VQDCTypographyScheme>(VQDCTypographySchemeDefaultsTypeScale201808);
  }
  return backingSchemeWithUIFontMetrics_->preferredFontForTextStyle(name, traits);
}

SUPTypographySchemeWrapper& SUPSharedTypographyScheme() {
  static SUPTypographySchemeWrapper* shared = new SUPTypographySchemeWrapper(true);
  return *shared;
}

}  // namespace uikit::branding
