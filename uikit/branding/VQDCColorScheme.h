#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Color.h"

// The published names of the brand colour scheme's defaults sets. Two more
// sets, "VQDCColorSchemeDefaultsZintraKestrineDark201811" and
// "VQDCColorSchemeDefaultsZintraKestrine201904", are reached by their text.
inline constexpr char VQDCColorSchemeDefaultsZintraKestrine201808[] = "VQDCColorSchemeDefaultsZintraKestrine201808";
inline constexpr char VQDCColorSchemeDefaultsZintraKestrine201907[] = "VQDCColorSchemeDefaultsZintraKestrine201907";
inline constexpr char VQDCColorSchemeDefaultsZintraKestrineDark201907[] =
    "VQDCColorSchemeDefaultsZintraKestrineDark201907";
inline constexpr char VQDCColorSchemeDefaultsZintraKestrineDynamic201907[] =
    "VQDCColorSchemeDefaultsZintraKestrineDynamic201907";

// The 46 colour roles, in declaration order. The last column says whether
// callers may set the role (the branded hue roles are set only when a scheme
// is filled or copied).
#define VQDC_COLOR_ROLE_LIST(X)                      \
  X(primaryColor, PrimaryColor, 1)                   \
  X(primaryColorVariant, PrimaryColorVariant, 1)     \
  X(secondaryColor, SecondaryColor, 1)               \
  X(errorColor, ErrorColor, 1)                       \
  X(surfaceColor, SurfaceColor, 1)                   \
  X(backgroundColor, BackgroundColor, 1)             \
  X(onPrimaryColor, OnPrimaryColor, 1)               \
  X(onSecondaryColor, OnSecondaryColor, 1)           \
  X(onSurfaceColor, OnSurfaceColor, 1)               \
  X(onBackgroundColor, OnBackgroundColor, 1)         \
  X(onSurfaceColorVariant, OnSurfaceColorVariant, 1) \
  X(secondaryColorVariant, SecondaryColorVariant, 1) \
  X(onErrorColor, OnErrorColor, 1)                   \
  X(hairlineColor, HairlineColor, 1)                 \
  X(disabledContentColor, DisabledContentColor, 1)   \
  X(disabledContainerColor, DisabledContainerColor, 1) \
  X(primaryStateContentColor, PrimaryStateContentColor, 1) \
  X(primaryStateLayerColor, PrimaryStateLayerColor, 1) \
  X(onPrimaryStateContentColor, OnPrimaryStateContentColor, 1) \
  X(onPrimaryStateLayerColor, OnPrimaryStateLayerColor, 1) \
  X(onSurfaceStateContentColor, OnSurfaceStateContentColor, 1) \
  X(onSurfaceStateLayerColor, OnSurfaceStateLayerColor, 1) \
  X(onSecondaryStateContentColor, OnSecondaryStateContentColor, 1) \
  X(onSecondaryStateLayerColor, OnSecondaryStateLayerColor, 1) \
  X(errorStateContentColor, ErrorStateContentColor, 1) \
  X(shadowColor, ShadowColor, 1)                     \
  X(inverseSurfaceColor, InverseSurfaceColor, 1)     \
  X(inverseOnSurfaceColor, InverseOnSurfaceColor, 1) \
  X(inverseOnSurfaceColorVariant, InverseOnSurfaceColorVariant, 1) \
  X(inversePrimaryColor, InversePrimaryColor, 1)     \
  X(inversePrimaryStateLayerColor, InversePrimaryStateLayerColor, 1) \
  X(inversePrimaryStateContentColor, InversePrimaryStateContentColor, 1) \
  X(textFieldPrimaryColor, TextFieldPrimaryColor, 1) \
  X(textFieldSurfaceColor, TextFieldSurfaceColor, 1) \
  X(textFieldOnSurfaceColorVariant, TextFieldOnSurfaceColorVariant, 1) \
  X(thumbTrackColor, ThumbTrackColor, 1)             \
  X(brandedStateLayerColor, BrandedStateLayerColor, 1) \
  X(brandedStateContentColor, BrandedStateContentColor, 1) \
  X(brandedBlueColor, BrandedBlueColor, 0)           \
  X(brandedBlueColorVariant, BrandedBlueColorVariant, 0) \
  X(brandedGreenColor, BrandedGreenColor, 0)         \
  X(brandedGreenColorVariant, BrandedGreenColorVariant, 0) \
  X(brandedRedColor, BrandedRedColor, 0)             \
  X(brandedRedColorVariant, BrandedRedColorVariant, 0) \
  X(brandedYellowColor, BrandedYellowColor, 0)       \
  X(brandedYellowColorVariant, BrandedYellowColorVariant, 0)

// The brand colour scheme: 46 colour roles and the dark-mode elevation
// overlay flag, filled from one of six named defaults sets. A shared, mutable
// object: containers hold it by pointer and see each other's changes.
class VQDCColorScheme {
 public:
  enum class Role : int {
#define VQDC_ROLE_ENUM(name, Name, settable) Name,
    VQDC_COLOR_ROLE_LIST(VQDC_ROLE_ENUM)
#undef VQDC_ROLE_ENUM
  };
  static constexpr size_t kRoleCount = static_cast<size_t>(Role::BrandedYellowColorVariant) + 1;

  // Fills every role from the named set. An unknown name leaves every role
  // unset and the flag off, and keeps the name.
  explicit VQDCColorScheme(std::string colorSchemeDefaults);
  // Copies go through copy() and colorSchemeWithColorScheme(), which say what
  // the copy's defaults name is.
  VQDCColorScheme(const VQDCColorScheme&) = delete;
  VQDCColorScheme& operator=(const VQDCColorScheme&) = delete;

  // The 46 role names in declaration order (built once, shared).
  static const std::vector<std::string>& colorValueKeys();
  // A new scheme made from the 201808 set with every role and the flag of
  // |scheme| copied over it (its defaults name stays the 201808 one).
  static std::shared_ptr<VQDCColorScheme> colorSchemeWithColorScheme(const VQDCColorScheme& scheme);
  // A separate scheme with the same roles and flag, and no defaults name.
  std::shared_ptr<VQDCColorScheme> copy() const;

  const std::string& colorSchemeDefaults() const { return colorSchemeDefaults_; }

#define VQDC_ROLE_ACCESSORS(name, Name, settable) \
  const std::optional<platform::ui::Color>& name() const { return role(Role::Name); }
  VQDC_COLOR_ROLE_LIST(VQDC_ROLE_ACCESSORS)
#undef VQDC_ROLE_ACCESSORS
#define VQDC_ROLE_SETTER_0(Name)
#define VQDC_ROLE_SETTER_1(Name) \
  void set##Name(std::optional<platform::ui::Color> color) { roles_[static_cast<size_t>(Role::Name)] = std::move(color); }
#define VQDC_ROLE_SETTERS(name, Name, settable) VQDC_ROLE_SETTER_##settable(Name)
  VQDC_COLOR_ROLE_LIST(VQDC_ROLE_SETTERS)
#undef VQDC_ROLE_SETTERS
#undef VQDC_ROLE_SETTER_1
#undef VQDC_ROLE_SETTER_0

  bool elevationOverlayEnabledForDarkMode() const { return elevationOverlayEnabledForDarkMode_; }
  void setElevationOverlayEnabledForDarkMode(bool enabled) { elevationOverlayEnabledForDarkMode_ = enabled; }

  const std::optional<platform::ui::Color>& role(Role role) const { return roles_[static_cast<size_t>(role)]; }
  // A role by its name in colorValueKeys(); none for an unknown name.
  std::optional<platform::ui::Color> colorForKey(std::string_view key) const;

  // Roles compare as colours resolved for the current trait collection (unset
  // equals only unset), then the flags. hash() agrees with it.
  bool isEqualToColorScheme(const VQDCColorScheme* other) const;
  bool operator==(const VQDCColorScheme& other) const { return isEqualToColorScheme(&other); }
  size_t hash() const;
  std::string description() const;

 private:
  struct Defaults;
  VQDCColorScheme() = default;
  void copyRolesFrom(const VQDCColorScheme& other);

  std::string colorSchemeDefaults_;
  std::optional<platform::ui::Color> roles_[kRoleCount];
  bool elevationOverlayEnabledForDarkMode_ = false;
};
