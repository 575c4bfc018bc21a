#pragma once

// The least of the services of other subsystems that the app router, its
// guest manager and the link router call. They live in their own namespace
// so they cannot clash with the owners' declarations; the owners implement
// them (or the start-up binds adapters) until the owners' headers replace
// them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Async/YOXPromise.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"
#include "platform/app/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ViewController.h"

class PHSChannel;

namespace qem_router_deps {

// --- Guest numbering of the tab bar ---

enum QEMGuestAppIdentifier : int32_t {
  QEMGuestAppIdentifierUnknown = -1,
  QEMGuestAppIdentifierInbox = 0,
  QEMGuestAppIdentifierChat = 1,
  QEMGuestAppIdentifierGroups = 2,
  QEMGuestAppIdentifierTasks = 3,
  QEMGuestAppIdentifierCalls = 4,
  QEMGuestAppIdentifierJux = 5,
};

enum QEMHostTab : int64_t {
  QEMHostTabMail = 0,
  QEMHostTabChat = 1,
  QEMHostTabGroups = 2,
  QEMHostTabCalls = 3,
  QEMHostTabNone = 4,
};

// --- Accounts core ---

class OIVAccount {
 public:
  OIVAccount(EUKAccountIDRef accountId, std::string displayName, std::string emailAddress = {})
      : accountId_(std::move(accountId)), displayName_(std::move(displayName)), emailAddress_(std::move(emailAddress)) {}

  const EUKAccountIDRef& accountId() const { return accountId_; }
  const std::string& displayName() const { return displayName_; }
  const std::string& emailAddress() const { return emailAddress_; }

 private:
  EUKAccountIDRef accountId_;
  std::string displayName_;
  std::string emailAddress_;
};

using OIVAccountRef = std::shared_ptr<const OIVAccount>;

inline constexpr int64_t kOIVAccountListUpdateTypeForegroundAccountsChanged = 5;

// Sent on account-list channels (as a std::shared_ptr<const
// OIVAccountListUpdatedEvent>, or by value) after each change.
struct OIVAccountListUpdatedEvent {
  int64_t type = 0;
  std::vector<OIVAccountRef> accounts;
};

class OIVAccountsService {
 public:
  virtual ~OIVAccountsService() = default;
  virtual std::vector<OIVAccountRef> activeAccounts() const = 0;
  // The first is the foreground account; empty when none is signed in.
  virtual std::vector<OIVAccountRef> foregroundAccounts() const = 0;
  // Every account on the device, active or not.
  virtual std::vector<OIVAccountRef> accounts() const = 0;
  virtual void subscribeToAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) = 0;
};

class OIVAccountsProtectedService : public virtual OIVAccountsService {
 public:
  virtual bool hasActiveAccountWithId(const EUKAccountIDRef& accountID) const = 0;
  virtual OIVAccountRef accountWithId(const EUKAccountIDRef& accountID) const = 0;
  // Settles on success, failure or cancellation of the activation.
  virtual YOXPromisePtr activateAccountWithId(const EUKAccountIDRef& accountID) = 0;
  // Synchronously makes these the foreground accounts.
  virtual void setForegroundAccountsWithIds(const std::vector<EUKAccountIDRef>& accountIDs) = 0;
};

// --- Sign-in and identity ---

struct SSOIdentity {
  std::string hashedUserID;
  EUKAccountIDRef accountID;
  std::optional<std::string> userFullName;
};

using SSOIdentityRef = std::shared_ptr<const SSOIdentity>;

class SSOService {
 public:
  virtual ~SSOService() = default;
  // Account identifier string -> signed-in identity.
  virtual std::vector<std::pair<std::string, SSOIdentityRef>> identities() const = 0;
  // The first signed-in identity with that hashed user id.
  virtual SSOIdentityRef identityForHashedUserID(const std::string& hashedUserID) const = 0;
  // True when the URL is a sign-in callback it consumed.
  virtual bool openURL(platform::app::Application& application, const platform::app::URL& url,
                       const platform::app::Dictionary* options) = 0;
};

// --- Host services of other Parts ---

class QEMAppStateManager {
 public:
  virtual ~QEMAppStateManager() = default;
  virtual void setApplicationOpenedWithPendingAction(bool pendingAction) = 0;
};

class QEMHostAppStartUpService {
 public:
  virtual ~QEMHostAppStartUpService() = default;
  virtual void startUpGuestApps() = 0;
};

// The tab bar as the router uses it.
class QEMHostTabBarNavigationService {
 public:
  virtual ~QEMHostTabBarNavigationService() = default;
  virtual QEMHostTab selectedTab() const = 0;
  virtual void switchToTab(QEMHostTab tab) = 0;
};

// Options of a navigation: unset values keep the navigation's defaults.
struct OIVNavigationOptions {
  std::optional<bool> animated;
  std::optional<bool> modal;

  bool isAnimated() const { return animated.value_or(true); }
  bool isModal() const { return modal.value_or(false); }
};

class QEMNavigationService {
 public:
  virtual ~QEMNavigationService() = default;
  virtual void closeAllModalViewControllersWithOptions(const OIVNavigationOptions& options) = 0;
  virtual void navigateToViewController(const platform::ui::ViewController::Ptr& controller,
                                        const OIVNavigationOptions& options) = 0;
};

// --- Other subsystems ---

// Steps of the migration from the standalone app; not bound in this product.
class QEMClassicMigrationLoggerService {
 public:
  virtual ~QEMClassicMigrationLoggerService() = default;
  virtual void logStep(int32_t step, const std::optional<platform::app::URL>& url) = 0;
};

class QEMDeviceStable {
 public:
  virtual ~QEMDeviceStable() = default;
  virtual bool AppTogglingImprovementsFeature__enabled() const = 0;
};

class QEMHostUpgradeService {
 public:
  virtual ~QEMHostUpgradeService() = default;
  // The whole app must be updated before use.
  virtual bool shouldForceUpdateAppFromExperiment() const = 0;
};

class QEMPerformanceMonitoringManagerService {
 public:
  virtual ~QEMPerformanceMonitoringManagerService() = default;
  virtual void qemWillFollowLinkWithTargetGuestApp(QEMGuestAppIdentifier guest) = 0;
  virtual void qemGuestAppDidFailToNavigateFromTab(QEMHostTab tab) = 0;
  // 0 no switch, 1 active account, 2 activation.
  virtual void qemWillSwitchToAccountInState(int64_t state) = 0;
};

// Per account, optional.
class QEMFirstUserExperienceService {
 public:
  virtual ~QEMFirstUserExperienceService() = default;
  virtual void disableFirstUserExperience() = 0;
};

// Its presence alone changes how user activities are continued; not bound
// in this product.
class QEMHostSiriShortcutsService {
 public:
  virtual ~QEMHostSiriShortcutsService() = default;
};

class QEMAccountsUIService {
 public:
  virtual ~QEMAccountsUIService() = default;
  // Shows the host's account selection.
  virtual void selectAccounts() = 0;
};

class QEMColorScheme {
 public:
  virtual ~QEMColorScheme() = default;
  virtual platform::ui::Color primaryTextColor() const = 0;
};

// Fonts of the host.
struct QEMFontManager {
  static platform::ui::Font boldTextFont() { return platform::ui::Font::boldSystemFont(17); }
  static platform::ui::Font textFont() { return platform::ui::Font::systemFont(17); }
};

// Answers whether an activity comes from a Siri suggestion or interaction;
// optional (a missing receiver answers NO).
class WIVSiriReceiver {
 public:
  virtual ~WIVSiriReceiver() = default;
  // With |willHandle| it also records that the user ran a shortcut.
  virtual bool isSiriUserActivity(const platform::app::UserActivity& activity, bool willHandle) = 0;
};

// --- Event logging ---

// Counter increments to record in the event log.
class YIQBramwispCounters {
 public:
  struct Increment {
    std::string name;
    std::optional<std::string> dimension;
    std::optional<std::string> bucket;
    int64_t amount = 0;
  };
  void incrementCounterWithName(std::string name, std::optional<std::string> dimension,
                                std::optional<std::string> bucket, int64_t amount) {
    increments_.push_back({std::move(name), std::move(dimension), std::move(bucket), amount});
  }
  const std::vector<Increment>& increments() const { return increments_; }

 private:
  std::vector<Increment> increments_;
};

class YIQBramwispLogger {
 public:
  virtual ~YIQBramwispLogger() = default;
  virtual void logCounters(std::shared_ptr<YIQBramwispCounters> counters) = 0;
};

// Per account (the no-account scope for the router).
class YIQBramwispLoggerProvider {
 public:
  virtual ~YIQBramwispLoggerProvider() = default;
  virtual std::shared_ptr<YIQBramwispLogger> loggerWithLogSource(int32_t logSource) = 0;
};

}  // namespace qem_router_deps

SRL_API(qem_router_deps::OIVAccountsService, SRLScopeTypeApplication);
SRL_API(qem_router_deps::OIVAccountsProtectedService, SRLScopeTypeApplication);
SRL_API(qem_router_deps::SSOService, SRLScopeTypeApplication);
SRL_API(qem_router_deps::QEMAppStateManager, SRLScopeTypeApplication);
SRL_API(qem_router_deps::QEMHostAppStartUpService, SRLScopeTypeApplication);
SRL_API(qem_router_deps::QEMHostTabBarNavigationService, SRLScopeTypeApplication);
SRL_API(qem_router_deps::QEMNavigationService, SRLScopeTypeApplication);
SRL_API(qem_router_deps::QEMClassicMigrationLoggerService, SRLScopeTypeApplication);
SRL_API(qem_router_deps::QEMDeviceStable, SRLScopeTypeApplication);
SRL_API(qem_router_deps::QEMHostUpgradeService, SRLScopeTypeApplication);
SRL_API(qem_router_deps::QEMPerformanceMonitoringManagerService, SRLScopeTypeApplication);
SRL_API(qem_router_deps::QEMFirstUserExperienceService, SRLScopeTypeAccount);
SRL_API(qem_router_deps::QEMHostSiriShortcutsService, SRLScopeTypeApplication);
SRL_API(qem_router_deps::QEMAccountsUIService, SRLScopeTypeApplication);
SRL_API(qem_router_deps::QEMColorScheme, SRLScopeTypeApplication);
SRL_API(qem_router_deps::WIVSiriReceiver, SRLScopeTypeApplication);
SRL_API(qem_router_deps::YIQBramwispLoggerProvider, SRLScopeTypeAccount);
