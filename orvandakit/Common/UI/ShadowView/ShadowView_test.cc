#include "orvandakit/Common/UI/ShadowView/ShadowView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "uikit/components/BrandStyles/BrandShadows.h"

namespace {

TEST(ShadowViewTest, ANewViewCastsNothingUntilItsFirstElevation) {
  auto shadowView = std::make_shared<ShadowView>(platform::ui::Rect{0, 0, 100, 50});
  auto& view = *shadowView;
  EXPECT_DOUBLE_EQ(view.shadowElevation(), 0);
  EXPECT_DOUBLE_EQ(view.shadowLayer().shadowOpacity, 0);
  EXPECT_FALSE(view.shadowLayer().shadowPath);

  view.setShadowElevation(BrandElevation6());
  const ZUVShadow expected = BrandShadowsCollection().shadowForElevation(BrandElevation6());
  EXPECT_DOUBLE_EQ(view.shadowLayer().shadowOpacity, expected.opacity);
  EXPECT_DOUBLE_EQ(view.shadowLayer().shadowRadius, expected.radius);
  EXPECT_EQ(view.shadowLayer().shadowOffset, expected.offset);
  ASSERT_TRUE(view.shadowLayer().shadowPath);
}

TEST(ShadowViewTest, TheSameElevationTwiceChangesTheLayerOnce) {
  auto shadowView = std::make_shared<ShadowView>(platform::ui::Rect{0, 0, 100, 50});
  auto& view = *shadowView;
  view.setShadowElevation(3);
  // A mark the second, equal assignment must leave alone.
  view.shadowLayer().shadowRadius = -1;
  view.setShadowElevation(3);
  EXPECT_DOUBLE_EQ(view.shadowLayer().shadowRadius, -1);
  view.setShadowElevation(8);
  EXPECT_DOUBLE_EQ(view.shadowLayer().shadowRadius,
                   BrandShadowsCollection().shadowForElevation(8).radius);
  // Back to 0 takes the shadow away.
  view.setShadowElevation(0);
  EXPECT_DOUBLE_EQ(view.shadowLayer().shadowOpacity, 0);
}

TEST(ShadowViewTest, TheShadowFollowsTheBounds) {
  auto shadowView = std::make_shared<ShadowView>(platform::ui::Rect{0, 0, 100, 50});
  auto& view = *shadowView;
  view.setShadowElevation(3);
  view.setFrame({0, 0, 200, 80});
  view.layoutIfNeeded();
  const auto spread = BrandShadowsCollection().shadowForElevation(3).spread;
  ASSERT_TRUE(view.shadowLayer().shadowPath);
  EXPECT_DOUBLE_EQ(view.shadowLayer().shadowPath->bounds().size.width, 200 + 2 * std::max(0.0, spread));
}

}  // namespace
