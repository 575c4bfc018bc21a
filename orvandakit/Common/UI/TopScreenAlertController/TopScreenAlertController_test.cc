#include "orvandakit/Common/UI/TopScreenAlertController/TopScreenAlertController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Telvox/Shared/UI/TypeScale.h"
#include "orvandakit/Common/UI/AlertSpinnerViewController/AlertSpinnerTestSupport.h"
#include "orvandakit/Common/UI/ColorScheme/ColorSchemeImpl.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/Screen.h"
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
using platform::ui::Rect;
using platform::ui::Size;
using platform::ui::ViewController;
using platform::ui::testing::finishTransitions;

constexpr double kTopInset = 47;
constexpr uint32_t kBehindColor = 0xFF34A853;

class TopScreenAlertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    finishTransitions();
    screen.usePhone();  // 390 x 844
    window = platform::ui::Window::create();
    window->setWindowSafeAreaInsets({kTopInset, 0, 34, 0});
    root = std::make_shared<ViewController>();
    root->view()->setBackgroundColor(Color::fromHex(kBehindColor & 0xFFFFFF));
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }

  std::shared_ptr<TopScreenAlertController> makeAlert(const std::string& message = "Everyone is told when a call is recorded.",
                                                      std::optional<std::string> linkText = std::nullopt,
                                                      std::optional<std::string> link = std::nullopt) {
    auto alert = TopScreenAlertController::create("This call is being recorded", message, std::move(linkText),
                                                  std::move(link), colorScheme);
    alert->setDismissCompletionHandler([this] { log.push_back("completion"); });
    return alert;
  }

  void present(const std::shared_ptr<TopScreenAlertController>& alert) {
    root->present(alert, false);
    finishTransitions();
    window->layoutIfNeeded();
    MainRunLoop::runUntilIdle();
    window->layoutIfNeeded();
  }

  platform::ui::ScopedScreenConfiguration screen;
  platform::ui::Window::Ptr window;
  ViewController::Ptr root;
  std::shared_ptr<ColorScheme> colorScheme =
      std::make_shared<ColorSchemeImpl>(std::make_shared<alert_spinner_test::HostColorScheme>());
  std::vector<std::string> log;
};

TEST(TopScreenAlertMessageTest, OnlyAGivenLinkTextThatOccursBecomesALink) {
  auto scheme = std::make_shared<ColorSchemeImpl>(std::make_shared<alert_spinner_test::HostColorScheme>());
  struct Case {
    const char* name;
    std::string message;
    std::optional<std::string> linkText;
    std::optional<std::string> link;
    // UTF-16 start and length of the link; length 0: no link.
    size_t start;
    size_t length;
  };
  const Case cases[] = {
      {"first occurrence", "Learn more. Or learn more later: Learn more", "Learn more", "https://example.test/a", 0, 10},
      {"after non-ASCII text", "Caf\xC3\xA9 \xF0\x9F\x8E\xA5 Learn more", "Learn more", "https://example.test/b", 8, 10},
      {"link text missing from the message", "Recording is on.", "Learn more", "https://example.test/c", 0, 0},
      {"link without link text", "Recording is on.", std::nullopt, "https://example.test/d", 0, 0},
      {"link text without link", "Recording is on. Learn more", "Learn more", std::nullopt, 0, 0},
      {"empty link text", "Recording is on.", "", "https://example.test/e", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto alert = TopScreenAlertController::create(std::nullopt, c.message, c.linkText, c.link, scheme);
    const auto& message = alert->alertMessage();
    EXPECT_EQ(message.string(), c.message);
    for (size_t i = 0; i < message.length(); ++i) {
      const auto attributes = message.attributes(i);
      const bool inLink = c.length > 0 && i >= c.start && i < c.start + c.length;
      EXPECT_EQ(attributes.link.has_value(), inLink) << i;
      EXPECT_EQ(attributes.underlineStyle == platform::ui::UnderlineStyle::Single, inLink) << i;
      if (inLink) {
        EXPECT_EQ(*attributes.link, *c.link);
      }
      EXPECT_EQ(attributes.font, UIFont::bodyMedium()) << i;
      ASSERT_TRUE(attributes.foregroundColor);
      for (auto style : {platform::ui::UserInterfaceStyle::Light, platform::ui::UserInterfaceStyle::Dark}) {
        const auto traits = platform::ui::TraitCollection::withUserInterfaceStyle(style);
        EXPECT_EQ(attributes.foregroundColor->resolved(traits).rgbHex(),
                  scheme->primaryTextColor()->resolved(traits).rgbHex())
            << i;
      }
    }
  }
}

TEST_F(TopScreenAlertTest, HangsFromTheTopAtFullWidthWithOnlyThePrimaryButtonAtTheTrailingEdge) {
  platform::ui::text::ScopedFixedMeasurer fixedText;
  auto alert = makeAlert();
  alert->setPrimaryAction("Got it", [this] { log.push_back("primary"); });
  EXPECT_EQ(alert->modalPresentationStyle(), platform::ui::ModalPresentationStyle::Custom);
  present(alert);
  EXPECT_EQ(root->presentedViewController(), alert);
  EXPECT_EQ(alert->view()->accessibilityIdentifier(), "TopScreenAlert.rootView");
  EXPECT_EQ(alert->view()->layer().maskedCorners,
            unsigned(platform::ui::MinXMaxYCorner | platform::ui::MaxXMaxYCorner));
  EXPECT_TRUE(alert->modalPresentationCapturesStatusBarAppearance());

  const Rect frame = alert->view()->frame();
  EXPECT_EQ(frame.origin, (platform::ui::Point{0, 0}));
  EXPECT_EQ(frame.size, alert->preferredContentSize());
  EXPECT_DOUBLE_EQ(frame.size.width, 390);
  EXPECT_EQ(alert->contentView()->frame().size, alert->preferredContentSize());

  // 16 inside the content's safe area (which starts under the status bar).
  const Rect scroll = alert->scrollView()->convertRect(alert->scrollView()->bounds(), nullptr);
  EXPECT_DOUBLE_EQ(scroll.minY(), kTopInset + 16);
  EXPECT_DOUBLE_EQ(scroll.minX(), 16);
  EXPECT_DOUBLE_EQ(scroll.maxX(), 390 - 16);
  EXPECT_DOUBLE_EQ(frame.size.height, scroll.maxY() + 16);

  const Rect title = alert->titleLabel()->convertRect(alert->titleLabel()->bounds(), nullptr);
  const Rect message = alert->messageTextView()->convertRect(alert->messageTextView()->bounds(), nullptr);
  const Rect buttons = alert->buttonView()->convertRect(alert->buttonView()->bounds(), nullptr);
  EXPECT_DOUBLE_EQ(message.minY(), title.maxY() + 10);
  // The whole message shows.
  EXPECT_DOUBLE_EQ(message.size.height, alert->messageTextView()->sizeThatFits({message.size.width, 0}).height);
  EXPECT_GT(message.size.height, 0);
  EXPECT_DOUBLE_EQ(buttons.minY(), message.maxY() + 16);

  EXPECT_FALSE(alert->primaryButton()->isHidden());
  EXPECT_TRUE(alert->secondaryButton()->isHidden());
  const Rect primary = alert->primaryButton()->convertRect(alert->primaryButton()->bounds(), nullptr);
  EXPECT_DOUBLE_EQ(primary.maxX(), 390 - 16);
  EXPECT_EQ(alert->primaryButton()->title(platform::ui::ControlState::Normal), "Got it");
  const Rect secondary = alert->secondaryButton()->convertRect(alert->secondaryButton()->bounds(), nullptr);
  EXPECT_DOUBLE_EQ(secondary.maxX(), primary.minX() - 24);
}

TEST_F(TopScreenAlertTest, ContentTallerThanTheScreenStopsAtTheScreenHeightAndScrolls) {
  platform::ui::text::ScopedFixedMeasurer fixedText;
  std::string longMessage;
  for (int i = 0; i < 300; ++i) longMessage += "Recording and transcripts are saved to the organiser's drive. ";
  auto alert = makeAlert(longMessage);
  present(alert);
  EXPECT_DOUBLE_EQ(alert->contentView()->frame().size.height, 844);
  EXPECT_DOUBLE_EQ(alert->preferredContentSize().height, 844);
  EXPECT_GT(alert->scrollView()->contentSize().height, alert->scrollView()->bounds().size.height);
}

TEST_F(TopScreenAlertTest, AfterRotationThePanelTakesTheNewWidth) {
  platform::ui::text::ScopedFixedMeasurer fixedText;
  auto alert = makeAlert();
  present(alert);
  const double portraitHeight = alert->preferredContentSize().height;
  platform::ui::Screen::main().setBounds({0, 0, 844, 390});
  window->setFrame({0, 0, 844, 390});
  platform::ui::TransitionCoordinator coordinator;
  alert->viewWillTransitionToSize({844, 390}, coordinator);
  MainRunLoop::runUntilIdle();
  EXPECT_DOUBLE_EQ(alert->contentViewWidthConstraint()->constant(), 844);
  EXPECT_DOUBLE_EQ(alert->contentViewHeightConstraint()->constant(), 390);
  EXPECT_DOUBLE_EQ(alert->preferredContentSize().width, 844);
  EXPECT_GT(portraitHeight, 0);
  window->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(alert->view()->frame().size.width, 844);
}

TEST_F(TopScreenAlertTest, ClosingPaths) {
  struct Case {
    const char* name;
    bool withAction;
    enum Path { primary, secondary, escape, scrim } path;
    bool closes;
    std::vector<std::string> expectedLog;
  };
  const Case cases[] = {
      // The action decides whether the alert closes.
      {"primary with action", true, Case::primary, false, {"primary"}},
      {"secondary with action", true, Case::secondary, false, {"secondary"}},
      // Without an action a button closes, without the completion handler.
      {"primary without action", false, Case::primary, true, {}},
      {"secondary without action", false, Case::secondary, true, {}},
      {"escape", false, Case::escape, true, {"completion"}},
      {"scrim tap", false, Case::scrim, true, {"completion"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    auto alert = makeAlert();
    if (c.withAction) {
      alert->setPrimaryAction("Got it", [this] { log.push_back("primary"); });
      alert->setSecondaryAction("Learn more", [this] { log.push_back("secondary"); });
    } else {
      alert->setPrimaryAction("Got it", nullptr);
      alert->setSecondaryAction("Learn more", nullptr);
    }
    present(alert);
    switch (c.path) {
      case Case::primary:
        alert->primaryButton()->sendActions(platform::ui::ControlEvents::TouchUpInside);
        break;
      case Case::secondary:
        alert->secondaryButton()->sendActions(platform::ui::ControlEvents::TouchUpInside);
        break;
      case Case::escape:
        EXPECT_TRUE(alert->accessibilityPerformEscape());
        break;
      case Case::scrim: {
        auto presentation = std::dynamic_pointer_cast<TopScreenAlertPresentationController>(
            alert->presentationController());
        ASSERT_TRUE(presentation);
        EXPECT_DOUBLE_EQ(presentation->dialogCornerRadius(), 12);
        ASSERT_TRUE(presentation->scrimView());
        presentation->scrimView()->sendActions(platform::ui::ControlEvents::TouchUpInside);
        break;
      }
    }
    finishTransitions();
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(root->presentedViewController() == nullptr, c.closes);
    EXPECT_EQ(log, c.expectedLog);
    if (root->presentedViewController()) {
      alert->dismiss(false);
      finishTransitions();
    }
  }
}

TEST_F(TopScreenAlertTest, EscapeRunsTheCompletionBeforeTheAlertCloses) {
  auto alert = makeAlert();
  alert->setDismissCompletionHandler([&] {
    log.push_back(root->presentedViewController() == alert && !alert->isBeingDismissed() ? "before" : "after");
  });
  present(alert);
  alert->accessibilityPerformEscape();
  finishTransitions();
  EXPECT_EQ(log, (std::vector<std::string>{"before"}));
}

TEST_F(TopScreenAlertTest, AContentSizeCategoryChangeResetsTheTitleFont) {
  auto alert = makeAlert();
  present(alert);
  alert->titleLabel()->setFont(platform::ui::Font::named("Other", 11));
  auto traits = platform::ui::Screen::main().traitCollection();
  traits.preferredContentSizeCategory = "XXL";
  platform::ui::Screen::main().setTraitCollection(traits);
  MainRunLoop::runUntilIdle();
  // The title's own font again (scaled for the new category by the label).
  EXPECT_EQ(alert->titleLabel()->font().name, UIFont::Deprecated::scaledSubheadline18().name);
  EXPECT_EQ(alert->titleLabel()->font().textStyle, UIFont::Deprecated::scaledSubheadline18().textStyle);
}

// Pictures for people to look at, in the build tree; the test checks a few
// pixels only.
TEST_F(TopScreenAlertTest, SnapshotsInLightDarkAndHighContrast) {
  const std::filesystem::path dir = ORVANDA_SNAPSHOT_DIR;
  std::filesystem::create_directories(dir);
  const struct {
    const char* name;
    platform::ui::UserInterfaceStyle style;
    platform::ui::AccessibilityContrast contrast;
  } looks[] = {
      {"top-screen-alert-light", platform::ui::UserInterfaceStyle::Light, platform::ui::AccessibilityContrast::Normal},
      {"top-screen-alert-dark", platform::ui::UserInterfaceStyle::Dark, platform::ui::AccessibilityContrast::Normal},
      {"top-screen-alert-high-contrast", platform::ui::UserInterfaceStyle::Light,
       platform::ui::AccessibilityContrast::High},
  };
  for (const auto& look : looks) {
    SCOPED_TRACE(look.name);
    SetUp();
    auto traits = platform::ui::Screen::main().traitCollection();
    traits.userInterfaceStyle = look.style;
    traits.accessibilityContrast = look.contrast;
    platform::ui::Screen::main().setTraitCollection(traits);
    auto alert = makeAlert("This meeting is being recorded. Learn more", "Learn more", "https://example.test/rec");
    alert->setPrimaryAction("Got it", [] {});
    alert->setSecondaryAction("Leave", [] {});
    present(alert);
    auto image = platform::ui::render::renderViewImage(*window, 1);
    ASSERT_TRUE(image);
    EXPECT_FALSE(platform::ui::render::writePngAtomically(dir / (std::string(look.name) + ".png"), *image));

    const Rect panel = alert->view()->frame();
    const uint32_t background = 0xFF000000 | colorScheme->backgroundColor()->resolved(window->traitCollection()).rgbHex();
    // Inside the panel: its background; below it: the scrim over the screen
    // behind, darker than the screen itself.
    EXPECT_TRUE(platform::ui::render::testing::pixelNear(image, 4, static_cast<int>(kTopInset) + 4, background, 2));
    const uint32_t below = image->pixels()->at(195, static_cast<int>(panel.maxY()) + 40);
    EXPECT_LT((below >> 8) & 0xFF, (kBehindColor >> 8) & 0xFF);
    // The bottom corners are rounded: the very corner shows the scrim.
    const uint32_t corner = image->pixels()->at(0, static_cast<int>(panel.maxY()) - 1);
    EXPECT_NE(corner, background);
    // The primary button's title is drawn in the primary blue somewhere in
    // its frame: not all of it is background.
    // The primary button's title and the message's text are drawn: along a
    // line through each, not every pixel is background.
    auto drawnAlong = [&](const platform::ui::View& view) {
      const Rect r = view.convertRect(view.bounds(), nullptr);
      for (int x = static_cast<int>(r.minX()); x < static_cast<int>(r.maxX()); ++x) {
        if (image->pixels()->at(x, static_cast<int>(r.midY())) != background) return true;
      }
      return false;
    };
    EXPECT_TRUE(drawnAlong(*alert->primaryButton()));
    EXPECT_TRUE(drawnAlong(*alert->messageTextView()));
    alert->dismiss(false);
    finishTransitions();
  }
}

}  // namespace
