#include "orvandakit/Common/UI/TrayViewController/TrayViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "orvandakit/Common/UI/AlertSpinnerViewController/AlertSpinnerTestSupport.h"
#include "orvandakit/Common/UI/ColorScheme/ColorSchemeImpl.h"
#include "orvandakit/Common/UI/TrayViewController/TrayBackgroundView.h"
#include "orvandakit/Resources/Strings/testing/EnglishTableForTests.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/AccessibilityTestSupport.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Window.h"
#include "platform/ui/render/AtomicFile.h"
#include "platform/ui/render/RenderTestSupport.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/text/FixedMeasurer.h"
#include "uikit/components/Button/ZUVButton.h"

namespace {

using platform::dispatch::MainRunLoop;
using platform::ui::Color;
using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::Size;
using platform::ui::View;
using platform::ui::ViewController;
using platform::ui::testing::finishTransitions;

constexpr double kBottomInset = 34;
constexpr uint32_t kContentColor = 0xFF34A853;
constexpr uint32_t kBehindColor = 0xFF4285F4;

class TrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ui::Image::setResourceDirectories(std::nullopt, std::filesystem::path(ORVANDA_BUILT_ASSETS_DIR));
    finishTransitions();
    screen.usePhone();  // 390 x 844
    platform::ui::AccessibilitySettings::setVoiceOverRunning(false);
    window = platform::ui::Window::create();
    window->setWindowSafeAreaInsets({47, 0, kBottomInset, 0});
    window->setBackgroundColor(Color::fromHex(kBehindColor & 0xFFFFFF));
    child = std::make_shared<ViewController>();
    child->setTitle("Reactions");
    child->setPreferredContentSize({390, 200});
    child->view()->setBackgroundColor(Color::fromHex(kContentColor & 0xFFFFFF));
    tray = TrayViewController::create(child, colorScheme);
    tray->setDidChangeTraySize([this](Size size) { reported.push_back(size); });
    tray->setOnClose([this] { ++closes; });
  }

  void show() {
    window->setRootViewController(tray);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    MainRunLoop::runUntilIdle();
    window->layoutIfNeeded();
  }

  platform::ui::ScopedScreenConfiguration screen;
  platform::ui::testing::ScopedAccessibilitySettings accessibility;
  std::shared_ptr<ColorScheme> colorScheme =
      std::make_shared<ColorSchemeImpl>(std::make_shared<alert_spinner_test::HostColorScheme>());
  platform::ui::Window::Ptr window;
  ViewController::Ptr child;
  std::shared_ptr<TrayViewController> tray;
  std::vector<Size> reported;
  int closes = 0;
};

TEST_F(TrayTest, DefaultsPassTouchesThroughShowTheHeaderAndNoShadow) {
  EXPECT_TRUE(tray->shouldPassthroughTouchEvents());
  EXPECT_FALSE(tray->shouldCloseOnTouchOutside());
  EXPECT_FALSE(tray->shouldHideHeaderView());
  EXPECT_EQ(tray->style(), TrayViewController::Style::normal);
  show();
  auto root = std::dynamic_pointer_cast<TrayBackgroundView>(tray->view());
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->shouldPassthroughTouchEvents());
  EXPECT_EQ(root->accessibilityIdentifier(), "TrayViewController.backgroundView");
  EXPECT_EQ(tray->trayView()->accessibilityIdentifier(), "TrayViewController.trayView");
  EXPECT_EQ(tray->cancelButton()->accessibilityIdentifier(), "TrayViewController.closeButton");
  EXPECT_EQ(tray->titleLabel()->accessibilityIdentifier(), "TrayViewController.titleLabel");
  EXPECT_EQ(tray->cancelButton()->accessibilityLabel(), "Close");
  EXPECT_TRUE(tray->trayShadowView()->isHidden());
  EXPECT_FALSE(tray->headerView()->isHidden());
  EXPECT_TRUE(tray->accessibilityCloseButton()->isHidden());
  EXPECT_EQ(child->parent(), tray);
  EXPECT_EQ(tray->title(), "Reactions");
  EXPECT_EQ(tray->titleLabel()->text(), "Reactions");
  // A tap above the tray reaches what lies behind it.
  EXPECT_EQ(root->hitTest({100, 100}), nullptr);

  // The style picks the shadow later too; the colour stays as built.
  const auto background = tray->trayView()->backgroundColor();
  tray->setStyle(TrayViewController::Style::dark);
  EXPECT_FALSE(tray->trayShadowView()->isHidden());
  EXPECT_EQ(tray->trayView()->backgroundColor(), background);
  tray->setShouldHideHeaderView(true);
  EXPECT_TRUE(tray->headerView()->isHidden());
  tray->setShouldPassthroughTouchEvents(false);
  EXPECT_FALSE(root->shouldPassthroughTouchEvents());
}

TEST_F(TrayTest, TheTraySitsOnTheBottomEdgeAndReportsItsVisibleSizeOnce) {
  platform::ui::text::ScopedFixedMeasurer fixedText;
  show();
  const Rect trayFrame = tray->trayView()->frame();
  EXPECT_DOUBLE_EQ(trayFrame.maxY(), 844);
  EXPECT_DOUBLE_EQ(trayFrame.size.width, 390);
  const Rect header = tray->headerView()->frame();
  // 20 above the stack, the header, 10, then the child and 8 below it, then
  // the bottom safe area.
  EXPECT_DOUBLE_EQ(trayFrame.size.height, 20 + header.size.height + 10 + 200 + 8 + kBottomInset);
  const Rect childFrame = child->view()->convertRect(child->view()->bounds(), tray->view().get());
  EXPECT_DOUBLE_EQ(childFrame.size.height, 200);
  EXPECT_DOUBLE_EQ(childFrame.minY(), trayFrame.minY() + 20 + header.size.height + 10);
  // The accessibility close button covers everything above the tray.
  EXPECT_EQ(tray->accessibilityCloseButton()->frame(), (Rect{0, 0, 390, trayFrame.minY()}));

  const Size visible{390, trayFrame.size.height - kBottomInset};
  EXPECT_EQ(tray->currentTraySize(), visible);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], visible);
  ASSERT_TRUE(tray->trayShadowView()->layer().shadowPath);
  EXPECT_EQ(tray->trayShadowView()->layer().shadowPath->bounds(), (Rect{{0, 0}, visible}));

  // A layout pass with the same size tells nothing.
  tray->view()->setNeedsLayout();
  window->layoutIfNeeded();
  EXPECT_EQ(reported.size(), 1u);
}

TEST_F(TrayTest, AChildThatGrowsResizesTheTrayAndBothPathsReportTheVisibleHeight) {
  platform::dispatch::ScopedManualClock clock;
  show();
  const double before = tray->trayView()->frame().size.height;
  child->setPreferredContentSize({390, 320});
  tray->preferredContentSizeDidChangeForChildContentContainer(*child);
  EXPECT_DOUBLE_EQ(tray->embeddedViewHeightConstraint()->constant(), 320);
  const double after = tray->trayView()->frame().size.height;
  EXPECT_DOUBLE_EQ(after, before + 120);
  ASSERT_EQ(reported.size(), 2u);
  // The animated path reports what the owner sees, as the layout pass does.
  EXPECT_EQ(reported[1], (Size{390, after - kBottomInset}));
  clock->advance(std::chrono::milliseconds(250));
  finishTransitions();
  tray->view()->setNeedsLayout();
  window->layoutIfNeeded();
  EXPECT_EQ(reported.size(), 2u) << "the next layout pass sees the same size";
}

TEST_F(TrayTest, ClosingPaths) {
  struct Case {
    const char* name;
    bool passthrough;
    bool closeOnOutside;
    bool voiceOver;
    enum Action { tapAbove, tapOnTray, cancel, escape } action;
    int expectedCloses;
  };
  const Case cases[] = {
      {"defaults: a tap above goes behind", true, false, false, Case::tapAbove, 0},
      {"close on outside but passing through", true, true, false, Case::tapAbove, 0},
      {"a tap above closes", false, true, false, Case::tapAbove, 1},
      {"a tap on the tray does not", false, true, false, Case::tapOnTray, 0},
      {"not closing on outside taps", false, false, false, Case::tapAbove, 0},
      // The shown accessibility close button closes even while touches pass
      // through.
      {"accessibility close button", true, true, true, Case::tapAbove, 1},
      {"accessibility close button, no passthrough", false, true, true, Case::tapAbove, 1},
      {"cancel button", true, false, false, Case::cancel, 1},
      {"escape", true, false, false, Case::escape, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::dispatch::ScopedManualClock clock;
    SetUp();
    closes = 0;
    platform::ui::AccessibilitySettings::setVoiceOverRunning(c.voiceOver);
    tray->setShouldPassthroughTouchEvents(c.passthrough);
    tray->setShouldCloseOnTouchOutside(c.closeOnOutside);
    show();
    EXPECT_EQ(tray->accessibilityCloseButton()->isHidden(), !(c.voiceOver && c.closeOnOutside));
    platform::ui::testing::TouchSimulator touches(window);
    const Rect trayFrame = tray->trayView()->frame();
    switch (c.action) {
      case Case::tapAbove:
        touches.tap({195, trayFrame.minY() / 2});
        break;
      case Case::tapOnTray:
        touches.tap({195, trayFrame.maxY() - kBottomInset - 4});
        break;
      case Case::cancel:
        tray->cancelButton()->sendActions(platform::ui::ControlEvents::TouchUpInside);
        break;
      case Case::escape:
        EXPECT_TRUE(tray->accessibilityPerformEscape());
        break;
    }
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(closes, c.expectedCloses);
  }
}

TEST_F(TrayTest, EscapeWhilePresentingIsNotHandledAndVoiceOverMovesFocusToTheCloseButton) {
  show();
  auto other = std::make_shared<ViewController>();
  tray->present(other, false);
  finishTransitions();
  EXPECT_FALSE(tray->accessibilityPerformEscape());
  EXPECT_EQ(closes, 0);
  other->dismiss(false);
  finishTransitions();

  tray->setShouldCloseOnTouchOutside(true);
  platform::ui::testing::AccessibilityLog log;
  platform::ui::AccessibilitySettings::setVoiceOverRunning(true);
  EXPECT_FALSE(tray->accessibilityCloseButton()->isHidden());
  auto layoutChange = std::find_if(log.entries().begin(), log.entries().end(), [](const auto& e) {
    return e.notification == platform::ui::AccessibilityNotification::LayoutChanged;
  });
  ASSERT_NE(layoutChange, log.entries().end());
  EXPECT_EQ(layoutChange->element.lock(), tray->accessibilityCloseButton());
  platform::ui::AccessibilitySettings::setVoiceOverRunning(false);
  EXPECT_TRUE(tray->accessibilityCloseButton()->isHidden());
}

TEST_F(TrayTest, TheAnnouncementHalfASecondAfterAppearing) {
  struct Case {
    const char* name;
    std::string title;
    bool closeOnOutside;
    std::string expected;
  };
  const Case cases[] = {
      {"title twice", "Reactions", false, "Reactions, Reactions"},
      {"title and close", "Reactions", true, "Reactions, Close"},
      {"no title: the cancel button", "", false, "Close"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::dispatch::ScopedManualClock clock;
    SetUp();
    platform::ui::AccessibilitySettings::setVoiceOverRunning(true);
    child->setTitle(c.title);
    tray->setShouldCloseOnTouchOutside(c.closeOnOutside);
    platform::ui::testing::AccessibilityLog log;
    show();
    auto announcements = [&] {
      std::vector<std::string> texts;
      for (const auto& e : log.entries()) {
        if (e.notification == platform::ui::AccessibilityNotification::Announcement) texts.push_back(*e.text);
      }
      return texts;
    };
    EXPECT_TRUE(announcements().empty());
    clock->advance(std::chrono::milliseconds(500));
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(announcements(), (std::vector<std::string>{c.expected}));
  }
}

TEST(TrayTitleFontTest, TheTitleStopsAt25Points) {
  const struct {
    double size;
    double expected;
  } cases[] = {{16, 16}, {25, 25}, {40, 25}};
  for (const auto& c : cases) {
    platform::ui::Font font;
    font.pointSize = c.size;
    EXPECT_DOUBLE_EQ(TrayViewController::titleFont(font).pointSize, c.expected) << c.size;
  }
}

// Pictures for people to look at, in the build tree; the test checks a few
// pixels only.
TEST_F(TrayTest, SnapshotsInLightDarkAndHighContrast) {
  const std::filesystem::path dir = ORVANDA_SNAPSHOT_DIR;
  std::filesystem::create_directories(dir);
  const struct {
    const char* name;
    platform::ui::UserInterfaceStyle style;
    platform::ui::AccessibilityContrast contrast;
  } looks[] = {
      {"tray-light", platform::ui::UserInterfaceStyle::Light, platform::ui::AccessibilityContrast::Normal},
      {"tray-dark", platform::ui::UserInterfaceStyle::Dark, platform::ui::AccessibilityContrast::Normal},
      {"tray-high-contrast", platform::ui::UserInterfaceStyle::Light, platform::ui::AccessibilityContrast::High},
  };
  for (const auto& look : looks) {
    SCOPED_TRACE(look.name);
    SetUp();
    auto traits = platform::ui::Screen::main().traitCollection();
    traits.userInterfaceStyle = look.style;
    traits.accessibilityContrast = look.contrast;
    platform::ui::Screen::main().setTraitCollection(traits);
    show();
    auto image = platform::ui::render::renderViewImage(*window, 1);
    ASSERT_TRUE(image);
    EXPECT_FALSE(platform::ui::render::writePngAtomically(dir / (std::string(look.name) + ".png"), *image));
    const Rect trayFrame = tray->trayView()->frame();
    const Rect childFrame = child->view()->convertRect(child->view()->bounds(), nullptr);
    // Behind the tray the window shows through; the panel's bottom safe area
    // has the tray colour (#303034); the child is drawn inside.
    EXPECT_TRUE(platform::ui::render::testing::pixelNear(image, 195, 100, kBehindColor, 2));
    EXPECT_TRUE(platform::ui::render::testing::pixelNear(image, 195, static_cast<int>(trayFrame.maxY()) - 10,
                                                         0xFF303034, 2));
    EXPECT_TRUE(platform::ui::render::testing::pixelNear(image, static_cast<int>(childFrame.midX()),
                                                         static_cast<int>(childFrame.midY()), kContentColor, 2));
    // The rounded top-left corner lets the window through.
    EXPECT_TRUE(platform::ui::render::testing::pixelNear(image, 1, static_cast<int>(trayFrame.minY()) + 1,
                                                         kBehindColor, 8));
  }
}

}  // namespace
