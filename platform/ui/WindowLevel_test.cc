#include "platform/ui/WindowLevel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/UiTestSupport.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;

class WindowLevelTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::finishTransitions(); }
  void TearDown() override {
    for (const auto& w : windows) w->hide();
    Screens::remove(external);
  }
  Window::Ptr show(double level, Rect frame = Rect::make(0, 0, 390, 844)) {
    auto w = Window::create(frame);
    w->setWindowLevel(level);
    w->setRootViewController(std::make_shared<ViewController>());
    w->makeKeyAndVisible();
    windows.push_back(w);
    return w;
  }

  std::vector<Window::Ptr> windows;
  Screen external{Rect::make(0, 0, 1920, 1080), TraitCollection{}};
};

TEST_F(WindowLevelTest, WindowsStackByLevelThenAge) {
  auto alert = show(WindowLevel::Alert);
  auto first = show(WindowLevel::Normal);
  auto status = show(WindowLevel::StatusBar);
  auto second = show(WindowLevel::Normal);
  auto hidden = show(WindowLevel::Alert + 1);
  hidden->hide();
  EXPECT_THAT(windowsInDisplayOrder(Screen::main()), ElementsAre(first, second, status, alert));
  EXPECT_EQ(windowAtPoint(Screen::main(), Point{10, 10}), alert);
  alert->setUserInteractionEnabled(false);
  EXPECT_EQ(windowAtPoint(Screen::main(), Point{10, 10}), status) << "touches pass a window that takes none";
  EXPECT_EQ(windowAtPoint(Screen::main(), Point{1000, 10}), nullptr);
}

TEST_F(WindowLevelTest, ScreensListTheirOwnWindowsAndGiveThemBackWhenRemoved) {
  Screens::add(external);
  Screens::add(external);
  EXPECT_THAT(Screens::all(), ElementsAre(&Screen::main(), &external));
  auto phone = show(WindowLevel::Normal);
  auto tv = show(WindowLevel::Normal, Rect::make(0, 0, 1920, 1080));
  tv->setScreen(&external);
  EXPECT_THAT(windowsInDisplayOrder(external), ElementsAre(tv));
  EXPECT_THAT(windowsInDisplayOrder(Screen::main()), ElementsAre(phone));

  Screens::remove(external);
  EXPECT_THAT(Screens::all(), ElementsAre(&Screen::main()));
  EXPECT_EQ(&tv->screen(), &Screen::main());
  EXPECT_THAT(windowsInDisplayOrder(Screen::main()), ElementsAre(phone, tv));
}

TEST_F(WindowLevelTest, HidingTheKeyWindowPassesKeyToTheFrontNormalWindow) {
  auto main = show(WindowLevel::Normal);
  auto banner = show(WindowLevel::StatusBar);
  auto sheet = show(WindowLevel::Normal);
  ASSERT_TRUE(sheet->isKeyWindow());
  sheet->hide();
  EXPECT_TRUE(main->isKeyWindow()) << "the normal window wins over a status-bar window in front of it";
  main->hide();
  EXPECT_TRUE(banner->isKeyWindow()) << "then any window still shown";
  banner->hide();
  EXPECT_EQ(Window::keyWindow(), nullptr);
}

}  // namespace
}  // namespace platform::ui
