#include "uikit/components/ActivityIndicator/ZUVActivityIndicator.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/render/RenderTestSupport.h"
#include "platform/ui/render/Renderer.h"

namespace {

using platform::ui::Color;

TEST(ZUVActivityIndicatorTest, StoppingKeepsItShownAndItsSizeFollowsTheRadius) {
  ZUVActivityIndicator indicator;
  indicator.startAnimating();
  EXPECT_TRUE(indicator.isAnimating());
  indicator.stopAnimating();
  EXPECT_FALSE(indicator.isAnimating());
  EXPECT_FALSE(indicator.isHidden());
  EXPECT_EQ(indicator.intrinsicContentSize(), (platform::ui::Size{29, 29}));
  indicator.setRadius(1000);
  EXPECT_DOUBLE_EQ(indicator.radius(), 72);
}

TEST(ZUVActivityIndicatorTest, DrawsItsStrokeInTheFirstCycleColourOnlyWhileAnimating) {
  auto indicator = std::make_shared<ZUVActivityIndicator>();
  indicator->setCycleColors({Color::fromHex(0xFF0000), Color::fromHex(0x00FF00)});
  indicator->setFrame({0, 0, 29, 29});
  using platform::ui::render::testing::pixelNear;
  // Just right of the top of the circle (radius 12 around the centre) is
  // on the stroke; the gap is the top-left quarter.
  EXPECT_TRUE(pixelNear(platform::ui::render::renderViewImage(*indicator, 1), 16, 2, 0x00000000, 2));
  indicator->startAnimating();
  EXPECT_TRUE(pixelNear(platform::ui::render::renderViewImage(*indicator, 1), 16, 2, 0xFFFF0000, 60));
}

}  // namespace
