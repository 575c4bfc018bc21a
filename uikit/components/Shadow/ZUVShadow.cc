#include "uikit/components/Shadow/ZUVShadow.h"

#include "platform/ui/View.h"

using platform::ui::Path;
using platform::ui::Rect;

ZUVShadow ZUVShadowCollection::shadowForElevation(double elevation) const {
  auto it = shadows_.upper_bound(elevation);
  if (it == shadows_.begin()) {
    ZUVShadow none;
    none.color = platform::ui::Color::clear();
    return none;
  }
  return std::prev(it)->second;
}

Path ZUVShadowPath(Rect bounds, double cornerRadius, double spread) {
  if (spread > 0) {
    bounds = {bounds.origin.x - spread, bounds.origin.y - spread, bounds.size.width + 2 * spread,
              bounds.size.height + 2 * spread};
    cornerRadius += spread;
  }
  return Path::roundedRect(bounds, cornerRadius);
}

void ZUVApplyShadow(platform::ui::View& view, const ZUVShadow& shadow) {
  auto& layer = view.layer();
  layer.shadowColor = shadow.color.resolved(view.traitCollection());
  layer.shadowOpacity = shadow.opacity;
  layer.shadowRadius = shadow.radius;
  layer.shadowOffset = shadow.offset;
  layer.shadowPath = ZUVShadowPath(view.bounds(), layer.cornerRadius, shadow.spread);
}
