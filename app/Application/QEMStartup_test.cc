#include <gtest/gtest.h>

#include <atomic>

#include "accounts/core/Accounts/OIVAccountsServiceImpl.h"
#include "accounts/MolvenKit/AccountManager/PUZForegroundAccountService.h"
#include "app/Application/QEMProcessEntry.h"
#include "app/Application/QEMStartupBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"
#include "orvandakit/Services/BackendConfig/TUOAppConfiguration.h"
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsService.h"
#include "orvandakit/Common/UI/ColorScheme/ColorScheme.h"
#include "orvandakit/Clients/Qem/AppRouter/CallsAppRouterGuestRegistrationServiceImpl.h"
#include "orvandakit/Services/CallContextService/Implementation/CallContextNeighbours.h"
#include "orvandakit/Services/Feedback/FeedbackService.h"
#include "orvandakit/Services/Feedback/TUOGuestFeedbackServiceImpl.h"
#include "orvandakit/Services/LinkOpener/LinkOpener.h"
#include "orvandakit/Services/MainBundle/MainBundleService.h"
#include "orvandakit/Services/LumbrookDynamicLinks/LumbrookDynamicLinksServiceImpl.h"
#include "qem/Services/Snackbar/QEMSnackbarManager.h"
#include "orvandakit/Services/IPCManager/TUOSharedIPCManagerBindings.h"
#include "platform/ui/Window.h"
#include "qem/Libraries/Logging/QEMLogCapture.h"
#include "qem/Services/AppStateManager/QEMAppStateManager.h"
#include "qem/Services/BuildConfiguration/OrvandaKitConfiguration.h"
#include "qem/Services/CrashReport/VDLCrashMetricsManager.h"
#include "qem/Services/CrashReport/ZintraBreakpadController.h"
#include "qem/Services/Host/TabBarNavigation/QEMTabBarNeighbours.h"
#include "qem/Services/HostDependencies/QEMHostNeighbourServices.h"
#include "qem/Services/RootUI/QEMRootUIServiceImpl.h"
#include "qem/Services/RootUI/QEMWelcomeUIServiceImpl.h"

namespace {

// The program's own bindings in a registry of the test's.
class StartupRegistry {
 public:
  StartupRegistry() {
    QEMStartupOptions options;
    options.debugLogging.consoleLoggingEnabled = false;
    options.debugLogging.applicationName.clear();
    SRLBindingsModuleBuilder builder;
    QEMAddStartupBindings(builder, options);
    registry_->internalRegisterBindings({builder.build()});
    previous_ = SRLRegistry::setSharedInstance(registry_);
  }
  ~StartupRegistry() { SRLRegistry::setSharedInstance(previous_); }

 private:
  std::shared_ptr<SRLRegistry> registry_ = SRLRegistry::create();
  std::shared_ptr<SRLRegistry> previous_;
};

// Teamfood: the channel on which the meeting client allows guest joins.
TEST(QEMStartupTest, MeetingClientAppConfigurationIsTheMeetingClientsOnTeamfood) {
  StartupRegistry registry;
  auto configuration = SRLService<orvandakit_settings_deps::TUOAppConfiguration>();
  ASSERT_TRUE(configuration);
  EXPECT_EQ(configuration->appIdentifier(), static_cast<int64_t>(AppIdentifier::Meetings));
  EXPECT_EQ(configuration->appChannel(), 2);
  auto device = SRLService<TUODeviceExperimentsService>();
  ASSERT_TRUE(device);
  EXPECT_TRUE(device->isGuestJoinsEnabled());
}

// The calls' screen sharing finds the application's port manager.
TEST(QEMStartupTest, TheSharedIPCManagerIsBoundForTheApplication) {
  StartupRegistry registry;
  EXPECT_TRUE(SRLService<TUOSharedIPCManager>());
}

TEST(QEMStartupTest, OneColorSchemeServesTheWholeProcess) {
  StartupRegistry registry;
  auto scheme = SRLService<ColorScheme>();
  ASSERT_TRUE(scheme);
  EXPECT_EQ(SRLService<ColorScheme>(), scheme);
}

// Links reach the meeting guest's one router, directly or through the
// dynamic-links service, and what it routes to is bound; the call reads the
// link-join run's preset permissions (microphone granted, camera denied).
TEST(QEMStartupTest, RouterItsNeighboursAndPresetPermissionsAreBound) {
  StartupRegistry registry;
  auto router = SRLService<CallsAppRouterGuestRegistrationService>();
  ASSERT_TRUE(router);
  auto links = SRLService<LumbrookDynamicLinksService>();
  ASSERT_TRUE(links);
  bool routerRegistered = false;
  bool linksRegistered = false;
  for (const auto& registration : SRLMultiBoundServices<QEMAppRouterGuestRegistrationService>()) {
    routerRegistered |= registration == std::static_pointer_cast<QEMAppRouterGuestRegistrationService>(router);
    linksRegistered |= std::dynamic_pointer_cast<LumbrookDynamicLinksService>(registration) == links;
  }
  EXPECT_TRUE(routerRegistered);
  EXPECT_TRUE(linksRegistered);
  EXPECT_TRUE(SRLService<QEMSnackbarManager>());
  EXPECT_TRUE(SRLService<LinkOpener>());
  EXPECT_EQ(SRLService<platform::bundle::MainBundle>().get(), &platform::bundle::MainBundle::main());
  auto permissions = SRLService<call_context_deps::PermissionManager>();
  ASSERT_TRUE(permissions);
  EXPECT_EQ(permissions->permissionStatus(call_context_deps::kPermissionResourceMicrophone),
            call_context_deps::kPermissionStatusGranted);
  EXPECT_EQ(permissions->permissionStatus(call_context_deps::kPermissionResourceCamera),
            call_context_deps::kPermissionStatusDenied);
}

// The host gathers the meeting guest's feedback data per account; the
// meeting screens reach the host's form through the feedback service.
TEST(QEMStartupTest, FeedbackServicesAreBoundPerAccount) {
  StartupRegistry registry;
  const auto account = SRLScopeTagSetCreateWithOneTag(EUKTumoAccountID::accountIDWithTumoID("feedback-1"));
  EXPECT_TRUE(SRLService<FeedbackService>(account));
  auto guest = SRLService<TUOGuestFeedbackService>(account);
  ASSERT_TRUE(guest);
  std::shared_ptr<QEMFeedbackData> data;
  guest->createFeedbackDataWithCompletion([&](std::shared_ptr<QEMFeedbackData> d) { data = std::move(d); });
  ASSERT_TRUE(data);
  EXPECT_EQ(data->stringData["currentCallStatus"], "none");
  EXPECT_EQ(data->stringData["appChannel"], "teamfood");
}

// A whole run of the program, launch to SIGTERM-like stop, with the real
// start-up bindings: every lookup resolves, the meeting guest hears the
// lifecycle, and a fresh start (no account) shows the welcome screen in the
// key window.
TEST(QEMStartupTest, FreshStartResolvesEveryLookupAndShowsTheWelcomeScreen) {
  StartupRegistry registry;
  QEMInstallStartupHooks();
  QEMLogCapture logs;
  std::string rootWhileRunning;
  int64_t stateWhileRunning = -1;
  bool keyWhileRunning = false;
  bool realAccountsService = false;
  size_t accountsWhileRunning = 99;
  size_t foregroundAccountsWhileRunning = 99;
  bool noForegroundAccountID = false;

  const int rc = QEMProcessEntryWithMainLoop(
      0, nullptr,
      [&](int argc, char** argv, const platform::app::ApplicationFactory& makeApplication,
          const platform::app::DelegateFactory& makeDelegate) {
        platform::dispatch::DispatchQueue::main()->async([&] {
          auto rootUI = std::dynamic_pointer_cast<QEMRootUIServiceImpl>(SRLService<QEMRootUIService>());
          auto window = rootUI ? std::dynamic_pointer_cast<platform::ui::Window>(rootUI->window()) : nullptr;
          if (window && window->rootViewController()) {
            rootWhileRunning = window->rootViewController()->view()->accessibilityIdentifier();
            keyWhileRunning = window->isKeyWindow();
          }
          stateWhileRunning = SRLService<QEMAppStateManager>()->applicationState();
          // The accounts core itself serves the host, and a fresh start has
          // no account.
          auto accounts = SRLService<OIVAccountsService>();
          realAccountsService = std::dynamic_pointer_cast<OIVAccountsServiceImpl>(accounts) != nullptr &&
                                SRLService<OIVAccountsProtectedService>() == SRLService<OIVAccountsService>();
          if (accounts) {
            accountsWhileRunning = accounts->accounts().size();
            foregroundAccountsWhileRunning = accounts->foregroundAccounts().size();
          }
          auto foreground = SRLService<PUZForegroundAccountService>();
          noForegroundAccountID = foreground && !foreground->foregroundAccountID();
          platform::app::terminate();
        });
        return platform::app::ApplicationMain(argc, argv, makeApplication, makeDelegate);
      });

  EXPECT_EQ(rc, 0);
  EXPECT_EQ(rootWhileRunning, kQEMWelcomeViewAccessibilityIdentifier);
  EXPECT_TRUE(keyWhileRunning);
  EXPECT_EQ(stateWhileRunning, QEMApplicationStateActive);
  EXPECT_TRUE(realAccountsService);
  EXPECT_EQ(accountsWhileRunning, 0u);
  EXPECT_EQ(foregroundAccountsWhileRunning, 0u);
  EXPECT_TRUE(noForegroundAccountID);
  EXPECT_EQ(logs.count("No binding was found"), 0u) << ::testing::PrintToString(logs.texts(4));
  EXPECT_EQ(logs.count("showing the welcome screen"), 1u);
  // The meeting guest initialised (once; a later startUp only logs that it
  // already had) and heard the termination.
  EXPECT_GE(logs.count("GuestAppLifecycleService: Initializing Vosk."), 1u);
  EXPECT_LE(logs.count("Attempted to run initializeVosk more than once."), 1u);
  EXPECT_GE(logs.count("Application will terminate."), 1u);

  // The hooks: host code's crash upload parameters reach the crash helper's
  // controller, and the crash metrics followed the lifecycle to the end.
  QEMSetBreakpadUploadParameter("3", "selectedTab");
  EXPECT_EQ(ZintraBreakpadController::sharedInstance()->uploadParameters()["selectedTab"], "3");
  EXPECT_EQ(VDLCrashMetricsManager::sharedInstance()->applicationState(), QEMApplicationStateBackground);

  // The flag packages register on the flag system's threads; their outcomes
  // are logged there. Let them end before the test does.
  EXPECT_TRUE(platform::dispatch::MainRunLoop::runUntil([&] {
    return logs.count("registration successful") + logs.count("registration failed") ==
           logs.count("Registering marrowick package");
  }));
  // The crash helper's first upload pass runs on the controller's queue: let
  // it end before the process does.
  std::atomic<bool> passDone{false};
  ZintraBreakpadController::sharedInstance()->uploadPendingReports([&] { passDone.store(true); });
  EXPECT_TRUE(platform::dispatch::MainRunLoop::runUntil([&] { return passDone.load(); }));
}

}  // namespace
