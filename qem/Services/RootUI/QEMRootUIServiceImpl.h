#pragma once

#include <functional>
#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "qem/Services/Host/TabBarNavigation/QEMHostTabBarServices.h"
#include "qem/Services/HostDependencies/OIVAccountsInterfaces.h"
#include "qem/Services/HostDependencies/QEMHostNeighbourServices.h"
#include "qem/Services/HostDependencies/QEMInjector.h"

class PHSChannel;

struct QEMRootUIServiceImplOptions {
  // Whether a toast announces a change of the foreground account.
  bool shouldShowAccountChangeToast = true;
};

// What the root UI reaches; each call is a fresh lookup. Optional services
// answer null when absent.
struct QEMRootUIServiceImplDeps {
  QEMInjector<QEMHostUpgradeService> hostUpgradeService;  // optional
  QEMInjector<QEMHostTabBarProtectedService> tabBarService;
  QEMInjector<OIVAccountsService> accountsService;
  QEMAccountInjector<QEMFirstUserExperienceService> firstUserExperienceService;  // optional
  QEMInjector<QEMWelcomeUIService> welcomeUIService;
  // Makes the key window; default: a window the size of the main screen.
  std::function<platform::ui::Window::Ptr()> makeWindow;

  static QEMRootUIServiceImplDeps withRegistry(std::weak_ptr<SRLRegistry> registry);
};

// Which screen the root shows.
enum class QEMRootScreen { None, ForcedUpgrade, FirstUserExperience, TabBar, Welcome };

// Makes the key window and keeps its root on the screen the state calls for:
// the forced-upgrade screen when the whole app must be updated; else, when
// the tab bar has content for a foreground account, that account's first-run
// screen while it is due, or the tab bar; else the welcome screen. The choice
// is made again whenever the tab bar publishes a new controller, the
// foreground account changes, the forced-update values change or the
// first-run screen finishes. Main thread only.
class QEMRootUIServiceImpl : public QEMRootUIService, public std::enable_shared_from_this<QEMRootUIServiceImpl> {
 public:
  QEMRootUIServiceImpl(QEMRootUIServiceImplDeps deps, std::shared_ptr<const QEMRootUIServiceImplOptions> options);

  std::shared_ptr<platform::app::Window> window() const override { return window_; }
  // Once only: a second call logs and keeps the window it has.
  void configureKeyWindow() override;

  QEMRootScreen currentScreen() const { return currentScreen_; }
  const std::shared_ptr<const QEMRootUIServiceImplOptions>& options() const { return options_; }

  // Chooses the root content again (also what the subscriptions call).
  void updateRootViewController();

 private:
  void subscribe();
  void show(QEMRootScreen screen, const platform::ui::ViewController::Ptr& controller);

  const QEMRootUIServiceImplDeps deps_;
  const std::shared_ptr<const QEMRootUIServiceImplOptions> options_;
  platform::ui::Window::Ptr window_;
  QEMRootScreen currentScreen_ = QEMRootScreen::None;
  // The tab bar's last published root (null: no account or no tab).
  platform::ui::ViewController::Ptr tabBarViewController_;
  bool tabBarPublished_ = false;
  std::shared_ptr<PHSChannel> tabBarChannel_;
  std::shared_ptr<PHSChannel> accountListChannel_;
  std::shared_ptr<PHSChannel> forceUpdateChannel_;
  std::shared_ptr<PHSChannel> firstUserExperienceChannel_;
  // Held so its broadcast keeps our channel.
  std::shared_ptr<QEMHostTabBarProtectedService> tabBarService_;
};

SRL_CONFIGURED_IMPLEMENTATION(QEMRootUIServiceImpl, QEMRootUIServiceImplOptions, false, SRLScopeTypeApplication,
                              SRLLifetimeMemoized, QEMRootUIService) {
  auto options = context.configuration();
  return std::make_shared<QEMRootUIServiceImpl>(QEMRootUIServiceImplDeps::withRegistry(context.registry().weak_from_this()),
                                                options ? options : std::make_shared<QEMRootUIServiceImplOptions>());
}
