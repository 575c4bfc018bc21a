#include "accounts/MolvenKit/AccountMenu/VIXCriticalAlertService.h"

#include <algorithm>
#include <chrono>

#include "accounts/MolvenKit/AccountMenu/PUZVIXAccountServiceDependencies.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"

using namespace accounts_kestrow_deps;
using namespace accounts_menu_deps;

namespace accounts_menu_deps {

std::size_t RCHNotificationInfo::hash() const {
  std::size_t h = std::hash<std::string>()(notificationIdentifier.value_or(""));
  return h ^ (std::hash<std::string>()(titleText) << 1) ^ (std::hash<std::string>()(subtitleText) << 2);
}

namespace {

// The resurfacing system's core service over the sign-on service (the
// resurfacing subsystem provides the real one).
class RCHCoreServiceImpl : public RCHCoreService {
 public:
  RCHCoreServiceImpl(std::shared_ptr<SSOService> ssoService, int64_t apiEndpoint)
      : ssoService_(std::move(ssoService)), apiEndpoint_(apiEndpoint) {}

 private:
  std::shared_ptr<SSOService> ssoService_;
  int64_t apiEndpoint_;
};

// A resurfacing service that has fetched nothing yet.
class RCHPersistenceBasedResurfacingService : public RCHResurfacingService {
 public:
  explicit RCHPersistenceBasedResurfacingService(std::shared_ptr<RCHCoreService> core) : core_(std::move(core)) {}
  void setDelegate(std::weak_ptr<RCHResurfacingServiceDelegate> delegate) override { delegate_ = std::move(delegate); }
  void setMinimumTimeBetweenRefreshes(std::function<double()> seconds) override { minimum_ = std::move(seconds); }
  std::vector<RCHNotificationInfo> cachedNotificationsForTumoAccountID(const EUKAccountIDRef&) override { return {}; }
  void presentViewForNotificationInfo(const RCHNotificationInfo&, const EUKAccountIDRef&,
                                      const std::map<std::string, std::string>&, ErrorCompletion dismiss) override {
    if (dismiss) dismiss(std::nullopt);
  }
  void updateAndPersistNotificationInfo(const RCHNotificationInfo&, const EUKAccountIDRef&,
                                        ErrorCompletion completion) override {
    if (completion) completion(std::nullopt);
  }

 private:
  std::shared_ptr<RCHCoreService> core_;
  std::weak_ptr<RCHResurfacingServiceDelegate> delegate_;
  std::function<double()> minimum_;
};

}  // namespace
}  // namespace accounts_menu_deps

// --- VIXCriticalAlert ---

const RCHInAppConfig* VIXCriticalAlert::inAppConfig() const {
  const auto& handling = info_.notificationHandlingConfig;
  return handling && handling->inAppConfig ? &*handling->inAppConfig : nullptr;
}

std::string VIXCriticalAlert::titleText() const {
  auto* config = inAppConfig();
  return config && !config->titleText.empty() ? config->titleText : info_.titleText;
}

std::string VIXCriticalAlert::subtitleText() const {
  auto* config = inAppConfig();
  return config && !config->subtitleText.empty() ? config->subtitleText : info_.subtitleText;
}

std::string VIXCriticalAlert::actionButtonText() const {
  auto* config = inAppConfig();
  return config ? config->actionButtonText : std::string();
}

int64_t VIXCriticalAlert::priority() const {
  return info_.notificationHandlingConfig ? info_.notificationHandlingConfig->priority : 0;
}

bool VIXCriticalAlert::refreshNotificationsAfterHandling() const {
  return info_.notificationHandlingConfig && info_.notificationHandlingConfig->pollAfterWebviewClosure;
}

bool VIXCriticalAlert::enableAvdRingAnimation() const {
  auto* config = inAppConfig();
  return config && config->enableAvdRingAnimation;
}

std::optional<double> VIXCriticalAlert::triggeringDate() const {
  return info_.notificationHandlingConfig ? info_.notificationHandlingConfig->triggeringTime : std::nullopt;
}

std::optional<double> VIXCriticalAlert::expirationDate() const {
  return info_.notificationHandlingConfig ? info_.notificationHandlingConfig->expirationTime : std::nullopt;
}

bool VIXCriticalAlert::expired() const {
  auto expiration = expirationDate();
  if (!expiration) return false;
  double now = std::chrono::duration<double>(platform::dispatch::clock().wallNow().time_since_epoch()).count();
  return now - *expiration > 0;
}

bool VIXCriticalAlert::isValidForDisplay() const {
  if (!identifier()) return false;
  auto* config = inAppConfig();
  if (!config || config->badgeType != 1) return false;
  if (config->renderingOption && *config->renderingOption != 1) return false;
  if (expired()) return false;
  return !titleText().empty() && !subtitleText().empty() && !actionButtonText().empty();
}

bool VIXCriticalAlert::operator==(const VIXCriticalAlert& other) const {
  bool accountsEqual = account_ == other.account_ || (account_ && other.account_ && *account_ == *other.account_);
  return accountsEqual && info_ == other.info_;
}

std::size_t VIXCriticalAlert::hash() const {
  return info_.hash() ^ (account_ ? std::hash<std::string>()(account_->accountID) : 0);
}

// --- VIXCriticalAlertService ---

std::shared_ptr<VIXCriticalAlertService> VIXCriticalAlertService::create(
    std::shared_ptr<RCHResurfacingService> resurfacingService, std::weak_ptr<VIXAccountService> accountService,
    bool tulmexFullyIntegratedApp, std::shared_ptr<VIXMarrowickFlagService> flags,
    platform::storage::NotificationCenter& center) {
  auto service = std::make_shared<VIXCriticalAlertService>(std::move(resurfacingService), std::move(accountService),
                                                           tulmexFullyIntegratedApp, std::move(flags), center);
  std::weak_ptr<VIXCriticalAlertService> weak = service;
  if (service->resurfacingService_) {
    service->resurfacingService_->setDelegate(weak);
    service->resurfacingService_->setMinimumTimeBetweenRefreshes([weak]() -> double {
      auto strong = weak.lock();
      return strong && strong->flags_ ? strong->flags_->criticalAlertMinimumPollingInterval() : 0;
    });
  }
  auto observe = [&](const char* name, void (VIXCriticalAlertService::*handler)(const platform::storage::Notification&)) {
    service->observers_.push_back(
        center.addObserver(name, nullptr, nullptr, [weak, handler](const platform::storage::Notification& n) {
          if (auto strong = weak.lock()) ((*strong).*handler)(n);
        }));
  };
  observe(kRCHResurfacedNotificationsDidUpdateNotificationName, &VIXCriticalAlertService::criticalAlertsCacheDidUpdate);
  observe(kRCHResurfacedNotificationsDidHandleAlertDirectlyNotificationName,
          &VIXCriticalAlertService::tulmexDidHandleAlert);
  observe(platform::storage::kApplicationWillEnterForegroundNotification,
          &VIXCriticalAlertService::applicationWillEnterForeground);
  return service;
}

VIXCriticalAlertService::VIXCriticalAlertService(std::shared_ptr<RCHResurfacingService> resurfacingService,
                                                 std::weak_ptr<VIXAccountService> accountService,
                                                 bool tulmexFullyIntegratedApp,
                                                 std::shared_ptr<VIXMarrowickFlagService> flags,
                                                 platform::storage::NotificationCenter& center)
    : resurfacingService_(std::move(resurfacingService)),
      tulmexFullyIntegratedApp_(tulmexFullyIntegratedApp),
      accountService_(std::move(accountService)),
      flags_(std::move(flags)),
      center_(center) {}

bool VIXCriticalAlertService::alertsEnabled() const { return flags_ && flags_->enableCriticalAlerts(); }

void VIXCriticalAlertService::clearCache() {
  std::lock_guard guard(cacheMutex_);
  inMemoryCache_.clear();
}

std::vector<VIXCriticalAlertRef> VIXCriticalAlertService::alertsForAccount(const VIXAccountRef& account) {
  if (!alertsEnabled() || !account) return {};
  {
    std::lock_guard guard(cacheMutex_);
    auto it = inMemoryCache_.find(account->accountID);
    if (it != inMemoryCache_.end()) return it->second;
  }
  std::vector<VIXCriticalAlertRef> alerts;
  if (resurfacingService_) {
    for (const auto& info : resurfacingService_->cachedNotificationsForTumoAccountID(account->eukTumoAccountID)) {
      auto alert = std::make_shared<const VIXCriticalAlert>(info, account);
      if (alert->isValidForDisplay()) alerts.push_back(alert);
    }
  }
  std::lock_guard guard(cacheMutex_);
  inMemoryCache_[account->accountID] = alerts;
  return alerts;
}

VIXCriticalAlertRef VIXCriticalAlertService::mostProminentAlertForAccount(const VIXAccountRef& account) {
  auto alerts = alertsForAccount(account);
  if (alerts.empty()) return nullptr;
  return *std::min_element(alerts.begin(), alerts.end(),
                           [](const auto& a, const auto& b) { return a->priority() < b->priority(); });
}

void VIXCriticalAlertService::handleCriticalAlert(const VIXCriticalAlertRef& alert, bool forSelectedAccount,
                                                  int64_t visualElementId, Completion completion) {
  if (!platform::dispatch::isMainThread()) {
    platform::dispatch::DispatchQueue::main()->async(
        [self = shared_from_this(), alert, forSelectedAccount, visualElementId, completion] {
          self->handleCriticalAlert(alert, forSelectedAccount, visualElementId, completion);
        });
    return;
  }
  auto complete = [completion](std::optional<Error> error) {
    if (completion) completion(std::move(error));
  };
  if (!alertsEnabled()) return complete(Error(kVIXErrorDomain, kVIXErrorCriticalAlertsDisabled));
  clearCache();
  EUKAccountIDRef tumoID = alert && alert->account() ? alert->account()->eukTumoAccountID : nullptr;
  if (!tumoID || !resurfacingService_) return complete(Error(kVIXErrorDomain, kVIXErrorCriticalAlertUnavailable));
  std::map<std::string, std::string> parameters = {
      {"sa", forSelectedAccount ? "1" : "0"},
      {"ve", std::to_string(visualElementId)},
      {"origin", "9"},
  };
  std::weak_ptr<VIXCriticalAlertService> weak = shared_from_this();
  resurfacingService_->presentViewForNotificationInfo(
      alert->underlyingNotificationInfo(), tumoID, parameters, [weak, alert, complete](std::optional<Error> error) {
        if (error) return complete(error);
        if (auto strong = weak.lock()) {
          strong->handlePresentationDismissalForCriticalAlert(alert, complete);
        } else {
          complete(std::nullopt);
        }
      });
}

void VIXCriticalAlertService::handlePresentationDismissalForCriticalAlert(const VIXCriticalAlertRef& alert,
                                                                          Completion completion) {
  EUKAccountIDRef tumoID = alert && alert->account() ? alert->account()->eukTumoAccountID : nullptr;
  bool refresh = alert && alert->refreshNotificationsAfterHandling();
  if (tumoID && refresh && resurfacingService_) {
    resurfacingService_->updateAndPersistNotificationInfo(alert->underlyingNotificationInfo(), tumoID,
                                                          [completion](std::optional<Error> error) {
                                                            if (completion) completion(error);
                                                          });
    return;
  }
  if (!completion) return;
  completion(refresh ? std::optional<Error>(Error(kVIXErrorDomain, kVIXErrorCriticalAlertUnavailable)) : std::nullopt);
}

void VIXCriticalAlertService::userDidDiscoverAccountMenuCriticalAlerts() { center_.post(kVIXUserDiscoveredAccountMenuAlert); }

std::optional<std::vector<EUKAccountIDRef>> VIXCriticalAlertService::activeTumoAccountIDs() {
  auto accountService = accountService_.lock();
  if (!accountService || tulmexFullyIntegratedApp_ || !flags_ || !flags_->enableCriticalAlerts() ||
      !flags_->enableCriticalAlertsPolling()) {
    return std::nullopt;
  }
  std::vector<EUKAccountIDRef> ids;
  for (const auto& account : accountService->accountsSortedForDisplay()) {
    if (account && account->eukTumoAccountID) ids.push_back(account->eukTumoAccountID);
  }
  return ids;
}

void VIXCriticalAlertService::applicationWillEnterForeground(const platform::storage::Notification&) { clearCache(); }

void VIXCriticalAlertService::criticalAlertsCacheDidUpdate(const platform::storage::Notification&) {
  clearCache();
  center_.post(kVIXCriticalAlertDidUpdateNotificationName);
}

void VIXCriticalAlertService::tulmexDidHandleAlert(const platform::storage::Notification& notification) {
  if (!alertsEnabled()) return;
  clearCache();
  auto it = notification.userInfo.find(kRCHResurfacedNotificationsDidHandleAlertNotificationUserIDKey);
  if (it == notification.userInfo.end()) return;
  std::string userID;
  if (const auto* s = std::any_cast<std::string>(&it->second)) {
    userID = *s;
  } else if (const auto* n = std::any_cast<int64_t>(&it->second)) {
    userID = std::to_string(*n);
  } else {
    return;
  }
  auto accountService = accountService_.lock();
  if (!accountService) return;
  for (const auto& account : accountService->accountsForManageAccounts()) {
    if (!account || account->accountID != userID) continue;
    for (const auto& alert : alertsForAccount(account)) handlePresentationDismissalForCriticalAlert(alert, nullptr);
    break;
  }
}

std::shared_ptr<VIXCriticalAlertService> VIXAccountServiceCriticalAlertUtils::createCriticalAlertServiceWithSsoService(
    const std::shared_ptr<SSOService>& ssoService, std::weak_ptr<VIXAccountService> accountService,
    std::shared_ptr<RCHCoreService> tulmexCoreService) {
  bool fullyIntegrated = dynamic_cast<RCHService*>(tulmexCoreService.get()) != nullptr;
  if (!tulmexCoreService) tulmexCoreService = std::make_shared<RCHCoreServiceImpl>(ssoService, 1);
  auto resurfacing = std::make_shared<RCHPersistenceBasedResurfacingService>(tulmexCoreService);
  return VIXCriticalAlertService::create(resurfacing, std::move(accountService), fullyIntegrated,
                                         SRLOptionalService<VIXMarrowickFlagService>());
}
