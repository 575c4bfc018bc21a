#include "orvandakit/UI/FirstRun/FirstUserExperienceViewController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/PubSub/PHSBlockChannel.h"
#include "orvandakit/Common/UI/AlertSpinnerViewController/AlertSpinnerTestSupport.h"
#include "orvandakit/Common/UI/ColorScheme/ColorSchemeImpl.h"
#include "orvandakit/Resources/Strings/Strings.h"
#include "orvandakit/Resources/Strings/testing/EnglishTableForTests.h"
#include "orvandakit/UI/FirstRun/FirstRunTestSupport.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Window.h"
#include "platform/ui/render/AtomicFile.h"
#include "platform/ui/render/RenderTestSupport.h"
#include "platform/ui/render/Renderer.h"

namespace {

using namespace first_run_test;
using platform::ui::Rect;
using platform::ui::TextAlignment;
using platform::ui::View;
using platform::ui::testing::finishTransitions;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr double kTolerance = 0.5;

void pumpMainQueue() { platform::dispatch::MainRunLoop::runUntilIdle(); }

class FirstRunScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ui::Image::setResourceDirectories(std::nullopt, std::filesystem::path(ORVANDA_BUILT_ASSETS_DIR));
    finishTransitions();
    screen.usePhone();  // 390 x 844
    window = platform::ui::Window::create();
    window->setWindowSafeAreaInsets({47, 0, 34, 0});
  }

  // The screen as the window's root, laid out.
  std::shared_ptr<FirstUserExperienceViewController> show() {
    FirstUserExperienceViewController::Collaborators collaborators{
        permissions, colorScheme, nullptr, emailOptIn, impressions.reporter, elements, notifications};
    controller = FirstUserExperienceViewController::create(account, channel, collaborators);
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    finishTransitions();
    window->layoutIfNeeded();
    return controller;
  }
  void turn(platform::ui::Size size) {
    window->transitionToSize(size);
    finishTransitions();
    window->layoutIfNeeded();
  }
  const std::shared_ptr<FirstUserExperienceView>& fue() { return controller->firstUserExperienceView(); }
  // |view|'s frame in the screen view's coordinates.
  Rect frameOf(const View::Ptr& view) { return view->convertRect(view->bounds(), fue().get()); }
  void tapContinue() {
    fue()->continueButton()->sendActions(platform::ui::ControlEvents::TouchUpInside);
    pumpMainQueue();
  }

  platform::ui::ScopedScreenConfiguration screen;
  platform::ui::Window::Ptr window;
  EUKAccountIDRef account = EUKTumoAccountID::accountIDWithTumoID("account-1");
  std::shared_ptr<ColorScheme> colorScheme =
      std::make_shared<ColorSchemeImpl>(std::make_shared<alert_spinner_test::HostColorScheme>());
  std::shared_ptr<FakePermissions> permissions = std::make_shared<FakePermissions>();
  std::shared_ptr<FakeNotificationCenter> notifications = std::make_shared<FakeNotificationCenter>(permissions->journal);
  std::shared_ptr<FakeEmailOptIn> emailOptIn = std::make_shared<FakeEmailOptIn>();
  RecordingImpressionService impressions;
  std::shared_ptr<RecordingElements> elements = std::make_shared<RecordingElements>();
  int signals = 0;
  std::shared_ptr<PHSChannel> channel =
      PHSBlockChannel::channelWithBlockMainQueue([this](const PHSMessage&) { ++signals; });
  std::shared_ptr<FirstUserExperienceViewController> controller;
};

// Continue asks only what is still unknown, in the order microphone, camera,
// notifications, and then tells the host once.
TEST_F(FirstRunScreenTest, ContinueAsksWhatIsUnknownInOrderThenSignals) {
  struct Case {
    const char* name;
    int64_t microphone, camera;
    UNUserNotificationCenter::AuthorizationStatus notifications;
    std::vector<std::string> journal;
  };
  using Status = UNUserNotificationCenter::AuthorizationStatus;
  const Case cases[] = {
      {"all unknown", 0, 0, Status::notDetermined,
       {"microphone", "camera", "notificationSettings", "notifications(alert)"}},
      {"microphone denied", 2, 0, Status::notDetermined, {"camera", "notificationSettings", "notifications(alert)"}},
      {"all decided", 3, 1, Status::authorized, {"notificationSettings"}},
      {"camera left", 3, 0, Status::denied, {"camera", "notificationSettings"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    permissions->statuses = {{PermissionResourceType::microphone, c.microphone},
                             {PermissionResourceType::camera, c.camera}};
    permissions->journal->clear();
    notifications->status = c.notifications;
    signals = 0;
    show();
    tapContinue();
    EXPECT_EQ(*permissions->journal, c.journal);
    EXPECT_EQ(signals, 1);
  }
}

TEST_F(FirstRunScreenTest, UnansweredPromptStopsTheSequenceAndAMissingChannelIsHarmless) {
  permissions->holdRequests = true;
  show();
  tapContinue();
  EXPECT_THAT(*permissions->journal, ElementsAre("microphone"));
  EXPECT_EQ(signals, 0) << "no later prompt and no signal while the microphone prompt is open";

  // Answered later: the sequence goes on from there.
  permissions->holdRequests = false;
  auto held = permissions->held.front();
  permissions->held.clear();
  held(PermissionAuthorizationStatusDenied);
  pumpMainQueue();
  EXPECT_THAT(*permissions->journal, ElementsAre("microphone", "camera", "notificationSettings", "notifications(alert)"));
  EXPECT_EQ(signals, 1);

  channel = nullptr;
  show();
  EXPECT_NO_FATAL_FAILURE(tapContinue());
}

TEST_F(FirstRunScreenTest, EmailRowSavesTheFinalStateOnContinueOnly) {
  show();
  ASSERT_TRUE(fue()->isEmailOptInVisible());
  const auto& row = fue()->emailSubscriptionView();
  EXPECT_EQ(row->superview(), fue()->containerView());
  EXPECT_EQ(row->titleLabel()->text(), Strings::FirstUserExperience::emailSubscriptionLabel());
  EXPECT_EQ(row->accessibilityLabel(), Strings::FirstUserExperience::emailSubscriptionLabel());
  EXPECT_EQ(elements->elements.at(row.get()), FirstUserExperienceView::kEmailOptInRowElement);
  EXPECT_EQ(elements->elements.at(row->toggleSwitch().get()), FirstUserExperienceView::kEmailOptInSwitchOffElement);

  row->didTapLabel();
  row->didTapLabel();
  row->didTapLabel();
  EXPECT_THAT(emailOptIn->saves, IsEmpty()) << "toggling saves nothing";
  EXPECT_EQ(elements->elements.at(row->toggleSwitch().get()), FirstUserExperienceView::kEmailOptInSwitchOnElement);
  tapContinue();
  EXPECT_THAT(emailOptIn->saves, ElementsAre(true));
  EXPECT_THAT(impressions.reporter->impressions, ElementsAre(FirstUserExperienceViewController::kEmailOptInSavedOn));
  EXPECT_THAT(elements->events, ElementsAre("118722:on", "118721:off", "118722:on", "156726:tap"));
}

TEST_F(FirstRunScreenTest, RowFollowsTheManagerAndHiddenRowSavesNothing) {
  emailOptIn->subscribed = true;
  show();
  EXPECT_FALSE(fue()->isEmailOptInVisible());
  EXPECT_EQ(fue()->emailSubscriptionView()->superview(), nullptr);
  tapContinue();
  EXPECT_THAT(emailOptIn->saves, IsEmpty());
  EXPECT_THAT(impressions.reporter->impressions, IsEmpty());

  // The manager says the user may opt in after all: the preference is
  // fetched and the row appears.
  emailOptIn->subscribed = false;
  emailOptIn->publishEvent(std::make_shared<IsEmailOptInAllowedForUserValueChangedEvent>(true));
  pumpMainQueue();
  EXPECT_EQ(emailOptIn->fetches, 1);
  EXPECT_TRUE(fue()->isEmailOptInVisible());
  EXPECT_EQ(fue()->emailSubscriptionView()->superview(), fue()->containerView());

  // A released controller is not kept alive by its subscription.
  std::weak_ptr<FirstUserExperienceViewController> weak = controller;
  window->setRootViewController(nullptr);
  controller.reset();
  finishTransitions();
  EXPECT_TRUE(weak.expired());
  emailOptIn->publishEvent(std::make_shared<IsEmailOptInAllowedForUserValueChangedEvent>(false));
  pumpMainQueue();
  EXPECT_EQ(emailOptIn->fetches, 1);
}

TEST_F(FirstRunScreenTest, ViewTreeTextsAndElements) {
  show();
  EXPECT_TRUE(controller->prefersStatusBarHidden());
  EXPECT_EQ(fue()->superview(), controller->view());
  EXPECT_EQ(fue()->welcomeLabel()->text(), Strings::FirstUserExperience::welcomeLabel());
  EXPECT_EQ(fue()->getStartedLabel()->text(), Strings::FirstUserExperience::getStartedLabel());
  EXPECT_EQ(fue()->continueButton()->title(), Strings::FirstUserExperience::continueButton());
  EXPECT_TRUE(fue()->welcomeLabel()->accessibilityTraits() & platform::ui::AccessibilityTraits::Header);
  EXPECT_EQ(elements->elements.at(fue()->scrollView().get()), FirstUserExperienceView::kRootElement);
  EXPECT_EQ(elements->rootAccount, account);
  EXPECT_EQ(elements->elements.at(fue()->continueButton().get()), FirstUserExperienceView::kContinueButtonElement);
  const std::vector<const View*> views = {fue()->scrollView().get(), fue()->containerView().get(),
                                         fue()->imageView().get()};
  for (const View* view : views) {
    EXPECT_FALSE(view->translatesAutoresizingMaskIntoConstraints());
  }
  // The legal line refuses editing.
  EXPECT_FALSE(fue()->legalTextView()->becomeFirstResponder());
}

// Portrait on a phone with the e-mail row: the solved frames meet the
// portrait relations.
TEST_F(FirstRunScreenTest, PhonePortraitWithEmailRowMeetsThePortraitRelations) {
  show();
  const auto& v = fue();
  ASSERT_TRUE(v->isPortraitLayoutEnabled());
  const Rect scroll = frameOf(v->scrollView()), container = frameOf(v->containerView()),
             image = frameOf(v->imageView()), welcome = frameOf(v->welcomeLabel()),
             started = frameOf(v->getStartedLabel()), row = frameOf(v->emailSubscriptionView()),
             button = frameOf(v->continueButton()), legal = frameOf(v->legalTextView());
  EXPECT_EQ(v->imageView()->superview(), v->containerView());
  EXPECT_EQ(scroll, v->bounds());
  EXPECT_NEAR(container.size.width, scroll.size.width, kTolerance);
  EXPECT_NEAR(image.midX(), container.midX(), kTolerance);
  EXPECT_NEAR(welcome.minY(), image.maxY() + 30, kTolerance);
  EXPECT_NEAR(welcome.size.width + 50, container.size.width, kTolerance);
  EXPECT_NEAR(started.minY(), welcome.maxY() + 8, kTolerance);
  EXPECT_NEAR(started.size.width + 72, container.size.width, kTolerance);
  EXPECT_NEAR(scroll.midY(), image.midY() + 161, kTolerance);
  EXPECT_NEAR(row.minY(), started.maxY() + 25, kTolerance);
  // Centred and at least 45 points in; the phone's 36-point trailing wish
  // cannot hold with that, and gives way without breaking the layout.
  EXPECT_NEAR(row.midX(), container.midX(), kTolerance);
  EXPECT_GE(row.minX(), container.minX() + 45 - kTolerance);
  EXPECT_NEAR(row.maxX(), container.maxX() - 45, kTolerance);
  EXPECT_NEAR(button.minY(), row.maxY() + 80, kTolerance);
  EXPECT_NEAR(button.midX(), container.midX(), kTolerance);
  EXPECT_NEAR(legal.minY(), button.maxY() + 26, kTolerance);
  EXPECT_NEAR(legal.size.width, welcome.size.width, kTolerance);
  EXPECT_NEAR(container.maxY(), legal.maxY() + 24, kTolerance);
  EXPECT_EQ(v->welcomeLabel()->textAlignment(), TextAlignment::Center);
  EXPECT_EQ(v->emailSubscriptionView()->titleLabel()->textAlignment(), TextAlignment::Left);
}

// A phone turned (vertical size class compact) takes the landscape family;
// without the e-mail row Continue sits 32 points under the announcement.
TEST_F(FirstRunScreenTest, PhoneLandscapeWithoutEmailRowMovesThePictureOut) {
  emailOptIn->allowed = false;
  show();
  window->setWindowSafeAreaInsets({0, 47, 21, 47});
  turn({844, 390});
  const auto& v = fue();
  ASSERT_FALSE(v->isPortraitLayoutEnabled());
  EXPECT_EQ(v->imageView()->superview(), v);
  const Rect bounds = v->bounds(), scroll = frameOf(v->scrollView()), image = frameOf(v->imageView()),
             welcome = frameOf(v->welcomeLabel()), started = frameOf(v->getStartedLabel()),
             button = frameOf(v->continueButton()), legal = frameOf(v->legalTextView());
  EXPECT_NEAR(image.maxX() + 30, bounds.midX(), kTolerance);
  EXPECT_NEAR(image.midY(), bounds.midY(), kTolerance);
  EXPECT_NEAR(scroll.minX(), image.maxX() + 30, kTolerance);
  EXPECT_NEAR(scroll.minY(), image.minY() - 16, kTolerance);
  EXPECT_NEAR(scroll.maxX(), bounds.maxX(), kTolerance);
  EXPECT_NEAR(scroll.maxY(), bounds.maxY(), kTolerance);
  EXPECT_NEAR(welcome.minY(), scroll.minY(), kTolerance);
  EXPECT_NEAR(welcome.size.width + 50, scroll.size.width, kTolerance);
  EXPECT_NEAR(started.minY(), welcome.maxY() + 8, kTolerance);
  EXPECT_NEAR(button.minY(), started.maxY() + 32, kTolerance);
  EXPECT_NEAR(button.midX(), scroll.midX(), kTolerance);
  EXPECT_NEAR(legal.minY(), button.maxY() + 26, kTolerance);
  EXPECT_EQ(v->welcomeLabel()->textAlignment(), TextAlignment::Left);

  // Back upright: the portrait family again, the picture back in the scroll
  // view, and only one family's constraints active.
  window->setWindowSafeAreaInsets({47, 0, 34, 0});
  turn({390, 844});
  EXPECT_TRUE(v->isPortraitLayoutEnabled());
  EXPECT_EQ(v->imageView()->superview(), v->containerView());
  for (const auto& constraint : v->landscapeConstraints()) EXPECT_FALSE(constraint->isActive());
  for (const auto& constraint : v->portraitConstraints()) EXPECT_TRUE(constraint->isActive());
  for (const auto& constraint : v->emailOptInDisabledPortraitConstraints()) EXPECT_TRUE(constraint->isActive());
}

TEST_F(FirstRunScreenTest, PadKeepsThePortraitFamilyInBothOrientations) {
  screen.usePad();
  window = platform::ui::Window::create();
  show();
  for (platform::ui::Size size : {platform::ui::Size{1366, 1024}, platform::ui::Size{1024, 1366}}) {
    turn(size);
    EXPECT_TRUE(fue()->isPortraitLayoutEnabled());
    EXPECT_EQ(fue()->imageView()->superview(), fue()->containerView());
    // No phone-only trailing inset for the row on a pad.
    EXPECT_EQ(fue()->emailOptInEnabledPortraitConstraints().size(), 6u);
  }
}

// Pictures for people to look at, in the build tree; the test checks the
// background and the Continue button's colour.
TEST_F(FirstRunScreenTest, Snapshots) {
  const std::filesystem::path dir = ORVANDA_SNAPSHOT_DIR;
  std::filesystem::create_directories(dir);
  struct Case {
    const char* file;
    bool pad;
    bool landscape;
    bool email;
    platform::ui::UserInterfaceStyle style;
  };
  const Case cases[] = {
      {"first-run-phone-portrait-email-light.png", false, false, true, platform::ui::UserInterfaceStyle::Light},
      {"first-run-phone-landscape-dark.png", false, true, false, platform::ui::UserInterfaceStyle::Dark},
      {"first-run-pad-portrait-email-light.png", true, false, true, platform::ui::UserInterfaceStyle::Light},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.pad) {
      screen.usePad();
    } else {
      screen.usePhone();
    }
    window = platform::ui::Window::create();
    window->setOverrideUserInterfaceStyle(c.style);
    emailOptIn->allowed = c.email;
    show();
    if (c.landscape) {
      window->setWindowSafeAreaInsets({0, 47, 21, 47});
      turn({844, 390});
    }
    auto image = platform::ui::render::renderViewImage(*window, 1);
    ASSERT_TRUE(image);
    EXPECT_FALSE(platform::ui::render::writePngAtomically(dir / c.file, *image));
    const bool dark = c.style == platform::ui::UserInterfaceStyle::Dark;
    EXPECT_TRUE(platform::ui::render::testing::pixelNear(image, 2, 2, dark ? 0xFF202124 : 0xFFFFFFFF, 3));
    const Rect button = fue()->continueButton()->convertRect(fue()->continueButton()->bounds(), nullptr);
    // The filled button in the scheme's primary blue, just inside its top edge.
    EXPECT_TRUE(platform::ui::render::testing::pixelNear(image, static_cast<int>(button.midX()),
                                                         static_cast<int>(button.minY()) + 2,
                                                         dark ? 0xFF8AB4F8 : 0xFF1A73E8, 3));
    EXPECT_EQ(fue()->emailSubscriptionView()->superview() != nullptr, c.email);
  }
}

}  // namespace
