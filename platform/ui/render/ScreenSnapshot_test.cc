#include "platform/ui/render/ScreenSnapshot.h"

#include <gtest/gtest.h>

#include "platform/ui/render/RenderTestSupport.h"

namespace platform::ui::render {
namespace {

using namespace testing;

class ScreenSnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::main().setBounds(Rect::make(0, 0, 20, 10));
    TraitCollection traits;
    traits.displayScale = 2;
    Screen::main().setTraitCollection(traits);
  }

  static Window::Ptr shownWindow(Rect frame, const Color& color) {
    auto window = Window::create(frame);
    window->setBackgroundColor(color);
    window->makeKeyAndVisible();
    return window;
  }

  ScopedScreenConfiguration restoreScreen;
};

TEST_F(ScreenSnapshotTest, WithoutWindowsTheImageIsClearAtTheScreenSize) {
  auto hiddenWindow = Window::create(Rect::make(0, 0, 20, 10));  // never shown
  hiddenWindow->setBackgroundColor(Color(1, 0, 0));
  for (auto [scale, width] : {std::pair{0.0, 40}, {1.0, 20}, {3.0, 60}}) {
    auto image = ScreenSnapshotImageWithScale(Screen::main(), scale);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels()->width, width);
    for (uint32_t p : image->pixels()->pixels) ASSERT_EQ(p, kClear) << "scale " << scale;
  }
  EXPECT_EQ(ScreenSnapshotImage(Screen::main())->scale(), 2);
}

TEST_F(ScreenSnapshotTest, WindowsDrawWithTheirTransformAndLevel) {
  // A full-screen red window, and above it (by level, though made first) a
  // green one turned half size about its centre.
  auto top = shownWindow(Rect::make(0, 0, 20, 10), Color(0, 1, 0));
  top->setWindowLevel(1);
  top->layer().transform = AffineTransform::scale(0.5, 0.5);
  auto bottom = shownWindow(Rect::make(0, 0, 20, 10), Color(1, 0, 0));

  auto image = ScreenSnapshotImageWithScale(Screen::main(), 1);
  EXPECT_TRUE(pixelNear(image, 1, 1, kRed));
  EXPECT_TRUE(pixelNear(image, 10, 5, kGreen));
  EXPECT_TRUE(pixelNear(image, 6, 3, kGreen));
  EXPECT_TRUE(pixelNear(image, 18, 8, kRed));

  top->setWindowLevel(0);  // now below the later window of the same level
  EXPECT_TRUE(pixelNear(ScreenSnapshotImageWithScale(Screen::main(), 1), 10, 5, kRed));
}

TEST_F(ScreenSnapshotTest, WindowsOfOtherScreensAreLeftOut) {
  TraitCollection traits;
  traits.displayScale = 1;
  Screen external(Rect::make(0, 0, 8, 8), traits);
  auto elsewhere = shownWindow(Rect::make(0, 0, 8, 8), Color(0, 0, 1));
  elsewhere->setScreen(&external);
  auto here = shownWindow(Rect::make(0, 0, 10, 10), Color(1, 0, 0));

  auto main = ScreenSnapshotImageWithScale(Screen::main(), 1);
  EXPECT_TRUE(pixelNear(main, 2, 2, kRed));
  EXPECT_TRUE(pixelNear(main, 15, 2, kClear));
  auto other = ScreenSnapshotImage(external);
  EXPECT_EQ(other->pixels()->width, 16) << "the main screen's scale";
  EXPECT_TRUE(pixelNear(other, 2, 2, kBlue));
  EXPECT_EQ(windowsOnScreen(external), std::vector<Window::Ptr>{elsewhere});
}

}  // namespace
}  // namespace platform::ui::render
