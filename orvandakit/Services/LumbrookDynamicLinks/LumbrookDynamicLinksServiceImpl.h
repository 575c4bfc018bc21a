#pragma once

// The meeting guest's handler of dynamic links: claims the dynamic-links
// domain and scheme with the host's app router, resolves each link and hands
// its target to the calls app router, which routes it like any meeting link.

#include <atomic>
#include <functional>
#include <memory>

#include "orvandakit/Services/LumbrookDynamicLinks/DynamicLinkResolver.h"
#include "orvandakit/Services/LumbrookDynamicLinks/LumbrookDynamicLinksService.h"
#include "qem/Services/AppRouter/QEMAppRouterGuestRegistrationService.h"

class LumbrookDynamicLinksServiceImpl final : public QEMAppRouterGuestRegistrationService,
                                              public LumbrookDynamicLinksService {
 public:
  // Called afresh for every link forwarded.
  using RouterInjector = std::function<std::shared_ptr<QEMAppRouterGuestRegistrationService>()>;

  LumbrookDynamicLinksServiceImpl(std::string domain, std::shared_ptr<DynamicLinkResolver> resolver,
                                  RouterInjector router);

  Claims supportedURLs() const override;
  Claims supportedSchemes() const override;
  Claims supportedUserActivityTypes() const override { return {}; }
  Claims supportedIntentClasses() const override { return {}; }
  bool canOpenURL(const platform::app::URL&, const QEMLinkSource&) override { return true; }
  // No activity is claimed, so none is taken.
  bool canContinueUserActivity(const platform::app::UserActivity&) override { return false; }
  bool requestOpenURL(const platform::app::URL& url, const QEMLinkSource& linkSource,
                      std::optional<Error>& error) override;
  std::optional<std::string> targetAccountForUserActivity(const platform::app::UserActivity&) override;
  bool continueUserActivity(const platform::app::UserActivity&, RestorationHandler) override;

  // The resolver got its key and scheme when it was made; launch options
  // carry nothing it reads.
  void setUp(const platform::app::Dictionary*) override {}
  void checkForPendingDynamicLink() override;

 private:
  bool forward(const std::string& target, const QEMLinkSource& linkSource, std::optional<Error>& error);

  const std::string domain_;
  const std::shared_ptr<DynamicLinkResolver> resolver_;
  const RouterInjector router_;
  std::atomic<bool> checkedPending_{false};
};
