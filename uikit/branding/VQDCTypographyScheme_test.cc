#include "uikit/branding/VQDCTypographyScheme.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/Screen.h"
#include "uikit/branding/BrandFontUtilities.h"

namespace {

using platform::ui::Font;
using platform::ui::TextStyle;
using platform::ui::TraitCollection;
using namespace uikit::branding;
using S = VQDCTypographyStyle;

void setSchemeScreenCategory(const char* category) {
  TraitCollection traits = platform::ui::Screen::main().traitCollection();
  traits.preferredContentSizeCategory = category;
  platform::ui::Screen::main().setTraitCollection(traits);
}

TraitCollection withCategory(const char* name) {
  TraitCollection t;
  t.preferredContentSizeCategory = name;
  return t;
}

TEST(VQDCTypographySchemeTest, EachDefaultsSetFillsItsSources) {
  platform::ui::ScopedScreenConfiguration screen;
  setSchemeScreenCategory("XXL");  // curved fonts are still stored at their default size

  VQDCTypographyScheme curved(VQDCTypographySchemeDefaults201905);
  auto headline = curved.headline1();
  ASSERT_TRUE(headline);
  EXPECT_EQ(headline->font.name, "ZintraSans-Regular");
  EXPECT_EQ(headline->font.pointSize, 36);
  ASSERT_TRUE(headline->curve);
  EXPECT_EQ(headline->forSizeCategory("L").font.pointSize, 36);
  EXPECT_EQ(headline->forSizeCategory("XXL").font.pointSize, 40);
  EXPECT_EQ(curved.fontForStyle(S::display1)->font.name, "ZintraSansDisplay-Regular");
  EXPECT_FALSE(curved.respondsToPreferredFont());

  VQDCTypographyScheme kestrine;  // defaults 0: made on every read, no curve
  EXPECT_EQ(kestrine.headline1(), kestrine.headline1());
  EXPECT_FALSE(kestrine.headline1()->curve);
  EXPECT_EQ(kestrine.fontForStyle(S::subtitle1)->font, Font::systemFont(16, platform::ui::FontWeight::Medium));
  EXPECT_FALSE(kestrine.useCurrentContentSizeCategoryWhenApplied());

  VQDCTypographyScheme legacy(VQDCTypographySchemeDefaultsLegacy201512);
  for (S s : {S::headline3, S::headline6, S::subtitle1, S::subtitle2, S::subhead1, S::subhead2}) {
    EXPECT_EQ(legacy.fontForStyle(s), legacy.fontForStyle(S::headline4));
  }
  // headline1 and display3 are the legacy display 1; display1 is its display 3.
  EXPECT_EQ(legacy.fontForStyle(S::display3), legacy.fontForStyle(S::headline1));
  EXPECT_GT(legacy.fontForStyle(S::display1)->font.pointSize, legacy.fontForStyle(S::display3)->font.pointSize);

  for (int unknown : {-1, 4, 99}) {
    VQDCTypographyScheme empty(unknown);
    for (size_t i = 0; i < kVQDCTypographyStyleCount; ++i) EXPECT_FALSE(empty.fontForStyle(S(i))) << unknown;
    EXPECT_FALSE(empty.respondsToPreferredFont());
  }
}

TEST(VQDCTypographySchemeTest, TypeScaleGivesBaseFontsAndScaledPreferredFonts) {
  VQDCTypographyScheme scheme(VQDCTypographySchemeDefaultsTypeScale201808);
  EXPECT_TRUE(scheme.respondsToPreferredFont());
  EXPECT_EQ(scheme.fontForStyle(S::headline2)->font.pointSize, 32);

  auto preferred = scheme.preferredFontForTextStyle(VQDCTextStyle::Headline2, withCategory("AX3"));
  ASSERT_TRUE(preferred);
  EXPECT_EQ(preferred->font.textStyle, TextStyle::Title2);
  EXPECT_EQ(preferred->font.defaultPointSize, 32);
  EXPECT_GT(preferred->font.pointSize, 32);

  // Unknown names take the button font, with and without a type scale.
  EXPECT_EQ(scheme.preferredFontForTextStyle("VQDC.TextStyle.Nope", withCategory("L"))->font.name, "ZintraSans-Medium");
  VQDCTypographyScheme curved(VQDCTypographySchemeDefaults201905);
  EXPECT_EQ(curved.preferredFontForTextStyle("nope", withCategory("L")), curved.button());

  // A customisation replaces the descriptor; the metrics stay.
  auto customized = scheme.preferredFontForTextStyle(VQDCTextStyle::Body1, withCategory("L"),
                                                     [](const Font& d, const TraitCollection*) -> std::optional<Font> {
                                                       return Font::systemFont(d.pointSize, platform::ui::FontWeight::Bold);
                                                     });
  EXPECT_EQ(customized->font.weight, platform::ui::FontWeight::Bold);
  EXPECT_EQ(customized->font.textStyle, TextStyle::Subheadline);
  EXPECT_EQ(&VQDCTypeScale201808::textField(), &VQDCTypeScale201808::descriptor(S::body1));
}

TEST(SUPTypographySchemeWrapperTest, ScalesOnlyWhenAsked) {
  platform::ui::ScopedScreenConfiguration screen;
  setSchemeScreenCategory("XXL");
  SUPTypographySchemeWrapper plain(false);
  EXPECT_FALSE(plain.useCurrentContentSizeCategoryWhenApplied());
  EXPECT_EQ(plain.headline1()->font.pointSize, 36);

  SUPTypographySchemeWrapper scaling(true);
  EXPECT_TRUE(scaling.useCurrentContentSizeCategoryWhenApplied());
  EXPECT_EQ(scaling.headline1()->font.pointSize, 40);

  EXPECT_FALSE(scaling.hasTypeScaleScheme());
  auto first = scaling.preferredFontForTextStyle(VQDCTextStyle::Caption, withCategory("L"));
  EXPECT_TRUE(scaling.hasTypeScaleScheme());
  EXPECT_EQ(first->font.pointSize, 12);
  EXPECT_EQ(&SUPSharedTypographyScheme(), &SUPSharedTypographyScheme());
}

TEST(BrandFontUtilitiesTest, SymbolicTraitsOnlyWhereTheFaceHasThem) {
  std::vector<std::string> warnings;
  platform::ui::ScopedWarningHandler handler([&](const std::string& m) { warnings.push_back(m); });
  Font body = Font::systemFont(15);
  Font boldItalic = withSymbolicTraits(body, FontSymbolicTrait::Bold | FontSymbolicTrait::Italic);
  EXPECT_EQ(boldItalic.weight, platform::ui::FontWeight::Bold);
  EXPECT_TRUE(boldItalic.italic);
  EXPECT_EQ(boldItalic.pointSize, 15);
  EXPECT_TRUE(warnings.empty());

  Font brand = Font::named("ZintraSans-Regular", 15);
  EXPECT_EQ(withSymbolicTraits(brand, FontSymbolicTrait::Italic), brand);
  EXPECT_EQ(withSymbolicTraits(body, 1u << 5), body);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("does not support symbolic traits (1). Returning self."), std::string::npos);
}

}  // namespace
