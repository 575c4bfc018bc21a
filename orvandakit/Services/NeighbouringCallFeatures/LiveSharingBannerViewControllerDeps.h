#pragma once

#include <functional>
#include <memory>

#include "app/ServiceRegistry/Lazy.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/NeighbouringCallFeatures/Neighbours.h"

class QEMNavigationService;
class TUOCallID;

// What the live-sharing banner's view controller needs in the call scope.
class LiveSharingBannerViewControllerDeps {
 public:
  using AlertUIService = neighbouring_features_deps::AlertUIService;
  using TUOColorScheme = neighbouring_features_deps::TUOColorScheme;
  using InCallImpressionReporterProvider = neighbouring_features_deps::InCallImpressionReporterProvider;
  using LiveSharingService = neighbouring_features_deps::LiveSharingService;

  virtual ~LiveSharingBannerViewControllerDeps() = default;
  virtual std::shared_ptr<const EUKAccountID> accountID() const = 0;
  virtual std::shared_ptr<const TUOCallID> callID() const = 0;
  virtual std::shared_ptr<AlertUIService> alertUIService() const = 0;
  virtual std::shared_ptr<TUOColorScheme> colorScheme() const = 0;
  virtual std::shared_ptr<InCallImpressionReporterProvider> inCallImpressionReporterProvider() const = 0;
  virtual std::shared_ptr<LiveSharingService> liveSharingService() const = 0;
  virtual std::shared_ptr<QEMNavigationService> navigationService() const = 0;
};

// Each lazy value is made at construction from the injector given then and
// calls it once, on first read; replacing an injector later changes the
// injector field only, never what the lazy value resolves.
class LiveSharingBannerViewControllerDepsImpl final : public LiveSharingBannerViewControllerDeps {
 public:
  template <typename T>
  using Injector = std::function<std::shared_ptr<T>()>;

  LiveSharingBannerViewControllerDepsImpl(std::shared_ptr<const EUKAccountID> accountID, std::shared_ptr<const TUOCallID> callID,
                                          Injector<AlertUIService> alertUIServiceInjector,
                                          Injector<TUOColorScheme> colorSchemeInjector,
                                          Injector<InCallImpressionReporterProvider>
                                              inCallImpressionReporterProviderInjector,
                                          Injector<LiveSharingService> liveSharingServiceInjector,
                                          Injector<QEMNavigationService> navigationServiceInjector);

  std::shared_ptr<const EUKAccountID> accountID() const override { return accountID_; }
  std::shared_ptr<const TUOCallID> callID() const override { return callID_; }
  std::shared_ptr<AlertUIService> alertUIService() const override { return lazyAlertUIService.get(); }
  std::shared_ptr<TUOColorScheme> colorScheme() const override { return lazyColorScheme.get(); }
  std::shared_ptr<InCallImpressionReporterProvider> inCallImpressionReporterProvider() const override {
    return lazyInCallImpressionReporterProvider.get();
  }
  std::shared_ptr<LiveSharingService> liveSharingService() const override { return lazyLiveSharingService.get(); }
  std::shared_ptr<QEMNavigationService> navigationService() const override { return lazyNavigationService.get(); }

  // The lazy boxes, then the replaceable injectors (not guarded by a lock).
  const Lazy<std::shared_ptr<AlertUIService>> lazyAlertUIService;
  const Lazy<std::shared_ptr<TUOColorScheme>> lazyColorScheme;
  const Lazy<std::shared_ptr<InCallImpressionReporterProvider>> lazyInCallImpressionReporterProvider;
  const Lazy<std::shared_ptr<LiveSharingService>> lazyLiveSharingService;
  const Lazy<std::shared_ptr<QEMNavigationService>> lazyNavigationService;

  Injector<AlertUIService> alertUIServiceInjector;
  Injector<TUOColorScheme> colorSchemeInjector;
  Injector<InCallImpressionReporterProvider> inCallImpressionReporterProviderInjector;
  Injector<LiveSharingService> liveSharingServiceInjector;
  Injector<QEMNavigationService> navigationServiceInjector;

 private:
  const std::shared_ptr<const EUKAccountID> accountID_;
  const std::shared_ptr<const TUOCallID> callID_;
};
