#include "uikit/components/BrandStyles/BrandShadows.h"

#include <array>

#include "uikit/branding/BrandDynamicColors.h"

using platform::ui::Color;

double BrandElevation0() { return 0; }
double BrandElevation1() { return 1; }
double BrandElevation3() { return 3; }
double BrandElevation6() { return 6; }
double BrandElevation8() { return 8; }
double BrandElevation12() { return 12; }

namespace {

// Black in every appearance.
Color brandShadowColor() {
  const Color black = Color::black();
  return BrandDynamicColor({black, black, black, black, black, black});
}

struct ElevationRow {
  double (*elevation)();
  double opacity, radius, offsetHeight, spread;
};

constexpr std::array<ElevationRow, 6> kRows{{
    {BrandElevation0, 0, 0, 0, 0},
    {BrandElevation1, 0.24, 2.5, 1, 0.5},
    {BrandElevation3, 0.24, 4, 1.5, 1},
    {BrandElevation6, 0.24, 5.5, 2.5, 1.5},
    {BrandElevation8, 0.24, 6.5, 4, 2},
    {BrandElevation12, 0.24, 8, 6, 3},
}};

}  // namespace

const ZUVShadowCollection& BrandShadowsCollection() {
  static const ZUVShadowCollection* const collection = [] {
    std::map<double, ZUVShadow> shadows;
    for (const auto& row : kRows) {
      shadows.emplace(row.elevation(),
                      ZUVShadow{brandShadowColor(), row.opacity, row.radius, {0, row.offsetHeight}, row.spread});
    }
    return new ZUVShadowCollection(std::move(shadows));
  }();
  return *collection;
}
