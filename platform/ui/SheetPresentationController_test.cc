#include "platform/ui/SheetPresentationController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using testing::finishTransitions;

// A phone window of 390 x 844 with a 44-point safe area on top: the large
// sheet starts 54 points down and is 790 tall.
class SheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    finishTransitions();
    screen.usePhone();
    window = Window::create();
    window->setWindowSafeAreaInsets(EdgeInsets{44, 0, 34, 0});
    root = std::make_shared<ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    sheetController = std::make_shared<ViewController>();
    sheet = sheetController->sheetPresentationController();
  }
  void present() {
    root->present(sheetController, false);
    finishTransitions();
  }

  ScopedScreenConfiguration screen;
  std::vector<std::string> warnings;
  ScopedWarningHandler captureWarnings{[this](const std::string& m) { warnings.push_back(m); }};
  Window::Ptr window;
  ViewController::Ptr root;
  ViewController::Ptr sheetController;
  std::shared_ptr<SheetPresentationController> sheet;
};

SheetDetent fixed(const std::string& id, std::optional<double> height) {
  return SheetDetent::custom(id, [height](const SheetDetentResolutionContext&) { return height; });
}

TEST_F(SheetTest, DetentsSetTheSheetHeight) {
  struct Case {
    const char* name;
    std::vector<SheetDetent> detents;
    std::optional<std::string> selected;
    std::string current;
    double height;
  };
  const Case cases[] = {
      {"large only (the default)", {SheetDetent::large()}, std::nullopt, SheetDetent::LargeIdentifier, 790},
      {"unselected rests on the smallest", {SheetDetent::large(), SheetDetent::medium()}, std::nullopt,
       SheetDetent::MediumIdentifier, 395},
      {"selected large", {SheetDetent::medium(), SheetDetent::large()}, SheetDetent::LargeIdentifier,
       SheetDetent::LargeIdentifier, 790},
      {"custom height", {fixed("peek", 120), SheetDetent::large()}, std::nullopt, "peek", 120},
      {"custom taller than the sheet is clamped", {fixed("huge", 5000)}, std::nullopt, "huge", 790},
      {"custom switched off is skipped", {fixed("off", std::nullopt), SheetDetent::medium()}, std::nullopt,
       SheetDetent::MediumIdentifier, 395},
      {"resolver sees the maximum",
       {SheetDetent::custom("third", [](const SheetDetentResolutionContext& c) { return c.maximumDetentValue / 3; })},
       std::nullopt, "third", 790.0 / 3},
  };
  present();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sheet->setDetents(c.detents);
    sheet->setSelectedDetentIdentifier(c.selected);
    EXPECT_EQ(sheet->currentDetentIdentifier(), c.current);
    EXPECT_EQ(sheetController->view()->frame(), Rect::make(0, 844 - c.height, 390, c.height));
  }
  EXPECT_TRUE(warnings.empty());
}

TEST_F(SheetTest, RefusesEmptyDetentsAndUnknownSelections) {
  sheet->setDetents({SheetDetent::medium(), SheetDetent::large()});
  sheet->setSelectedDetentIdentifier(SheetDetent::LargeIdentifier);
  sheet->setDetents({});
  sheet->setSelectedDetentIdentifier(std::string("nope"));
  EXPECT_EQ(warnings.size(), 2u);
  EXPECT_EQ(sheet->detents().size(), 2u);
  EXPECT_EQ(sheet->selectedDetentIdentifier(), SheetDetent::LargeIdentifier);
}

TEST_F(SheetTest, DimmingFollowsTheLargestUndimmedDetent) {
  sheet->setDetents({fixed("small", 100), SheetDetent::medium(), SheetDetent::large()});
  present();
  ASSERT_TRUE(sheet->dimmingView());
  struct Case {
    std::optional<std::string> undimmed;
    std::string selected;
    bool dimmed;
  };
  const Case cases[] = {
      {std::nullopt, "small", true},
      {SheetDetent::MediumIdentifier, "small", false},
      {SheetDetent::MediumIdentifier, SheetDetent::MediumIdentifier, false},
      {SheetDetent::MediumIdentifier, SheetDetent::LargeIdentifier, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    sheet->setLargestUndimmedDetentIdentifier(c.undimmed);
    sheet->setSelectedDetentIdentifier(c.selected);
    EXPECT_EQ(sheet->isDimmed(), c.dimmed);
    EXPECT_EQ(sheet->dimmingView()->isHidden(), !c.dimmed);
    // Undimmed, a touch above the sheet reaches the presenter.
    auto hit = window->hitTest(Point{195, 20});
    EXPECT_EQ(hit == root->view(), !c.dimmed);
  }
}

TEST_F(SheetTest, ScrollingAtTheEdgeExpandsToTheNextDetentWhenAllowed) {
  sheet->setDetents({SheetDetent::medium(), SheetDetent::large()});
  present();
  EXPECT_TRUE(sheet->expandForScrollAtEdge());
  EXPECT_EQ(sheet->currentDetentIdentifier(), SheetDetent::LargeIdentifier);
  EXPECT_FALSE(sheet->expandForScrollAtEdge()) << "already at the largest";

  sheet->setSelectedDetentIdentifier(SheetDetent::MediumIdentifier);
  sheet->setPrefersScrollingExpandsWhenScrolledToEdge(false);
  EXPECT_FALSE(sheet->expandForScrollAtEdge());
  EXPECT_EQ(sheetController->view()->frame().height(), 395);
}

}  // namespace
}  // namespace platform::ui
