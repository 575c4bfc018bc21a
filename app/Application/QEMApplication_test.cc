#include "app/Application/QEMApplication.h"

#include <gtest/gtest.h>

#include "app/Application/QEMAppDelegate.h"
#include "app/Application/QEMApplicationTestSupport.h"
#include "app/Logging/OIVErrorHandler.h"
#include "metrics/VDLLaunchMarks.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using platform::app::Dictionary;
using platform::app::URL;
using qem_test::FakeHostRegistry;
using qem_test::FakeRouter;
using qem_test::journal;

TEST(QEMApplicationTest, EveryEventReachesTheServiceBeforeThePlatform) {
  FakeHostRegistry registry(true);
  QEMApplication app;
  for (int i = 0; i < 3; ++i) app.sendEvent({platform::app::Event::Type::Touches, i});
  EXPECT_EQ(journal(), (std::vector<std::string>{"service.sendEvent:0", "service.sendEvent:1", "service.sendEvent:2"}));
  ASSERT_EQ(app.platformEvents().size(), 3u);
}

TEST(QEMApplicationTest, WithRoutingOffURLsGoStraightToThePlatform) {
  FakeHostRegistry registry(true);
  QEMApplication app;
  app.openURL({"https://example.org/x"}, {{kQEMAppRouterServiceUIApplicationOpenURLBypass, false}}, nullptr);
  EXPECT_TRUE(FakeRouter::requests.empty());
  ASSERT_EQ(app.platformOpenedURLs().size(), 1u);
  EXPECT_EQ(app.platformOpenedURLs()[0].second.count(kQEMAppRouterServiceUIApplicationOpenURLBypass), 1u);
}

TEST(QEMApplicationTest, BypassKeyDecidesWhetherTheRouterIsAskedAndIsAlwaysRemoved) {
  struct Case {
    std::optional<bool> bypass;
    bool routerTakes;
    bool routerAsked;
    size_t platformOpens;
  };
  const Case cases[] = {
      {true, true, false, 1},
      {false, true, true, 0},
      {false, false, true, 1},
      {std::nullopt, true, true, 0},
  };
  for (const auto& c : cases) {
    FakeHostRegistry registry(true);
    FakeRouter::takes = c.routerTakes;
    QEMApplication app(/*routeSystemURLOpens=*/true);
    Dictionary options{{"other", 1}};
    if (c.bypass) options[kQEMAppRouterServiceUIApplicationOpenURLBypass] = *c.bypass;
    app.openURL({"orvanda://meet/abc"}, options, nullptr);
    EXPECT_EQ(!FakeRouter::requests.empty(), c.routerAsked);
    ASSERT_EQ(app.platformOpenedURLs().size(), c.platformOpens);
    for (auto& [url, opts] : app.platformOpenedURLs()) {
      EXPECT_EQ(opts.count(kQEMAppRouterServiceUIApplicationOpenURLBypass), 0u);
      EXPECT_EQ(opts.count("other"), 1u);
    }
  }
}

TEST(QEMApplicationTest, RouterCompletionStatusRules) {
  FakeHostRegistry registry(true);
  QEMApplication app(true);
  std::vector<bool> completions;
  ASSERT_TRUE(app.maybeOpenQemURL({"orvanda://a"}, {}, [&](bool ok) { completions.push_back(ok); }));

  // Status 0 with an error: handed to the platform, nothing logged.
  int reports = OIVErrorHandler::errorCountInBlock([&] {
    FakeRouter::lastCompletion(QEMLinkRouterRequestFulfillmentStatusFailed, platform::app::Error{"d", 1, "x"});
  });
  EXPECT_EQ(reports, 0);
  EXPECT_EQ(app.platformOpenedURLs().size(), 1u);
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_EQ(completions, (std::vector<bool>{false}));

  // Non-zero status with an error: one fault, and still YES.
  reports = OIVErrorHandler::errorCountInBlock([&] {
    FakeRouter::lastCompletion(QEMLinkRouterRequestFulfillmentStatusFulfilled, platform::app::Error{"d", 1, "x"});
  });
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(completions, (std::vector<bool>{false, true}));
}

TEST(QEMAppDelegateTest, ForwardsToTheServiceAndMarksWillFinishLaunching) {
  FakeHostRegistry registry(true);
  VDLLaunchMarks::resetForTesting();
  QEMApplication app;
  QEMAppDelegate delegate;
  EXPECT_TRUE(delegate.willFinishLaunchingWithOptions(app, {}));
  EXPECT_TRUE(VDLLaunchMarks::willFinishLaunching().has_value());
  EXPECT_TRUE(delegate.openURL(app, {"orvanda://x"}, {}));
  EXPECT_EQ(journal(), (std::vector<std::string>{"service.willFinish", "service.openURL:orvanda://x"}));
}

TEST(QEMAppDelegateTest, SetWindowIsRefusedWithAFault) {
  FakeHostRegistry registry(true);
  QEMAppDelegate delegate;
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([&] { delegate.setWindow(nullptr); }), 1);
  EXPECT_EQ(delegate.window(), nullptr);
}

}  // namespace
