#include "platform/ui/EditMenu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/Haptics.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;

TEST(EditMenuTest, ShowsRecordedItemsAndRunsThePickedOne) {
  auto& menu = MenuController::shared();
  menu.resetForTesting();
  std::vector<std::string> warnings;
  ScopedWarningHandler capture([&](const std::string& m) { warnings.push_back(m); });
  int copies = 0;
  menu.setMenuItems({{"Copy", [&] { ++copies; }}, {"Remove", nullptr}});

  auto loose = View::create();
  menu.showMenu(Rect::make(0, 0, 10, 10), *loose);
  EXPECT_FALSE(menu.isMenuVisible());
  EXPECT_EQ(warnings.size(), 1u);

  auto window = Window::create(Rect::make(0, 0, 100, 100));
  auto token = View::create(Rect::make(10, 10, 40, 20));
  window->addSubview(token);
  menu.showMenu(token->bounds(), *token);
  EXPECT_TRUE(menu.isMenuVisible());
  EXPECT_FALSE(menu.selectItem("Paste"));
  EXPECT_TRUE(menu.selectItem("Copy"));
  EXPECT_EQ(copies, 1);
  EXPECT_FALSE(menu.isMenuVisible());
  EXPECT_FALSE(menu.selectItem("Copy")) << "a hidden menu has nothing to tap";
  EXPECT_THAT(menu.history(), ElementsAre("show:Copy|Remove", "hide"));
  menu.resetForTesting();
}

TEST(HapticsTest, GeneratorsRecordTheirCalls) {
  clearHapticLog();
  ImpactFeedbackGenerator impact(ImpactFeedbackStyle::Heavy);
  impact.prepare();
  impact.impactOccurred();
  impact.impactOccurred(3.0);
  NotificationFeedbackGenerator().notificationOccurred(NotificationFeedbackType::Error);
  SelectionFeedbackGenerator().selectionChanged();
  EXPECT_THAT(hapticLog(), ElementsAre("impact.prepare", "impact.occurred:heavy", "impact.occurred:heavy@1",
                                       "notification.occurred:error", "selection.changed"));
  clearHapticLog();
}

}  // namespace
}  // namespace platform::ui
