#include "uikit/branding/BrandFontModifiers.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Window.h"

namespace {

using platform::ui::Font;
using platform::ui::LegibilityWeight;
using platform::ui::TextStyle;
using platform::ui::TraitCollection;
using uikit::branding::VQDCFontV0_52;

TraitCollection modifierTraits(LegibilityWeight weight, const char* category) {
  TraitCollection t;
  t.legibilityWeight = weight;
  t.preferredContentSizeCategory = category;
  return t;
}

TEST(BrandFontModifiersTest, CustomValuesSwapToTheBoldVariantAndFollowTheTextSize) {
  struct Case {
    LegibilityWeight weight;
    const char* face;
    double defaultSize;
  } cases[] = {
      {LegibilityWeight::Bold, "ZintraSans-Medium", 32},  // the bold title is 32, not 36
      {LegibilityWeight::Regular, "ZintraSans-Regular", 36},
      {LegibilityWeight::Unspecified, "ZintraSans-Regular", 36},
  };
  for (const Case& c : cases) {
    for (const char* category : {"L", "AX2"}) {
      Font font = uikit::branding::resolveBrandFont(VQDCFontV0_52::customRegular36LargeTitle(), modifierTraits(c.weight, category));
      EXPECT_EQ(font.name, c.face) << int(c.weight);
      EXPECT_EQ(font.textStyle, TextStyle::LargeTitle);
      EXPECT_EQ(font.defaultPointSize, c.defaultSize);
      if (std::string(category) == "L") {
        EXPECT_EQ(font.pointSize, c.defaultSize);
      } else {
        EXPECT_GT(font.pointSize, c.defaultSize);
      }
    }
  }
  Font same = uikit::branding::resolveBrandFont(VQDCFontV0_52::customRegular28Title2(), modifierTraits(LegibilityWeight::Bold, "L"));
  EXPECT_EQ(same.pointSize, 28) << "other rows keep the size in bold";
}

TEST(BrandFontModifiersTest, SystemValuesAndTheirTwins) {
  Font small = uikit::branding::resolveBrandFont(VQDCFontV0_52::systemRegular14Footnote(), modifierTraits(LegibilityWeight::Bold, "L"));
  EXPECT_EQ(small, Font(uikit::branding::SystemFontSupport(14, TextStyle::Footnote, modifierTraits(LegibilityWeight::Regular, "L"))))
      << "system values do not swap for Bold Text";
  EXPECT_EQ(small.name, "System");
  EXPECT_EQ(small.pointSize, 14);
  EXPECT_EQ(small.textStyle, TextStyle::Footnote);
  EXPECT_EQ(VQDCFontV0_52::systemRegular16SubheadlineB(), VQDCFontV0_52::systemRegular16Subheadline());
  EXPECT_EQ(VQDCFontV0_52::systemRegular14FootnoteB(), VQDCFontV0_52::systemRegular14Footnote());
}

TEST(BrandFontModifiersTest, BrandFontIsMadeAgainWhenTheLabelsTraitsChange) {
  auto window = platform::ui::Window::create(platform::ui::Rect::make(0, 0, 320, 480));
  auto label = std::make_shared<platform::ui::Label>();
  window->addSubview(label);
  uikit::branding::brandFont(*label, VQDCFontV0_52::customRegular24Headline());
  EXPECT_EQ(label->font().name, "ZintraSans-Regular");

  TraitCollection bold;
  bold.legibilityWeight = LegibilityWeight::Bold;
  bold.preferredContentSizeCategory = "XXL";
  window->setTraitOverrides(bold);
  EXPECT_EQ(label->font().name, "ZintraSans-Medium");
  EXPECT_GT(label->font().pointSize, 24);
}

}  // namespace
