#include "qem/Libraries/Tooltip/QEMTooltipController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/app/ApplicationNotifications.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/storage/NotificationCenter.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/render/AtomicFile.h"
#include "platform/ui/render/RenderTestSupport.h"
#include "platform/ui/render/Renderer.h"
#include "qem/Libraries/Tooltip/ZUVOverlayWindow.h"

namespace {

using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::View;
using platform::ui::testing::finishTransitions;

void runMainQueue() { platform::dispatch::MainRunLoop::runUntilIdle(); }

// A 400 x 800 overlay window; the anchor sits near the top, so the bubble
// goes below it. A view under the bubble's area counts the taps it gets.
class QEMTooltipControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    finishTransitions();
    window = ZUVOverlayWindow::create(Rect::make(0, 0, 400, 800));
    root = std::make_shared<platform::ui::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    anchor = View::create(Rect::make(180, 100, 40, 40));
    below = View::create(Rect::make(0, 400, 400, 100));
    root->view()->addSubview(anchor);
    root->view()->addSubview(below);
    below->addGestureRecognizer(std::make_shared<platform::ui::TapGestureRecognizer>(
        [this](platform::ui::GestureRecognizer&) { ++belowTaps; }));
    window->layoutIfNeeded();
  }
  void TearDown() override {
    platform::ui::AccessibilitySettings::setVoiceOverRunning(false);
    finishTransitions();
  }

  std::shared_ptr<QEMTooltipView> makeBubble(const std::string& body = "A short tip") {
    return QEMTooltipView::create("", body, "", "", QEMTooltipArrowDirectionAutomatic);
  }
  bool present(const std::shared_ptr<QEMTooltipView>& bubble, bool passthrough = true, bool animated = false) {
    return controller->showTooltip(bubble, anchor, passthrough, animated, [this] { ++presented; },
                                   [this](QEMTooltipInteractionType type) { dismissals.push_back(type); });
  }
  void tap(Point p) { platform::ui::testing::TouchSimulator(window).tap(p); }

  platform::dispatch::ScopedManualClock clock;
  std::shared_ptr<ZUVOverlayWindow> window;
  std::shared_ptr<platform::ui::ViewController> root;
  View::Ptr anchor, below;
  int belowTaps = 0;
  std::shared_ptr<QEMTooltipController> controller = QEMTooltipController::create();
  int presented = 0;
  std::vector<QEMTooltipInteractionType> dismissals;
};

TEST_F(QEMTooltipControllerTest, PresentsBelowAnUpperAnchorAndRefusesWhatItCannotShow) {
  auto bubble = makeBubble();
  ASSERT_TRUE(present(bubble));
  EXPECT_EQ(presented, 1);
  EXPECT_TRUE(controller->isPresenting());
  auto container = std::dynamic_pointer_cast<QEMTooltipContainerView>(bubble->superview());
  ASSERT_TRUE(container);
  EXPECT_EQ(container->superview(), window);
  EXPECT_EQ(container->frame(), window->bounds());
  EXPECT_TRUE(window->hasActiveOverlay(container.get()));
  EXPECT_TRUE(container->accessibilityViewIsModal());
  // The arrow on top points at the anchor's bottom middle.
  EXPECT_EQ(bubble->placedDirection(), QEMTooltipArrowDirectionUp);
  EXPECT_EQ(bubble->frame().minY(), 140);
  EXPECT_NEAR(bubble->frame().midX(), 200, 1);
  EXPECT_EQ(bubble->contentView()->frame().minY(), qem_tooltip::kArrowHeight);

  // A second bubble while presenting, and any bubble on a plain window, are
  // refused and reported; the first bubble and its block stay.
  auto second = makeBubble("Another");
  EXPECT_FALSE(present(second));
  EXPECT_EQ(controller->tooltip(), bubble);
  auto plainWindow = platform::ui::Window::create(Rect::make(0, 0, 400, 800));
  auto plainAnchor = View::create(Rect::make(10, 10, 20, 20));
  plainWindow->addSubview(plainAnchor);
  auto other = QEMTooltipController::create();
  EXPECT_FALSE(other->showTooltip(makeBubble(), plainAnchor, true, false, nullptr, nullptr));
  EXPECT_FALSE(other->showTooltip(makeBubble(), View::create(), true, false, nullptr, nullptr));
  EXPECT_FALSE(other->isPresenting());

  controller->hideTooltipWithInteractionType(QEMTooltipInteractionTypeSystem, false);
  EXPECT_TRUE(dismissals.empty()) << "hiding waits for the main queue";
  runMainQueue();
  EXPECT_EQ(dismissals, std::vector<QEMTooltipInteractionType>{QEMTooltipInteractionTypeSystem});
  EXPECT_FALSE(controller->isPresenting());
  EXPECT_FALSE(bubble->superview());
  EXPECT_FALSE(container->superview());
}

TEST_F(QEMTooltipControllerTest, ALowerAnchorGetsTheBubbleAboveIt) {
  anchor->setFrame(Rect::make(180, 600, 40, 40));
  auto bubble = makeBubble();
  ASSERT_TRUE(present(bubble));
  EXPECT_EQ(bubble->placedDirection(), QEMTooltipArrowDirectionDown);
  EXPECT_EQ(bubble->frame().maxY(), 600);
  EXPECT_EQ(bubble->contentView()->frame().minY(), 0);
}

// Where a touch lands decides what it does: the bubble keeps it; the anchor
// and elsewhere end the bubble (types 2 and 1), and with pass-through the
// view underneath gets the touch too.
TEST_F(QEMTooltipControllerTest, TouchesAreRoutedByWhereTheyLand) {
  struct Case {
    const char* label;
    bool passthrough;
    Point (*where)(const QEMTooltipView&);
    std::vector<QEMTooltipInteractionType> dismissals;
    int belowTaps;
  };
  const Case cases[] = {
      {"on the bubble", true,
       [](const QEMTooltipView& b) { return b.convertPoint(b.contentView()->center(), nullptr); },
       {},
       0},
      {"on the arrow counts as outside", true,
       [](const QEMTooltipView& b) { return Point{b.frame().midX(), b.frame().minY() + 2}; },
       {QEMTooltipInteractionTypeDismiss},
       0},
      {"on the anchor", true, [](const QEMTooltipView&) { return Point{200, 110}; }, {QEMTooltipInteractionTypeAnchorTap}, 0},
      {"elsewhere, passing through", true, [](const QEMTooltipView&) { return Point{200, 450}; },
       {QEMTooltipInteractionTypeDismiss}, 1},
      {"elsewhere, held by the dismiss button", false, [](const QEMTooltipView&) { return Point{200, 450}; },
       {QEMTooltipInteractionTypeDismiss}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    controller = QEMTooltipController::create();
    dismissals.clear();
    belowTaps = 0;
    auto bubble = makeBubble();
    ASSERT_TRUE(present(bubble, c.passthrough));
    tap(c.where(*bubble));
    finishTransitions();
    EXPECT_EQ(dismissals, c.dismissals);
    EXPECT_EQ(belowTaps, c.belowTaps);
    controller->hideTooltipWithInteractionType(QEMTooltipInteractionTypeSystem, false);
    finishTransitions();
  }
}

TEST_F(QEMTooltipControllerTest, WithTheScreenReaderOnlyTheDismissButtonOrEscapeEndsIt) {
  platform::ui::AccessibilitySettings::setVoiceOverRunning(true);
  auto bubble = makeBubble();
  ASSERT_TRUE(present(bubble));
  tap({200, 110});
  tap({200, 450});
  finishTransitions();
  EXPECT_TRUE(dismissals.empty());
  EXPECT_TRUE(controller->isPresenting());
  EXPECT_TRUE(bubble->accessibilityPerformEscape());
  finishTransitions();
  EXPECT_EQ(dismissals, std::vector<QEMTooltipInteractionType>{QEMTooltipInteractionTypeDismiss});

  // The background button, activated by the reader.
  dismissals.clear();
  auto again = makeBubble();
  ASSERT_TRUE(present(again));
  auto container = again->superview();
  auto button = std::dynamic_pointer_cast<QEMTooltipDismissButton>(container->subviews().front());
  ASSERT_TRUE(button);
  // The common "Dismiss" text, or its key where no table is installed.
  ASSERT_TRUE(button->accessibilityLabel());
  EXPECT_TRUE(*button->accessibilityLabel() == "Dismiss" || *button->accessibilityLabel() == "QEMCommonDismiss");
  EXPECT_TRUE(button->accessibilityHint());
  EXPECT_TRUE(button->accessibilityActivate());
  finishTransitions();
  EXPECT_EQ(dismissals, std::vector<QEMTooltipInteractionType>{QEMTooltipInteractionTypeDismiss});
}

TEST_F(QEMTooltipControllerTest, TheDismissBlockRunsOnceWithTheFirstHidesType) {
  auto bubble = makeBubble();
  ASSERT_TRUE(present(bubble, true, true));
  finishTransitions();
  EXPECT_EQ(bubble->alpha(), 1);
  controller->hideTooltipWithInteractionType(QEMTooltipInteractionTypeLeftAction, true);
  controller->hideTooltipWithInteractionType(QEMTooltipInteractionTypeRightAction, true);
  runMainQueue();
  EXPECT_TRUE(dismissals.empty()) << "the disappear animation runs first";
  EXPECT_TRUE(controller->isPresenting());
  finishTransitions();
  EXPECT_EQ(dismissals, std::vector<QEMTooltipInteractionType>{QEMTooltipInteractionTypeLeftAction});
  EXPECT_FALSE(controller->isPresenting());
  // Hiding with nothing presented calls nothing.
  controller->hideTooltipWithInteractionType(QEMTooltipInteractionTypeSystem, false);
  finishTransitions();
  EXPECT_EQ(dismissals.size(), 1u);
  // And the controller presents again.
  EXPECT_TRUE(present(makeBubble()));
}

// Return to the foreground: a moved anchor ends the bubble without
// animation (type 3), an unmoved one keeps it. One observer per controller,
// gone with it.
TEST_F(QEMTooltipControllerTest, ForegroundObserverIsAddedOnceAndEndsWithTheController) {
  auto& centre = platform::storage::NotificationCenter::defaultCenter();
  const size_t before = centre.observerCount();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(present(makeBubble()));
    centre.post(platform::storage::kApplicationWillEnterForegroundNotification);
    runMainQueue();
    EXPECT_TRUE(controller->isPresenting()) << "unmoved anchor keeps the bubble";
    controller->hideTooltipWithInteractionType(QEMTooltipInteractionTypeSystem, false);
    runMainQueue();
  }
  EXPECT_EQ(centre.observerCount(), before + 1);

  dismissals.clear();
  ASSERT_TRUE(present(makeBubble()));
  anchor->setFrame(Rect::make(100, 100, 40, 40));
  centre.post(platform::storage::kApplicationWillEnterForegroundNotification);
  runMainQueue();
  EXPECT_EQ(dismissals, std::vector<QEMTooltipInteractionType>{QEMTooltipInteractionTypeSystem});
  EXPECT_FALSE(controller->isPresenting());

  controller.reset();
  EXPECT_EQ(centre.observerCount(), before);
}

TEST_F(QEMTooltipControllerTest, RepositioningFollowsAMovedAnchor) {
  auto bubble = makeBubble();
  ASSERT_TRUE(present(bubble));
  const Rect first = bubble->frame();
  controller->repositionTooltip();
  EXPECT_EQ(bubble->frame(), first);
  anchor->setFrame(Rect::make(180, 200, 40, 40));
  controller->repositionTooltip();
  EXPECT_EQ(bubble->frame().minY(), first.minY() + 100);
  EXPECT_EQ(controller->anchorFrame(), Rect::make(180, 200, 40, 40));
}

TEST(QEMTooltipViewTest, ContentLayoutFollowsItsTexts) {
  struct Case {
    const char* label;
    std::string title, body, left, right;
    double maxWidth;
  };
  const Case cases[] = {
      {"title and body", "Title", "Body text that is long enough to wrap over a few lines", "", "", 210},
      {"body alone", "", "Body", "", "", 210},
      {"one action", "", "Body", "Later", "", 210},
      {"two actions", "", "Body text that is long enough to wrap over a few lines", "Later", "Show me", 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto bubble = QEMTooltipView::create(c.title, c.body, c.left, c.right, QEMTooltipArrowDirectionDown);
    const auto size = bubble->contentFittingSize({1000, 1000});
    EXPECT_LE(size.width, c.maxWidth);
    auto container = View::create(Rect::make(0, 0, 400, 800));
    auto anchor = View::create(Rect::make(180, 600, 40, 40));
    container->addSubview(anchor);
    container->addSubview(bubble);
    bubble->prepareToolTipForAnchorView(anchor, *container);
    const auto& body = bubble->bodyLabel();
    ASSERT_TRUE(body);
    if (bubble->titleLabel()) {
      EXPECT_EQ(bubble->titleLabel()->frame().minY(), 16);
      EXPECT_EQ(body->frame().minY(), bubble->titleLabel()->frame().maxY() + 4);
    } else {
      EXPECT_EQ(body->frame().minY(), 16);
    }
    if (!c.left.empty()) {
      EXPECT_EQ(bubble->leftActionButton()->frame().minY(), body->frame().maxY() + 8);
      EXPECT_EQ(bubble->leftActionButton()->frame().maxY(), size.height - 8);
    } else {
      EXPECT_EQ(body->frame().maxY(), size.height - 16);
    }
    if (!c.right.empty()) {
      EXPECT_EQ(bubble->rightActionButton()->frame().maxX(), size.width - 8);
      EXPECT_GE(bubble->rightActionButton()->frame().minX(), bubble->leftActionButton()->frame().maxX() + 8);
    }
  }
  // Nothing at all still lays out: the content is 16 points high.
  auto empty = QEMTooltipView::create("", "", "", "", QEMTooltipArrowDirectionUp);
  EXPECT_EQ(empty->contentFittingSize({1000, 1000}).height, 16);
}

TEST(QEMTooltipViewTest, ActionButtonsReportTheirSide) {
  struct Recorder : QEMTooltipLifeCycleDelegate {
    std::vector<QEMTooltipInteractionType> types;
    void tooltipViewDidReceiveInteractionOfType(QEMTooltipView&, QEMTooltipInteractionType t) override {
      types.push_back(t);
    }
    void tooltipViewDidReceiveAccessibilityEscapeAction(QEMTooltipView&) override {}
  } recorder;
  auto bubble = QEMTooltipView::create("", "Body", "Left", "Right", QEMTooltipArrowDirectionUp);
  bubble->setDelegate(&recorder);
  bubble->leftActionButton()->sendActions(platform::ui::ControlEvents::TouchUpInside);
  bubble->rightActionButton()->sendActions(platform::ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(recorder.types, (std::vector<QEMTooltipInteractionType>{QEMTooltipInteractionTypeLeftAction,
                                                                     QEMTooltipInteractionTypeRightAction}));
}

// A picture for people to look at in the build tree; the test checks the
// fill inside the bubble and the window around it.
TEST_F(QEMTooltipControllerTest, SnapshotShowsTheBubbleOverItsAnchor) {
  const std::filesystem::path dir = ORVANDA_SNAPSHOT_DIR;
  std::filesystem::create_directories(dir);
  root->view()->setBackgroundColor(platform::ui::Color::white());
  anchor->setBackgroundColor(platform::ui::Color::fromHex(0x9AA0A6));
  auto bubble = QEMTooltipView::create("Tip", "Tap here to share your screen with everyone", "", "",
                                       QEMTooltipArrowDirectionAutomatic);
  ASSERT_TRUE(present(bubble));
  window->layoutIfNeeded();
  auto image = platform::ui::render::renderViewImage(*window, 1);
  ASSERT_TRUE(image);
  EXPECT_FALSE(platform::ui::render::writePngAtomically(dir / "host-tooltip.png", *image));
  const Rect f = bubble->frame();
  EXPECT_TRUE(platform::ui::render::testing::pixelNear(image, static_cast<int>(f.minX()) + 4,
                                                       static_cast<int>(f.maxY()) - 12, 0xFF1A73E8, 3));
  EXPECT_TRUE(platform::ui::render::testing::pixelNear(image, 5, 790, 0xFFFFFFFF, 3));
}

}  // namespace
