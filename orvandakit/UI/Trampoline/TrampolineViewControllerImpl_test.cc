#include "orvandakit/UI/Trampoline/TrampolineViewControllerImpl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/Logging/FrontEnd/FrontEndTestSupport.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/Telvox/Shared/UI/TypeScale.h"
#include "orvandakit/Common/UI/AlertSpinnerViewController/AlertSpinnerTestSupport.h"
#include "orvandakit/Common/UI/ColorScheme/ColorSchemeImpl.h"
#include "orvandakit/Resources/Strings/Strings.h"
#include "orvandakit/Resources/Strings/testing/EnglishTableForTests.h"
#include "orvandakit/UI/Trampoline/TrampolineStoreLink.h"
#include "orvandakit/UI/Trampoline/TrampolineTexts.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Window.h"
#include "platform/ui/render/AtomicFile.h"
#include "platform/ui/render/RenderTestSupport.h"
#include "platform/ui/render/Renderer.h"
#include "tolvaneskit/Categories/BOJVersion.h"

namespace trampoline_test {

using platform::ui::ViewController;

// Every experiment at its default, but isTrampolineForced as the test sets it.
class FakeExperiments final : public TUOExperimentsService {
 public:
  bool forced = false;

#define TUO_EXP_BOOL(property, flagName) \
  bool property() const override { return flag(#property); }
#define TUO_EXP_GATED_BOOL(property, flagName, gate) \
  bool property() const override { return flag(#property); }
#define TUO_EXP_FIXED(type, property, value) \
  type property() const override { return value; }
#define TUO_EXP_INT64(property, flagName, defaultValue) \
  int64_t property() const override { return defaultValue; }
#define TUO_EXP_INT32(property, flagName, defaultValue) \
  int32_t property() const override { return defaultValue; }
#define TUO_EXP_STRING(property, flagName, defaultValue) \
  std::string property() const override { return {}; }
#define TUO_EXP_LINK(property, flagName) \
  std::string property() const override { return {}; }
#define TUO_EXP_STRING_LIST(property, flagName) \
  std::vector<std::string> property() const override { return {}; }
#define TUO_EXP_MESSAGE(property, flagName, MessageType) \
  std::shared_ptr<const experiments_deps::MessageType> property() const override { return nullptr; }
#define TUO_EXP_RULE(type, property) \
  type property() const override { return type{}; }
#include "orvandakit/Services/Experiments/TUOExperimentsFlagTable.inc"
  void sync() override {}

 private:
  bool flag(std::string_view name) const { return name == "isTrampolineForced" && forced; }
};

class RecordingReporter final : public ImpressionReporter {
 public:
  void reportImpression(int32_t impression) override { impressions.push_back(impression); }
  std::vector<int32_t> impressions;
};

class RecordingImpressionService final : public ImpressionService {
 public:
  std::shared_ptr<BOJImpressionBuffer> impressionBuffer() override { return nullptr; }
  std::shared_ptr<ImpressionReporter> impressionReporter() override { return reporter; }
  std::shared_ptr<RecordingReporter> reporter = std::make_shared<RecordingReporter>();
};

// Which element each view carries and the events logged on them.
class RecordingElements final : public VisualElementLoggingService {
 public:
  std::shared_ptr<HUVVisualElementParams> params(int32_t) override { return nullptr; }
  std::shared_ptr<HUVVisualElementParams> rootParams(int32_t, EUKAccountIDRef) override { return nullptr; }
  void attachRoot(int32_t id, const ViewPtr& view, EUKAccountIDRef account, Metadata) override {
    elements[view.get()] = id;
    rootAccount = std::move(account);
  }
  void attach(int32_t id, const ViewPtr& view, Metadata) override { elements[view.get()] = id; }
  void attach(int32_t id, int32_t, const ViewPtr& view, Metadata) override { elements[view.get()] = id; }
  void attachSyntheticParent(const ViewPtr&, const ViewPtr&) override {}
  void detach(const ViewPtr& view) override { elements.erase(view.get()); }
  void logEvent(const VisualElementLog& log, const ViewPtr& view) override {
    if (log == VisualElementLog::interaction(VisualElementLog::Interaction::tap)) taps.push_back(elements.at(view.get()));
  }
  void logEvent(const VisualElementLog&, const ViewPtr&, const HUVClientVisualElement&) override {}

  std::map<const platform::ui::View*, int32_t> elements;
  EUKAccountIDRef rootAccount;
  std::vector<int32_t> taps;
};

class RecordingOpener final : public LinkOpener {
 public:
  void open(const std::string& url, const std::optional<std::string>&, Completion completion) override {
    opened.push_back(url);
    if (completion) completion(true);
  }
  std::vector<std::string> opened;
};

class RecordingDelegate final : public TrampolineViewControllerDelegate {
 public:
  void trampolineViewControllerWillDisappear(TrampolineViewController&) override { ++calls; }
  int calls = 0;
};

}  // namespace trampoline_test

SRL_IMPLEMENTATION(trampoline_test::FakeExperiments, SRLScopeTypeAccount, SRLLifetimeMemoized, TUOExperimentsService) {
  return std::make_shared<trampoline_test::FakeExperiments>();
}
SRL_IMPLEMENTATION(trampoline_test::RecordingImpressionService, SRLScopeTypeAccount, SRLLifetimeMemoized,
                   ImpressionService) {
  return std::make_shared<trampoline_test::RecordingImpressionService>();
}
SRL_IMPLEMENTATION(trampoline_test::RecordingElements, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   VisualElementLoggingService) {
  return std::make_shared<trampoline_test::RecordingElements>();
}
SRL_IMPLEMENTATION(trampoline_test::RecordingOpener, SRLScopeTypeApplication, SRLLifetimeMemoized, LinkOpener) {
  return std::make_shared<trampoline_test::RecordingOpener>();
}
SRL_IMPLEMENTATION(alert_spinner_test::HostColorScheme, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMColorScheme) {
  return std::make_shared<alert_spinner_test::HostColorScheme>();
}

namespace {

using namespace trampoline_test;
using platform::ui::testing::finishTransitions;

bool isBold(const platform::ui::AttributedString& text, size_t index) {
  auto font = text.attributes(index).font;
  return font && *font == UIFont::Bold::bodySmall();
}

class TrampolineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ui::Image::setResourceDirectories(std::nullopt, std::filesystem::path(ORVANDA_BUILT_ASSETS_DIR));
    BOJBundleInfo bundle = BOJMainBundle();
    bundle.displayName = "Orvanda";
    BOJSetMainBundleForTesting(bundle);
    SetTrampolineStoreLinkSetting(std::string(kDefaultTrampolineStoreLink));
    TrampolineStoreLinkResetForTesting();
    finishTransitions();
    screen.usePhone();  // 390 x 844
    window = platform::ui::Window::create();
    window->setWindowSafeAreaInsets({47, 0, 34, 0});
    root = std::make_shared<ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    BOJSetMainBundleForTesting(std::nullopt);
    SetTrampolineStoreLinkSetting(std::string(kDefaultTrampolineStoreLink));
    TrampolineStoreLinkResetForTesting();
  }

  std::shared_ptr<TrampolineViewControllerImpl> makeScreen(bool forced) {
    experiments->forced = forced;
    return std::make_shared<TrampolineViewControllerImpl>(account, colorScheme, experiments, impressionService,
                                                          elements, opener);
  }
  std::shared_ptr<TrampolineViewControllerImpl> presentScreen(
      bool forced, platform::ui::ModalPresentationStyle style = platform::ui::ModalPresentationStyle::Automatic) {
    auto screen = makeScreen(forced);
    screen->setModalPresentationStyle(style);
    root->present(screen, false);
    finishTransitions();
    window->layoutIfNeeded();
    return screen;
  }
  // A phone's window turned: the safe area moves to the sides.
  void turn(bool landscape) {
    window->setWindowSafeAreaInsets(landscape ? platform::ui::EdgeInsets{0, 47, 21, 47}
                                              : platform::ui::EdgeInsets{47, 0, 34, 0});
    window->transitionToSize(landscape ? platform::ui::Size{844, 390} : platform::ui::Size{390, 844});
    finishTransitions();
    window->layoutIfNeeded();
  }
  const std::vector<int32_t>& impressions() const { return impressionService->reporter->impressions; }

  platform::ui::ScopedScreenConfiguration screen;
  platform::ui::Window::Ptr window;
  ViewController::Ptr root;
  EUKAccountIDRef account = EUKTumoAccountID::accountIDWithTumoID("account-1");
  std::shared_ptr<ColorScheme> colorScheme =
      std::make_shared<ColorSchemeImpl>(std::make_shared<alert_spinner_test::HostColorScheme>());
  std::shared_ptr<FakeExperiments> experiments = std::make_shared<FakeExperiments>();
  std::shared_ptr<RecordingImpressionService> impressionService = std::make_shared<RecordingImpressionService>();
  std::shared_ptr<RecordingElements> elements = std::make_shared<RecordingElements>();
  std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
};

TEST_F(TrampolineTest, EachVariantShowsItsViewsLogsItsImpressionsAndTagsItsElements) {
  struct Case {
    bool forced;
    std::string title;
    bool footerShown;
    int32_t shown, getItNow;
  };
  const Case cases[] = {
      {false, Strings::Trampoline::title(), false, 9895, 9898},
      {true, Strings::Trampoline::unskippableTitle(), true, 9896, 9899},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.forced);
    impressionService->reporter->impressions.clear();
    elements->elements.clear();
    opener->opened.clear();
    auto screen = presentScreen(c.forced);
    EXPECT_EQ(screen->titleLabel()->text(), c.title);
    EXPECT_EQ(screen->hasBuiltFooterLabel(), c.footerShown);
    EXPECT_EQ(screen->maybeLaterButton()->superview() != nullptr, !c.footerShown);
    EXPECT_EQ(screen->footerView(), c.footerShown ? platform::ui::View::Ptr(screen->footerLabel())
                                                  : platform::ui::View::Ptr(screen->maybeLaterButton()));
    EXPECT_EQ(screen->getItNowButton()->title(), Strings::Trampoline::getItNowButton());
    EXPECT_EQ(screen->getItNowButton()->contentEdgeInsets(), (platform::ui::EdgeInsets{6, 28, 6, 28}));
    EXPECT_TRUE(screen->getItNowButton()->isExclusiveTouch());
    EXPECT_EQ(impressions(), std::vector<int32_t>{c.shown});
    EXPECT_EQ(elements->elements.at(screen->view().get()), 165589);
    EXPECT_EQ(elements->rootAccount, account);
    EXPECT_EQ(elements->elements.at(screen->getItNowButton().get()), 165590);
    EXPECT_EQ(elements->elements.at(screen->maybeLaterButton().get()), 166390);

    // "Get it now" opens the store page and leaves the screen up.
    screen->getItNowButton()->sendActions(platform::ui::ControlEvents::TouchUpInside);
    finishTransitions();
    EXPECT_EQ(opener->opened, std::vector<std::string>{std::string(kDefaultTrampolineStoreLink)});
    EXPECT_EQ(impressions(), (std::vector<int32_t>{c.shown, c.getItNow}));
    EXPECT_EQ(root->presentedViewController(), screen);
    root->dismiss(false);
    finishTransitions();
  }
}

TEST_F(TrampolineTest, TheAppNameIsBoldAtItsFirstOccurrenceOnly) {
  const auto& bold = UIFont::Bold::bodySmall();
  auto once = TrampolineTextWithBoldAppName("After installing the new app, uninstall %@", "Orvanda", bold);
  EXPECT_EQ(once.string(), "After installing the new app, uninstall Orvanda");
  EXPECT_TRUE(isBold(once, 40));
  EXPECT_TRUE(isBold(once, 46));
  EXPECT_FALSE(isBold(once, 39));

  auto twice = TrampolineTextWithBoldAppName("Orvanda: uninstall %@", "Orvanda", bold);
  EXPECT_TRUE(isBold(twice, 0));
  EXPECT_FALSE(isBold(twice, 19));

  // A translation without the name has no bold run; a name before
  // non-ASCII text still lands on UTF-16 positions.
  EXPECT_FALSE(isBold(TrampolineTextWithBoldAppName("Deinstallieren", "Orvanda", bold), 0));
  auto accented = TrampolineTextWithBoldAppName("Désinstallez %@", "Orvanda", bold);
  EXPECT_FALSE(isBold(accented, 12));
  EXPECT_TRUE(isBold(accented, 13));

  auto screen = presentScreen(false);
  ASSERT_TRUE(screen->descriptionLabel()->attributedText());
  const auto& description = *screen->descriptionLabel()->attributedText();
  const size_t at = description.string().find("Orvanda");
  ASSERT_NE(at, std::string::npos);
  EXPECT_TRUE(isBold(description, at));
}

TEST_F(TrampolineTest, WithoutAnAppNameTheNamedTextsStayEmpty) {
  BOJSetMainBundleForTesting(BOJBundleInfo{});
  for (bool forced : {false, true}) {
    SCOPED_TRACE(forced);
    auto screen = makeScreen(forced);
    screen->loadViewIfNeeded();
    EXPECT_FALSE(screen->appName());
    if (forced) {
      EXPECT_EQ(screen->descriptionLabel()->text(), Strings::Trampoline::unskippableText());
      EXPECT_EQ(screen->footerLabel()->text(), "");
    } else {
      EXPECT_EQ(screen->descriptionLabel()->text(), "");
    }
  }
}

TEST_F(TrampolineTest, CompactHeightPutsImageAndTextsSideBySide) {
  auto screen = presentScreen(false, platform::ui::ModalPresentationStyle::FullScreen);
  EXPECT_EQ(screen->stackView()->axis(), platform::ui::LayoutConstraintAxis::Vertical);
  turn(true);
  EXPECT_EQ(screen->stackView()->axis(), platform::ui::LayoutConstraintAxis::Horizontal);
  EXPECT_EQ(screen->stackView()->distribution(), platform::ui::StackViewDistribution::FillEqually);
  const auto image = screen->trampolinePromo()->frame();
  const auto texts = screen->infoAndButtonsView()->frame();
  EXPECT_NEAR(image.size.width, texts.size.width, 0.5);
  EXPECT_LT(image.maxX(), texts.origin.x + 0.5);

  turn(false);
  EXPECT_EQ(screen->stackView()->axis(), platform::ui::LayoutConstraintAxis::Vertical);
  EXPECT_LT(screen->trampolinePromo()->frame().maxY(), screen->infoAndButtonsView()->frame().origin.y + 0.5);
}

TEST_F(TrampolineTest, MaybeLaterClosesTheScreenAndOnlyTheDisappearanceIsLogged) {
  auto delegate = std::make_shared<RecordingDelegate>();
  auto screen = presentScreen(false);
  screen->setDelegate(delegate);
  screen->maybeLaterButton()->sendActions(platform::ui::ControlEvents::TouchUpInside);
  finishTransitions();
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(elements->taps, std::vector<int32_t>{166390});
  EXPECT_EQ(delegate->calls, 1);
  EXPECT_EQ(impressions(), (std::vector<int32_t>{9895, 9897}));

  // Without a delegate disappearing logs 9897 and nothing else.
  auto second = presentScreen(false);
  root->dismiss(false);
  finishTransitions();
  EXPECT_EQ(impressions(), (std::vector<int32_t>{9895, 9897, 9895, 9897}));
}

// An invalid store link opens nothing (it used to be handed to the system
// as it was) and is logged once, however often the button is tapped.
TEST_F(TrampolineTest, OnlyAnAbsoluteHttpsStoreLinkIsOpened) {
  struct Case {
    const char* link;
    bool opens;
  };
  const Case cases[] = {
      {"https://store.example.com/app?id=1", true},
      {"HTTPS://store.example.com", true},
      {"http://store.example.com/app", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"/relative/page", false},
      {"https://", false},
      {"https:///path", false},
      {"https://user@evil.example.com", false},
      {"https://store.example.com/a b", false},
      {"https://store.example.com\\@evil", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(TrampolineStoreLinkFromText(c.link).has_value(), c.opens);
  }

  SetTrampolineStoreLinkSetting("javascript:alert(1)");
  TrampolineStoreLinkResetForTesting();
  ScopedLogCapture capture;
  auto screen = presentScreen(false);
  for (int tap = 0; tap < 2; ++tap) {
    screen->getItNowButton()->sendActions(platform::ui::ControlEvents::TouchUpInside);
  }
  EXPECT_TRUE(opener->opened.empty());
  EXPECT_EQ(impressions(), std::vector<int32_t>{9895});
  int storeLinkLines = 0;
  for (const auto& message : capture.messages()) {
    if (message->formattedString() && message->formattedString()->find("store link") != std::string::npos) {
      ++storeLinkLines;
    }
  }
  EXPECT_EQ(storeLinkLines, 1);
}

TEST(TrampolineBindingTest, TheFactoryBuildsAScreenForTheAccountOfItsLookup) {
  EXPECT_EQ(std::string(SRLAPIDeclaration<TrampolineViewController>::name), "TrampolineViewController_API");
  SRLBindingsModuleBuilder builder;
  TrampolineViewControllerAddBindings(builder);
  TUOAddColorSchemeBindings(builder);
  builder.bind<QEMColorScheme, alert_spinner_test::HostColorScheme>();
  builder.bind<TUOExperimentsService, FakeExperiments>();
  builder.bind<ImpressionService, RecordingImpressionService>();
  builder.bind<VisualElementLoggingService, RecordingElements>();
  builder.bind<LinkOpener, RecordingOpener>();
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});

  auto account = EUKTumoAccountID::accountIDWithTumoID("account-2");
  auto lookUp = [&] {
    return std::dynamic_pointer_cast<TrampolineViewControllerImpl>(std::static_pointer_cast<TrampolineViewController>(
        registry->internalService(&SRLAPIRecord<TrampolineViewController>, SRLScopeTagSetCreateWithOneTag(account))));
  };
  auto screen = lookUp();
  ASSERT_TRUE(screen);
  EXPECT_NE(screen, lookUp());
  screen->loadViewIfNeeded();
  auto impressions = std::static_pointer_cast<RecordingImpressionService>(
      registry->internalService(&SRLAPIRecord<ImpressionService>, SRLScopeTagSetCreateWithOneTag(account)));
  EXPECT_EQ(impressions->reporter->impressions, std::vector<int32_t>{9895});
}

// Pictures for people to look at, in the build tree; the test checks a few
// pixels only.
TEST_F(TrampolineTest, SnapshotsOfBothVariantsAndLandscape) {
  const std::filesystem::path dir = ORVANDA_SNAPSHOT_DIR;
  std::filesystem::create_directories(dir);
  struct Case {
    const char* file;
    bool forced;
    bool landscape;
    platform::ui::UserInterfaceStyle style;
    uint32_t background;
  };
  const Case cases[] = {
      {"trampoline-portrait-light.png", false, false, platform::ui::UserInterfaceStyle::Light, 0xFFFFFFFF},
      {"trampoline-unskippable-portrait-light.png", true, false, platform::ui::UserInterfaceStyle::Light, 0xFFFFFFFF},
      {"trampoline-landscape-dark.png", false, true, platform::ui::UserInterfaceStyle::Dark, 0xFF202124},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    window->setOverrideUserInterfaceStyle(c.style);
    turn(c.landscape);
    auto screen = presentScreen(c.forced, platform::ui::ModalPresentationStyle::FullScreen);
    window->layoutIfNeeded();
    auto image = platform::ui::render::renderViewImage(*window, 1);
    ASSERT_TRUE(image);
    EXPECT_FALSE(platform::ui::render::writePngAtomically(dir / c.file, *image));
    EXPECT_TRUE(platform::ui::render::testing::pixelNear(image, 2, image->pixels()->height / 2, c.background, 2));
    // The filled button shows the brand's primary colour near its corner.
    const auto button = screen->getItNowButton()->convertRect(screen->getItNowButton()->bounds(), nullptr);
    const uint32_t primary = c.style == platform::ui::UserInterfaceStyle::Dark ? 0xFFA8C7FA : 0xFF0B57D0;
    EXPECT_TRUE(platform::ui::render::testing::pixelNear(image, static_cast<int>(button.origin.x) + 4,
                                                         static_cast<int>(button.midY()), primary, 3));
    root->dismiss(false);
    finishTransitions();
  }
}

}  // namespace
