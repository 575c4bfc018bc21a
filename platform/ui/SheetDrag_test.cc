#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/Indicators.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using testing::finishTransitions;

struct SheetLog : SheetPresentationControllerDelegate {
  std::vector<std::string> log;
  void sheetPresentationControllerDidChangeSelectedDetentIdentifier(SheetPresentationController& sheet) override {
    log.push_back("detent " + sheet.currentDetentIdentifier());
  }
  void presentationControllerDidDismiss(PresentationController&) override { log.push_back("dismissed"); }
  void presentationControllerDidAttemptToDismiss(PresentationController&) override { log.push_back("attempt"); }
};

const std::string kMedium = SheetDetent::MediumIdentifier;
const std::string kLarge = SheetDetent::LargeIdentifier;

// A phone window of 390 x 844 with a 44-point safe area on top: the large
// detent is 790 tall, the medium one 395.
class SheetDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    finishTransitions();
    screen.usePhone();
    window = Window::create();
    window->setWindowSafeAreaInsets(EdgeInsets{44, 0, 34, 0});
    root = std::make_shared<ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }
  void present(const std::string& detent) {
    sheetController = std::make_shared<ViewController>();
    sheet = sheetController->sheetPresentationController();
    sheet->setDetents({SheetDetent::medium(), SheetDetent::large()});
    sheet->setSelectedDetentIdentifier(detent);
    sheet->setDelegate(delegate);
    root->present(sheetController, false);
    finishTransitions();
  }
  double sheetTop() const { return sheetController->view()->frame().minY(); }
  double sheetHeight() const { return sheetController->view()->frame().height(); }
  // A finger on the sheet 40 points below its top edge moves by |dy|: flung
  // (two frames), or let go after resting still.
  void drag(double dy, bool fling) {
    testing::TouchSimulator touches(window);
    const Point from{200, sheetTop() + 40};
    const Point to{200, from.y + dy};
    if (fling) {
      touches.drag(from, to, 2);
    } else {
      auto finger = touches.down(from);
      for (int i = 1; i <= 10; ++i) touches.move(finger, {200, from.y + dy * i / 10});
      touches.wait(0.5);
      touches.move(finger, to);
      touches.up(finger);
    }
    finishTransitions();
  }

  platform::dispatch::ScopedManualClock clock;
  ScopedScreenConfiguration screen;
  std::vector<std::string> warnings;
  ScopedWarningHandler captureWarnings{[this](const std::string& m) { warnings.push_back(m); }};
  Window::Ptr window;
  ViewController::Ptr root, sheetController;
  std::shared_ptr<SheetPresentationController> sheet;
  std::shared_ptr<SheetLog> delegate = std::make_shared<SheetLog>();
};

TEST_F(SheetDragTest, ReleasePicksTheNearestDetentOrByVelocityTheNext) {
  struct Case {
    const char* name;
    std::string start;
    double dy;
    bool fling;
    std::string rests;  // empty: dismissed
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"let go nearer the large detent", kMedium, -300, false, kLarge, {"detent " + kLarge}},
      {"let go still nearest the medium one", kMedium, -100, false, kMedium, {}},
      {"flung up a little goes to the next", kMedium, -60, true, kLarge, {"detent " + kLarge}},
      {"flung down a little goes to the next", kLarge, 60, true, kMedium, {"detent " + kMedium}},
      {"let go nearer to nothing dismisses", kMedium, 300, false, "", {"dismissed"}},
      {"let go nearer the smallest stays", kMedium, 150, false, kMedium, {}},
      {"flung down from the smallest dismisses", kMedium, 60, true, "", {"dismissed"}},
      {"dragged past the largest stops there", kLarge, -200, false, kLarge, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    present(c.start);
    delegate->log.clear();
    drag(c.dy, c.fling);
    EXPECT_EQ(delegate->log, c.log);
    if (c.rests.empty()) {
      EXPECT_EQ(root->presentedViewController(), nullptr);
      continue;
    }
    ASSERT_EQ(root->presentedViewController(), sheetController);
    EXPECT_EQ(sheet->currentDetentIdentifier(), c.rests);
    EXPECT_EQ(sheetHeight(), c.rests == kLarge ? 790 : 395);
    EXPECT_EQ(sheetController->view()->frame().maxY(), 844);
    root->dismiss(false);
    finishTransitions();
  }
  EXPECT_TRUE(warnings.empty());
}

TEST_F(SheetDragTest, TheSheetFollowsTheFingerAndARefusedDismissalRestsOnTheSmallest) {
  present(kMedium);
  testing::TouchSimulator touches(window);
  auto finger = touches.down({200, 500});
  touches.move(finger, {200, 450});
  touches.move(finger, {200, 400});
  EXPECT_EQ(sheetHeight(), 495) << "the top edge moves with the finger";
  EXPECT_EQ(sheetTop(), 349);
  touches.move(finger, {200, -300});
  EXPECT_EQ(sheetHeight(), 790) << "no higher than the largest detent";
  touches.cancelAll();
  finishTransitions();
  EXPECT_EQ(sheetHeight(), 395) << "a cancelled drag goes back";
  EXPECT_TRUE(delegate->log.empty());

  sheetController->setModalInPresentation(true);
  drag(300, false);
  EXPECT_EQ(root->presentedViewController(), sheetController);
  EXPECT_EQ(sheetHeight(), 395);
  EXPECT_EQ(delegate->log, std::vector<std::string>{"attempt"});
}

TEST_F(SheetDragTest, ScrollViewsAndControlsInsideTheSheetKeepTheirDrags) {
  present(kMedium);
  auto list = std::make_shared<ScrollView>();
  list->setFrame(Rect::make(0, 100, 390, 200));
  list->setContentSize({390, 2000});
  auto slider = std::make_shared<Slider>();
  slider->setFrame(Rect::make(20, 20, 300, 40));
  sheetController->view()->addSubview(list);
  sheetController->view()->addSubview(slider);
  const double top = sheetTop();
  const std::pair<Point, Point> drags[] = {{{200, top + 250}, {200, top + 100}},  // up on the list
                                           {{30, top + 40}, {130, top + 190}}};   // along the slider, and down
  for (const auto& [from, to] : drags) {
    SCOPED_TRACE(from.y - top);
    testing::TouchSimulator(window).drag(from, to, 10);
    finishTransitions();
    EXPECT_EQ(sheetHeight(), 395);
    EXPECT_EQ(root->presentedViewController(), sheetController);
  }
  EXPECT_GT(list->contentOffset().y, 0) << "the list scrolled instead";
  EXPECT_TRUE(delegate->log.empty());
}

TEST_F(SheetDragTest, ASheetPresentedAgainHasOneDragThatWorks) {
  present(kMedium);
  root->dismiss(false);
  finishTransitions();
  EXPECT_TRUE(sheetController->view()->gestureRecognizers().empty()) << "the drag went with the presentation";

  root->present(sheetController, false);
  finishTransitions();
  sheet = sheetController->sheetPresentationController();
  sheet->setDetents({SheetDetent::medium(), SheetDetent::large()});
  sheet->setSelectedDetentIdentifier(kLarge);
  sheet->setDelegate(delegate);
  EXPECT_EQ(sheetController->view()->gestureRecognizers().size(), 1u);
  drag(60, true);
  EXPECT_EQ(sheet->currentDetentIdentifier(), kMedium);
  EXPECT_EQ(delegate->log, std::vector<std::string>{"detent " + kMedium});
}

TEST_F(SheetDragTest, AFormCardDoesNotMove) {
  screen.usePad();
  window = Window::create();
  root = std::make_shared<ViewController>();
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  sheetController = std::make_shared<ViewController>();
  sheetController->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
  root->present(sheetController, false);
  finishTransitions();
  const Rect card = sheetController->view()->frame();
  ASSERT_EQ(root->presentedViewController(), sheetController);
  ASSERT_EQ(card, Rect::make(242, 373, 540, 620));
  testing::TouchSimulator(window).drag({card.midX(), card.minY() + 40}, {card.midX(), card.maxY()}, 10);
  finishTransitions();
  EXPECT_EQ(sheetController->view()->frame(), card);
  EXPECT_EQ(root->presentedViewController(), sheetController);
}

}  // namespace
}  // namespace platform::ui
