#include "orvandakit/Clients/Qem/AppRouter/CallsAppRouterRegistryDependencies.h"

#include "accounts/core/Accounts/OIVAccountsService.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "qem/Services/AppRouter/QEMAppRouterNeighbourServices.h"
#include "qem/Services/Calling/Entities/QEMCallingService.h"
#include "qem/Services/HostDependencies/QEMHostPeerServices.h"
#include "qem/Services/Navigation/QEMNavigationServices.h"

namespace {

std::vector<EUKAccountIDRef> IDsOf(const std::vector<OIVAccountRef>& accounts) {
  std::vector<EUKAccountIDRef> ids;
  for (const auto& account : accounts) {
    if (account) ids.push_back(account->accountID());
  }
  return ids;
}

}  // namespace

CallsAppRouterDependencies MakeCallsAppRouterRegistryDependencies() {
  CallsAppRouterDependencies deps;
  deps.hosts = VoskHostsFromSettings();
  deps.linkParser = std::make_shared<LeastLinkParser>(deps.hosts);
  deps.linkOpener = SRLService<LinkOpener>();
  if (!deps.linkOpener) deps.linkOpener = std::make_shared<XdgLinkOpener>();
  deps.snackbarManager = SRLService<QEMSnackbarManager>();
  deps.foregroundAccountIDs = [] {
    auto accounts = SRLService<OIVAccountsService>();
    return accounts ? IDsOf(accounts->foregroundAccounts()) : std::vector<EUKAccountIDRef>{};
  };
  deps.activeAccountIDs = [] {
    auto accounts = SRLService<OIVAccountsService>();
    return accounts ? IDsOf(accounts->activeAccounts()) : std::vector<EUKAccountIDRef>{};
  };
  deps.accountForHashedUserID = [](const std::string& hashedUserID) -> EUKAccountIDRef {
    auto sso = SRLService<qem_router_deps::SSOService>();
    auto identity = sso ? sso->identityForHashedUserID(hashedUserID) : nullptr;
    return identity ? identity->accountID : nullptr;
  };
  deps.switchToTab = [](int64_t tab) {
    if (auto tabBar = SRLService<QEMHostTabBarNavigationService>()) tabBar->switchToTab(tab);
  };
  deps.showCallsTab = [] {
    auto navigation = SRLService<QEMNavigationService>();
    if (!navigation) return;
    navigation->popToRootViewController();
    // Marking the calls tab's navigation start waits for the calls tab to
    // offer that mark.
  };
  deps.placeCall = [](const EUKAccountIDRef& account, std::shared_ptr<const QEMCallingResolveInfo> resolveInfo,
                      std::shared_ptr<const QEMCallingOptions> options) {
    if (auto calling = SRLService<QEMCallingService>(account)) calling->placeCall(resolveInfo, options);
  };
  deps.placeCallWithID = [](const EUKAccountIDRef& account, std::shared_ptr<const QEMCallingResolveInfo> resolveInfo,
                            std::shared_ptr<const QEMCallingOptions> options, const std::string& callID) {
    if (auto calling = SRLService<QEMCallingService>(account)) calling->placeCall(resolveInfo, options, callID);
  };
  return deps;
}
