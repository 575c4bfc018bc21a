#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "qem/Services/Environment/QEMHostEnvironmentChangesService.h"

namespace {

using platform::app::Application;

std::vector<std::string> calls;

class Availability : public QEMAppScopedAppAvailabilityService {
 public:
  explicit Availability(std::set<int64_t> allowed) : allowed_(std::move(allowed)) {}
  bool shouldRunStartupCodeForApp(int64_t app) const override { return allowed_.contains(app); }
  void subscribeToAppAvailabilityValueUpdates(std::shared_ptr<PHSChannel>) override {}
  void temporarilyAllowStartUpForApp(int64_t) override {}

 private:
  std::set<int64_t> allowed_;
};

template <typename Base>
class Guest : public Base {
 public:
  explicit Guest(std::string name) : name_(std::move(name)) {}
  void applicationProtectedDataDidBecomeAvailable(Application&) override { calls.push_back(name_ + ".available"); }
  void applicationProtectedDataWillBecomeUnavailable(Application&) override { calls.push_back(name_ + ".unavailable"); }
  void applicationDidReceiveMemoryWarning(Application&) override { calls.push_back(name_ + ".memory"); }
  void applicationSignificantTimeChange(Application&) override { calls.push_back(name_ + ".time"); }

 private:
  std::string name_;
};

class Performance : public QEMPerformanceMonitoringManagerService {
 public:
  void qemApplicationWillFinishLaunchingWithUserActivity(bool) override {}
  void qemApplicationDidFinishLaunching() override {}
  void qemApplicationDidBecomeActive() override {}
  void qemApplicationWillResignActive() override {}
  void qemApplicationWillTerminate() override {}
  void qemApplicationDidEnterBackground() override {}
  void qemApplicationWillEnterForeground() override {}
  void qemApplicationDidReceiveMemoryWarning() override { calls.push_back("performance.memory"); }
};

class CrossPlatform : public QEMCrossPlatformService {
 public:
  void didEnterMain() override {}
  void updateTimeZone() override { calls.push_back("crossPlatform.timeZone"); }
};

QEMHostEnvironmentChangesServiceDeps deps(std::set<int64_t> allowed, bool withGuests, bool withHostServices) {
  QEMHostEnvironmentChangesServiceDeps d;
  auto availability = std::make_shared<Availability>(std::move(allowed));
  d.appScopedAppAvailabilityServiceInjector = [availability] { return availability; };
  d.ruqGuestEnvironmentChangesServiceInjector = [withGuests]() -> std::shared_ptr<RUQGuestEnvironmentChangesService> {
    return withGuests ? std::make_shared<Guest<RUQGuestEnvironmentChangesService>>("chat") : nullptr;
  };
  d.vkmGuestEnvironmentChangesServiceInjector = [withGuests]() -> std::shared_ptr<VKMGuestEnvironmentChangesService> {
    return withGuests ? std::make_shared<Guest<VKMGuestEnvironmentChangesService>>("mail") : nullptr;
  };
  d.performanceMonitoringServiceInjector = [withHostServices]() -> std::shared_ptr<QEMPerformanceMonitoringManagerService> {
    return withHostServices ? std::make_shared<Performance>() : nullptr;
  };
  d.crossPlatformServiceInjector = [withHostServices]() -> std::shared_ptr<QEMCrossPlatformService> {
    return withHostServices ? std::make_shared<CrossPlatform>() : nullptr;
  };
  return d;
}

class EnvironmentChangesTest : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }
  Application app;
};

TEST_F(EnvironmentChangesTest, HostStepsRunWithoutAnyGuestAllowed) {
  QEMHostEnvironmentChangesServiceImpl service(deps({3}, true, true));
  service.applicationDidReceiveMemoryWarning(app);
  service.applicationSignificantTimeChange(app);
  service.applicationProtectedDataDidBecomeAvailable(app);
  EXPECT_EQ(calls, (std::vector<std::string>{"performance.memory", "crossPlatform.timeZone"}));
}

TEST_F(EnvironmentChangesTest, TheChatGuestHearsBeforeTheMailGuest) {
  QEMHostEnvironmentChangesServiceImpl service(deps({1, 2}, true, true));
  service.applicationSignificantTimeChange(app);
  service.applicationProtectedDataWillBecomeUnavailable(app);
  EXPECT_EQ(calls, (std::vector<std::string>{"crossPlatform.timeZone", "chat.time", "mail.time", "chat.unavailable",
                                             "mail.unavailable"}));
}

TEST_F(EnvironmentChangesTest, AllowedGuestsWithoutServicesAndAbsentHostServicesAreSkipped) {
  QEMHostEnvironmentChangesServiceImpl service(deps({1, 2}, false, false));
  service.applicationDidReceiveMemoryWarning(app);
  service.applicationSignificantTimeChange(app);
  EXPECT_TRUE(calls.empty());
}

TEST_F(EnvironmentChangesTest, EveryExtensionPointIsAllowed) {
  QEMHostExtensionPointServiceImpl service;
  EXPECT_TRUE(service.shouldAllowExtensionPointIdentifier(app, "custom-keyboard"));
  EXPECT_TRUE(service.shouldAllowExtensionPointIdentifier(app, ""));
}

}  // namespace
