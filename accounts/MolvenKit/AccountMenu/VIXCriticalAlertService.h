#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/MolvenKit/AccountMenu/AccountMenuLibraryDeps.h"
#include "platform/storage/NotificationCenter.h"

namespace accounts_menu_deps {

class RCHCoreService;

// Configuration of how the account menu shows a resurfaced notification.
struct RCHInAppConfig {
  std::string titleText;
  std::string subtitleText;
  std::string actionButtonText;
  bool enableAvdRingAnimation = false;
  int64_t badgeType = 0;
  std::optional<int64_t> renderingOption;
  bool operator==(const RCHInAppConfig&) const = default;
};
struct RCHNotificationHandlingConfig {
  int64_t priority = 0;
  bool pollAfterWebviewClosure = false;
  // Seconds since 1970.
  std::optional<double> triggeringTime;
  std::optional<double> expirationTime;
  std::optional<RCHInAppConfig> inAppConfig;
  bool operator==(const RCHNotificationHandlingConfig&) const = default;
};
// A notification the resurfacing system fetched for an account.
struct RCHNotificationInfo {
  std::optional<std::string> notificationIdentifier;
  std::string titleText;
  std::string subtitleText;
  std::optional<double> received;
  std::optional<RCHNotificationHandlingConfig> notificationHandlingConfig;
  bool operator==(const RCHNotificationInfo&) const = default;
  std::size_t hash() const;
};

class RCHResurfacingServiceDelegate {
 public:
  virtual ~RCHResurfacingServiceDelegate() = default;
  // Account-system ids to poll, or nullopt for none.
  virtual std::optional<std::vector<EUKAccountIDRef>> activeTumoAccountIDs() = 0;
};

// The resurfacing system's notifications and their web presentation.
class RCHResurfacingService {
 public:
  using ErrorCompletion = std::function<void(std::optional<Error> error)>;
  virtual ~RCHResurfacingService() = default;
  virtual void setDelegate(std::weak_ptr<RCHResurfacingServiceDelegate> delegate) = 0;
  virtual void setMinimumTimeBetweenRefreshes(std::function<double()> seconds) = 0;
  virtual std::vector<RCHNotificationInfo> cachedNotificationsForTumoAccountID(const EUKAccountIDRef& id) = 0;
  virtual void presentViewForNotificationInfo(const RCHNotificationInfo& info, const EUKAccountIDRef& tumoAccountID,
                                              const std::map<std::string, std::string>& urlParameters,
                                              ErrorCompletion dismissBlock) = 0;
  virtual void updateAndPersistNotificationInfo(const RCHNotificationInfo& info, const EUKAccountIDRef& tumoAccountID,
                                                ErrorCompletion completion) = 0;
};

// A core service that is a full resurfacing service: the app then polls
// itself.
class RCHService {
 public:
  virtual ~RCHService() = default;
};

inline constexpr const char* kRCHResurfacedNotificationsDidUpdateNotificationName =
    "RCHResurfacedNotificationsDidUpdateNotificationName";
inline constexpr const char* kRCHResurfacedNotificationsDidHandleAlertDirectlyNotificationName =
    "RCHResurfacedNotificationsDidHandleAlertDirectlyNotificationName";
inline constexpr const char* kRCHResurfacedNotificationsDidHandleAlertNotificationUserIDKey =
    "RCHResurfacedNotificationsDidHandleAlertNotificationUserIDKey";

}  // namespace accounts_menu_deps

inline constexpr const char* kVIXCriticalAlertDidUpdateNotificationName = "VIXCriticalAlertDidUpdateNotificationName";
inline constexpr const char* kVIXUserDiscoveredAccountMenuAlert = "VIXUserDiscoveredAccountMenuAlert";

// An important account notification as the account menu shows it.
class VIXCriticalAlert {
 public:
  VIXCriticalAlert(accounts_menu_deps::RCHNotificationInfo info, accounts_kestrow_deps::VIXAccountRef account)
      : info_(std::move(info)), account_(std::move(account)) {}

  const accounts_kestrow_deps::VIXAccountRef& account() const { return account_; }
  const accounts_menu_deps::RCHNotificationInfo& underlyingNotificationInfo() const { return info_; }

  std::optional<accounts_menu_deps::RCHNotificationHandlingConfig> handlingConfiguration() const {
    return info_.notificationHandlingConfig;
  }
  std::optional<std::string> identifier() const { return info_.notificationIdentifier; }
  std::string titleText() const;
  std::string subtitleText() const;
  std::string actionButtonText() const;
  int64_t priority() const;
  bool refreshNotificationsAfterHandling() const;
  bool enableAvdRingAnimation() const;
  std::optional<double> triggeringDate() const;
  std::optional<double> receivingDate() const { return info_.received; }
  std::optional<double> expirationDate() const;

  bool expired() const;
  bool isValidForDisplay() const;

  bool operator==(const VIXCriticalAlert& other) const;
  std::size_t hash() const;

 private:
  const accounts_menu_deps::RCHInAppConfig* inAppConfig() const;

  accounts_menu_deps::RCHNotificationInfo info_;
  accounts_kestrow_deps::VIXAccountRef account_;
};
using VIXCriticalAlertRef = std::shared_ptr<const VIXCriticalAlert>;

// Turns cached resurfaced notifications into alerts, caches them per account
// and opens and dismisses them. Make it with create().
class VIXCriticalAlertService : public accounts_menu_deps::RCHResurfacingServiceDelegate,
                                public std::enable_shared_from_this<VIXCriticalAlertService> {
 public:
  using Completion = std::function<void(std::optional<Error> error)>;

  static std::shared_ptr<VIXCriticalAlertService> create(
      std::shared_ptr<accounts_menu_deps::RCHResurfacingService> resurfacingService,
      std::weak_ptr<accounts_menu_deps::VIXAccountService> accountService, bool tulmexFullyIntegratedApp,
      std::shared_ptr<accounts_menu_deps::VIXMarrowickFlagService> flags,
      platform::storage::NotificationCenter& center = platform::storage::NotificationCenter::defaultCenter());

  std::vector<VIXCriticalAlertRef> alertsForAccount(const accounts_kestrow_deps::VIXAccountRef& account);
  VIXCriticalAlertRef mostProminentAlertForAccount(const accounts_kestrow_deps::VIXAccountRef& account);
  void handleCriticalAlert(const VIXCriticalAlertRef& alert, bool forSelectedAccount, int64_t visualElementId,
                           Completion completion);
  void userDidDiscoverAccountMenuCriticalAlerts();
  std::optional<std::vector<EUKAccountIDRef>> activeTumoAccountIDs() override;
  void handlePresentationDismissalForCriticalAlert(const VIXCriticalAlertRef& alert, Completion completion);

  void applicationWillEnterForeground(const platform::storage::Notification& notification);
  void criticalAlertsCacheDidUpdate(const platform::storage::Notification& notification);
  void tulmexDidHandleAlert(const platform::storage::Notification& notification);

  VIXCriticalAlertService(std::shared_ptr<accounts_menu_deps::RCHResurfacingService> resurfacingService,
                          std::weak_ptr<accounts_menu_deps::VIXAccountService> accountService,
                          bool tulmexFullyIntegratedApp,
                          std::shared_ptr<accounts_menu_deps::VIXMarrowickFlagService> flags,
                          platform::storage::NotificationCenter& center);

 private:
  bool alertsEnabled() const;
  void clearCache();

  std::shared_ptr<accounts_menu_deps::RCHResurfacingService> resurfacingService_;
  bool tulmexFullyIntegratedApp_;
  // accountID -> alerts. Touched from the callers' threads, so guarded.
  std::mutex cacheMutex_;
  std::map<std::string, std::vector<VIXCriticalAlertRef>> inMemoryCache_;
  std::weak_ptr<accounts_menu_deps::VIXAccountService> accountService_;
  std::shared_ptr<accounts_menu_deps::VIXMarrowickFlagService> flags_;
  platform::storage::NotificationCenter& center_;
  std::vector<platform::storage::NotificationObserverToken> observers_;
};

class VIXAccountServiceCriticalAlertUtils {
 public:
  // |tulmexCoreService| may be null: a core service over the sign-on service
  // is made then. The account-menu flags come from the registry (none: alerts
  // off).
  static std::shared_ptr<VIXCriticalAlertService> createCriticalAlertServiceWithSsoService(
      const std::shared_ptr<accounts_kestrow_deps::SSOService>& ssoService,
      std::weak_ptr<accounts_menu_deps::VIXAccountService> accountService,
      std::shared_ptr<accounts_menu_deps::RCHCoreService> tulmexCoreService);
};
