#include "orvandakit/Common/UI/AlertSpinnerViewController/AlertSpinnerViewControllerImpl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Common/UI/ColorScheme/ColorSchemeImpl.h"
#include "orvandakit/Resources/Strings/testing/EnglishTableForTests.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/AnimationLayer.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Window.h"
#include "platform/ui/render/AtomicFile.h"
#include "platform/ui/render/RenderTestSupport.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/text/FixedMeasurer.h"
#include "orvandakit/Common/UI/AlertSpinnerViewController/AlertSpinnerTestSupport.h"
#include "uikit/components/Dialog/ZUVDialogPresentationController.h"

namespace alert_spinner_test {

// The host navigation the registry hands out in the binding test.
class CountingNavigation final : public OIVNavigationService {
 public:
  bool navigateToViewController(const platform::ui::ViewController::Ptr&) override { return true; }
  bool navigateToViewController(const platform::ui::ViewController::Ptr&, OIVNavigationOptions::Ptr) override {
    return true;
  }
  platform::ui::ViewController::Ptr closeTopViewController() override {
    ++closes;
    return nullptr;
  }
  platform::ui::ViewController::Ptr closeTopViewController(OIVNavigationOptions::Ptr) override {
    return closeTopViewController();
  }
  void popToRootViewController() override {}
  void popToRootViewController(OIVNavigationOptions::Ptr) override {}
  void resetWithRootViewController(const platform::ui::ViewController::Ptr&) override {}
  int closes = 0;
};

}  // namespace alert_spinner_test

SRL_IMPLEMENTATION(alert_spinner_test::HostColorScheme, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMColorScheme) {
  return std::make_shared<alert_spinner_test::HostColorScheme>();
}
SRL_IMPLEMENTATION(alert_spinner_test::CountingNavigation, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   OIVNavigationService) {
  return std::make_shared<alert_spinner_test::CountingNavigation>();
}

namespace {

using platform::ui::Rect;
using platform::ui::Size;
using platform::ui::View;
using platform::ui::ViewController;
using platform::ui::testing::finishTransitions;

// Records what the dialog asks of the host's navigation, in one log with
// the dialog's onClose.
class RecordingNavigation final : public OIVNavigationService {
 public:
  explicit RecordingNavigation(std::shared_ptr<std::vector<std::string>> log) : log_(std::move(log)) {}
  bool navigateToViewController(const ViewController::Ptr&) override { return true; }
  bool navigateToViewController(const ViewController::Ptr&, OIVNavigationOptions::Ptr) override { return true; }
  ViewController::Ptr closeTopViewController() override {
    log_->push_back("closeTopViewController");
    return nullptr;
  }
  ViewController::Ptr closeTopViewController(OIVNavigationOptions::Ptr) override { return closeTopViewController(); }
  void popToRootViewController() override {}
  void popToRootViewController(OIVNavigationOptions::Ptr) override {}
  void resetWithRootViewController(const ViewController::Ptr&) override {}

 private:
  std::shared_ptr<std::vector<std::string>> log_;
};

// A child whose view asks for |contentSize| (its intrinsic size).
class SizedView final : public View {
 public:
  explicit SizedView(Size size) : size_(size) {}
  Size intrinsicContentSize() const override { return size_; }

 private:
  Size size_;
};

ViewController::Ptr makeChild(const std::string& title, Size contentSize) {
  auto child = std::make_shared<ViewController>();
  child->setTitle(title);
  auto view = std::make_shared<SizedView>(contentSize);
  view->setBackgroundColor(platform::ui::Color::fromHex(0x34A853));
  child->setView(view);
  return child;
}

class AlertSpinnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The built asset folder, before the first image entry is made.
    platform::ui::Image::setResourceDirectories(std::nullopt, std::filesystem::path(ORVANDA_BUILT_ASSETS_DIR));
    finishTransitions();
    screen.usePhone();  // 390 x 844
    window = platform::ui::Window::create();
    window->setWindowSafeAreaInsets({47, 0, 34, 0});
    root = std::make_shared<ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }

  std::shared_ptr<AlertSpinnerViewControllerImpl> makeDialog() {
    auto deps = std::make_shared<AlertSpinnerViewControllerImplDepsImpl>(
        [this] {
          ++colorSchemeInjections;
          return colorScheme;
        },
        [this] { return navigation; });
    return std::make_shared<AlertSpinnerViewControllerImpl>(deps);
  }

  platform::ui::ScopedScreenConfiguration screen;
  platform::ui::Window::Ptr window;
  ViewController::Ptr root;
  std::shared_ptr<ColorScheme> colorScheme = std::make_shared<ColorSchemeImpl>(std::make_shared<alert_spinner_test::HostColorScheme>());
  int colorSchemeInjections = 0;
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<RecordingNavigation> navigation = std::make_shared<RecordingNavigation>(log);
};

TEST_F(AlertSpinnerTest, TheCardHoldsItsViewsInOrderAndAnEmptyOneKeepsItsMinimumSize) {
  platform::ui::text::ScopedFixedMeasurer fixedText;
  auto dialog = makeDialog();
  EXPECT_EQ(colorSchemeInjections, 1);
  auto card = dialog->alertSpinnerView();
  EXPECT_EQ(dialog->view(), card);
  const std::vector<View::Ptr> expected{card->contentScrollView(), card->loadingLabel(), card->spinner(),
                                        card->closeButton(), card->titleLabel()};
  EXPECT_EQ(card->subviews(), expected);
  EXPECT_EQ(card->loadingViews(), (std::vector<View::Ptr>{card->spinner(), card->loadingLabel()}));
  EXPECT_EQ(card->closeButton()->accessibilityLabel(), "Close");
  EXPECT_EQ(card->closeButton()->contentEdgeInsets(), (platform::ui::EdgeInsets{8, 8, 8, 8}));
  EXPECT_TRUE(card->titleLabel()->accessibilityTraits() & platform::ui::AccessibilityTraits::Header);
  EXPECT_EQ(card->titleLabel()->numberOfLines(), 2);
  EXPECT_EQ(card->loadingLabel()->numberOfLines(), 2);
  EXPECT_EQ(card->loadingLabel()->textAlignment(), platform::ui::TextAlignment::Center);
  EXPECT_DOUBLE_EQ(card->shadow().radius, 5.5);
  EXPECT_EQ(dialog->additionalSafeAreaInsets(), (platform::ui::EdgeInsets{16, 16, 16, 16}));

  // Without content the dialog asks for its minimum, without the insets.
  EXPECT_EQ(dialog->preferredContentSize(), (Size{280, 200}));
  card->setFrame({0, 0, 280, 200});
  card->layoutIfNeeded();
  EXPECT_EQ(card->closeButton()->frame(), (Rect{225, 11, 44, 44}));
  // The title is as high as the close button and ends 11 before it.
  EXPECT_DOUBLE_EQ(card->titleLabel()->frame().size.height, 44);
  EXPECT_DOUBLE_EQ(card->titleLabel()->frame().origin.y, 11);
  EXPECT_DOUBLE_EQ(card->titleLabel()->frame().maxX(), 214);
  // Centred, up to the screen's pixel rounding.
  EXPECT_NEAR(card->spinner()->center().x, 140, 0.34);
  EXPECT_NEAR(card->spinner()->center().y, 100, 0.34);
  EXPECT_DOUBLE_EQ(card->loadingLabel()->frame().origin.y, card->spinner()->frame().maxY() + 8);
  // Asking for less never gives less than the minimum.
  EXPECT_EQ(card->sizeThatFits({100, 50}), (Size{280, 200}));
}

TEST_F(AlertSpinnerTest, LoadingTextSetBeforeLoadingShowsOnceLoaded) {
  auto dialog = makeDialog();
  dialog->setLoadingText("Getting ready");
  EXPECT_FALSE(dialog->isViewLoaded());
  EXPECT_EQ(dialog->alertSpinnerView()->loadingLabel()->text(), "");
  dialog->loadViewIfNeeded();
  EXPECT_EQ(dialog->alertSpinnerView()->loadingLabel()->text(), "Getting ready");
  dialog->setLoadingText(std::nullopt);
  EXPECT_EQ(dialog->alertSpinnerView()->loadingLabel()->text(), "");
}

TEST_F(AlertSpinnerTest, ContentReplacesTheLoadingLookAndSizesTheDialogWithTheInsets) {
  platform::ui::text::ScopedFixedMeasurer fixedText;
  auto dialog = makeDialog();
  root->present(dialog, false);
  finishTransitions();
  auto card = dialog->alertSpinnerView();
  EXPECT_TRUE(card->spinner()->isAnimating());

  struct Case {
    const char* name;
    Size content;
    Size preferred;
  };
  const Case cases[] = {
      // The card's minimum plus the 32 points of safe-area insets.
      {"small", {100, 40}, {312, 232}},
      // 11 + 44 + 11 above the content, the bottom safe-area inset (16)
      // below it, then the 32 points; the width never passes 560.
      {"tall and wide", {900, 300}, {592, 414}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto child = makeChild(c.name, c.content);
    dialog->showContentViewController(child, false);
    EXPECT_EQ(child->parent(), dialog);
    EXPECT_EQ(card->contentView(), child->view());
    EXPECT_EQ(child->view()->superview(), card->contentScrollView());
    EXPECT_EQ(card->titleLabel()->text(), c.name);
    EXPECT_TRUE(card->spinner()->isHidden());
    EXPECT_TRUE(card->loadingLabel()->isHidden());
    EXPECT_FALSE(card->spinner()->isAnimating());
    EXPECT_EQ(dialog->preferredContentSize(), c.preferred);
    // Not animated: nothing recorded, the card has its new size at once.
    EXPECT_TRUE(platform::ui::animationKeys(card->layer()).empty());
    EXPECT_FALSE(platform::ui::hasAnimation(card->closeButton()->layer(), "positionAnimation"));
  }
  // The earlier child stays a child; its view left the card.
  EXPECT_EQ(dialog->children().size(), 2u);

  card->setContentView(nullptr);
  EXPECT_FALSE(card->spinner()->isHidden());
  EXPECT_FALSE(card->loadingLabel()->isHidden());
  EXPECT_TRUE(card->spinner()->isAnimating());
}

TEST_F(AlertSpinnerTest, AnAnimatedShowRecordsTheResizeAndTheFadeIn) {
  platform::dispatch::ScopedManualClock clock;
  auto dialog = makeDialog();
  root->present(dialog, false);
  finishTransitions();
  auto card = dialog->alertSpinnerView();
  auto child = makeChild("Details", {200, 120});
  dialog->showContentViewController(child, true);

  struct Expected {
    platform::ui::Layer* layer;
    const char* key;
  };
  const Expected expected[] = {
      {&card->layer(), "sizeAnimation"},
      {&card->layer(), "shadowAnimation"},
      {&card->closeButton()->layer(), "positionAnimation"},
      {&child->view()->layer(), "opacityAnimation"},
      {&card->titleLabel()->layer(), "opacityAnimation"},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.key);
    EXPECT_TRUE(platform::ui::hasAnimation(*e.layer, e.key));
  }
  const auto& fade = dialog->fadeInAnimation();
  EXPECT_EQ(fade, dialog->fadeInAnimation());
  EXPECT_DOUBLE_EQ(fade->duration, 0.3);
  ASSERT_EQ(fade->animations.size(), 2u);
  EXPECT_DOUBLE_EQ(fade->animations[1]->beginTime, 0.15);
  EXPECT_DOUBLE_EQ(fade->animations[1]->duration, 0.15);
  // Half way through the hidden part the new content shows nothing yet.
  clock->advance(std::chrono::milliseconds(100));
  auto opacity = platform::ui::presentationValue(child->view()->layer(), "opacity");
  ASSERT_TRUE(opacity);
  EXPECT_DOUBLE_EQ(std::get<double>(*opacity), 0);
  finishTransitions();
}

TEST_F(AlertSpinnerTest, TheCloseButtonClosesThroughNavigationAndThenTellsTheCaller) {
  auto dialog = makeDialog();
  dialog->setOnClose([this] { log->push_back("onClose"); });
  dialog->loadViewIfNeeded();
  dialog->alertSpinnerView()->closeButton()->sendActions(platform::ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(*log, (std::vector<std::string>{"closeTopViewController", "onClose"}));
  // Without onClose the close still goes through.
  dialog->setOnClose(nullptr);
  dialog->didTapCloseButton();
  EXPECT_EQ(log->back(), "closeTopViewController");
}

TEST_F(AlertSpinnerTest, PresentedAsABrandDialogThatATapOutsideDoesNotClose) {
  auto dialog = makeDialog();
  EXPECT_EQ(dialog->modalPresentationStyle(), platform::ui::ModalPresentationStyle::Custom);
  EXPECT_EQ(dialog->transitioningDelegate(), dialog->transitionController());
  EXPECT_DOUBLE_EQ(dialog->transitionController()->dialogTransitionDuration(), 0.25);
  root->present(dialog, true);
  finishTransitions();
  auto presentation = dialog->transitionController()->dialogPresentationController();
  ASSERT_TRUE(presentation);
  EXPECT_FALSE(presentation->dismissOnBackgroundTap());
  EXPECT_DOUBLE_EQ(presentation->dialogCornerRadius(), 8);
  EXPECT_DOUBLE_EQ(presentation->dialogElevation(), 0);
  EXPECT_FALSE(presentation->handleBackgroundTap());
  EXPECT_EQ(root->presentedViewController(), dialog);
  // In the window and loading: the spinner turns, centred in the 280 x 200 card.
  EXPECT_TRUE(dialog->alertSpinnerView()->spinner()->isAnimating());
  EXPECT_EQ(dialog->view()->frame(), (Rect{55, 328.5, 280, 200}));
}

TEST(AlertSpinnerBindingTest, EveryLookupMakesANewDialogWithNewDependencies) {
  EXPECT_EQ(std::string(SRLAPIDeclaration<AlertSpinnerViewController>::name), "AlertSpinnerViewController_API");
  EXPECT_EQ(std::string(SRLImplementationDeclaration<AlertSpinnerViewControllerImpl>::identifier),
            "AlertSpinnerViewControllerImpl_1523829_AlertSpinnerViewController");
  SRLBindingsModuleBuilder builder;
  AlertSpinnerViewControllerAddBindings(builder);
  TUOAddColorSchemeBindings(builder);
  builder.bind<QEMColorScheme, alert_spinner_test::HostColorScheme>();
  builder.bind<OIVNavigationService, alert_spinner_test::CountingNavigation>();
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});

  auto lookUp = [&] {
    return std::static_pointer_cast<AlertSpinnerViewController>(
        registry->internalService(&SRLAPIRecord<AlertSpinnerViewController>, {}));
  };
  auto first = lookUp();
  auto second = lookUp();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  auto deps = [&] {
    return registry->internalService(&SRLAPIRecord<AlertSpinnerViewControllerImplDeps>, {});
  };
  EXPECT_NE(deps(), deps());

  // The dialog closes through the bound navigation service.
  first->viewController()->loadViewIfNeeded();
  std::static_pointer_cast<AlertSpinnerViewControllerImpl>(first->viewController())->didTapCloseButton();
  auto navigation = std::static_pointer_cast<alert_spinner_test::CountingNavigation>(
      registry->internalService(&SRLAPIRecord<OIVNavigationService>, {}));
  EXPECT_EQ(navigation->closes, 1);
}

// Pictures for people to look at, in the build tree; the test checks a few
// pixels only.
TEST_F(AlertSpinnerTest, SnapshotsOfTheLoadingAndTheContentLook) {
  const std::filesystem::path dir = ORVANDA_SNAPSHOT_DIR;
  std::filesystem::create_directories(dir);
  auto dialog = makeDialog();
  dialog->setLoadingText("Loading meeting details");
  root->present(dialog, false);
  finishTransitions();
  window->layoutIfNeeded();
  auto card = dialog->alertSpinnerView();

  auto loading = platform::ui::render::renderViewImage(*window, 1);
  ASSERT_TRUE(loading);
  EXPECT_FALSE(platform::ui::render::writePngAtomically(dir / "alert-spinner-loading.png", *loading));
  const Rect frame = card->frame();
  // The card is white; the scrim darkens the root's area outside it.
  EXPECT_TRUE(platform::ui::render::testing::pixelNear(loading, static_cast<int>(frame.origin.x) + 20,
                                               static_cast<int>(frame.origin.y) + 100, 0xFFFFFFFF, 2));
  const uint32_t outside = loading->pixels()->at(10, 10);
  EXPECT_LT(outside & 0xFF, 0xF0u);

  dialog->showContentViewController(makeChild("Meeting details", {240, 160}), false);
  window->layoutIfNeeded();
  auto content = platform::ui::render::renderViewImage(*window, 1);
  ASSERT_TRUE(content);
  EXPECT_FALSE(platform::ui::render::writePngAtomically(dir / "alert-spinner-content.png", *content));
  const Rect contentFrame = card->contentView()->convertRect(card->contentView()->bounds(), nullptr);
  EXPECT_TRUE(platform::ui::render::testing::pixelNear(content, static_cast<int>(contentFrame.midX()),
                                               static_cast<int>(contentFrame.midY()), 0xFF34A853, 2));
}

}  // namespace
