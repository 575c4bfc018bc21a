// The six defaults sets of the brand colour scheme, as data rows.
#include <cstdint>
#include <string_view>

#include "uikit/branding/BrandPalettes.h"
#include "uikit/branding/VQDCColorScheme.h"
#include "uikit/branding/VQDCColorSchemeDefaults.h"

using platform::ui::Color;

namespace {

// How a role's colour is made: a palette tint, white, black, the near-black
// #050505, one of those with its alpha replaced, or blue 300 composited at an
// alpha over grey 900 or over black.
enum class Kind : uint8_t { Tint, White, Black, NearBlack, BlueOverGrey900, BlueOverBlack };
enum class Hue : uint8_t { None, Blue, Red, Green, Yellow, Grey };

struct ColourRecipe {
  Kind kind;
  Hue hue;
  uint16_t key;
  float alpha;
};

constexpr ColourRecipe B(uint16_t k) { return {Kind::Tint, Hue::Blue, k, 1}; }
constexpr ColourRecipe R(uint16_t k) { return {Kind::Tint, Hue::Red, k, 1}; }
constexpr ColourRecipe N(uint16_t k) { return {Kind::Tint, Hue::Green, k, 1}; }
constexpr ColourRecipe Y(uint16_t k) { return {Kind::Tint, Hue::Yellow, k, 1}; }
constexpr ColourRecipe G(uint16_t k) { return {Kind::Tint, Hue::Grey, k, 1}; }
constexpr ColourRecipe W{Kind::White, Hue::None, 0, 1};
constexpr ColourRecipe K{Kind::Black, Hue::None, 0, 1};
constexpr ColourRecipe NB{Kind::NearBlack, Hue::None, 0, 1};
constexpr ColourRecipe At(ColourRecipe s, float alpha) { return {s.kind, s.hue, s.key, alpha}; }
constexpr ColourRecipe BlueOverGrey900(float alpha) { return {Kind::BlueOverGrey900, Hue::None, 300, alpha}; }
constexpr ColourRecipe BlueOverBlack(float alpha) { return {Kind::BlueOverBlack, Hue::None, 300, alpha}; }

// Role, then 201808, Dark201811, and the high-contrast values of
// Dynamic201907 in light and in dark style. 201904, 201907 and Dark201907
// are the overrides in VQDCColorSchemeDefaultsFor().
struct Row {
  ColourRecipe light201808, dark201811, dynamicLightHigh, dynamicDarkHigh;
};

constexpr Row kRows[VQDCColorScheme::kRoleCount] = {
    /* primaryColor */ {B(600), B(300), B(800), B(200)},
    /* primaryColorVariant */ {B(500), B(400), B(700), B(300)},
    /* secondaryColor */ {B(50), BlueOverGrey900(0.24f), B(100), BlueOverGrey900(0.34f)},
    /* errorColor */ {R(600), R(300), R(800), R(200)},
    /* surfaceColor */ {W, G(900), W, G(900)},
    /* backgroundColor */ {W, G(900), W, NB},
    /* onPrimaryColor */ {W, G(900), W, NB},
    /* onSecondaryColor */ {B(700), B(300), B(700), W},
    /* onSurfaceColor */ {G(800), G(200), NB, W},
    /* onBackgroundColor */ {G(800), G(200), NB, W},
    /* onSurfaceColorVariant */ {G(700), G(500), G(800), G(400)},
    /* secondaryColorVariant */ {B(100), BlueOverBlack(0.24f), B(200), BlueOverBlack(0.34f)},
    /* onErrorColor */ {W, G(900), W, NB},
    /* hairlineColor */ {G(300), G(700), G(500), G(600)},
    /* disabledContentColor */ {At(G(800), 0.38f), At(G(200), 0.38f), At(NB, 0.38f), At(W, 0.38f)},
    /* disabledContainerColor */ {At(G(800), 0.12f), At(G(200), 0.12f), At(NB, 0.12f), At(W, 0.12f)},
    /* primaryStateContentColor */ {B(600), B(300), B(900), B(100)},
    /* primaryStateLayerColor */ {B(600), B(300), B(800), B(200)},
    /* onPrimaryStateContentColor */ {W, G(900), W, NB},
    /* onPrimaryStateLayerColor */ {W, G(900), G(900), W},
    /* onSurfaceStateContentColor */ {G(800), G(200), NB, W},
    /* onSurfaceStateLayerColor */ {G(800), G(200), NB, W},
    /* onSecondaryStateContentColor */ {B(700), B(300), B(900), W},
    /* onSecondaryStateLayerColor */ {B(700), B(300), B(700), W},
    // The dark 2018 set keeps the light set's red 600 here (not red 300).
    /* errorStateContentColor */ {R(600), R(600), R(900), R(100)},
    /* shadowColor */ {G(800), K, G(800), NB},
    /* inverseSurfaceColor */ {G(900), W, G(900), W},
    /* inverseOnSurfaceColor */ {G(200), G(800), G(200), G(800)},
    /* inverseOnSurfaceColorVariant */ {G(500), G(700), G(500), G(700)},
    /* inversePrimaryColor */ {B(300), B(600), B(300), B(600)},
    /* inversePrimaryStateLayerColor */ {B(300), B(600), B(300), B(600)},
    /* inversePrimaryStateContentColor */ {B(200), B(900), B(200), B(900)},
    /* textFieldPrimaryColor */ {B(700), B(300), B(800), B(200)},
    /* textFieldSurfaceColor */ {G(100), G(800), G(100), G(700)},
    /* textFieldOnSurfaceColorVariant */ {G(700), G(400), G(800), G(600)},
    /* thumbTrackColor */ {B(100), BlueOverBlack(0.24f), B(200), BlueOverGrey900(0.34f)},
    /* brandedStateLayerColor */ {B(600), B(300), B(600), B(300)},
    /* brandedStateContentColor */ {B(600), B(300), B(900), B(200)},
    /* brandedBlueColor */ {B(500), B(400), B(500), B(400)},
    /* brandedBlueColorVariant */ {B(600), B(300), B(600), B(300)},
    /* brandedGreenColor */ {N(500), N(400), N(500), N(400)},
    /* brandedGreenColorVariant */ {N(600), N(300), N(600), N(300)},
    /* brandedRedColor */ {R(500), R(400), R(500), R(400)},
    /* brandedRedColorVariant */ {R(600), R(300), R(600), R(300)},
    /* brandedYellowColor */ {Y(500), Y(400), Y(500), Y(400)},
    /* brandedYellowColorVariant */ {Y(600), Y(300), Y(600), Y(300)},
};

using Role = VQDCColorScheme::Role;

struct Override {
  Role role;
  ColourRecipe recipe;
};

constexpr Override k201904[] = {{Role::OnBackgroundColor, G(900)}};
constexpr Override k201907[] = {
    {Role::PrimaryStateContentColor, B(900)},     {Role::OnPrimaryStateLayerColor, G(900)},
    {Role::OnSurfaceStateContentColor, G(900)},   {Role::OnSecondaryStateContentColor, B(900)},
    {Role::ErrorStateContentColor, R(900)},       {Role::BrandedStateContentColor, B(900)},
};
constexpr Override kDark201907[] = {
    {Role::OnSecondaryColor, B(100)},
    {Role::PrimaryStateContentColor, B(200)},
    {Role::OnPrimaryStateLayerColor, W},
    {Role::OnSurfaceStateContentColor, G(50)},
    {Role::OnSecondaryStateContentColor, W},
    {Role::OnSecondaryStateLayerColor, B(100)},
    {Role::ErrorStateContentColor, R(200)},
    {Role::ThumbTrackColor, BlueOverGrey900(0.24f)},
    {Role::BrandedStateContentColor, B(200)},
};

const VQDCVQPalette& paletteOf(Hue hue) {
  switch (hue) {
    case Hue::Red: return VQDCVQPalette::zintraRedPalette();
    case Hue::Green: return VQDCVQPalette::zintraGreenPalette();
    case Hue::Yellow: return VQDCVQPalette::zintraYellowPalette();
    case Hue::Grey: return VQDCVQPalette::zintraGreyPalette();
    case Hue::Blue:
    case Hue::None: break;
  }
  return VQDCVQPalette::zintraBluePalette();
}

// X at alpha over Y, composited once: the result is opaque.
Color over(const Color& x, float alpha, const Color& y) {
  const double a = alpha;
  return Color(a * x.redComponent() + (1 - a) * y.redComponent(), a * x.greenComponent() + (1 - a) * y.greenComponent(),
               a * x.blueComponent() + (1 - a) * y.blueComponent(), 1);
}

Color make(const ColourRecipe& s) {
  switch (s.kind) {
    case Kind::Tint: {
      Color c = *paletteOf(s.hue).tint(std::to_string(s.key));
      return s.alpha == 1 ? c : c.withAlphaComponent(s.alpha);
    }
    case Kind::White: return Color(1, 1, 1, s.alpha);
    case Kind::Black: return Color(0, 0, 0, s.alpha);
    case Kind::NearBlack: return Color::fromHex(0x050505, s.alpha);
    case Kind::BlueOverGrey900:
      return over(VQDCVQPalette::zintraBluePalette().tint300(), s.alpha, VQDCVQPalette::zintraGreyPalette().tint900());
    case Kind::BlueOverBlack: return over(VQDCVQPalette::zintraBluePalette().tint300(), s.alpha, Color::black());
  }
  return Color();
}

template <size_t N>
void apply(VQDCColorSchemeDefaultsSet& set, const Override (&overrides)[N]) {
  for (const Override& o : overrides) set.roles[static_cast<size_t>(o.role)] = make(o.recipe);
}

VQDCColorSchemeDefaultsSet lightSet(std::string_view which) {
  VQDCColorSchemeDefaultsSet set;
  for (size_t i = 0; i < VQDCColorScheme::kRoleCount; ++i) set.roles[i] = make(kRows[i].light201808);
  if (which != "201808") apply(set, k201904);
  if (which == "201907") apply(set, k201907);
  return set;
}

VQDCColorSchemeDefaultsSet darkSet(std::string_view which) {
  VQDCColorSchemeDefaultsSet set;
  for (size_t i = 0; i < VQDCColorScheme::kRoleCount; ++i) set.roles[i] = make(kRows[i].dark201811);
  if (which == "Dark201907") {
    apply(set, kDark201907);
    set.elevationOverlayEnabledForDarkMode = true;
  }
  return set;
}

VQDCColorSchemeDefaultsSet dynamicSet() {
  VQDCColorSchemeDefaultsSet light = lightSet("201907"), dark = darkSet("Dark201907"), set;
  for (size_t i = 0; i < VQDCColorScheme::kRoleCount; ++i) {
    // Style outside, contrast inside; the level plays no part.
    set.roles[i] = Color::dynamic(light.roles[i], make(kRows[i].dynamicLightHigh), dark.roles[i],
                                  make(kRows[i].dynamicDarkHigh));
  }
  set.elevationOverlayEnabledForDarkMode = true;
  return set;
}

}  // namespace

std::optional<VQDCColorSchemeDefaultsSet> VQDCColorSchemeDefaultsFor(std::string_view name) {
  constexpr std::string_view kPrefix = "VQDCColorSchemeDefaultsZintraKestrine";
  if (name.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  const std::string_view which = name.substr(kPrefix.size());
  if (which == "201808" || which == "201904" || which == "201907") return lightSet(which);
  if (which == "Dark201811" || which == "Dark201907") return darkSet(which);
  if (which == "Dynamic201907") return dynamicSet();
  return std::nullopt;
}
