#include "accounts/MolvenKit/AccountMenu/PUZVIXAccountServiceImpl.h"

#include "accounts/Kestrow/PUZAddAccountUIService.h"
#include "accounts/MolvenKit/AccountMenu/PUZSSOAppHooks.h"
#include "accounts/MolvenKit/AccountMenu/VIXCriticalAlertService.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "platform/dispatch/DispatchQueue.h"

using namespace accounts_kestrow_deps;
using namespace accounts_menu_deps;

std::shared_ptr<PUZVIXAccountServiceImpl> PUZVIXAccountServiceImpl::create(
    std::shared_ptr<PUZVIXAccountServiceDependencies> dependencies) {
  auto service = std::make_shared<PUZVIXAccountServiceImpl>(std::move(dependencies));
  auto forwarding = service->dependencies_ ? service->dependencies_->notificationForwardingService() : nullptr;
  // From now on profile notifications reach the account menu.
  if (forwarding) forwarding->start();
  return service;
}

PUZVIXAccountServiceImpl::PUZVIXAccountServiceImpl(std::shared_ptr<PUZVIXAccountServiceDependencies> dependencies)
    : dependencies_(std::move(dependencies)) {}

std::shared_ptr<const PUZConfiguration> PUZVIXAccountServiceImpl::configuration() const {
  auto configurator = dependencies_->configurator();
  auto configuration = configurator ? configurator->configuration() : nullptr;
  return configuration ? configuration : std::make_shared<const PUZConfiguration>();
}

std::vector<VIXAccountRef> PUZVIXAccountServiceImpl::convert(const std::vector<EUKAccountIDRef>& ids) {
  std::vector<VIXAccountRef> accounts;
  for (const auto& id : ids) {
    if (auto account = PUZVIXAccountIDConverterVixAccountFromAccountID(id)) accounts.push_back(account);
  }
  return accounts;
}

VIXAccountService::AccountMap PUZVIXAccountServiceImpl::accounts() {
  AccountMap map;
  auto source = dependencies_->accountSourceService();
  if (!source) return map;
  for (const auto& account : convert(source->accountIDs())) {
    if (!account->accountID.empty()) map[account->accountID] = account;
  }
  return map;
}

VIXAccountService::AccountMap PUZVIXAccountServiceImpl::accountsRequiringReauth() {
  AccountMap map;
  auto sso = dependencies_->SSOService();
  if (!configuration()->enableIdentitiesRequiringReauth() || !sso) return map;
  for (const auto& [key, identity] : sso->identitiesRequiringReauth()) {
    auto account = identity ? PUZVIXAccountIDConverterVixAccountFromAccountID(identity->accountID) : nullptr;
    if (account) map[key] = account;
  }
  return map;
}

std::vector<VIXAccountRef> PUZVIXAccountServiceImpl::accountsSortedForDisplay() {
  auto source = dependencies_->accountSourceService();
  PUZAccountIDList ids = source ? source->accountIDsSortedForDisplay() : PUZAccountIDList{};
  if (multiActiveAccounts() && !manageAccountsTogglesHidden()) {
    auto multi = dependencies_->mutableMultiActiveAccountService();
    PUZAccountIDList active = multi ? multi->activeAccountIDs() : PUZAccountIDList{};
    PUZAccountIDList kept;
    for (const auto& id : ids) {
      if (PUZAccountIDListContains(active, id)) kept.push_back(id);
    }
    ids = std::move(kept);
  }
  auto converted = convert(ids);
  if (!configuration()->enableIdentitiesRequiringReauth()) return converted;
  std::vector<VIXAccountRef> result;
  for (const auto& [key, account] : accountsRequiringReauth()) result.push_back(account);
  result.insert(result.end(), converted.begin(), converted.end());
  return result;
}

std::vector<EUKAccountIDRef> PUZVIXAccountServiceImpl::accountIdsForManageAccounts() {
  PUZAccountIDList ids;
  auto source = dependencies_->accountSourceService();
  if (!source) return ids;
  if (configuration()->enableIdentitiesRequiringReauth()) {
    for (const auto& id : source->accountIDsRequiringReauth()) PUZAccountIDListAppendUnique(ids, id);
  }
  for (const auto& id : source->accountIDs()) PUZAccountIDListAppendUnique(ids, id);
  return ids;
}

std::vector<VIXAccountRef> PUZVIXAccountServiceImpl::accountsForManageAccounts() {
  return convert(accountIdsForManageAccounts());
}

std::vector<VIXAccountRef> PUZVIXAccountServiceImpl::activeAccountsForManageAccounts() {
  if (multiActiveAccounts() && configuration()->manageAccountsToggleMode() == 2) {
    if (auto custom = dependencies_->manageAccountsCustomizationService()) {
      if (auto toggled = custom->toggledAccountIDsForManageAccounts(accountIdsForManageAccounts())) {
        return convert(*toggled);
      }
    }
  }
  return accountsSortedForDisplay();
}

VIXAccountRef PUZVIXAccountServiceImpl::defaultAccount() {
  auto sorted = accountsSortedForDisplay();
  return sorted.empty() ? nullptr : sorted.front();
}

VIXAccountRef PUZVIXAccountServiceImpl::defaultZintraAccount() {
  auto sso = dependencies_->SSOService();
  auto identity = sso ? sso->userSelectedDefaultIdentity() : nullptr;
  return identity ? PUZVIXAccountIDConverterVixAccountFromAccountID(identity->accountID) : nullptr;
}

bool PUZVIXAccountServiceImpl::multiActiveAccounts() { return configuration()->allowMultiActiveAccounts(); }

bool PUZVIXAccountServiceImpl::manageAccountsTogglesHidden() {
  auto mode = configuration()->manageAccountsToggleMode();
  return mode == 0 || mode == 1;
}

void PUZVIXAccountServiceImpl::startAddAccountWithParams(const VIXAddAccountParams& params,
                                                         AccountCallback callback) {
  auto indicator = dependencies_->activityIndicatorUIService();
  if (indicator && params.presentingViewController) {
    indicator->showActivityIndicatorOnAddAccountWithPresentingView(params.presentingViewController->view());
  }
  std::optional<std::string> email;
  if (params.accountToReauthenticate && !params.accountToReauthenticate->accountEmail.empty()) {
    email = params.accountToReauthenticate->accountEmail;
  }
  PUZAddAccountUIParamsRef addParams =
      std::make_shared<PUZAddAccountUIParamsImpl>(params.presentingViewController, email);
  auto multi = dependencies_->mutableMultiActiveAccountService();
  auto promise = multi ? multi->addAccountWithParams(std::any(addParams))
                       : YOXPromise::failedPromiseWithError(PUZInternalErrorGeneralError());
  promise->withMainQueueOnSuccessOnFailure(
      [indicator, callback](const std::any& value) -> std::any {
        if (indicator) indicator->stopAndRemove();
        const auto* id = std::any_cast<EUKAccountIDRef>(&value);
        if (callback) callback(id ? PUZVIXAccountIDConverterVixAccountFromAccountID(*id) : nullptr, std::nullopt);
        return {};
      },
      [indicator, callback](const Error& error) -> std::optional<Error> {
        if (indicator) indicator->stopAndRemove();
        if (callback) callback(nullptr, error);
        return std::nullopt;
      });
}

void PUZVIXAccountServiceImpl::startReauthWithParams(const VIXAddAccountParams& params, AccountCallback callback) {
  startAddAccountWithParams(params, std::move(callback));
}

void PUZVIXAccountServiceImpl::startAddAccountShowingCancelButton(bool, const std::string&, AccountCallback callback) {
  if (callback) callback(nullptr, std::nullopt);
}

void PUZVIXAccountServiceImpl::startAddAccountWithUserEmail(const std::string&, bool, const std::string&,
                                                            AccountCallback callback) {
  if (callback) callback(nullptr, std::nullopt);
}

void PUZVIXAccountServiceImpl::startRemoveAccountWithParams(const VIXRemoveAccountParamsRef& params,
                                                            ErrorCallback callback) {
  EUKAccountIDRef id = params && params->accountToRemove ? params->accountToRemove->eukAccountID : nullptr;
  auto multi = dependencies_->mutableMultiActiveAccountService();
  auto promise = multi ? multi->removeAccountWithID(id, std::any(params))
                       : YOXPromise::failedPromiseWithError(PUZInternalErrorGeneralError());
  promise->withMainQueueOnSuccessOnFailure(
      [callback](const std::any&) -> std::any {
        if (callback) callback(std::nullopt);
        return {};
      },
      [callback](const Error& error) -> std::optional<Error> {
        if (callback) callback(error);
        return std::nullopt;
      });
}

std::shared_ptr<const ::ZJOOptions> PUZVIXAccountServiceImpl::zjoOptions() {
  auto container = dependencies_->ulrManagerContainer();
  ::ZJOOptions result;
  auto custom = dependencies_->customZjoOptionsService();
  auto customOptions = custom ? custom->zjoOptions() : nullptr;
  if (customOptions) {
    result = *customOptions;  // a copy; not stored
  } else if (zjoOptions_) {
    result = *zjoOptions_;
  } else {
    if (container) result.setURLManager(container->ulrManager());
    auto theme = configuration()->colorTheme();
    if (theme <= 2) result.setUserInterfaceStyle(static_cast<int64_t>(theme) + 1);
    zjoOptions_ = result;
  }
  if (!result.urlManager() && container) result.setURLManager(container->ulrManager());
  return std::make_shared<const ::ZJOOptions>(result);
}

void PUZVIXAccountServiceImpl::setZjoOptions(const ::ZJOOptions& options) { zjoOptions_ = options; }

void PUZVIXAccountServiceImpl::showDefaultAccountViewControllerWithParams(const VIXDefaultAccountParams& params) {
  SSODefaultAccountHelper::showDefaultAccountViewControllerWithSsoService(dependencies_->SSOService(), params,
                                                                          zjoOptions());
}

SSOIdentityRef PUZVIXAccountServiceImpl::identityForAccount(const VIXAccountRef& account) {
  auto identities = dependencies_->SSOIdentityService();
  if (!identities || !account) return nullptr;
  std::optional<Error> error;
  auto identity = identities->deprecatedSynchronousSSOIdentityForTumoAccountID(account->eukTumoAccountID, &error);
  return error ? nullptr : identity;
}

void PUZVIXAccountServiceImpl::showMyAccountViewControllerForAccount(const VIXAccountRef& account,
                                                                     const VIXAccountSettingsParams& params) {
  auto identity = identityForAccount(account);
  auto myAccount = dependencies_->vixMyZintraService();
  if (!identity || !myAccount) return;
  myAccount->presentHomeScreenForIdentity(identity, zjoOptions(), params.parentViewController,
                                          params.singleAppSignOutCallback, params.removeAccountCallback, nullptr);
}

void PUZVIXAccountServiceImpl::triggerAccountSettingsFlow(const VIXAccountRef& account, int64_t screenId,
                                                          const ViewControllerPtr& presentingViewController,
                                                          Completion completion) {
  auto identity = identityForAccount(account);
  auto myAccount = dependencies_->vixMyZintraService();
  if (!identity || !myAccount) {
    if (completion) completion();
    return;
  }
  myAccount->presentDeepLinkForIdentity(identity, zjoOptions(), presentingViewController, screenId,
                                        std::move(completion));
}

void PUZVIXAccountServiceImpl::handleInAppMessage(const VIXInAppMessage& message,
                                                  const ViewControllerPtr& presentingViewController,
                                                  Completion completion) {
  auto identity = identityForAccount(message.account);
  auto messages = dependencies_->inAppMessagesService();
  if (!identity || !messages) {
    if (completion) completion();
    return;
  }
  messages->handleInAppMessage(message, identity, zjoOptions(), presentingViewController, std::move(completion));
}

std::shared_ptr<VIXProfileSource> PUZVIXAccountServiceImpl::profileSource() {
  if (!profileSource_) profileSource_ = dependencies_->profileSource();
  return profileSource_;
}

std::shared_ptr<VIXCriticalAlertService> PUZVIXAccountServiceImpl::criticalAlertService() {
  if (!criticalAlertService_) {
    criticalAlertService_ = VIXAccountServiceCriticalAlertUtils::createCriticalAlertServiceWithSsoService(
        dependencies_->SSOService(), weak_from_this(), dependencies_->tulmexCoreService());
  }
  return criticalAlertService_;
}

bool PUZVIXAccountServiceImpl::isSignInCancellationError(const Error& error) {
  return toVIXError(error).isUserCancellationError();
}

VIXError PUZVIXAccountServiceImpl::toVIXError(const Error& error) { return SSOAccountServiceBaseToVIXError(error); }

// --- Default-account selector ---

VIXDefaultAccountLogger::VIXDefaultAccountLogger(VIXAccountRef account, LoggerInjector loggerInjector)
    : account_(std::move(account)), loggerInjector_(std::move(loggerInjector)) {
  if (!loggerInjector_) loggerInjector_ = [] { return SRLOptionalService<VIXUILogger>(); };
}

std::shared_ptr<VIXUILogger> VIXDefaultAccountLogger::loggerForNewView(const ViewPtr& view) {
  if (!view) return nullptr;
  auto logger = loggerInjector_();
  if (!logger || logger->hasClientVisualElement(view)) return nullptr;
  return logger;
}

void VIXDefaultAccountLogger::defaultAccountSelectorInstrumentManagementView(const ViewPtr& view) {
  if (auto logger = loggerForNewView(view)) logger->instrumentRootView(view, kManagementViewElement, account_);
}

void VIXDefaultAccountLogger::defaultAccountSelectorInstrumentDoneButton(const ViewPtr& view) {
  if (auto logger = loggerForNewView(view)) logger->instrumentView(view, kDoneButtonElement);
}

void VIXDefaultAccountLogger::defaultAccountSelectorInstrumentSelectionView(const ViewPtr& view) {
  if (auto logger = loggerForNewView(view)) logger->instrumentView(view, kSelectionViewElement);
}

void VIXDefaultAccountLogger::defaultAccountSelectorLogTapInteractionOnView(const ViewPtr& view) {
  if (!view) return;
  auto logger = loggerInjector_();
  if (logger && logger->hasClientVisualElement(view)) logger->logTapInteractionOnView(view);
}

int64_t SSODefaultAccountHelper::ssoColorTheme(const ::ZJOOptions& options) {
  if (!options.hasUserInterfaceStyle()) return 2;
  switch (options.userInterfaceStyle()) {
    case 1:
      return 0;
    case 2:
      return 1;
    default:
      return 2;
  }
}

void SSODefaultAccountHelper::showDefaultAccountViewControllerWithSsoService(
    const std::shared_ptr<SSOService>& ssoService, const VIXDefaultAccountParams& params,
    const std::shared_ptr<const ::ZJOOptions>& options, VIXDefaultAccountLogger::LoggerInjector loggerInjector) {
  ::ZJOOptions own = options ? ::ZJOOptions(*options) : ::ZJOOptions();
  int64_t theme = ssoColorTheme(own);
  auto logger = std::make_shared<VIXDefaultAccountLogger>(params.accountToLogBy, std::move(loggerInjector));

  if (auto nav = params.navController) {
    if (auto styled = std::dynamic_pointer_cast<JEXNavigationController>(nav)) {
      JEXNavigationStyle style;
      style.clearHeaderBackground = true;
      style.clearStatusBarBackground = true;
      style.clearHeaderBevel = true;
      style.headerIconTint = "black";
      style.headerScrollBehavior = 3;
      styled->setNavigationStyle(style);
    }
    std::weak_ptr<platform::ui::NavigationController> weakNav = nav;
    auto screen = std::make_shared<SSODefaultAccountSelectorViewController>(ssoService, theme, [weakNav] {
      if (auto strong = weakNav.lock()) strong->popViewController(true);
    });
    screen->setLogger(logger);
    nav->pushViewController(screen, true);
    return;
  }
  auto parent = params.parentViewController;
  if (!parent) return;
  std::weak_ptr<platform::ui::ViewController> weakParent = parent;
  auto screen = std::make_shared<SSODefaultAccountSelectorViewController>(ssoService, theme, [weakParent] {
    if (auto strong = weakParent.lock()) strong->dismiss(true);
  });
  screen->setLogger(logger);
  parent->present(screen, true);
}
