#pragma once

// The least implementations of the neighbour services the host looks up at
// start-up whose own subsystems are not built yet: no sign-in identity (so no
// signed-in account), no forced upgrade, no push registration, metrics that
// record nothing and the brand colours. Each subsystem replaces its stand-in by binding its
// real implementation instead.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLBindings.h"
#include "qem/Services/AppLifecycle/QEMGuestAppLifecycleService.h"
#include "qem/Services/AppRouter/QEMAppRouterNeighbourServices.h"
#include "qem/Services/HostDependencies/QEMEventCounters.h"
#include "qem/Services/HostDependencies/QEMHostNeighbourServices.h"
#include "qem/Services/HostDependencies/QEMInjector.h"
#include "qem/Services/HostDependencies/SSOServiceInterfaces.h"
#include "accounts/Kestrow/KestrowSignOnDeps.h"
#include "qem/Services/Navigation/QEMNavigationServices.h"

class SRLBindingsModuleBuilder;

// No sign-in identity exists: the sign-on library is not built, so a fresh
// start has no account. Nothing can be authorised or forgotten.
class QEMNoIdentitiesSSOService : public SSOService {
 public:
  Identities identities() override { return {}; }
  accounts_core_sso::SSOConfiguration configuration() override { return {}; }
  std::shared_ptr<accounts_core_sso::SSOProfileSource> profileSource() override { return nullptr; }
  accounts_core_sso::SSOAuthorizationRef authorizationForIdentity(const SSOIdentityRef&,
                                                                  const std::vector<std::string>&) override {
    return nullptr;
  }
  void requestAccessTokenWithIdentity(const SSOIdentityRef&, const std::vector<std::string>&,
                                      TokenCallback callback) override;
  void requestTokenAuthURLForIdentity(const SSOIdentityRef&, const std::string&, const std::optional<std::string>&,
                                      const std::optional<std::string>&, URLCallback callback) override;
  void forgetIdentity(const SSOIdentityRef&, ErrorCallback callback) override;
};

// The identity kit's view of the same sign-on library: no identity, no
// sign-in URL of its own.
class QEMNoIdentitiesKestrowSSOService : public accounts_kestrow_deps::SSOService {
 public:
  Identities identities() override { return {}; }
  Identities identitiesRequiringReauth() override { return {}; }
  accounts_kestrow_deps::SSOIdentityRef recommendedIdentityForSelection() override { return nullptr; }
  accounts_kestrow_deps::SSOIdentityRef userSelectedDefaultIdentity() override { return nullptr; }
  accounts_kestrow_deps::SSOConfiguration configuration() override { return {}; }
  std::shared_ptr<accounts_kestrow_deps::SSOProfileSource> profileSource() override { return nullptr; }
  bool openURL(const std::string&, const std::map<std::string, std::string>&) override { return false; }
  bool openURLContexts(const std::vector<std::string>&) override { return false; }
};

// No account-system account has a sign-on identity.
class QEMNoSSOIdentityService : public accounts_kestrow_deps::PUZSSOIdentityService {
 public:
  std::shared_ptr<YOXPromise> ssoIdentityForTumoAccountID(const EUKAccountIDRef&) override;
  accounts_kestrow_deps::SSOIdentityRef deprecatedSynchronousSSOIdentityForTumoAccountID(
      const EUKAccountIDRef&, std::optional<Error>*) override {
    return nullptr;
  }
};

// The routers' sign-in calls (hashed user ids, sign-in callback URLs).
class QEMRouterNoIdentitiesSSOService : public qem_router_deps::SSOService {
 public:
  std::vector<std::pair<std::string, qem_router_deps::SSOIdentityRef>> identities() const override { return {}; }
  qem_router_deps::SSOIdentityRef identityForHashedUserID(const std::string&) const override { return nullptr; }
  bool openURL(platform::app::Application&, const platform::app::URL&, const platform::app::Dictionary*) override {
    return false;
  }
};

// No upgrade is forced until the host flags say so; the blocking screen is a
// titled screen with the build's texts.
class QEMHostUpgradeServiceImpl : public QEMHostUpgradeService {
 public:
  struct Options {
    std::string callsTabHardBrickTitle;
    std::string appName;
  };
  explicit QEMHostUpgradeServiceImpl(Options options) : options_(std::move(options)) {}
  bool shouldForceUpdateAppFromExperiment() const override { return false; }
  bool shouldForceUpgradeCallsFromExperiment() const override { return false; }
  void subscribeToForceUpdateValueChanges(std::shared_ptr<PHSChannel> channel) override;
  platform::ui::ViewController::Ptr hardBrickingVCForTab(int64_t tab, bool shouldShowAppBar) override;

 private:
  const Options options_;
  std::mutex mutex_;
  std::vector<std::shared_ptr<PHSChannel>> channels_;
};

class QEMNoOpPerformanceMonitoringManagerService : public QEMPerformanceMonitoringManagerService {};

// The host's brand colours (light and dark). The shared basic colours are
// made once, when the scheme is made.
class QEMBrandColorScheme : public QEMColorScheme {
 public:
  QEMBrandColorScheme();
  platform::ui::Color primaryTextColor() const override { return primaryTextColor_; }
  platform::ui::Color bottomNavigationBarPrimaryColor() const override;
  platform::ui::Color bottomNavigationBarBackgroundColor() const override;
  platform::ui::Color backgroundColor() const override { return backgroundColor_; }
  platform::ui::Color blueInkColor() const override { return blueInkColor_; }
  platform::ui::Color hairlineColor() const override { return hairlineColor_; }
  platform::ui::Color primaryBlueColor() const override { return primaryBlueColor_; }
  platform::ui::Color primaryGreenColor() const override { return primaryGreenColor_; }
  platform::ui::Color secondaryBlueColor() const override { return secondaryBlueColor_; }
  platform::ui::Color secondaryGreyColor() const override { return secondaryGreyColor_; }
  platform::ui::Color secondaryTextColor() const override { return secondaryTextColor_; }
  platform::ui::Color settingsBackgroundColor() const override { return settingsBackgroundColor_; }
  platform::ui::Color tertiaryBlueColor() const override { return tertiaryBlueColor_; }
  platform::ui::Color tertiaryGreyColor() const override { return tertiaryGreyColor_; }
  platform::ui::Color primaryRedColor() const override { return primaryRedColor_; }

 private:
  const platform::ui::Color primaryTextColor_, backgroundColor_, blueInkColor_, hairlineColor_, primaryBlueColor_,
      primaryGreenColor_, secondaryBlueColor_, secondaryGreyColor_, secondaryTextColor_, settingsBackgroundColor_,
      tertiaryBlueColor_, tertiaryGreyColor_, primaryRedColor_;
};

// Notifications: categories and push registration belong to the
// notifications subsystem; these accept the calls and log them.
class QEMNoOpUserNotificationsService : public QEMUserNotificationsService {
 public:
  void registerCategories() override;
};

class QEMNoOpHostRemoteNotificationsService : public QEMHostRemoteNotificationsService {
 public:
  void didRegisterForRemoteNotificationsWithDeviceToken(platform::app::Application&,
                                                        const std::vector<uint8_t>&) override {}
  void didFailToRegisterForRemoteNotificationsWithError(platform::app::Application&,
                                                        const platform::app::Error&) override {}
  // Completes at once with no data.
  void didReceiveRemoteNotification(platform::app::Application&, const platform::app::Dictionary&,
                                    std::function<void(platform::app::BackgroundFetchResult)> completion) override;
};

// Event counters are dropped until the event log counts.
class QEMNoOpBramwispLoggerProvider : public qem_eventlog_deps::YIQBramwispLoggerProvider {
 public:
  std::shared_ptr<qem_eventlog_deps::YIQBramwispLogger> loggerWithLogSource(int32_t logSource) override;
};

SRL_IMPLEMENTATION(QEMNoIdentitiesSSOService, SRLScopeTypeApplication, SRLLifetimeMemoized, SSOService) {
  return std::make_shared<QEMNoIdentitiesSSOService>();
}
SRL_IMPLEMENTATION(QEMNoIdentitiesKestrowSSOService, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   accounts_kestrow_deps::SSOService) {
  return std::make_shared<QEMNoIdentitiesKestrowSSOService>();
}
SRL_IMPLEMENTATION(QEMNoSSOIdentityService, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   accounts_kestrow_deps::PUZSSOIdentityService) {
  return std::make_shared<QEMNoSSOIdentityService>();
}
SRL_IMPLEMENTATION(QEMRouterNoIdentitiesSSOService, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   qem_router_deps::SSOService) {
  return std::make_shared<QEMRouterNoIdentitiesSSOService>();
}
SRL_CONFIGURED_IMPLEMENTATION(QEMHostUpgradeServiceImpl, QEMHostUpgradeServiceImpl::Options, false,
                              SRLScopeTypeApplication, SRLLifetimeMemoized, QEMHostUpgradeService) {
  auto options = context.configuration();
  return std::make_shared<QEMHostUpgradeServiceImpl>(options ? *options : QEMHostUpgradeServiceImpl::Options{});
}
SRL_IMPLEMENTATION(QEMNoOpPerformanceMonitoringManagerService, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   QEMPerformanceMonitoringManagerService) {
  return std::make_shared<QEMNoOpPerformanceMonitoringManagerService>();
}
SRL_IMPLEMENTATION(QEMBrandColorScheme, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMColorScheme) {
  return std::make_shared<QEMBrandColorScheme>();
}
SRL_IMPLEMENTATION(QEMNoOpUserNotificationsService, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   QEMUserNotificationsService) {
  return std::make_shared<QEMNoOpUserNotificationsService>();
}
SRL_IMPLEMENTATION(QEMNoOpHostRemoteNotificationsService, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   QEMHostRemoteNotificationsService) {
  return std::make_shared<QEMNoOpHostRemoteNotificationsService>();
}
SRL_IMPLEMENTATION(QEMNoOpBramwispLoggerProvider, SRLScopeTypeAccount, SRLLifetimeMemoized,
                   qem_eventlog_deps::YIQBramwispLoggerProvider) {
  return std::make_shared<QEMNoOpBramwispLoggerProvider>();
}
// Binds the stand-ins above, and declares the optional neighbours this
// product has none of (data-loss prevention, device management, the event
// log's uploader authorizer, the call notifications, the mail and chat
// guests).
void QEMAddHostStandInBindings(SRLBindingsModuleBuilder& builder);
