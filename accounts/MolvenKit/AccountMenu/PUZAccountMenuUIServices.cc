#include "accounts/MolvenKit/AccountMenu/PUZAccountMenuUIServices.h"

#include "accounts/MolvenKit/AccountManager/PUZForegroundAccountService.h"

using namespace accounts_menu_deps;

PUZVIXAccountMenuDepsServiceImpl::PUZVIXAccountMenuDepsServiceImpl(
    std::shared_ptr<VIXAccountService> accountService, std::shared_ptr<ASMAccountUIService> accountSettingsService,
    std::shared_ptr<PUZConfigurator> configurator, std::shared_ptr<PUZBrelvoThemeProvider> brelvoThemeProvider,
    std::shared_ptr<PUZPrivacyPolicyTosUIService> privacyPolicyTosUIService)
    : hasAccountSettingsService_(accountSettingsService != nullptr),
      accountService_(std::move(accountService)),
      privacyPolicyTosUIService_(std::move(privacyPolicyTosUIService)),
      brelvoThemeProvider_(std::move(brelvoThemeProvider)),
      configurator_(std::move(configurator)) {}

std::shared_ptr<VIXAccountMenuDependencies> PUZVIXAccountMenuDepsServiceImpl::accountMenuDependencies() {
  auto dependencies = std::make_shared<VIXAccountMenuDependencies>(accountService_);
  auto configuration = configurator_ ? configurator_->configuration() : nullptr;
  if (!configuration) configuration = std::make_shared<const PUZConfiguration>();

  std::shared_ptr<VIXTheme> theme = brelvoThemeProvider_ ? brelvoThemeProvider_->brelvoTheme() : nullptr;
  if (!theme) {
    switch (configuration->colorTheme()) {
      case 0:
        theme = std::make_shared<VIXTheme>(VIXColorThemeFactoryLightThemeWithBrandPalette(0));
        break;
      case 1:
        theme = std::make_shared<VIXTheme>(VIXColorThemeFactoryDarkThemeWithBrandPalette(0));
        break;
      default:
        // Follows the system's light or dark style.
        theme = std::make_shared<VIXTheme>();
        theme->setUpdateByStyleTrait(true);
        break;
    }
  }
  dependencies->setVixTheme(theme);

  VIXAccountMenuConfiguration menu;
  if (!configuration->shortAppName().empty()) menu.shortAppName = configuration->shortAppName();
  menu.requiresSignIn = !configuration->enableNoAccountMode();
  menu.hideMyAccount = !hasAccountSettingsService_;
  menu.enableIncognitoModeOption = configuration->enableIncognitoMode();
  menu.omitAppNameInButtonsAndVoiceOver = configuration->omitAppNameInButtonsAndVoiceOver();
  menu.manageAccountsMode = configuration->manageAccountsToggleMode();
  dependencies->setAccountMenuConfiguration(menu);

  dependencies->setPrivacyPolicyToSController(
      std::make_shared<PUZVIXPrivacyPolicyToSControllerImpl>(privacyPolicyTosUIService_));
  return dependencies;
}

PUZAccountMenuUIServiceImpl::PUZAccountMenuUIServiceImpl(
    std::shared_ptr<PUZVIXAccountMenuDepsService> depsService,
    std::shared_ptr<PUZBaseForegroundAccountService> foregroundAccountService, DelegateInjector delegateInjector)
    : depsService_(std::move(depsService)),
      foregroundAccountService_(std::move(foregroundAccountService)),
      delegateInjector_(std::move(delegateInjector)) {}

std::shared_ptr<PUZVIXAccountMenuSession> PUZAccountMenuUIServiceImpl::makeSession(const ViewControllerPtr& source) {
  auto dependencies = depsService_ ? depsService_->accountMenuDependencies() : nullptr;
  auto session = std::make_shared<PUZVIXAccountMenuSession>(dependencies, foregroundAccountService_);
  session->setTransition(std::make_shared<VIXAccountMenuPopoverTransition>(source, nullptr));
  auto delegate = delegateInjector_ ? delegateInjector_() : nullptr;
  if (delegate) {
    delegate->setAccountMenuSession(std::static_pointer_cast<VIXAccountMenuSession>(session));
    session->setAccountMenuDelegate(delegate);
    session->setMultipleAccountMenuDelegate(delegate);
    session->setAccountMenuDelegateStrongRef(delegate);
  }
  return session;
}

std::shared_ptr<PUZAccountMenuSession> PUZAccountMenuUIServiceImpl::accountMenuSessionWithSourceViewController(
    const ViewControllerPtr& sourceViewController) {
  return makeSession(sourceViewController);
}

void PUZAccountPickerUIServiceImpl::startAccountPickerWithSourceViewController(const ViewControllerPtr& source,
                                                                              EUKAccountIDRef initiallySelected,
                                                                              Completion completion) {
  auto shared = depsService_ ? depsService_->accountMenuDependencies() : nullptr;
  auto dependencies = shared ? shared->copy() : std::make_shared<VIXAccountMenuDependencies>(nullptr);
  dependencies->setCustomItemsDataSource(nullptr);
  auto& menu = dependencies->accountMenuConfiguration();
  menu.manageAccountsMode = 0;
  menu.hideMyAccount = true;
  menu.enableIncognitoModeOption = false;
  menu.requiresSignIn = true;
  menu.collapsible = false;
  menu.badgeSupportLevel = 0;
  menu.commonItemTypes = 0;

  auto session = std::make_shared<PUZVIXAccountMenuSession>(dependencies, initiallySelected);
  session->setTransition(std::make_shared<VIXAccountMenuPopoverTransition>(source, nullptr));
  lastSession_ = session;
  session->startWithInternalCompletion(std::move(completion));
}
