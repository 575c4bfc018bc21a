#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/TraitCollection.h"

// Elevation-lightened colours: in dark style a raised surface is drawn a
// little lighter than what it sits on, by blending translucent grey 200 over
// its colour, more strongly the higher it sits.

// The overlay percentage for |elevation| points (negative counts as 0).
double BrandElevationOverlayPercent(double elevation);

// |color| with grey 200 at the overlay alpha of |elevation| blended over it
// (a dynamic colour stays dynamic, blended once resolved).
platform::ui::Color vqdc_resolvedColorWithElevation(const platform::ui::Color& color, double elevation);
// |color| resolved for |traits|, lightened by |elevation| in dark style only.
platform::ui::Color vqdc_resolvedColorWithTraitCollection(const platform::ui::Color& color,
                                                          const platform::ui::TraitCollection& traits,
                                                          double elevation);
// The above when |lightenColorByElevation|, else |color| itself, unresolved.
platform::ui::Color vqdc_colorWithTraitCollection(const platform::ui::Color& color,
                                                  const platform::ui::TraitCollection& traits, double elevation,
                                                  bool lightenColorByElevation);
// Resolved and lightened when the colour appearance of |traits| differs from
// |previousTraits|; otherwise |color| itself.
platform::ui::Color vqdc_resolvedColorWithTraitCollection(const platform::ui::Color& color,
                                                          const platform::ui::TraitCollection& traits,
                                                          const platform::ui::TraitCollection& previousTraits,
                                                          double elevation);
