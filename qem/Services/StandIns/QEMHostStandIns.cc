#include "qem/Services/StandIns/QEMHostStandIns.h"

#include "app/Logging/EUKLog.h"
#include "app/PubSub/PHSChannel.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Clients/Qem/AppLifecycleService/TUOGuestAppLifecycleServiceImpl.h"
#include "platform/ui/Label.h"
#include "qem/Libraries/UI/QEMColor.h"
#include "qem/Services/BuildConfiguration/QEMQemAsVoskConfigurationProviders.h"

namespace {
Error noSignOnError() {
  return Error(accounts_core_sso::kSSOErrorDomain, 1,
               {{kErrorLocalizedDescriptionKey, std::string("No sign-in identity exists in this build.")}});
}
}  // namespace

void QEMNoIdentitiesSSOService::requestAccessTokenWithIdentity(const SSOIdentityRef&, const std::vector<std::string>&,
                                                               TokenCallback callback) {
  if (callback) callback(std::nullopt, std::nullopt, noSignOnError());
}

void QEMNoIdentitiesSSOService::requestTokenAuthURLForIdentity(const SSOIdentityRef&, const std::string&,
                                                               const std::optional<std::string>&,
                                                               const std::optional<std::string>&,
                                                               URLCallback callback) {
  if (callback) callback(std::nullopt, noSignOnError());
}

void QEMNoIdentitiesSSOService::forgetIdentity(const SSOIdentityRef&, ErrorCallback callback) {
  if (callback) callback(noSignOnError());
}

std::shared_ptr<YOXPromise> QEMNoSSOIdentityService::ssoIdentityForTumoAccountID(const EUKAccountIDRef&) {
  return YOXPromise::completedPromiseWithResult(accounts_kestrow_deps::SSOIdentityRef());
}

void QEMHostUpgradeServiceImpl::subscribeToForceUpdateValueChanges(std::shared_ptr<PHSChannel> channel) {
  if (!channel) return;
  std::lock_guard lock(mutex_);
  channels_.push_back(std::move(channel));
}

platform::ui::ViewController::Ptr QEMHostUpgradeServiceImpl::hardBrickingVCForTab(int64_t tab, bool) {
  auto controller = std::make_shared<platform::ui::ViewController>();
  controller->setTitle(options_.appName);
  auto label = std::make_shared<platform::ui::Label>(options_.callsTabHardBrickTitle);
  label->setAccessibilityIdentifier("QEMHardBrickTitle");
  auto root = platform::ui::View::create();
  root->setAccessibilityIdentifier("QEMHardBrickView." + std::to_string(tab));
  root->addSubview(label);
  controller->setView(root);
  return controller;
}

namespace {
platform::ui::Color dualHex(uint32_t light, uint32_t dark, double alpha = 1.0) {
  return QEMColor::dualColorWithDefaultColor(platform::ui::Color::fromHex(light),
                                             platform::ui::Color::fromHex(dark, alpha));
}
}  // namespace

QEMBrandColorScheme::QEMBrandColorScheme()
    : primaryTextColor_(QEMColor::dualGrey900()),
      backgroundColor_(dualHex(0xFFFFFF, 0x202124)),
      blueInkColor_(QEMColor::dualColorWithDefaultColor(platform::ui::Color::fromHex(0x1A73E8, 0.12),
                                                        platform::ui::Color::fromHex(0x8AB4F8, 0.12))),
      hairlineColor_(QEMColor::dualGrey300()),
      primaryBlueColor_(QEMColor::dualBlue600()),
      primaryGreenColor_(QEMColor::dualGreen700()),
      secondaryBlueColor_(QEMColor::dualBlue50()),
      secondaryGreyColor_(QEMColor::dualGrey700()),
      secondaryTextColor_(QEMColor::dualGrey700()),
      settingsBackgroundColor_(dualHex(0xF8F9FA, 0x202124)),
      tertiaryBlueColor_(dualHex(0xD2E3FC, 0x8AB4F8, 0.15)),
      tertiaryGreyColor_(QEMColor::dualGrey500()),
      primaryRedColor_(QEMColor::dualRed600()) {}

platform::ui::Color QEMBrandColorScheme::bottomNavigationBarPrimaryColor() const { return QEMColor::dualBlue600(); }
platform::ui::Color QEMBrandColorScheme::bottomNavigationBarBackgroundColor() const {
  return QEMColor::dualColorWithDefaultColor(platform::ui::Color::white(), QEMColor::dualGrey900());
}

void QEMNoOpUserNotificationsService::registerCategories() {
  EUK_LOG_DEBUG("QEMUserNotificationsService: no notification categories in this build");
}

void QEMNoOpHostRemoteNotificationsService::didReceiveRemoteNotification(
    platform::app::Application&, const platform::app::Dictionary&,
    std::function<void(platform::app::BackgroundFetchResult)> completion) {
  if (completion) completion(platform::app::BackgroundFetchResult::NoData);
}

namespace {
class DroppingBramwispLogger : public qem_eventlog_deps::YIQBramwispLogger {
 public:
  void logCounters(std::shared_ptr<qem_eventlog_deps::YIQBramwispCounters>) override {}
};
}  // namespace

std::shared_ptr<qem_eventlog_deps::YIQBramwispLogger> QEMNoOpBramwispLoggerProvider::loggerWithLogSource(int32_t) {
  return std::make_shared<DroppingBramwispLogger>();
}

void QEMAddHostStandInBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<SSOService, QEMNoIdentitiesSSOService>();
  builder.bind<accounts_kestrow_deps::SSOService, QEMNoIdentitiesKestrowSSOService>();
  builder.bind<accounts_kestrow_deps::PUZSSOIdentityService, QEMNoSSOIdentityService>();
  builder.bind<qem_router_deps::SSOService, QEMRouterNoIdentitiesSSOService>();
  builder.bind<QEMHostUpgradeService, QEMHostUpgradeServiceImpl>();
  builder.addConfiguration<QEMHostUpgradeServiceImpl>([] {
    const QEMHostUpgradeServiceValues values = QEMQemAsVoskConfigurationProviders().hostUpgradeService();
    return std::make_shared<QEMHostUpgradeServiceImpl::Options>(
        QEMHostUpgradeServiceImpl::Options{values.callsTabHardBrickTitle, values.appName});
  });
  builder.bind<QEMPerformanceMonitoringManagerService, QEMNoOpPerformanceMonitoringManagerService>();
  builder.bind<QEMColorScheme, QEMBrandColorScheme>();
  builder.bind<QEMUserNotificationsService, QEMNoOpUserNotificationsService>();
  builder.bind<QEMHostRemoteNotificationsService, QEMNoOpHostRemoteNotificationsService>();
  builder.bind<qem_eventlog_deps::YIQBramwispLoggerProvider, QEMNoOpBramwispLoggerProvider>();
  TUOAddGuestAppLifecycleBindings(builder);

  builder.declareUnbound<QEMDataExfiltrationProtectionService>();
  builder.declareUnbound<QEMMDMService>();
  builder.declareUnbound<YIQBramwispAuthorizer>();
  builder.declareUnbound<QEMHostCallNotificationsService>();
  builder.declareUnbound<VKMGuestAppLifecycleService>();
  builder.declareUnbound<RUQGuestAppLifecycleService>();
  builder.declareUnbound<QEMFirstUserExperienceService>();
}
