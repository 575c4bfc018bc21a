#pragma once

// The brand typography scheme: a font for each of the design system's
// eighteen text styles, filled from one of four numbered defaults sets that
// differ in where the fonts come from and how they follow the text size
// (not at all, by a scaling curve each font carries, or by the system font
// metrics of a system text style through a type scale).

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Font.h"
#include "platform/ui/TraitCollection.h"
#include "uikit/branding/VQDCFontScaler.h"

namespace uikit::branding {

enum class VQDCTypographyStyle {
  headline1, headline2, headline3, headline4, headline5, headline6,
  display1, display2, display3,
  subhead1, subhead2, subtitle1, subtitle2,
  body1, body2, caption, overline, button,
};
inline constexpr size_t kVQDCTypographyStyleCount = 18;

// The style's name ("VQDC.TextStyle.Headline1" ...).
const char* VQDCTextStyleName(VQDCTypographyStyle style);
// The style named |name|, compared in the order above (headline1 first);
// a name that matches none is the button style.
VQDCTypographyStyle VQDCTypographyStyleNamed(std::string_view name);

// A font of the scheme: the font and, for curved defaults, its curve.
using VQDCSchemeFont = VQDCCurvedFont;

// The typography-scheme interface of the component kit and the brand's
// additions: eighteen fonts and the kit's flag.
class VQDCTypographyScheming {
 public:
  virtual ~VQDCTypographyScheming() = default;
  virtual std::optional<VQDCSchemeFont> fontForStyle(VQDCTypographyStyle style) const = 0;
  // When set, a themer resizes the fonts for the themed view's content-size
  // category.
  virtual bool useCurrentContentSizeCategoryWhenApplied() const = 0;

  std::optional<VQDCSchemeFont> headline1() const { return fontForStyle(VQDCTypographyStyle::headline1); }
  std::optional<VQDCSchemeFont> body1() const { return fontForStyle(VQDCTypographyStyle::body1); }
  std::optional<VQDCSchemeFont> button() const { return fontForStyle(VQDCTypographyStyle::button); }
};

// A scalable font descriptor: a face and size, and the system text style
// whose metrics scale it.
struct VQDCScalableFontDescriptor {
  platform::ui::Font descriptor;
  platform::ui::TextStyle metrics;

  const platform::ui::Font& baseFont() const { return descriptor; }
  platform::ui::Font preferredFont(const platform::ui::TraitCollection& traits) const {
    return platform::ui::FontMetrics(metrics).scaledFont(descriptor, traits);
  }
};

// The 2018-08 type scale: one descriptor per style, each made once per
// process; textField is the body1 descriptor itself.
struct VQDCTypeScale201808 {
  static const VQDCScalableFontDescriptor& descriptor(VQDCTypographyStyle style);
  static const VQDCScalableFontDescriptor& textField() { return descriptor(VQDCTypographyStyle::body1); }
};

class VQDCTypographySchemeTypeScaleStyles {
 public:
  const VQDCScalableFontDescriptor& descriptor(VQDCTypographyStyle style) const {
    return VQDCTypeScale201808::descriptor(style);
  }
};

enum VQDCTypographySchemeDefaults : int {
  VQDCTypographySchemeDefaultsKestrine201808 = 0,
  VQDCTypographySchemeDefaultsLegacy201512 = 1,
  VQDCTypographySchemeDefaults201905 = 2,
  VQDCTypographySchemeDefaultsTypeScale201808 = 3,
};

// Replaces the descriptor a preferred-font request picked (none keeps it).
using VQDCFontDescriptorCustomization =
    std::function<std::optional<platform::ui::Font>(const platform::ui::Font& descriptor,
                                                    const platform::ui::TraitCollection* traits)>;

class VQDCTypographyScheme : public VQDCTypographyScheming {
 public:
  // 0: fonts made on every read by the 2018-08 providers; 1: the legacy
  // fonts; 2: brand and system fonts carrying their curves; 3: the type
  // scale. Any other value: no fonts at all.
  explicit VQDCTypographyScheme(int defaults = VQDCTypographySchemeDefaultsKestrine201808);

  // The type scale wins; then the fixed font; then the fallback provider.
  std::optional<VQDCSchemeFont> fontForStyle(VQDCTypographyStyle style) const override;
  bool useCurrentContentSizeCategoryWhenApplied() const override { return useCurrentContentSizeCategory_; }
  void setUseCurrentContentSizeCategoryWhenApplied(bool use) { useCurrentContentSizeCategory_ = use; }

  const std::shared_ptr<const VQDCTypographySchemeTypeScaleStyles>& typeScaleStyles() const { return typeScale_; }
  void setTypeScaleStyles(std::shared_ptr<const VQDCTypographySchemeTypeScaleStyles> styles) {
    typeScale_ = std::move(styles);
  }
  // The preferred-font operations are offered only while a type scale is set.
  bool respondsToPreferredFont() const { return typeScale_ != nullptr; }

  std::optional<VQDCSchemeFont> preferredFontForTextStyle(std::string_view name,
                                                          const platform::ui::TraitCollection& traits,
                                                          const VQDCFontDescriptorCustomization& customize = nullptr) const;
  std::optional<VQDCSchemeFont> nonTypeScaleStyleFontForTextStyle(
      std::string_view name, const VQDCFontDescriptorCustomization& customize = nullptr) const;

 private:
  bool useCurrentContentSizeCategory_ = false;
  bool kestrineProviders_ = false;
  std::array<std::optional<VQDCSchemeFont>, kVQDCTypographyStyleCount> fixed_{};
  std::shared_ptr<const VQDCTypographySchemeTypeScaleStyles> typeScale_;
};

// The font of |baseFont| under |styleName|'s curve, at the default size.
VQDCSchemeFont VQDCScaledFontForTextStyle(const platform::ui::Font& baseFont, const std::string& styleName);

// The help centre's scheme: the 2019-05 fonts, resized for the main screen's
// current category when |shouldScale|; preferred fonts from a type-scale
// scheme made on the first request.
class SUPTypographySchemeWrapper : public VQDCTypographyScheming {
 public:
  explicit SUPTypographySchemeWrapper(bool shouldScale);

  std::optional<VQDCSchemeFont> fontForStyle(VQDCTypographyStyle style) const override;
  bool useCurrentContentSizeCategoryWhenApplied() const override {
    return backingScheme_.useCurrentContentSizeCategoryWhenApplied();
  }
  std::optional<VQDCSchemeFont> preferredFontForTextStyle(std::string_view name,
                                                          const platform::ui::TraitCollection& traits);
  VQDCSchemeFont scaleFontIfApplicable(const VQDCSchemeFont& font) const;
  bool hasTypeScaleScheme() const { return backingSchemeWithUIFontMetrics_ != nullptr; }

 private:
  bool shouldScale_;
  VQDCTypographyScheme backingScheme_;
  std::unique_ptr<VQDCTypographyScheme> backingSchemeWithUIFontMetrics_;
};

// The one help-centre wrapper of the process (scaling on).
SUPTypographySchemeWrapper& SUPSharedTypographyScheme();

}  // namespace uikit::branding
