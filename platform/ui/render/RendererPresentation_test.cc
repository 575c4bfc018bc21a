#include <gtest/gtest.h>

#include <chrono>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/AnimationLayer.h"
#include "platform/ui/AnimationTiming.h"
#include "platform/ui/View.h"
#include "platform/ui/render/RenderTestSupport.h"
#include "platform/ui/render/Renderer.h"

namespace platform::ui::render {
namespace {

using namespace testing;
using platform::dispatch::MainRunLoop;

// A 100 x 20 white root holding a 20 x 20 red box; animations run linearly
// over one second on the manual clock.
class RendererPresentationTest : public ::testing::Test {
 protected:
  RendererPresentationTest() {
    root->setBackgroundColor(Color::white());
    redBox->setBackgroundColor(Color(1, 0, 0));
    root->addSubview(redBox);
  }
  void advance(double seconds) {
    clock->advance(std::chrono::duration_cast<platform::dispatch::Duration>(std::chrono::duration<double>(seconds)));
    MainRunLoop::runUntilIdle();
  }
  Image::Ptr draw() { return renderViewImage(*root, 1); }

  platform::dispatch::ScopedManualClock clock;
  View::Ptr root = View::create(Rect::make(0, 0, 100, 20));
  View::Ptr redBox = View::create(Rect::make(0, 0, 20, 20));
};

TEST_F(RendererPresentationTest, AMovingViewIsDrawnWhereItIsNowNotWhereItWillEnd) {
  View::animate(1, 0, AnimationOption::curveLinear, [&] { redBox->setFrame(Rect::make(80, 0, 20, 20)); });
  advance(0.5);
  auto halfway = draw();
  EXPECT_TRUE(pixelNear(halfway, 50, 10, kRed));
  EXPECT_TRUE(pixelNear(halfway, 90, 10, kWhite));
  EXPECT_TRUE(pixelNear(halfway, 5, 10, kWhite));
  advance(0.6);
  auto done = draw();
  EXPECT_TRUE(pixelNear(done, 90, 10, kRed));
  EXPECT_TRUE(pixelNear(done, 50, 10, kWhite));
}

TEST_F(RendererPresentationTest, FadesAndColourChangesShowTheirCurrentValues) {
  View::animate(1, 0, AnimationOption::curveLinear, [&] {
    redBox->setAlpha(0);
    root->setBackgroundColor(Color(0, 0, 1));
  });
  advance(0.5);
  auto halfway = draw();
  // Half red over a background half way from white to blue: (0.75, 0.25, 0.5).
  EXPECT_TRUE(pixelNear(halfway, 10, 10, 0xffbf4080, 4));
  EXPECT_TRUE(pixelNear(halfway, 60, 10, 0xff8080ff, 4));
}

TEST_F(RendererPresentationTest, AStandaloneLayerShowsItsAnimatedPosition) {
  redBox->removeFromSuperview();
  auto layer = std::make_shared<Layer>();
  layer->backgroundColor = Color(0, 1, 0);
  layer->setFrame(Rect::make(0, 0, 20, 20));
  root->layer().addSublayer(layer);
  auto move = BasicAnimation::make("position");
  move->fromValue = Point{10, 10};
  move->toValue = Point{90, 10};
  move->duration = 1;
  addAnimation(*layer, move, "move");
  advance(0.5);
  auto halfway = draw();
  EXPECT_TRUE(pixelNear(halfway, 50, 10, kGreen));
  EXPECT_TRUE(pixelNear(halfway, 5, 10, kWhite)) << "not at its model place";
}

}  // namespace
}  // namespace platform::ui::render
