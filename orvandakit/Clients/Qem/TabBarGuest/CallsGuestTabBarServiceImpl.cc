#include "orvandakit/Clients/Qem/TabBarGuest/CallsGuestTabBarServiceImpl.h"

#include "app/Concurrency/ProgrammingError.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Common/Localization/LocalizedString.h"

CallsGuestTabBarServiceImpl::CallsGuestTabBarServiceImpl(EUKAccountIDRef accountID,
                                                         CallTabViewControllerInjector callTabViewControllerInjector)
    : accountID_(std::move(accountID)), callTabViewControllerInjector_(std::move(callTabViewControllerInjector)) {
  if (!accountID_) vantrel::fatalProgrammingError("accountID is required to construct CallsGuestTabBarServiceImpl");
}

platform::ui::ViewController::Ptr CallsGuestTabBarServiceImpl::tabRootViewController() {
  return callTabViewControllerInjector_ ? callTabViewControllerInjector_() : nullptr;
}

std::string CallsGuestTabBarServiceImpl::tabTitle() const {
  // Made once on first use. Translator note: at most 10 characters; noun or
  // verb as suits the locale.
  static const std::string title = orvandakit::localizedString("qemTabTitle", "Vosk");
  return title;
}

std::shared_ptr<const QEMNavigationStackConfiguration> CallsGuestTabBarServiceImpl::navigationStackConfiguration()
    const {
  return std::make_shared<const QEMNavigationStackConfiguration>(/*splitViewEnabled=*/false);
}

std::shared_ptr<CallsGuestTabBarServiceImpl> CallsGuestTabBarServiceImplMakeForScope(const SRLScopeTagRef& tag0) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(tag0);
  if (!accountID) vantrel::fatalProgrammingError("accountID is required to construct CallsGuestTabBarServiceImpl");
  auto injector = [accountID]() -> std::shared_ptr<CallTabViewController> {
    auto controller = SRLService<CallTabViewController>(accountID);
    if (!controller) vantrel::fatalProgrammingError("CallTabViewController_API gave no CallTabViewController");
    return controller;
  };
  return std::make_shared<CallsGuestTabBarServiceImpl>(std::move(accountID), std::move(injector));
}

void TUOAddCallsGuestTabBarServiceBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<TUOCallsGuestTabBarService, CallsGuestTabBarServiceImpl>();
}
