#include <gtest/gtest.h>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Services/TimerService/TimerServiceImpl.h"
#include "orvandakit/Services/ViewTransition/ViewTransitionServiceImpl.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Window.h"

namespace {

using namespace std::chrono_literals;
using platform::dispatch::MainRunLoop;

class ViewTransitionServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window->makeKeyAndVisible();
    service = std::make_shared<ViewTransitionServiceImpl>(std::make_shared<TimerServiceImpl>());
  }
  void advance(platform::dispatch::Duration by) {
    clock->advance(by);
    MainRunLoop::runUntilIdle();
  }
  size_t coversInWindow() const {
    size_t count = 0;
    for (auto& view : window->subviews()) {
      if (std::dynamic_pointer_cast<view_transition::SnapshotImageView>(view)) ++count;
    }
    return count;
  }

  platform::dispatch::ScopedManualClock clock;
  platform::ui::Window::Ptr window = platform::ui::Window::create(platform::ui::Rect{{0, 0}, {390, 844}});
  std::shared_ptr<ViewTransitionServiceImpl> service;
};

TEST_F(ViewTransitionServiceTest, CoverFillsTheWindowAcceptsTapsAndGoesAfterFiveSeconds) {
  service->showTransitionView();
  auto cover = service->transitionSnapshot();
  ASSERT_TRUE(cover);
  EXPECT_EQ(cover->superview(), window);
  EXPECT_TRUE(cover->isUserInteractionEnabled());
  EXPECT_FALSE(cover->translatesAutoresizingMaskIntoConstraints());
  ASSERT_TRUE(cover->edgePins());
  EXPECT_EQ(cover->frame().size.width, 390);
  EXPECT_EQ(cover->frame().size.height, 844);
  ASSERT_TRUE(cover->image());

  // Pins follow the window when it changes size.
  window->setFrame(platform::ui::Rect{{0, 0}, {844, 390}});
  cover->layoutSubviews();
  EXPECT_EQ(cover->frame().size.width, 844);

  advance(4900ms);
  EXPECT_EQ(coversInWindow(), 1u);
  advance(100ms);
  EXPECT_EQ(coversInWindow(), 0u);
  EXPECT_FALSE(service->transitionSnapshot());
  EXPECT_FALSE(service->activeTimer());
}

TEST_F(ViewTransitionServiceTest, TapDismissesAndStopsTheTimer) {
  service->showTransitionView();
  auto timer = service->activeTimer();
  auto cover = service->transitionSnapshot();
  ASSERT_EQ(cover->gestureRecognizers().size(), 1u);
  auto tap = std::dynamic_pointer_cast<platform::ui::TapGestureRecognizer>(cover->gestureRecognizers().front());
  ASSERT_TRUE(tap);
  EXPECT_TRUE(tap->recognize());
  EXPECT_EQ(coversInWindow(), 0u);
  EXPECT_FALSE(timer->isValid());
  // Repeated dismissal, with nothing shown, is harmless.
  service->dismissTransitionView();
  service->dismissTransitionView();
  advance(10s);
  EXPECT_EQ(coversInWindow(), 0u);
}

TEST_F(ViewTransitionServiceTest, SecondCoverReplacesTheFirstAndBothGoTogether) {
  service->showTransitionView();
  auto firstTimer = service->activeTimer();
  advance(3s);
  service->showTransitionView();
  EXPECT_EQ(coversInWindow(), 1u);
  EXPECT_FALSE(firstTimer->isValid());
  // The second cover has its own full five seconds.
  advance(3s);
  EXPECT_EQ(coversInWindow(), 1u);
  advance(2s);
  EXPECT_EQ(coversInWindow(), 0u);
}

TEST_F(ViewTransitionServiceTest, PendingDismissalDoesNotKeepTheServiceAlive) {
  service->showTransitionView();
  std::weak_ptr<ViewTransitionServiceImpl> weak = service;
  service.reset();
  EXPECT_TRUE(weak.expired());
  advance(6s);  // the timer's action finds no service and does nothing
}

TEST(ViewTransitionServiceBindingTest, ResolvesOneApplicationScopedServiceBuiltWithTheTimerService) {
  EXPECT_EQ(std::string(SRLAPIDeclaration<ViewTransitionService>::name), "ViewTransitionService_API");
  SRLBindingsModuleBuilder builder;
  TUOAddTimerServiceBindings(builder);
  TUOAddViewTransitionServiceBindings(builder);
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  auto first = SRLRegistryResolveViewTransitionService(*registry);
  ASSERT_TRUE(std::dynamic_pointer_cast<ViewTransitionServiceImpl>(first));
  EXPECT_EQ(first, SRLRegistryResolveViewTransitionService(*registry));
}

}  // namespace
