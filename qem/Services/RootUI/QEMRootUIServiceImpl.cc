#include "qem/Services/RootUI/QEMRootUIServiceImpl.h"

#include "app/PubSub/PHSBlockChannel.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "qem/Libraries/Logging/QEMLog.h"

using platform::ui::ViewController;

QEMRootUIServiceImplDeps QEMRootUIServiceImplDeps::withRegistry(std::weak_ptr<SRLRegistry> registry) {
  QEMRootUIServiceImplDeps deps;
  deps.hostUpgradeService = QEMOptionalInjector<QEMHostUpgradeService>(registry);
  deps.tabBarService = QEMRequiredInjector<QEMHostTabBarProtectedService>(registry);
  deps.accountsService = QEMRequiredInjector<OIVAccountsService>(registry);
  deps.firstUserExperienceService = [registry](const SRLScopeTagRef& account) -> std::shared_ptr<QEMFirstUserExperienceService> {
    auto strong = registry.lock();
    if (!strong || !account) return nullptr;
    return std::static_pointer_cast<QEMFirstUserExperienceService>(strong->internalOptionalService(
        &SRLAPIRecord<QEMFirstUserExperienceService>, SRLScopeTagSetCreateWithOneTag(account)));
  };
  deps.welcomeUIService = QEMRequiredInjector<QEMWelcomeUIService>(registry);
  return deps;
}

QEMRootUIServiceImpl::QEMRootUIServiceImpl(QEMRootUIServiceImplDeps deps,
                                           std::shared_ptr<const QEMRootUIServiceImplOptions> options)
    : deps_(std::move(deps)), options_(std::move(options)) {}

void QEMRootUIServiceImpl::configureKeyWindow() {
  if (window_) {
    QEM_LOG(EUKLogLevelError, LogMessage("The key window is already configured."));
    return;
  }
  window_ = deps_.makeWindow ? deps_.makeWindow() : platform::ui::Window::create();
  if (!window_) return;
  // The tab bar sends its current controller at once, which makes the first
  // choice; without a tab bar the choice is made here.
  subscribe();
  if (!tabBarPublished_) updateRootViewController();
  window_->makeKeyAndVisible();
}

void QEMRootUIServiceImpl::subscribe() {
  std::weak_ptr<QEMRootUIServiceImpl> weak = weak_from_this();
  auto reselect = [weak](const PHSMessage&) {
    if (auto self = weak.lock()) self->updateRootViewController();
  };
  if (auto upgrade = deps_.hostUpgradeService ? deps_.hostUpgradeService() : nullptr) {
    forceUpdateChannel_ = PHSBlockChannel::channelWithBlockMainThread(reselect);
    upgrade->subscribeToForceUpdateValueChanges(forceUpdateChannel_);
  }
  if (auto accounts = deps_.accountsService ? deps_.accountsService() : nullptr) {
    accountListChannel_ = PHSBlockChannel::channelWithBlockMainThread(reselect);
    accounts->subscribeToAccountListUpdatesWithChannel(accountListChannel_);
  }
  if (auto tabBar = deps_.tabBarService ? deps_.tabBarService() : nullptr) {
    tabBarChannel_ = PHSBlockChannel::channelWithBlockMainThread([weak](const PHSMessage& message) {
      auto self = weak.lock();
      if (!self) return;
      const auto* controller = std::any_cast<ViewController::Ptr>(&message);
      self->tabBarViewController_ = controller ? *controller : nullptr;
      self->tabBarPublished_ = true;
      self->updateRootViewController();
    });
    tabBarViewController_ = nullptr;
    tabBarPublished_ = false;
    tabBarService_ = tabBar;
    tabBar->subscribeToViewControllerChangesWithChannel(tabBarChannel_);
  }
}

void QEMRootUIServiceImpl::updateRootViewController() {
  if (!window_) return;

  auto upgrade = deps_.hostUpgradeService ? deps_.hostUpgradeService() : nullptr;
  if (upgrade && upgrade->shouldForceUpdateAppFromExperiment()) {
    if (auto blocking = upgrade->hardBrickingVCForTab(QEMHostTabNone, false)) {
      show(QEMRootScreen::ForcedUpgrade, blocking);
      return;
    }
  }

  auto accounts = deps_.accountsService ? deps_.accountsService() : nullptr;
  const auto foreground = accounts ? accounts->foregroundAccounts() : std::vector<OIVAccountRef>{};
  const EUKAccountIDRef account = foreground.empty() || !foreground.front() ? nullptr : foreground.front()->accountId();
  if (tabBarViewController_ && account) {
    auto firstRun = deps_.firstUserExperienceService ? deps_.firstUserExperienceService(account) : nullptr;
    if (firstRun && firstRun->shouldShowFirstUserExperience()) {
      // The screen sends on this channel when it is done; the choice is then
      // made again and, the permissions being decided, falls to the tab bar.
      std::weak_ptr<QEMRootUIServiceImpl> weak = weak_from_this();
      firstUserExperienceChannel_ = PHSBlockChannel::channelWithBlockMainQueue([weak](const PHSMessage&) {
        if (auto self = weak.lock()) self->updateRootViewController();
      });
      if (auto screen = firstRun->firstUserExperienceViewControllerUsingChannel(firstUserExperienceChannel_)) {
        show(QEMRootScreen::FirstUserExperience, screen);
        return;
      }
    }
    show(QEMRootScreen::TabBar, tabBarViewController_);
    return;
  }

  auto welcome = deps_.welcomeUIService ? deps_.welcomeUIService() : nullptr;
  if (!welcome) {
    QEM_LOG(EUKLogLevelFault, LogMessage("No welcome screen to show without an account."));
    return;
  }
  // Kept while it shows, so repeated choices do not rebuild it.
  if (currentScreen_ == QEMRootScreen::Welcome && window_->rootViewController()) return;
  show(QEMRootScreen::Welcome, welcome->welcomeViewController());
}

namespace {
const char* screenName(QEMRootScreen screen) {
  switch (screen) {
    case QEMRootScreen::ForcedUpgrade: return "forced-upgrade";
    case QEMRootScreen::FirstUserExperience: return "first-run";
    case QEMRootScreen::TabBar: return "tab bar";
    case QEMRootScreen::Welcome: return "welcome";
    case QEMRootScreen::None: break;
  }
  return "no";
}
}  // namespace

void QEMRootUIServiceImpl::show(QEMRootScreen screen, const ViewController::Ptr& controller) {
  if (!controller) return;
  if (screen != currentScreen_) {
    QEM_LOG(EUKLogLevelInfo, (LogMessage{"QEMRootUIService: showing the ", LogValue(std::string(screenName(screen))), " screen."}));
  }
  currentScreen_ = screen;
  if (window_->rootViewController() != controller) window_->setRootViewController(controller);
}
