#pragma once

// The kit's shadow values: an immutable shadow (colour, opacity, blur
// radius, offset, spread), a collection of shadows by elevation, and the
// application of a shadow to a view's layer.

#include <map>
#include <memory>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Path.h"

namespace platform::ui {
class View;
}  // namespace platform::ui

struct ZUVShadow {
  platform::ui::Color color;
  double opacity = 0;
  double radius = 0;
  platform::ui::Size offset;
  double spread = 0;
};

class ZUVShadowCollection {
 public:
  explicit ZUVShadowCollection(std::map<double, ZUVShadow> shadows) : shadows_(std::move(shadows)) {}

  // The shadow of |elevation|; between two keys the lower one's, below the
  // lowest (or with none) a shadow that draws nothing.
  ZUVShadow shadowForElevation(double elevation) const;
  const std::map<double, ZUVShadow>& shadows() const { return shadows_; }

 private:
  const std::map<double, ZUVShadow> shadows_;
};

// The path a shadow of |spread| casts under a layer of |bounds| and
// |cornerRadius|: the rounded bounds, grown by the spread when it is
// positive.
platform::ui::Path ZUVShadowPath(platform::ui::Rect bounds, double cornerRadius, double spread);

// Sets |view|'s layer shadow: the colour resolved for the view's traits,
// opacity, radius, offset, and the path of ZUVShadowPath for its bounds and
// corner radius.
void ZUVApplyShadow(platform::ui::View& view, const ZUVShadow& shadow);
