#include "orvandakit/UI/TooltipManager/Implementation/TooltipManagerImpl.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Common/UI/ColorScheme/ColorSchemeImpl.h"
#include "orvandakit/UI/TooltipManager/Implementation/TooltipView.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/AnimationLayer.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/render/AtomicFile.h"
#include "platform/ui/render/RenderTestSupport.h"
#include "platform/ui/render/Renderer.h"
#include "qem/Libraries/Tooltip/ZUVOverlayWindow.h"
#include "qem/Services/StandIns/QEMHostStandIns.h"

namespace {

using platform::ui::Color;
using platform::ui::Rect;
using platform::ui::View;
using platform::ui::testing::finishTransitions;

class TooltipManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    finishTransitions();
    window = ZUVOverlayWindow::create(Rect::make(0, 0, 400, 800));
    root = std::make_shared<platform::ui::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    anchor = View::create(Rect::make(180, 600, 40, 40));
    root->view()->addSubview(anchor);
    window->layoutIfNeeded();
  }
  void TearDown() override {
    platform::ui::View::setAnimationsEnabled(true);
    finishTransitions();
  }
  std::shared_ptr<Tooltip> show(const std::shared_ptr<Tooltip>& tooltip, const View::Ptr& on) {
    return manager->showTooltip(tooltip, on, [this] { ++dismissed; });
  }

  platform::dispatch::ScopedManualClock clock;
  std::shared_ptr<ColorScheme> scheme = std::make_shared<ColorSchemeImpl>(std::make_shared<QEMBrandColorScheme>());
  std::shared_ptr<TooltipManagerImpl> manager = std::make_shared<TooltipManagerImpl>([this] { return scheme; });
  std::shared_ptr<ZUVOverlayWindow> window;
  std::shared_ptr<platform::ui::ViewController> root;
  View::Ptr anchor;
  int dismissed = 0;
};

TEST_F(TooltipManagerTest, OneTooltipAtATimeAndOnlyItsOwnModelTakesItDown) {
  auto first = Tooltip::make("Turn on captions");
  first->arrowDistance = 6;
  EXPECT_EQ(show(first, anchor), first);
  auto view = std::dynamic_pointer_cast<TooltipView>(manager->tooltipView());
  ASSERT_TRUE(view);
  EXPECT_EQ(view->accessibilityIdentifier(), "Tooltip.rootView");
  EXPECT_EQ(view->arrowDistance(), 6);
  EXPECT_EQ(view->bodyLabel()->text(), "Turn on captions");
  // Above the lower anchor, 6 points off.
  EXPECT_EQ(view->frame().maxY(), 600 - 6);

  EXPECT_EQ(show(Tooltip::make("Another"), anchor), nullptr);
  EXPECT_EQ(manager->tooltipView(), view);

  // Same text, other object: nothing happens.
  manager->dismissTooltip(Tooltip::make("Turn on captions"));
  finishTransitions();
  EXPECT_EQ(dismissed, 0);
  EXPECT_EQ(manager->presentedTooltip(), first);

  manager->dismissTooltip(first);
  EXPECT_EQ(dismissed, 0) << "onDismiss comes later, on the main queue";
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_EQ(dismissed, 1);
  EXPECT_FALSE(manager->tooltipView());
  EXPECT_FALSE(view->superview());
  EXPECT_TRUE(show(Tooltip::make("Next"), anchor));
}

// The host controller refuses an anchor whose window cannot show overlays;
// the service used to keep the refused controller and refuse every later
// tooltip.
TEST_F(TooltipManagerTest, ARefusedPresentationLeavesTheServiceFree) {
  auto plainWindow = platform::ui::Window::create(Rect::make(0, 0, 400, 800));
  auto plainAnchor = View::create(Rect::make(10, 10, 20, 20));
  plainWindow->addSubview(plainAnchor);
  EXPECT_EQ(show(Tooltip::make("Refused"), plainAnchor), nullptr);
  EXPECT_FALSE(manager->presentedController());
  EXPECT_FALSE(manager->tooltipView());
  // Not in a window at all.
  EXPECT_EQ(show(Tooltip::make("Nowhere"), View::create()), nullptr);
  finishTransitions();
  EXPECT_EQ(dismissed, 0);

  auto shown = Tooltip::make("Shown");
  EXPECT_EQ(show(shown, anchor), shown);
}

TEST_F(TooltipManagerTest, ATouchEndsItAndFreesTheServiceOnce) {
  ASSERT_TRUE(show(Tooltip::make("Tip"), anchor));
  platform::ui::testing::TouchSimulator(window).tap({20, 20});
  finishTransitions();
  EXPECT_EQ(dismissed, 1);
  EXPECT_FALSE(manager->presentedController());
  EXPECT_TRUE(show(Tooltip::make("Again"), anchor));
}

TEST_F(TooltipManagerTest, AnimationsFollowThePlatformSettingAtShowTime) {
  platform::ui::View::setAnimationsEnabled(false);
  ASSERT_TRUE(show(Tooltip::make("Tip"), anchor));
  EXPECT_EQ(manager->tooltipView()->alpha(), 1);
  platform::ui::View::setAnimationsEnabled(true);
  manager->dismissTooltip(manager->presentedTooltip());
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_EQ(dismissed, 1) << "dismissal by the client is never animated";

  ASSERT_TRUE(show(Tooltip::make("Animated"), anchor));
  EXPECT_EQ(manager->tooltipView()->alpha(), 1);  // model value; the presentation fades in
  EXPECT_FALSE(platform::ui::animationKeys(manager->tooltipView()->layer()).empty());
}

TEST_F(TooltipManagerTest, ColoursComeFromTheSchemeUnlessTheTooltipHasItsOwn) {
  const auto traits = window->traitCollection();
  const Color red = Color::fromHex(0xFF0000), green = Color::fromHex(0x00FF00);
  struct Case {
    const char* label;
    std::optional<Color> background, text;
    Color expectedBackground, expectedText;
  };
  const Case cases[] = {
      {"scheme", std::nullopt, std::nullopt, (*scheme->tooltipBackground()), (*scheme->tooltipText())},
      {"own background", red, std::nullopt, red, (*scheme->tooltipText())},
      {"own text", std::nullopt, green, (*scheme->tooltipBackground()), green},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto view = TooltipView::create("x", QEMTooltipArrowDirectionUp, scheme, c.background, c.text);
    EXPECT_EQ(view->backgroundLayer()->fillColor->resolved(traits).rgbHex(),
              c.expectedBackground.resolved(traits).rgbHex());
    EXPECT_EQ(view->bodyLabel()->textColor()->resolved(traits).rgbHex(),
              c.expectedText.resolved(traits).rgbHex());
  }
}

TEST(TooltipManagerBindingTest, TheRegistryGivesOneServiceForTheApp) {
  auto registry = SRLRegistry::create();
  SRLBindingsModuleBuilder builder;
  TUOAddTooltipManagerBindings(builder);
  TUOAddColorSchemeBindings(builder);
  builder.bind<QEMColorScheme, QEMBrandColorScheme>();
  registry->internalRegisterBindings({builder.build()});
  auto first = SRLRegistryResolveTooltipManager(*registry);
  ASSERT_TRUE(std::dynamic_pointer_cast<TooltipManagerImpl>(first));
  EXPECT_EQ(first, SRLRegistryResolveTooltipManager(*registry));
  EXPECT_STREQ(SRLAPIDeclaration<TooltipManager>::name, "TooltipManager_API");
}

// Pictures for people to look at in the build tree; the test samples the
// bubble's fill and the background.
TEST_F(TooltipManagerTest, SnapshotsInLightDarkAndHighContrast) {
  const std::filesystem::path dir = ORVANDA_SNAPSHOT_DIR;
  std::filesystem::create_directories(dir);
  struct Case {
    const char* file;
    platform::ui::UserInterfaceStyle style;
    platform::ui::AccessibilityContrast contrast;
  };
  const Case cases[] = {
      {"tooltip-light.png", platform::ui::UserInterfaceStyle::Light, platform::ui::AccessibilityContrast::Normal},
      {"tooltip-dark.png", platform::ui::UserInterfaceStyle::Dark, platform::ui::AccessibilityContrast::Normal},
      {"tooltip-high-contrast.png", platform::ui::UserInterfaceStyle::Light, platform::ui::AccessibilityContrast::High},
  };
  root->view()->setBackgroundColor(Color::dynamic(Color::fromHex(0xF8F9FA), Color::fromHex(0x3C4043)));
  anchor->setBackgroundColor(Color::fromHex(0x9AA0A6));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    platform::ui::TraitCollection overrides;
    overrides.userInterfaceStyle = c.style;
    overrides.accessibilityContrast = c.contrast;
    window->setTraitOverrides(overrides);
    auto tooltip = Tooltip::make("Tap to turn on captions for everyone in this call");
    ASSERT_TRUE(show(tooltip, anchor));
    finishTransitions();
    window->layoutIfNeeded();
    auto image = platform::ui::render::renderViewImage(*window, 1);
    ASSERT_TRUE(image);
    EXPECT_FALSE(platform::ui::render::writePngAtomically(dir / c.file, *image));
    const auto traits = window->traitCollection();
    const Rect f = manager->tooltipView()->frame();
    const uint32_t fill = 0xFF000000 | (*scheme->tooltipBackground()).resolved(traits).rgbHex();
    const uint32_t page = 0xFF000000 | root->view()->backgroundColor()->resolved(traits).rgbHex();
    EXPECT_TRUE(platform::ui::render::testing::pixelNear(image, static_cast<int>(f.minX()) + 4,
                                                         static_cast<int>(f.minY()) + 12, fill, 3));
    EXPECT_TRUE(platform::ui::render::testing::pixelNear(image, 5, 5, page, 3));
    manager->dismissTooltip(tooltip);
    finishTransitions();
  }
}

}  // namespace
