#include "qem/Services/Growth/QEMRunnelKitServiceImpl.h"

#include "platform/ui/TraitCollection.h"

std::shared_ptr<QEMSessionFetcherService> QEMRunnelKitServiceImpl::createAutenticatedFetcherWithAccountID(
    const EUKAccountIDRef& accountID) {
  auto fetcher = std::make_shared<QEMSessionFetcherService>();
  auto authorizationService =
      deps_.authorizationServiceInjector ? deps_.authorizationServiceInjector(accountID) : nullptr;
  auto scopesService =
      deps_.hostAuthorizationScopesServiceInjector ? deps_.hostAuthorizationScopesServiceInjector() : nullptr;
  if (authorizationService) {
    auto authorization = authorizationService->authorizationWithScopes(
        scopesService ? scopesService->scopes() : std::vector<std::string>());
    if (authorization) fetcher->authorizer = authorization->authorizer();
  }
  return fetcher;
}

std::shared_ptr<BOJAPIHelpConfig> QEMRunnelKitServiceImpl::configWithAccountID(
    const EUKAccountIDRef& accountID, const std::string& context,
    const std::optional<std::string>& fallbackSupportURL) {
  auto fetcher = accountID ? createAutenticatedFetcherWithAccountID(accountID) : nullptr;
  auto config = std::make_shared<BOJAPIHelpConfig>(fetcher, context, nullptr, accountID);
  switch (platform::ui::TraitCollection::current().userInterfaceStyle) {
    case platform::ui::UserInterfaceStyle::Unspecified:
      config->colorTheme = 2;
      break;
    case platform::ui::UserInterfaceStyle::Light:
      config->colorTheme = 0;
      break;
    case platform::ui::UserInterfaceStyle::Dark:
      config->colorTheme = 1;
      break;
  }
  if (fallbackSupportURL) {
    config->fallbackSupportURL = fallbackSupportURL;
  } else if (options_ && options_->fallbackSupportURL()) {
    config->fallbackSupportURL = options_->fallbackSupportURL()(context);
  }
  return config;
}

platform::ui::ViewController::Ptr QEMRunnelKitServiceImpl::runnelKitViewControllerWithAccountID(
    const EUKAccountIDRef& accountID, const std::string& context, const std::optional<std::string>& fallbackSupportURL) {
  auto config = configWithAccountID(accountID, context, fallbackSupportURL);
  auto runnelKit = deps_.runnelKitServiceInjector ? deps_.runnelKitServiceInjector() : nullptr;
  auto root = runnelKit ? runnelKit->rootViewControllerWithConfig(config) : nullptr;
  auto navigation = platform::ui::NavigationController::create(root);
  navigation->setNavigationBarHidden(true);
  std::lock_guard lock(mutex_);
  helpController_ = navigation;
  return navigation;
}

std::shared_ptr<platform::ui::NavigationController> QEMRunnelKitServiceImpl::helpController() const {
  std::lock_guard lock(mutex_);
  return helpController_;
}
