#include "orvandakit/Clients/Qem/AppRouter/CallsAppRouterRegistryDependencies.h"

#include "accounts/core/Accounts/OIVAccountsService.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "orvandakit/Services/CallingContacts/CallingContactsService.h"
#include "platform/dispatch/DispatchQueue.h"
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
  deps.resolveContacts = [](const EUKAccountIDRef& account, const std::vector<std::string>& tumoIDs,
                            std::function<void(CallsAppRouterDependencies::Contacts)> resolved,
                            std::function<void(const std::string&)> failed) {
    auto contacts = SRLOptionalService<CallingContactsService>(SRLScopeTagSetCreateWithOneTag(account));
    if (!contacts) {
      failed("no calling-contacts service");
      return;
    }
    contacts->resolveContactsFromTumoIDs(tumoIDs).mapResult(
        platform::dispatch::DispatchQueue::main(),
        [resolved, failed](const AsyncResult<CallingContactsService::Contacts>& result) {
          if (const auto* value = result.valueIf()) {
            resolved(*value);
          } else {
            failed("calling contacts not resolved, error code " + std::to_string(result.error().code()));
          }
          return Void{};
        });
  };
  deps.siriSuggestion = [](const platform::app::UserActivity& activity) -> std::optional<TUOSiriSuggestionMatch> {
    auto shortcuts = SRLOptionalService<SiriShortcutsService>();
    return shortcuts ? shortcuts->siriSuggestion(activity) : std::nullopt;
  };
  deps.presentMeetingCodeEntry = [] {
    auto navigation = SRLService<QEMNavigationService>();
    if (!navigation) return;
    navigation->popToRootViewController();
    // The calls tab's meeting-code entry follows when the calls tab offers it.
  };
  return deps;
}
