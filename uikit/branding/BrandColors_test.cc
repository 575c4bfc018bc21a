#include <gtest/gtest.h>

#include <string>

#include "uikit/branding/BrandDynamicColors.h"
#include "uikit/branding/BrandPaletteColors.h"

namespace {

using platform::ui::AccessibilityContrast;
using platform::ui::Color;
using platform::ui::TraitCollection;
using platform::ui::UserInterfaceLevel;
using platform::ui::UserInterfaceStyle;

TraitCollection traits(UserInterfaceStyle style, UserInterfaceLevel level, AccessibilityContrast contrast) {
  TraitCollection t;
  t.userInterfaceStyle = style;
  t.userInterfaceLevel = level;
  t.accessibilityContrast = contrast;
  return t;
}

TEST(BrandDynamicColorTest, PicksTheVariantByStyleLevelAndContrast) {
  // Six distinct values, so a wrong pick cannot go unseen.
  Color c = BrandDynamicColor({Color::fromHex(0x000001), Color::fromHex(0x000002), Color::fromHex(0x000003),
                               Color::fromHex(0x000004), Color::fromHex(0x000005), Color::fromHex(0x000006)});
  const auto S = UserInterfaceStyle::Unspecified, L = UserInterfaceStyle::Light, D = UserInterfaceStyle::Dark;
  const auto lvU = UserInterfaceLevel::Unspecified, base = UserInterfaceLevel::Base, up = UserInterfaceLevel::Elevated;
  const auto cU = AccessibilityContrast::Unspecified, normal = AccessibilityContrast::Normal,
             high = AccessibilityContrast::High;
  struct Case {
    TraitCollection traits;
    uint32_t expected;
  } cases[] = {
      {traits(S, lvU, cU), 1},    {traits(L, base, normal), 1}, {traits(L, up, normal), 1}, {traits(S, up, high), 2},
      {traits(L, base, high), 2}, {traits(D, base, normal), 3}, {traits(D, lvU, cU), 3},    {traits(D, base, high), 4},
      {traits(D, lvU, high), 4},  {traits(D, up, normal), 5},   {traits(D, up, cU), 5},     {traits(D, up, high), 6},
  };
  for (const auto& c0 : cases) {
    SCOPED_TRACE(::testing::Message() << "style " << int(c0.traits.userInterfaceStyle) << " level "
                                      << int(c0.traits.userInterfaceLevel) << " contrast "
                                      << int(c0.traits.accessibilityContrast));
    EXPECT_EQ(c.resolved(c0.traits).rgbHex(), c0.expected);
  }
}

TEST(BrandDynamicColorTest, NamedTokensGiveTheirFourValuesAtBothLevels) {
  struct Case {
    std::string name;
    Color token;
    uint32_t light, lightHigh, dark, darkHigh;
  } cases[] = {
      {"surface", BrandDynamicColor_EEF3FA_EDF2FA_323437_34363A(), 0xEEF3FA, 0xEDF2FA, 0x323437, 0x34363A},
      {"on-surface", BrandDynamicColor_1F1F1F_000000_E3E3E3_FFFFFF(), 0x1F1F1F, 0x000000, 0xE3E3E3, 0xFFFFFF},
      {"on-surface-variant", BrandDynamicColor_444746_444746_C4C7C5_C4C7C5(), 0x444746, 0x444746, 0xC4C7C5, 0xC4C7C5},
      {"primary", BrandDynamicColor_0B57D0_0842A0_A8C7FA_D3E3FD(), 0x0B57D0, 0x0842A0, 0xA8C7FA, 0xD3E3FD},
      {"on-primary", BrandDynamicColor_FFFFFF_FFFFFF_062E6F_062E6F(), 0xFFFFFF, 0xFFFFFF, 0x062E6F, 0x062E6F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto level : {UserInterfaceLevel::Base, UserInterfaceLevel::Elevated}) {
      const auto normal = AccessibilityContrast::Normal, high = AccessibilityContrast::High;
      EXPECT_EQ(c.token.resolved(traits(UserInterfaceStyle::Light, level, normal)).rgbHex(), c.light);
      EXPECT_EQ(c.token.resolved(traits(UserInterfaceStyle::Light, level, high)).rgbHex(), c.lightHigh);
      EXPECT_EQ(c.token.resolved(traits(UserInterfaceStyle::Dark, level, normal)).rgbHex(), c.dark);
      EXPECT_EQ(c.token.resolved(traits(UserInterfaceStyle::Dark, level, high)).rgbHex(), c.darkHigh);
      EXPECT_EQ(c.token.resolved(traits(UserInterfaceStyle::Dark, level, high)).alphaComponent(), 1.0);
    }
  }
}

TEST(BrandPaletteColorTest, FunctionsAnswerOpaqueColoursOfTheirNamedValue) {
  struct Case {
    Color color;
    const char* hex;
  } cases[] = {
      {BrandPaletteColor202124(), "#202124"}, {BrandPaletteColorE8F0FE(), "#E8F0FE"},
      {BrandPaletteColor000000(), "#000000"}, {BrandPaletteColorFFFFFF(), "#FFFFFF"},
      {BrandPaletteColorD93025(), "#D93025"}, {BrandPaletteColor81C995(), "#81C995"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(c.color.isDynamic());
    EXPECT_EQ(c.color.hexString(), c.hex);
  }
}

}  // namespace
