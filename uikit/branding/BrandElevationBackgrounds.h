#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/Color.h"
#include "platform/ui/TraitCollection.h"

class VQDCColorScheme;

// What the elevation-aware background operations need of a kit button or
// floating button: its traits, state and elevations, per-state backgrounds,
// and the two callbacks the kit calls on a trait change and on an elevation
// change (each handed the button itself, so a callback holds no reference
// to it).
class BrandElevationBackgroundButton {
 public:
  using TraitChangeBlock =
      std::function<void(BrandElevationBackgroundButton& button, const platform::ui::TraitCollection& previous)>;
  using ElevationChangeBlock = std::function<void(BrandElevationBackgroundButton& button)>;

  virtual ~BrandElevationBackgroundButton() = default;

  virtual platform::ui::TraitCollection traitCollection() const = 0;
  // The ControlState bits now in force.
  virtual uint32_t controlState() const = 0;
  // The elevation of what the button sits on, its own, and their sum.
  virtual double baseElevation() const = 0;
  virtual double currentElevation() const = 0;
  virtual double absoluteElevation() const = 0;
  virtual double elevationForState(uint32_t state) const = 0;
  virtual void setBackgroundColor(const platform::ui::Color& color, uint32_t state) = 0;
  // An empty block removes the callback.
  virtual void setTraitCollectionDidChangeBlock(TraitChangeBlock block) = 0;
  virtual void setElevationDidChangeBlock(ElevationChangeBlock block) = 0;
};

// Sets |color| for |state|, lightened (when |lighten|) for the base elevation
// plus the normal state's elevation; when the button is raised above its
// normal elevation, also its current state's colour for where it is now.
void setInitialResolvedBackgroundColorsForButton(BrandElevationBackgroundButton& button,
                                                 const platform::ui::Color& color, uint32_t state, bool lighten);
// A floating button's initial colour: the same colour for normal and disabled.
void setInitialResolvedBackgroundColorsForFloatingButton(BrandElevationBackgroundButton& button,
                                                         const platform::ui::Color& color, bool lighten);
// The current state's colour for the button's absolute elevation.
void setResolvedBackgroundColorForButton(BrandElevationBackgroundButton& button, const platform::ui::Color& color,
                                         bool lighten);

// The scheme's surface colour as the button's background (its background
// colour when disabled in dark style at high contrast), following elevation
// and appearance while the scheme's dark-mode overlay is on.
void setBackgroundToSurfaceColorWithColorScheme(BrandElevationBackgroundButton& button,
                                                std::shared_ptr<const VQDCColorScheme> scheme);
// |color| as a floating button's background, following elevation and
// appearance while |elevationOverlayEnabledForDarkMode|.
void setDynamicBackgroundColor(BrandElevationBackgroundButton& floatingButton, const platform::ui::Color& color,
                               bool elevationOverlayEnabledForDarkMode);
