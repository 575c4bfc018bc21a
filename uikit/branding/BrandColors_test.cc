#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "uikit/branding/BrandColorTestSupport.h"
#include "uikit/branding/BrandDynamicColors.h"
#include "uikit/branding/BrandPaletteColors.h"
#include "uikit/branding/BrandPalettes.h"

namespace brand_colors_test {

using platform::ui::AccessibilityContrast;
using platform::ui::Color;
using platform::ui::TraitCollection;
using platform::ui::UserInterfaceLevel;
using platform::ui::UserInterfaceStyle;
using brand_test::hexIn;
using brand_test::sixVariants;
using brand_test::traits;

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

TEST(BrandPaletteTest, AccessorsShareOnePaletteBuiltOnceEvenUnderConcurrentFirstCalls) {
  const VQDCVQPalette* seen[8] = {};
  std::vector<std::thread> threads;
  for (auto& slot : seen) threads.emplace_back([&slot] { slot = &VQDCVQPalette::zintraCyanPalette(); });
  for (auto& t : threads) t.join();
  for (const auto* p : seen) EXPECT_EQ(p, &VQDCVQPalette::zintraCyanPalette());
  EXPECT_EQ(&VQDCVQPalette::zintraBluePalette(), &VQDCVQPalette::zintraBluePalette());
}

TEST(BrandPaletteTest, TintsAndAccentsAsListedWithoutGreyAccents) {
  struct Case {
    const VQDCVQPalette& palette;
    const char* key;
    const char* hex;
  } cases[] = {
      {VQDCVQPalette::zintraBluePalette(), "600", "#1A73E8"},   {VQDCVQPalette::zintraBluePalette(), "A700", "#2962FF"},
      {VQDCVQPalette::zintraPinkPalette(), "200", "#FBA9D6"},   {VQDCVQPalette::zintraPinkPalette(), "300", "#FF8BCB"},
      {VQDCVQPalette::zintraPinkPalette(), "400", "#FF63B8"},   {VQDCVQPalette::zintraCyanPalette(), "900", "#007B83"},
      {VQDCVQPalette::zintraOrangePalette(), "A700", "#FF6D00"}, {VQDCVQPalette::zintraGreyPalette(), "50", "#F8F9FA"},
      {VQDCVQPalette::zintraYellowPalette(), "A100", "#FFDE80"}, {VQDCVQPalette::zintraPurplePalette(), "500", "#A142F4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    auto color = c.key[0] == 'A' ? c.palette.accent(c.key) : c.palette.tint(c.key);
    ASSERT_TRUE(color.has_value());
    EXPECT_EQ(color->hexString(), c.hex);
  }
  const auto& grey = VQDCVQPalette::zintraGreyPalette();
  EXPECT_FALSE(grey.accents().has_value());
  EXPECT_FALSE(grey.accent100().has_value());
  EXPECT_FALSE(grey.accent700().has_value());
  EXPECT_EQ(grey.tints().size(), 10u);
  EXPECT_FALSE(VQDCVQPalette::zintraRedPalette().tint("950").has_value());
}

TEST(BrandPaletteTest, PaletteTokensMatchTheTintsOfTheirName) {
  // Two tables written apart: a typo in either shows here.
  struct Case {
    Color token;
    Color tint;
  } cases[] = {
      {BrandPaletteColor1A73E8(), VQDCVQPalette::zintraBluePalette().tint600()},
      {BrandPaletteColor202124(), VQDCVQPalette::zintraGreyPalette().tint900()},
      {BrandPaletteColorE37400(), VQDCVQPalette::zintraYellowPalette().tint900()},
      {BrandPaletteColor9C166B(), VQDCVQPalette::zintraPinkPalette().tint900()},
      {BrandPaletteColor681DA8(), VQDCVQPalette::zintraPurplePalette().tint900()},
      {BrandPaletteColorE4F7FB(), VQDCVQPalette::zintraCyanPalette().tint50()},
      {BrandPaletteColorFEEFE3(), VQDCVQPalette::zintraOrangePalette().tint50()},
      {BrandPaletteColor0D652D(), VQDCVQPalette::zintraGreenPalette().tint900()},
  };
  for (const auto& c : cases) EXPECT_EQ(c.token, c.tint) << c.token.hexString();
  EXPECT_EQ(BrandPaletteColor050505().hexString(), "#050505");
}

TEST(BrandColorTokenTest, SecondGenerationTokensFollowStyleThenContrastAndIgnoreTheLevel) {
  const auto S = UserInterfaceStyle::Unspecified;
  const auto up = UserInterfaceLevel::Elevated;
  const auto cU = AccessibilityContrast::Unspecified;
  struct Case {
    const char* name;
    Color token;
    uint32_t light, lightHigh, dark, darkHigh;
  } cases[] = {
      {"primary", BrandDynamicColor_1A73E8_185ABC_8AB4F8_AECBFA(), 0x1A73E8, 0x185ABC, 0x8AB4F8, 0xAECBFA},
      {"shadow", BrandDynamicColor_3C4043_3C4043_000000_050505(), 0x3C4043, 0x3C4043, 0x000000, 0x050505},
      {"chip", BrandDynamicColor_E8F0FE_D2E3FC_394557_44536C(), 0xE8F0FE, 0xD2E3FC, 0x394557, 0x44536C},
      {"surface", BrandDynamicColor_FFFFFF_FFFFFF_202124_050505(), 0xFFFFFF, 0xFFFFFF, 0x202124, 0x050505},
      {"snackbar button", BrandDynamicColor_8AB4F8_1A73E8(), 0x8AB4F8, 0x8AB4F8, 0x1A73E8, 0x1A73E8},
      {"snackbar text", BrandDynamicColor_E8EAED_3C4043(), 0xE8EAED, 0xE8EAED, 0x3C4043, 0x3C4043},
  };
  const auto v = sixVariants();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t expected[6] = {c.light, c.lightHigh, c.dark, c.darkHigh, c.dark, c.darkHigh};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(hexIn(c.token, v[i]), expected[i]) << "variant " << i;
    EXPECT_EQ(hexIn(c.token, traits(S, up, cU)), c.light);
  }
  EXPECT_EQ(BrandNumber0(), 0);
  EXPECT_EQ(BrandNumber3(), 3);
  EXPECT_EQ(BrandNumber4(), 4);
}

TEST(BrandSystemColorTokenTest, EachFamilyInSixVariants) {
  struct Case {
    const char* role;
    Color token;
    uint32_t rgb[6];
  } cases[] = {
      {"background", BrandDynamicColor_FFFFFF_FFFFFF_1F1F1F_1F1F1F_28282A_2D2E31(),
       {0xFFFFFF, 0xFFFFFF, 0x1F1F1F, 0x1F1F1F, 0x28282A, 0x2D2E31}},
      {"error container", BrandDynamicColor_F9DEDC_DC362E_8C1D18_DC362E(),
       {0xF9DEDC, 0xDC362E, 0x8C1D18, 0xDC362E, 0x8C1D18, 0xDC362E}},
      {"secondary container", BrandDynamicColor_C2E7FF_047DB7_004A77_047DB7(),
       {0xC2E7FF, 0x047DB7, 0x004A77, 0x047DB7, 0x004A77, 0x047DB7}},
      {"surface 5", BrandDynamicColor_EAF0F9_E7EDF8_383A3E_3B3E43(),
       {0xEAF0F9, 0xE7EDF8, 0x383A3E, 0x3B3E43, 0x383A3E, 0x3B3E43}},
      {"tertiary", BrandDynamicColor_146C2E_0F5223_6DD58C_6DD58C(),
       {0x146C2E, 0x0F5223, 0x6DD58C, 0x6DD58C, 0x6DD58C, 0x6DD58C}},
      {"shadow", BrandDynamicColor_000000_000000_000000_000000(), {0, 0, 0, 0, 0, 0}},
  };
  const auto v = sixVariants();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.role);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(hexIn(c.token, v[i]), c.rgb[i]) << "variant " << i;
      EXPECT_EQ(c.token.resolved(v[i]).alphaComponent(), 1.0);
    }
  }
  Color scrim = BrandDynamicColor_000000_000000_000000_000000_Alpha32();
  for (const auto& t : v) {
    EXPECT_EQ(hexIn(scrim, t), 0u);
    EXPECT_NEAR(scrim.resolved(t).alphaComponent(), 0.32, 1e-6);
  }
}

TEST(BrandSystemColorTokenTest, TwinTokensAgreeAndOnlyBackgroundReadsTheLevel) {
  const auto v = sixVariants();
  for (const auto& t : v) {
    EXPECT_EQ(BrandDynamicColor_1F1F1F_000000_E3E3E3_FFFFFF_B().resolved(t),
              BrandDynamicColor_1F1F1F_000000_E3E3E3_FFFFFF().resolved(t));
    EXPECT_EQ(BrandDynamicColor_FFFFFF_FFFFFF_1F1F1F_1F1F1F_B().resolved(t),
              BrandDynamicColor_FFFFFF_FFFFFF_1F1F1F_1F1F1F().resolved(t));
  }
  int levelDependent = 0;
#define BRAND_COUNT_LEVEL_DEPENDENT(suffix, l, lh, d, dh, de, deh, alpha) \
  if (d != de || dh != deh) ++levelDependent;
  BRAND_SYSTEM_COLOR_TOKEN_LIST(BRAND_COUNT_LEVEL_DEPENDENT)
  BRAND_COLOR_TOKEN_LIST(BRAND_COUNT_LEVEL_DEPENDENT)
#undef BRAND_COUNT_LEVEL_DEPENDENT
  EXPECT_EQ(levelDependent, 1);
  // Unspecified style counts as light whatever the level; dark with an
  // unspecified level as base.
  Color background = BrandDynamicColor_FFFFFF_FFFFFF_1F1F1F_1F1F1F_28282A_2D2E31();
  EXPECT_EQ(hexIn(background, traits(UserInterfaceStyle::Unspecified, UserInterfaceLevel::Elevated,
                                     AccessibilityContrast::High)),
            0xFFFFFFu);
  EXPECT_EQ(hexIn(background, traits(UserInterfaceStyle::Dark, UserInterfaceLevel::Unspecified,
                                     AccessibilityContrast::Unspecified)),
            0x1F1F1Fu);
  // The named entries are static colours of the primary token's variants.
  EXPECT_FALSE(BrandColor_0B57D0().isDynamic());
  EXPECT_EQ(BrandColor_D3E3FD_Elevated().hexString(), "#D3E3FD");
  EXPECT_EQ(BrandColor_C4C7C5().hexString(), "#C4C7C5");
}

TEST(BrandSystemColorTokenTest, EveryCallMakesANewColourOfTheSameValue) {
  Color a = BrandDynamicColor_0B57D0_0842A0_A8C7FA_D3E3FD(), b = BrandDynamicColor_0B57D0_0842A0_A8C7FA_D3E3FD();
  EXPECT_NE(a, b);  // distinct dynamic colours...
  for (const auto& t : sixVariants()) EXPECT_EQ(a.resolved(t), b.resolved(t));  // ...of equal value
  Color w1 = BrandPaletteColorFFFFFF();
  EXPECT_EQ(w1.redComponent(), 1.0);
  EXPECT_EQ(w1.alphaComponent(), 1.0);
}

}  // namespace brand_colors_test
