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
#include "accounts/core/Accounts/OIVAccountsService.h"
#include "app/Util/EUKAccountID.h"
#include "platform/app/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ViewController.h"
#include "flags/QEMDeviceStable.h"
#include "qem/Services/AppLifecycle/QEMHostAppLifecycleService.h"
#include "qem/Services/AppStateManager/QEMAppStateManager.h"
#include "qem/Services/HostDependencies/QEMHostNeighbourServices.h"
#include "qem/Services/HostDependencies/QEMHostPeerServices.h"
#include "qem/Services/HostDependencies/QEMEventCounters.h"
#include "qem/Services/HostDependencies/QEMHostTabTypes.h"
#include "qem/Services/Navigation/QEMNavigationServices.h"

class PHSChannel;

namespace qem_router_deps {

// --- Accounts core (the accounts core's own classes) ---

using ::OIVAccount;
using ::OIVAccountListUpdatedEvent;
using ::OIVAccountListUpdatedEventRef;
using ::OIVAccountRef;
using ::OIVAccountsProtectedService;
using ::OIVAccountsService;

inline constexpr int64_t kOIVAccountListUpdateTypeForegroundAccountsChanged =
    OIVAccountListUpdateTypeForegroundAccountsChanged;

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

// One definition each, shared with the host's other services.
using ::QEMAppStateManager;
using ::QEMColorScheme;
using ::QEMDeviceStable;
using ::QEMFirstUserExperienceService;
using ::QEMGuestAppIdentifier;
using ::QEMHostAppStartUpService;
using ::QEMHostTab;
using ::QEMHostTabBarNavigationService;
using ::QEMHostUpgradeService;
using ::QEMNavigationService;
using ::QEMPerformanceMonitoringManagerService;

// --- Other subsystems ---

// Steps of the migration from the standalone app; not bound in this product.
class QEMClassicMigrationLoggerService {
 public:
  virtual ~QEMClassicMigrationLoggerService() = default;
  virtual void logStep(int32_t step, const std::optional<platform::app::URL>& url) = 0;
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

using qem_eventlog_deps::YIQBramwispCounters;
using qem_eventlog_deps::YIQBramwispLogger;
using qem_eventlog_deps::YIQBramwispLoggerProvider;

}  // namespace qem_router_deps

SRL_API(qem_router_deps::SSOService, SRLScopeTypeApplication);
SRL_API(qem_router_deps::QEMClassicMigrationLoggerService, SRLScopeTypeApplication);
SRL_API(qem_router_deps::QEMHostSiriShortcutsService, SRLScopeTypeApplication);
SRL_API(qem_router_deps::QEMAccountsUIService, SRLScopeTypeApplication);
SRL_API(qem_router_deps::WIVSiriReceiver, SRLScopeTypeApplication);
