// A signed-in account whose camera and microphone answers are unknown gets
// the first-run screen from the real start-up bindings, and Continue asks
// each question over it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "accounts/core/Accounts/OIVAccountsServiceTestSupport.h"
#include "app/Application/QEMProcessEntry.h"
#include "app/Application/QEMStartupBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "orvandakit/Services/EmailOptIn/EmailOptInManagerImpl.h"
#include "orvandakit/Services/PermissionManager/API/PermissionManager.h"
#include "orvandakit/Services/PermissionManager/Implementation/UserDefaultsPermissionManager.h"
#include "orvandakit/UI/FirstRun/FirstUserExperienceView.h"
#include "orvandakit/UI/FirstRun/FirstUserExperienceViewController.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/storage/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Window.h"
#include "qem/Libraries/Logging/QEMLogCapture.h"
#include "qem/Services/RootUI/QEMRootUIServiceImpl.h"
#include "app/PubSub/PHSBlockChannel.h"
#include "qem/Services/HostDependencies/QEMHostNeighbourServices.h"

namespace {

// The standard defaults ask for every answer to be unknown at start (the
// host's own presets answer the camera and microphone for headless joins).
class UnknownPermissionsRegistry {
 public:
  UnknownPermissionsRegistry() {
    defaults_->setString(kPermissionPresetsSettingKey, "microphone=0,camera=0,notifications=0");
    QEMStartupOptions options;
    options.debugLogging.consoleLoggingEnabled = false;
    options.debugLogging.applicationName.clear();
    SRLBindingsModuleBuilder builder;
    QEMAddStartupBindings(builder, options);
    registry_->internalRegisterBindings({builder.build()});
    previous_ = SRLRegistry::setSharedInstance(registry_);
  }
  ~UnknownPermissionsRegistry() {
    SRLRegistry::setSharedInstance(previous_);
    defaults_->removeObjectForKey(kPermissionPresetsSettingKey);
  }

 private:
  platform::storage::UserDefaults::Ptr defaults_ = platform::storage::UserDefaults::standard();
  std::shared_ptr<SRLRegistry> registry_ = SRLRegistry::create();
  std::shared_ptr<SRLRegistry> previous_;
};

// Runs |step| on the main queue again and again until it answers true or
// its turns run out.
void RepeatOnMain(std::function<bool()> step, int turns) {
  platform::dispatch::DispatchQueue::main()->async([step = std::move(step), turns]() mutable {
    if (step()) return;
    if (turns <= 0) {
      platform::app::terminate();
      return;
    }
    RepeatOnMain(std::move(step), turns - 1);
  });
}

// The host's first-run hook, as the root UI calls it for the foreground
// account: with the real start-up bindings every lookup of the screen
// resolves, the screen is due while the answers are unknown, Continue asks
// each question in an alert over it (tapped "Allow" here), the host is told
// once, and the screen is no longer due.
TEST(QEMFirstRunTest, SignedInAccountGetsFirstRunAndContinueAnswersThePrompts) {
  UnknownPermissionsRegistry registry;
  QEMInstallStartupHooks();
  QEMLogCapture logs;
  const auto accountID = oiv_accounts_testing::tumo("first-run-1");

  bool dueBefore = false;
  bool dueAfter = true;
  int signals = 0;
  std::vector<std::string> prompts;
  bool continueTapped = false;
  std::shared_ptr<FirstUserExperienceViewController> firstRun;
  std::shared_ptr<EmailOptInManager> emailOptIn;

  const int rc = QEMProcessEntryWithMainLoop(
      0, nullptr,
      [&](int argc, char** argv, const platform::app::ApplicationFactory& makeApplication,
          const platform::app::DelegateFactory& makeDelegate) {
        platform::dispatch::DispatchQueue::main()->async([&] {
          auto accounts = SRLService<OIVAccountsProtectedService>();
          auto rootUI = std::dynamic_pointer_cast<QEMRootUIServiceImpl>(SRLService<QEMRootUIService>());
          auto window = rootUI ? std::dynamic_pointer_cast<platform::ui::Window>(rootUI->window()) : nullptr;
          if (!accounts || !window) {
            ADD_FAILURE() << "no accounts service or key window";
            platform::app::terminate();
            return;
          }
          oiv_accounts_testing::waitValue(accounts->addAccount(oiv_accounts_testing::account("first-run-1")));
          oiv_accounts_testing::waitValue(accounts->activateAccountWithId(accountID));
          accounts->setForegroundAccountsWithIds(OIVAccountIDOrderedSet{accountID});
          const auto tags = SRLScopeTagSetCreateWithOneTag(accountID);
          emailOptIn = SRLService<EmailOptInManager>(tags);
          auto service = SRLService<QEMFirstUserExperienceService>(tags);
          dueBefore = service && service->shouldShowFirstUserExperience();
          if (!dueBefore) {
            platform::app::terminate();
            return;
          }
          firstRun = std::dynamic_pointer_cast<FirstUserExperienceViewController>(
              service->firstUserExperienceViewControllerUsingChannel(
                  PHSBlockChannel::channelWithBlockMainQueue([&](const PHSMessage&) { ++signals; })));
          if (!firstRun) {
            platform::app::terminate();
            return;
          }
          window->setRootViewController(firstRun);

          RepeatOnMain(
              [&, service]() -> bool {
                auto alert = std::dynamic_pointer_cast<platform::ui::AlertController>(firstRun->presentedViewController());
                // The notification question is handed over without waiting
                // for its answer, so it may still be up after the signal.
                if (signals > 0 && !alert) {
                  dueAfter = service->shouldShowFirstUserExperience();
                  platform::app::terminate();
                  return true;
                }
                if (!continueTapped) {
                  firstRun->firstUserExperienceView()->continueButton()->sendActions(
                      platform::ui::ControlEvents::TouchUpInside);
                  continueTapped = true;
                  return false;
                }
                if (alert && !alert->isBeingPresented() && !alert->isBeingDismissed()) {
                  prompts.push_back(alert->title());
                  alert->tapActionWithTitle("Allow");
                }
                return false;
              },
              5000);
        });
        return platform::app::ApplicationMain(argc, argv, makeApplication, makeDelegate);
      });

  EXPECT_EQ(rc, 0);
  ASSERT_TRUE(dueBefore) << ::testing::PrintToString(logs.texts(4));
  ASSERT_TRUE(firstRun);
  EXPECT_TRUE(continueTapped);
  // Microphone, camera, then notifications, each asked once; one signal.
  EXPECT_EQ(prompts.size(), 3u) << ::testing::PrintToString(prompts);
  EXPECT_EQ(signals, 1);
  EXPECT_FALSE(dueAfter);
  auto permissions = SRLService<PermissionManager>();
  ASSERT_TRUE(permissions);
  EXPECT_EQ(permissions->authorizationStatus(PermissionResourceType::microphone), PermissionAuthorizationStatusAuthorized);
  EXPECT_EQ(permissions->authorizationStatus(PermissionResourceType::camera), PermissionAuthorizationStatusAuthorized);
  // The account's e-mail opt-in manager is the real one; nothing was chosen.
  ASSERT_TRUE(std::dynamic_pointer_cast<EmailOptInManagerImpl>(emailOptIn));
  EXPECT_FALSE(emailOptIn->isEmailSubscriptionOn());
}

}  // namespace
