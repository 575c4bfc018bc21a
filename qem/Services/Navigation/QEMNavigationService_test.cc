#include <gtest/gtest.h>

#include <filesystem>

#include "platform/bundle/MainBundle.h"

#include "app/PubSub/PHSBlockChannel.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "qem/Libraries/Async/Channel/QEMTestLogCapture.h"
#include "qem/Libraries/Navigation/QEMNavigationTestSupport.h"
#include "qem/Libraries/Navigation/QEMSplitViewControllerRootAdapter.h"
#include "qem/Services/Navigation/QEMModalBaseViewController.h"
#include "qem/Services/Navigation/QEMNavigationServiceImpl.h"

using platform::dispatch::MainRunLoop;
using platform::ui::NavigationController;
using platform::ui::ViewController;
using Stack = std::vector<ViewController::Ptr>;

namespace {

// Brand faces load from the program's resources in the build tree; the
// loader reads the directory once, so it is set before any test runs.
class BrandFontResources : public ::testing::Environment {
 public:
  void SetUp() override {
    platform::bundle::MainBundle::setMainResourcesDirectory(std::filesystem::path(ORVANDA_RESOURCES_DIR));
  }
};
::testing::Environment* const kBrandFontResources = ::testing::AddGlobalTestEnvironment(new BrandFontResources);

class PrefersModal : public QEMTestScreen, public OIVNavigationDestination {
 public:
  OIVNavigationOptions::Ptr preferredNavigationOptions() const override {
    auto builder = OIVNavigationOptions::builder();
    builder->setModal(true);
    return builder->build();
  }
};

class QEMNavigationServiceTest : public ::testing::Test {
 protected:
  OIVNavigationOptions::Ptr withCustom(OIVNavigationCustomOptions custom) {
    auto builder = OIVNavigationOptions::builder();
    builder->setCustomOptions(std::move(custom));
    return builder->build();
  }
  ViewController::Ptr presented() { return service_->rootViewController()->presentedViewController(); }

  platform::dispatch::ScopedManualClock clock_;
  platform::ui::ScopedWarningHandler warnings_{[](const std::string&) {}};
  std::shared_ptr<QEMNavigationServiceImpl> service_ = std::make_shared<QEMNavigationServiceImpl>();
  std::shared_ptr<QEMTestScreen> root_ = QEMTestScreen::make("root");
};

TEST_F(QEMNavigationServiceTest, RequestsBeforeAnyStackUseTheDefaultStack) {
  EXPECT_TRUE(service_->navigateToViewController(root_));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(service_->viewControllersInCurrentStack(), (Stack{root_}));
  auto nav = service_->navigationController();
  ASSERT_NE(nav, nullptr);
  EXPECT_EQ(service_->rootViewController(), nav);
  EXPECT_TRUE(nav->isNavigationBarHidden());
}

TEST_F(QEMNavigationServiceTest, PreferredModalOptionsPresentModally) {
  service_->navigateToViewController(root_);
  MainRunLoop::runUntilIdle();
  auto modal = std::make_shared<PrefersModal>();
  EXPECT_TRUE(service_->navigateToViewController(modal));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(presented(), modal);
  EXPECT_EQ(service_->viewControllersInCurrentStack(), (Stack{root_}));
  EXPECT_EQ(service_->modalPresenterViewController(), modal);
}

TEST_F(QEMNavigationServiceTest, WrappedControllerIsPresentedAndLaterPushesLandInside) {
  service_->navigateToViewController(root_);
  MainRunLoop::runUntilIdle();
  auto details = std::make_shared<QEMNavigationControllerWrappingDetails>();
  details->navigationBarHidden = false;
  details->modalPresentationStyle = platform::ui::ModalPresentationStyle::FullScreen;
  auto content = QEMTestScreen::make("content");
  EXPECT_TRUE(service_->navigateToViewController(content, withCustom({{kQEMWrapModalInNavigationControllerKeys, details}})));
  MainRunLoop::runUntilIdle();
  auto wrapper = std::dynamic_pointer_cast<NavigationController>(presented());
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->viewControllers(), (Stack{content}));
  EXPECT_FALSE(wrapper->isNavigationBarHidden());
  EXPECT_EQ(wrapper->modalPresentationStyle(), platform::ui::ModalPresentationStyle::FullScreen);
  // Branded.
  EXPECT_EQ(wrapper->navigationBar()->standardAppearance().titleTextAttributes.font->name, "ZintraSans-Bold");

  auto detail = QEMTestScreen::make("detail");
  service_->navigateToViewController(detail);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(wrapper->viewControllers(), (Stack{content, detail}));
}

TEST_F(QEMNavigationServiceTest, WrongValueTypesUnderOptionKeysAreRefused) {
  QEMTestLogCapture logs;
  service_->navigateToViewController(root_);
  MainRunLoop::runUntilIdle();
  bool completed = false;
  auto builder = OIVNavigationOptions::builder();
  builder->setCustomOptions(OIVNavigationCustomOptions{{kOIVModalOverlayOptionKey, std::string("not a config")}});
  builder->setCompletionBlock([&] { completed = true; });
  EXPECT_FALSE(service_->navigateToViewController(QEMTestScreen::make(), builder->build()));
  EXPECT_FALSE(service_->navigateToViewController(QEMTestScreen::make(),
                                                  withCustom({{kQEMWrapModalInNavigationControllerKeys, 3}})));
  EXPECT_FALSE(service_->navigateToViewController(nullptr));
  EXPECT_FALSE(service_->navigateToViewController(QEMTestScreen::make(), nullptr));
  MainRunLoop::runUntilIdle();
  EXPECT_FALSE(completed);
  EXPECT_EQ(presented(), nullptr);
  EXPECT_EQ(service_->viewControllersInCurrentStack(), (Stack{root_}));
  EXPECT_TRUE(logs.contains(
      "Value for key |kOIVModalOverlayOptionKey| was expecting OIVModalOverlayConfig but got std::__cxx11::basic_string"));
  EXPECT_TRUE(logs.contains("was expecting QEMNavigationControllerWrappingDetails but got int"));
  EXPECT_TRUE(logs.contains("View controller required."));
  EXPECT_TRUE(logs.contains("Navigation options required."));
}

TEST_F(QEMNavigationServiceTest, OverlayDimsAndClosesOnlyOnATapOutsideItsContent) {
  service_->navigateToViewController(root_);
  MainRunLoop::runUntilIdle();
  auto config = std::make_shared<OIVModalOverlayConfig>();
  config->type = 1;
  config->shouldDisimissOnBackgroundTouch = true;
  config->setContentFrameProvider([](const platform::ui::Rect&) { return platform::ui::Rect::make(50, 50, 100, 100); });
  auto content = QEMTestScreen::make("content");
  EXPECT_TRUE(service_->navigateToViewController(content, withCustom({{kOIVModalOverlayOptionKey, config}})));
  MainRunLoop::runUntilIdle();
  auto overlay = std::dynamic_pointer_cast<QEMModalBaseViewController>(presented());
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->modalPresentationStyle(), platform::ui::ModalPresentationStyle::Custom);
  EXPECT_DOUBLE_EQ(overlay->view()->backgroundColor()->alphaComponent(), 0.3);
  EXPECT_EQ(content->view()->frame(), platform::ui::Rect::make(50, 50, 100, 100));

  platform::ui::sendTap(*overlay->view(), {60, 60});
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(presented(), overlay);
  platform::ui::sendTap(*overlay->view(), {5, 5});
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(presented(), nullptr);
}

TEST_F(QEMNavigationServiceTest, OverlayWithoutProviderGivesTheChildAZeroFrameAndNoTapToClose) {
  auto overlay = QEMModalBaseViewController::initWithChildViewController(QEMTestScreen::make(), OIVModalOverlayConfig{});
  overlay->loadViewIfNeeded();
  EXPECT_EQ(overlay->childViewController()->view()->frame(), platform::ui::Rect::zero());
  EXPECT_EQ(overlay->view()->backgroundColor()->alphaComponent(), 0.0);
  EXPECT_TRUE(overlay->view()->gestureRecognizers().empty());
}

TEST_F(QEMNavigationServiceTest, SubscribersHearOfPushesAndPopsWithTheKeyCurrentAtTheRequest) {
  std::vector<std::pair<int64_t, int64_t>> events;
  auto channel = PHSBlockChannel::createForMainThread([&](const PHSMessage& message) {
    auto event = std::any_cast<std::shared_ptr<const QEMNavigationEvent>>(message);
    events.emplace_back(event->type(), event->stackKey());
  });
  service_->subscribeToNavigationEventsOfType(QEMNavigationTypePush | QEMNavigationTypePop, channel);
  service_->initializeStackWithKey(3, root_, nullptr);
  service_->updateToStackWithKey(3);
  MainRunLoop::runUntilIdle();

  service_->navigateToViewController(QEMTestScreen::make("a"));
  service_->closeTopViewController();
  service_->closeAllModalViewControllersWithOptions(OIVNavigationOptions::defaultOptions());
  service_->closeViewController(root_, OIVNavigationOptions::defaultOptions());
  service_->popToRootViewController();
  MainRunLoop::runUntilIdle();
  clock_->advance(std::chrono::seconds(3));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(events, (std::vector<std::pair<int64_t, int64_t>>{{QEMNavigationTypePush, 3}, {QEMNavigationTypePop, 3}}));
}

TEST_F(QEMNavigationServiceTest, KeyedStacksAreKeptApartAndUnknownKeysFallBackToTheDefault) {
  QEMTestLogCapture logs;
  auto other = QEMTestScreen::make("other");
  service_->initializeStackWithKey(1, root_, nullptr);
  service_->initializeStackWithKey(2, other, nullptr);
  service_->initializeStackWithKey(5, nullptr, nullptr);
  EXPECT_TRUE(logs.contains("Unable to initialize a navigation stack for key (5) without view controller."));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(service_->viewControllersInStackWithKey(1), (Stack{root_}));
  EXPECT_EQ(service_->viewControllersInStackWithKey(2), (Stack{other}));
  EXPECT_NE(service_->rootViewControllerForStackWithKey(1), service_->rootViewControllerForStackWithKey(2));

  service_->updateToStackWithKey(2);
  EXPECT_EQ(service_->navigationController(), service_->rootViewControllerForStackWithKey(2));
  service_->updateToStackWithKey(9);
  EXPECT_TRUE(service_->viewControllersInCurrentStack().empty());
  EXPECT_TRUE(logs.contains("A navigation stack for key (9) must be initialized first.", EUKLogLevelFault));

  service_->removeAllNavigationStacks();
  EXPECT_FALSE(service_->currentStackKey().has_value());
  EXPECT_TRUE(service_->viewControllersInStackWithKey(1).empty());
}

TEST_F(QEMNavigationServiceTest, SplitConfigurationMakesASplitStackOnAPadOnly) {
  auto config = std::make_shared<QEMNavigationStackConfiguration>(true);
  service_->initializeStackWithKey(1, root_, config);
  EXPECT_NE(std::dynamic_pointer_cast<NavigationController>(service_->rootViewControllerForStackWithKey(1)), nullptr);
  platform::ui::ScopedScreenConfiguration screen;
  screen.usePad();
  service_->initializeStackWithKey(2, QEMTestScreen::make(), config);
  EXPECT_NE(std::dynamic_pointer_cast<platform::ui::SplitViewController>(service_->rootViewControllerForStackWithKey(2)),
            nullptr);
}

TEST_F(QEMNavigationServiceTest, InteractivePopGestureBeginsOnlyWithMoreThanOneController) {
  service_->navigateToViewController(root_);
  service_->navigationController()->loadViewIfNeeded();
  MainRunLoop::runUntilIdle();
  auto gesture = service_->navigationController()->interactivePopGestureRecognizer();
  ASSERT_NE(gesture, nullptr);
  // Once an operation has ended the manager handles the gesture.
  service_->navigateToViewController(QEMTestScreen::make("a"));
  MainRunLoop::runUntilIdle();
  ASSERT_NE(gesture->delegate(), nullptr);
  EXPECT_TRUE(gesture->delegate()->gestureRecognizerShouldBegin(*gesture));
  EXPECT_TRUE(gesture->isEnabled());
  platform::ui::TapGestureRecognizer tap;
  EXPECT_TRUE(gesture->delegate()->shouldBeRequiredToFailBy(*gesture, tap));
  service_->closeTopViewController();
  MainRunLoop::runUntilIdle();
  EXPECT_FALSE(gesture->delegate()->gestureRecognizerShouldBegin(*gesture));
}

TEST(QEMNavigationBindingsTest, OneInstanceServesAllFiveInterfaces) {
  SRLBindingsModuleBuilder builder;
  QEMAddNavigationBindings(builder);
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  auto previous = SRLRegistry::setSharedInstance(registry);
  auto service = SRLService<QEMNavigationService>();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(dynamic_cast<void*>(SRLService<OIVNavigationService>().get()), dynamic_cast<void*>(service.get()));
  EXPECT_EQ(dynamic_cast<void*>(SRLService<QEMMultiStackNavigationSupport>().get()), dynamic_cast<void*>(service.get()));
  EXPECT_EQ(dynamic_cast<void*>(SRLService<QEMRootViewControllerProvider>().get()), dynamic_cast<void*>(service.get()));
  EXPECT_EQ(dynamic_cast<void*>(SRLService<QEMNavigationSubscriptionService>().get()),
            dynamic_cast<void*>(service.get()));
  SRLRegistry::setSharedInstance(previous);
}

}  // namespace
