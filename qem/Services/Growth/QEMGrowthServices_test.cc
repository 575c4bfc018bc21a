#include <gtest/gtest.h>

#include "qem/Libraries/Logging/QEMLogCapture.h"
#include "qem/Services/Growth/QEMBelmarKitServiceImpl.h"
#include "qem/Services/Growth/QEMFakeHostHomescreenShortcutsServiceImpl.h"
#include "qem/Services/Growth/QEMRunnelKitServiceImpl.h"

namespace {

class CountingInApp : public SUZInAppService {
 public:
  void start() override { ++starts; }
  int starts = 0;
};

class FakeGuest : public QEMGuestBelmarKitService {
 public:
  explicit FakeGuest(bool allowed) : allowed(allowed) {}
  bool isMessageAllowed() override {
    ++asked;
    return allowed;
  }
  void messageCompletedWithURL(const std::optional<platform::app::URL>& url, const std::optional<Error>&) override {
    completed.push_back(url ? url->absoluteString : "nil");
  }
  bool allowed;
  int asked = 0;
  std::vector<std::string> completed;
};

class BelmarKitTest : public ::testing::Test {
 protected:
  std::shared_ptr<QEMBelmarKitServiceImpl> makeService() {
    return std::make_shared<QEMBelmarKitServiceImpl>(
        QEMBelmarKitServiceDependencies{[] { return nullptr; }, [this] { return inApp_; }, [] { return nullptr; },
                                        [this] { return guests_; }},
        std::make_shared<QEMBelmarKitServiceOptions>("growth-key", "client-id", "suz-key"));
  }
  std::shared_ptr<CountingInApp> inApp_ = std::make_shared<CountingInApp>();
  std::vector<std::shared_ptr<QEMGuestBelmarKitService>> guests_;
};

TEST_F(BelmarKitTest, OutOfOrderAndRepeatedSetUpAreLoggedAndCarriedOut) {
  auto service = makeService();
  QEMLogCapture logs;
  service->ensureInitialized();
  EXPECT_EQ(inApp_->starts, 1);
  EXPECT_EQ(logs.count("performStartupSetup should have been called when using BelmarKit messaging", EUKLogLevelFault),
            1u);
  service->performStartupSetup();
  EXPECT_EQ(inApp_->starts, 2);
  EXPECT_EQ(logs.count("Only expected a single call to performStartupSetup", EUKLogLevelFault), 1u);
  service->ensureInitialized();
  EXPECT_EQ(inApp_->starts, 3);
  EXPECT_EQ(logs.texts(EUKLogLevelFault).size(), 2u);
}

TEST_F(BelmarKitTest, GuestsDecideWhetherMessagesMayShow) {
  auto service = makeService();
  EXPECT_TRUE(service->isMessageAllowed());
  EXPECT_EQ(service->messagePermissionRequested(5), SUZClientPermissionAllowed);
  auto first = std::make_shared<FakeGuest>(true);
  auto second = std::make_shared<FakeGuest>(false);
  guests_ = {first, second};
  EXPECT_FALSE(service->isMessageAllowed());
  EXPECT_EQ(service->messagePermissionRequested(0), SUZClientPermissionDenied);
  service->handleActionURL(platform::app::URL{"https://x/y"}, std::nullopt);
  EXPECT_EQ(first->completed, std::vector<std::string>{"https://x/y"});
  EXPECT_EQ(second->completed, std::vector<std::string>{"https://x/y"});
}

TEST_F(BelmarKitTest, ConfigurationsCarryKeysAndLogSources) {
  auto service = makeService();
  auto configuration = service->configuration();
  EXPECT_EQ(configuration->growthAPIKey, "growth-key");
  EXPECT_EQ(configuration->SUZAPIKey, "suz-key");
  EXPECT_EQ(configuration->SUZClientID, "client-id");
  EXPECT_EQ(configuration->trackedLogSources, (std::vector<int32_t>{1301, 417, 283}));
  EXPECT_TRUE(configuration->enableVQ3);
  EXPECT_EQ(service->sharedConfiguration()->healthMonitoringLogSources, (std::vector<int32_t>{364, 399, 287}));
}

class FakeAuthorizer : public PUZAuthorizer {};

class FakeAuthorization : public PUZAuthorizationService {
 public:
  std::shared_ptr<PUZAuthorization> authorizationWithScopes(const std::vector<std::string>& scopes) override {
    askedScopes = scopes;
    return std::make_shared<PUZAuthorization>(authorizer);
  }
  std::shared_ptr<PUZAuthorizer> authorizer = std::make_shared<FakeAuthorizer>();
  std::vector<std::string> askedScopes;
};

class FakeScopes : public QEMHostAuthorizationScopesService {
 public:
  std::vector<std::string> scopes() const override { return {"scope/support"}; }
};

class FakeRunnelKit : public BOJRunnelKitService {
 public:
  platform::ui::ViewController::Ptr rootViewControllerWithConfig(std::shared_ptr<BOJAPIHelpConfig> config) override {
    last = config;
    return std::make_shared<platform::ui::ViewController>();
  }
  std::shared_ptr<BOJAPIHelpConfig> last;
};

TEST(RunnelKitTest, HelpScreenForAnAccountAndWithout) {
  auto authorization = std::make_shared<FakeAuthorization>();
  auto runnelKit = std::make_shared<FakeRunnelKit>();
  QEMRunnelKitServiceImpl service(
      QEMRunnelKitServiceImplDeps{[] { return nullptr; },
                                  [authorization](const SRLScopeTagRef&) { return authorization; },
                                  [runnelKit] { return runnelKit; }, [] { return std::make_shared<FakeScopes>(); }},
      std::make_shared<QEMRunnelKitServiceImplOptions>([](const std::string& context) { return "https://help/" + context; }));

  platform::ui::ViewController::Ptr screen;
  platform::ui::TraitCollection::performAsCurrent(
      platform::ui::TraitCollection::withUserInterfaceStyle(platform::ui::UserInterfaceStyle::Dark), [&] {
        screen = service.runnelKitViewControllerWithAccountID(EUKTumoAccountID::accountIDWithTumoID("7"), "calls",
                                                              std::string("https://explicit"));
      });
  ASSERT_TRUE(runnelKit->last);
  EXPECT_EQ(runnelKit->last->colorTheme, std::optional<int64_t>(1));
  EXPECT_EQ(runnelKit->last->fallbackSupportURL, std::optional<std::string>("https://explicit"));
  ASSERT_TRUE(runnelKit->last->fetcherService());
  EXPECT_EQ(runnelKit->last->fetcherService()->authorizer, authorization->authorizer);
  EXPECT_EQ(authorization->askedScopes, std::vector<std::string>{"scope/support"});
  auto navigation = service.helpController();
  ASSERT_TRUE(navigation);
  EXPECT_EQ(screen, navigation);
  EXPECT_TRUE(navigation->isNavigationBarHidden());

  platform::ui::TraitCollection::performAsCurrent(
      platform::ui::TraitCollection::withUserInterfaceStyle(platform::ui::UserInterfaceStyle::Unspecified), [&] {
        service.runnelKitViewControllerWithAccountID(nullptr, "home", std::nullopt);
      });
  EXPECT_EQ(runnelKit->last->fetcherService(), nullptr);
  EXPECT_EQ(runnelKit->last->colorTheme, std::optional<int64_t>(2));
  EXPECT_EQ(runnelKit->last->fallbackSupportURL, std::optional<std::string>("https://help/home"));
  EXPECT_NE(service.helpController(), navigation);
}

TEST(HomescreenShortcutsTest, EveryActionIsReportedHandled) {
  QEMFakeHostHomescreenShortcutsServiceImpl service;
  service.refreshShortcuts();
  std::optional<bool> handled;
  service.performActionForShortcutItem({"type", "title", {}}, [&](bool result) { handled = result; });
  EXPECT_EQ(handled, std::optional<bool>(true));
}

}  // namespace
