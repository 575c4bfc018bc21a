#include "uikit/components/BrandStyles/BrandShadows.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/ui/TraitCollection.h"
#include "platform/ui/View.h"

namespace {

using platform::ui::TraitCollection;
using platform::ui::UserInterfaceStyle;

TEST(BrandShadowsTest, EachElevationHasItsShadowAndEveryColourIsBlack) {
  struct Case {
    double elevation;
    double opacity, radius, offsetHeight, spread;
  };
  const Case cases[] = {
      {BrandElevation0(), 0, 0, 0, 0},         {BrandElevation1(), 0.24, 2.5, 1, 0.5},
      {BrandElevation3(), 0.24, 4, 1.5, 1},    {BrandElevation6(), 0.24, 5.5, 2.5, 1.5},
      {BrandElevation8(), 0.24, 6.5, 4, 2},    {BrandElevation12(), 0.24, 8, 6, 3},
  };
  ASSERT_EQ(BrandShadowsCollection().shadows().size(), 6u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.elevation);
    const ZUVShadow shadow = BrandShadowsCollection().shadowForElevation(c.elevation);
    EXPECT_DOUBLE_EQ(shadow.opacity, c.opacity);
    EXPECT_DOUBLE_EQ(shadow.radius, c.radius);
    EXPECT_DOUBLE_EQ(shadow.offset.width, 0);
    EXPECT_DOUBLE_EQ(shadow.offset.height, c.offsetHeight);
    EXPECT_DOUBLE_EQ(shadow.spread, c.spread);
    for (auto style : {UserInterfaceStyle::Light, UserInterfaceStyle::Dark}) {
      const auto color = shadow.color.resolved(TraitCollection::withUserInterfaceStyle(style));
      EXPECT_EQ(color.rgbHex(), 0x000000u);
      EXPECT_DOUBLE_EQ(color.alphaComponent(), 1);
    }
  }
  // Between two elevations the lower one's shadow; below all, none.
  EXPECT_DOUBLE_EQ(BrandShadowsCollection().shadowForElevation(7).radius, 5.5);
  EXPECT_DOUBLE_EQ(BrandShadowsCollection().shadowForElevation(-1).opacity, 0);
}

TEST(BrandShadowsTest, ConcurrentFirstCallsShareOneCollection) {
  const ZUVShadowCollection* seen[2] = {};
  std::thread a([&] { seen[0] = &BrandShadowsCollection(); });
  std::thread b([&] { seen[1] = &BrandShadowsCollection(); });
  a.join();
  b.join();
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[0], &BrandShadowsCollection());
}

TEST(ZUVShadowTest, ApplyingSetsTheLayerAndGrowsThePathBySpread) {
  auto view = platform::ui::View::create({0, 0, 100, 50});
  view->layer().cornerRadius = 8;
  ZUVApplyShadow(*view, BrandShadowsCollection().shadowForElevation(BrandElevation6()));
  const auto& layer = view->layer();
  EXPECT_DOUBLE_EQ(layer.shadowOpacity, 0.24);
  EXPECT_DOUBLE_EQ(layer.shadowRadius, 5.5);
  EXPECT_EQ(layer.shadowOffset, (platform::ui::Size{0, 2.5}));
  ASSERT_TRUE(layer.shadowPath);
  EXPECT_EQ(layer.shadowPath->bounds(), (platform::ui::Rect{-1.5, -1.5, 103, 53}));
  // A negative spread leaves the rounded bounds as they are.
  EXPECT_EQ(ZUVShadowPath({0, 0, 10, 10}, 2, -3).bounds(), (platform::ui::Rect{0, 0, 10, 10}));
}

}  // namespace
