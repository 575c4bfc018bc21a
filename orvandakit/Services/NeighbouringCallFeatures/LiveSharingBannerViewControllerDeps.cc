#include "orvandakit/Services/NeighbouringCallFeatures/LiveSharingBannerViewControllerDeps.h"

namespace {

// A producer for a lazy box: a copy of the injector as given at construction.
template <typename T>
std::function<std::shared_ptr<T>()> producer(const std::function<std::shared_ptr<T>()>& injector) {
  return [injector]() -> std::shared_ptr<T> { return injector ? injector() : nullptr; };
}

}  // namespace

LiveSharingBannerViewControllerDepsImpl::LiveSharingBannerViewControllerDepsImpl(
    std::shared_ptr<const EUKAccountID> accountID, std::shared_ptr<const TUOCallID> callID,
    Injector<AlertUIService> alertUIServiceInjector, Injector<TUOColorScheme> colorSchemeInjector,
    Injector<InCallImpressionReporterProvider> inCallImpressionReporterProviderInjector,
    Injector<LiveSharingService> liveSharingServiceInjector, Injector<QEMNavigationService> navigationServiceInjector)
    : lazyAlertUIService(producer(alertUIServiceInjector)),
      lazyColorScheme(producer(colorSchemeInjector)),
      lazyInCallImpressionReporterProvider(producer(inCallImpressionReporterProviderInjector)),
      lazyLiveSharingService(producer(liveSharingServiceInjector)),
      lazyNavigationService(producer(navigationServiceInjector)),
      alertUIServiceInjector(std::move(alertUIServiceInjector)),
      colorSchemeInjector(std::move(colorSchemeInjector)),
      inCallImpressionReporterProviderInjector(std::move(inCallImpressionReporterProviderInjector)),
      liveSharingServiceInjector(std::move(liveSharingServiceInjector)),
      navigationServiceInjector(std::move(navigationServiceInjector)),
      accountID_(std::move(accountID)),
      callID_(std::move(callID)) {}
