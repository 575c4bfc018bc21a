#pragma once

// The meeting guest's calls tab in the host's tab bar: for one account, the
// tab's root view controller (the home screen's call tab), its title and its
// navigation stack configuration. Main queue.

#include <functional>
#include <memory>
#include <string>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Clients/Qem/TabBarGuest/CallTabViewControllerAPI.h"
#include "qem/Services/Host/TabBarNavigation/QEMGuestTabBarContracts.h"

class SRLBindingsModuleBuilder;

class CallsGuestTabBarServiceImpl : public TUOCallsGuestTabBarService {
 public:
  using CallTabViewControllerInjector = std::function<std::shared_ptr<CallTabViewController>()>;

  CallsGuestTabBarServiceImpl(EUKAccountIDRef accountID, CallTabViewControllerInjector callTabViewControllerInjector);

  // The injector's answer, asked anew on every read.
  platform::ui::ViewController::Ptr tabRootViewController() override;
  // "qemTabTitle", "Vosk" by default.
  std::string tabTitle() const override;
  // A new configuration each time: split view off, navigation bar hidden.
  std::shared_ptr<const QEMNavigationStackConfiguration> navigationStackConfiguration() const override;

  const EUKAccountIDRef& accountID() const { return accountID_; }

 private:
  const EUKAccountIDRef accountID_;
  const CallTabViewControllerInjector callTabViewControllerInjector_;
};

// The registry's factory: stops the process without an account id in scope
// tag 0. The injector looks the call tab up in that account's scope and stops
// the process when none is bound.
std::shared_ptr<CallsGuestTabBarServiceImpl> CallsGuestTabBarServiceImplMakeForScope(const SRLScopeTagRef& tag0);

SRL_IMPLEMENTATION(CallsGuestTabBarServiceImpl, SRLScopeTypeAccount, SRLLifetimeMemoized, TUOCallsGuestTabBarService) {
  return CallsGuestTabBarServiceImplMakeForScope(SRLScopeTagSetTagForIndex(context.tags(), 0));
}

// Binds CallsGuestTabBarServiceImpl for "TUOCallsGuestTabBarService_API".
void TUOAddCallsGuestTabBarServiceBindings(SRLBindingsModuleBuilder& builder);
