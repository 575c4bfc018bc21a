#include "uikit/branding/VQDCColorScheme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "uikit/branding/BrandColorTestSupport.h"

namespace vqdccolor_scheme_test {

using brand_test::dark;
using brand_test::darkHigh;
using brand_test::hexIn;
using brand_test::light;
using brand_test::lightHigh;
using platform::ui::Color;
using platform::ui::TraitCollection;
using platform::ui::UserInterfaceStyle;
using Role = VQDCColorScheme::Role;

const char* const kDark201811 = "VQDCColorSchemeDefaultsZintraKestrineDark201811";
const char* const k201904 = "VQDCColorSchemeDefaultsZintraKestrine201904";

uint32_t hexOf(const VQDCColorScheme& scheme, Role role) {
  const auto& c = scheme.role(role);
  return c ? c->rgbHex() : 0xDEADBEEF;
}

TEST(VQDCColorSchemeTest, DefaultsSetsFillTheirRolesAndFlag) {
  struct Case {
    const char* set;
    Role role;
    uint32_t rgb;
    bool flag;
  } cases[] = {
      {VQDCColorSchemeDefaultsZintraKestrine201808, Role::PrimaryColor, 0x1A73E8, false},
      {VQDCColorSchemeDefaultsZintraKestrine201808, Role::OnBackgroundColor, 0x3C4043, false},
      {k201904, Role::OnBackgroundColor, 0x202124, false},
      {k201904, Role::ErrorStateContentColor, 0xD93025, false},
      {VQDCColorSchemeDefaultsZintraKestrine201907, Role::ErrorStateContentColor, 0xA50E0E, false},
      {VQDCColorSchemeDefaultsZintraKestrine201907, Role::OnPrimaryStateLayerColor, 0x202124, false},
      // The dark 2018 set keeps the light red 600 for error state content.
      {kDark201811, Role::ErrorStateContentColor, 0xD93025, false},
      {kDark201811, Role::ErrorColor, 0xF28B82, false},
      {kDark201811, Role::ThumbTrackColor, 0x212B3C, false},  // blue 300 at 0.24 over black
      {kDark201811, Role::SecondaryColor, 0x394457, false},   // blue 300 at 0.24 over grey 900
      {VQDCColorSchemeDefaultsZintraKestrineDark201907, Role::ErrorStateContentColor, 0xF6AEA9, true},
      {VQDCColorSchemeDefaultsZintraKestrineDark201907, Role::ThumbTrackColor, 0x394457, true},
      {VQDCColorSchemeDefaultsZintraKestrineDark201907, Role::OnSurfaceStateContentColor, 0xF8F9FA, true},
      {VQDCColorSchemeDefaultsZintraKestrineDark201907, Role::BrandedYellowColorVariant, 0xFDD663, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.set) + " role " + std::to_string(static_cast<int>(c.role)));
    VQDCColorScheme scheme(c.set);
    EXPECT_EQ(scheme.colorSchemeDefaults(), c.set);
    EXPECT_EQ(hexOf(scheme, c.role), c.rgb);
    EXPECT_EQ(scheme.elevationOverlayEnabledForDarkMode(), c.flag);
  }
  VQDCColorScheme light201808(VQDCColorSchemeDefaultsZintraKestrine201808);
  EXPECT_NEAR(light201808.disabledContentColor()->alphaComponent(), 0.38, 1e-6);
  EXPECT_EQ(light201808.disabledContentColor()->rgbHex(), 0x3C4043u);
}

TEST(VQDCColorSchemeTest, UnknownDefaultsNameLeavesEveryRoleUnsetAndKeepsTheName) {
  for (const char* name : {"", "VQDCColorSchemeDefaultsZintraKestrine", "vqdccolorschemedefaultszintrakestrine201808",
                           "VQDCColorSchemeDefaultsZintraKestrine201808 ", "Dynamic201907"}) {
    VQDCColorScheme scheme(name);
    EXPECT_EQ(scheme.colorSchemeDefaults(), name);
    EXPECT_FALSE(scheme.elevationOverlayEnabledForDarkMode());
    for (const auto& key : VQDCColorScheme::colorValueKeys()) EXPECT_FALSE(scheme.colorForKey(key).has_value()) << key;
    EXPECT_FALSE(scheme.isEqualToColorScheme(nullptr));
  }
}

TEST(VQDCColorSchemeTest, Dynamic201907ResolvesByStyleThenContrast) {
  VQDCColorScheme scheme(VQDCColorSchemeDefaultsZintraKestrineDynamic201907);
  EXPECT_TRUE(scheme.elevationOverlayEnabledForDarkMode());
  struct Case {
    Role role;
    uint32_t light, lightHigh, dark, darkHigh;
  } cases[] = {
      {Role::BackgroundColor, 0xFFFFFF, 0xFFFFFF, 0x202124, 0x050505},
      {Role::OnPrimaryStateLayerColor, 0x202124, 0x202124, 0xFFFFFF, 0xFFFFFF},
      {Role::PrimaryColor, 0x1A73E8, 0x185ABC, 0x8AB4F8, 0xAECBFA},
      {Role::SecondaryColor, 0xE8F0FE, 0xD2E3FC, 0x394457, 0x44536C},
      {Role::SecondaryColorVariant, 0xD2E3FC, 0xAECBFA, 0x212B3C, 0x2F3D54},
      {Role::TextFieldOnSurfaceColorVariant, 0x5F6368, 0x3C4043, 0xBDC1C6, 0x80868B},
      {Role::ErrorStateContentColor, 0xA50E0E, 0xA50E0E, 0xF6AEA9, 0xFAD2CF},
      {Role::DisabledContainerColor, 0x3C4043, 0x050505, 0xE8EAED, 0xFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.role));
    const Color& color = *scheme.role(c.role);
    EXPECT_EQ(hexIn(color, light()), c.light);
    EXPECT_EQ(hexIn(color, lightHigh()), c.lightHigh);
    EXPECT_EQ(hexIn(color, dark()), c.dark);
    EXPECT_EQ(hexIn(color, darkHigh()), c.darkHigh);
    EXPECT_EQ(hexIn(color, TraitCollection{}), c.light);  // unspecified style is light
    EXPECT_EQ(hexIn(color, brand_test::sixVariants()[5]), c.darkHigh);  // the level plays no part
  }
  EXPECT_NEAR(scheme.disabledContentColor()->resolved(darkHigh()).alphaComponent(), 0.38, 1e-6);
}

TEST(VQDCColorSchemeTest, Dynamic201907AtNormalContrastIsThe2019LightAndDarkSets) {
  VQDCColorScheme dynamic(VQDCColorSchemeDefaultsZintraKestrineDynamic201907);
  VQDCColorScheme lightSet(VQDCColorSchemeDefaultsZintraKestrine201907);
  VQDCColorScheme darkSet(VQDCColorSchemeDefaultsZintraKestrineDark201907);
  for (const auto& key : VQDCColorScheme::colorValueKeys()) {
    SCOPED_TRACE(key);
    EXPECT_EQ(dynamic.colorForKey(key)->resolved(light()), lightSet.colorForKey(key)->resolved(light()));
    EXPECT_EQ(dynamic.colorForKey(key)->resolved(dark()), darkSet.colorForKey(key)->resolved(dark()));
  }
}

TEST(VQDCColorSchemeTest, ColorValueKeysListTheRolesInDeclarationOrder) {
  const auto& keys = VQDCColorScheme::colorValueKeys();
  ASSERT_EQ(keys.size(), 46u);
  EXPECT_EQ(keys.front(), "primaryColor");
  EXPECT_EQ(keys[1], "primaryColorVariant");
  EXPECT_EQ(keys[10], "onSurfaceColorVariant");
  EXPECT_EQ(keys.back(), "brandedYellowColorVariant");
  for (const char* absent : {"elevationOverlayEnabledForDarkMode", "colorSchemeDefaults"}) {
    EXPECT_EQ(std::find(keys.begin(), keys.end(), absent), keys.end()) << absent;
  }
  EXPECT_EQ(&keys, &VQDCColorScheme::colorValueKeys());
  VQDCColorScheme scheme(VQDCColorSchemeDefaultsZintraKestrine201808);
  EXPECT_EQ(scheme.colorForKey("brandedRedColor")->rgbHex(), 0xEA4335u);
  EXPECT_FALSE(scheme.colorForKey("noSuchColor").has_value());
}

TEST(VQDCColorSchemeTest, CopiesCarryEveryRoleAndStaySeparate) {
  VQDCColorScheme source(VQDCColorSchemeDefaultsZintraKestrineDark201907);
  auto fromScheme = VQDCColorScheme::colorSchemeWithColorScheme(source);
  EXPECT_EQ(fromScheme->colorSchemeDefaults(), VQDCColorSchemeDefaultsZintraKestrine201808);
  EXPECT_TRUE(fromScheme->isEqualToColorScheme(&source));
  // The read-only branded roles come across too.
  EXPECT_EQ(fromScheme->brandedBlueColor()->rgbHex(), 0x669DF6u);
  EXPECT_TRUE(fromScheme->elevationOverlayEnabledForDarkMode());

  auto copy = source.copy();
  EXPECT_EQ(copy->colorSchemeDefaults(), "");
  EXPECT_TRUE(*copy == source);
  EXPECT_EQ(copy->hash(), source.hash());
  copy->setPrimaryColor(Color::fromHex(0x123456));
  EXPECT_EQ(source.primaryColor()->rgbHex(), 0x8AB4F8u);
  EXPECT_FALSE(*copy == source);

  auto flagOnly = source.copy();
  flagOnly->setElevationOverlayEnabledForDarkMode(false);
  EXPECT_FALSE(flagOnly->isEqualToColorScheme(&source));
  EXPECT_NE(flagOnly->hash(), source.hash());

  auto unset = source.copy();
  unset->setErrorColor(std::nullopt);
  EXPECT_FALSE(unset->isEqualToColorScheme(&source));
  EXPECT_FALSE(source.isEqualToColorScheme(unset.get()));
}

TEST(VQDCColorSchemeTest, EqualityAndHashFollowTheCurrentTraits) {
  // A dynamic scheme equals a fixed one exactly where their colours resolve
  // alike; the hash agrees in both appearances.
  VQDCColorScheme dynamic(VQDCColorSchemeDefaultsZintraKestrineDynamic201907);
  VQDCColorScheme darkSet(VQDCColorSchemeDefaultsZintraKestrineDark201907);
  TraitCollection::performAsCurrent(dark(), [&] {
    EXPECT_TRUE(dynamic.isEqualToColorScheme(&darkSet));
    EXPECT_EQ(dynamic.hash(), darkSet.hash());
  });
  TraitCollection::performAsCurrent(light(), [&] {
    EXPECT_FALSE(dynamic.isEqualToColorScheme(&darkSet));
    EXPECT_NE(dynamic.hash(), darkSet.hash());
  });
  TraitCollection::performAsCurrent(darkHigh(), [&] { EXPECT_FALSE(dynamic.isEqualToColorScheme(&darkSet)); });
}

TEST(VQDCColorSchemeTest, DescriptionListsEveryRoleThenTheFlag) {
  VQDCColorScheme scheme(VQDCColorSchemeDefaultsZintraKestrine201808);
  scheme.setHairlineColor(std::nullopt);
  const std::string text = scheme.description();
  EXPECT_EQ(text.rfind("VQDCColorScheme\nprimaryColor=#1A73E8\nprimaryColorVariant=#4285F4\n", 0), 0u) << text;
  EXPECT_NE(text.find("\nhairlineColor=(null)\n"), std::string::npos);
  EXPECT_NE(text.find("\ndisabledContentColor=#3C404361\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("\nbrandedYellowColorVariant=#F9AB00\nelevationOverlayForDarkMode=0")) << text;
}

}  // namespace vqdccolor_scheme_test
