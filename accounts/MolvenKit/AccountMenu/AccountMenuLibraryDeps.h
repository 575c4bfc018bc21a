#pragma once

// The least of the account-menu library (and of the navigation, event-logging
// and resurfacing kits it leans on) that the identity kit's menu services
// call. The account-menu subsystem provides the real ones; tests fake them.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/Kestrow/AccountMenuKitDeps.h"
#include "accounts/Kestrow/KestrowSignOnDeps.h"
#include "app/Async/Error.h"
#include "app/Async/YOXPromise.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

class ZJOOptions;

namespace accounts_menu_deps {

using accounts_kestrow_deps::VIXAccountRef;
using ViewControllerPtr = std::shared_ptr<platform::ui::ViewController>;
using ViewPtr = std::shared_ptr<platform::ui::View>;

// Errors of the account menu, domain "kVIXErrorDomain".
inline constexpr const char* kVIXErrorDomain = "kVIXErrorDomain";
inline constexpr long kVIXErrorCriticalAlertsDisabled = -304;
inline constexpr long kVIXErrorCriticalAlertUnavailable = -313;
// The sign-on library's user-cancelled code, domain "com.zintra.sso".
inline constexpr long kSSOErrorUserCancelled = -202;

// The menu's view of an error.
struct VIXError {
  Error error;
  bool isUserCancellationError() const;
};
// SSOAccountServiceBase toVIXError:.
VIXError SSOAccountServiceBaseToVIXError(const Error& error);

// Parameters the menu hands to the default-account selector.
struct VIXDefaultAccountParams {
  std::shared_ptr<platform::ui::NavigationController> navController;
  ViewControllerPtr parentViewController;
  VIXAccountRef accountToLogBy;
};

struct VIXAccountSettingsParams {
  ViewControllerPtr parentViewController;
  std::function<void()> singleAppSignOutCallback;
  std::function<void()> removeAccountCallback;
};

struct VIXInAppMessage {
  VIXAccountRef account;
  std::string payload;
};

class VIXCriticalAlertServiceBase;

// What the account menu asks of the accounts it shows.
class VIXAccountService {
 public:
  using AccountCallback = std::function<void(VIXAccountRef account, std::optional<Error> error)>;
  using ErrorCallback = std::function<void(std::optional<Error> error)>;
  using Completion = std::function<void()>;
  // accountID -> account.
  using AccountMap = std::map<std::string, VIXAccountRef>;

  virtual ~VIXAccountService() = default;
  virtual AccountMap accounts() = 0;
  virtual AccountMap accountsRequiringReauth() = 0;
  virtual std::vector<VIXAccountRef> accountsSortedForDisplay() = 0;
  virtual std::vector<VIXAccountRef> accountsForManageAccounts() = 0;
  virtual std::vector<VIXAccountRef> activeAccountsForManageAccounts() = 0;
  virtual VIXAccountRef defaultAccount() = 0;
  virtual VIXAccountRef defaultZintraAccount() = 0;
  virtual bool multiActiveAccounts() = 0;
  virtual bool manageAccountsTogglesHidden() = 0;
  virtual bool isCanceling() = 0;
  virtual void markAccountAsSelected(const VIXAccountRef& account) = 0;
  virtual void markAccountAsUnselected(const VIXAccountRef& account) = 0;

  virtual void startAddAccountWithParams(const accounts_kestrow_deps::VIXAddAccountParams& params,
                                         AccountCallback callback) = 0;
  virtual void startReauthWithParams(const accounts_kestrow_deps::VIXAddAccountParams& params,
                                     AccountCallback callback) = 0;
  virtual void startAddAccountShowingCancelButton(bool showCancel, const std::string& context,
                                                  AccountCallback callback) = 0;
  virtual void startAddAccountWithUserEmail(const std::string& email, bool showCancel, const std::string& context,
                                            AccountCallback callback) = 0;
  virtual void startRemoveAccountWithParams(const accounts_kestrow_deps::VIXRemoveAccountParamsRef& params,
                                            ErrorCallback callback) = 0;
  virtual void showDefaultAccountViewControllerWithParams(const VIXDefaultAccountParams& params) = 0;
  virtual void showMyAccountViewControllerForAccount(const VIXAccountRef& account,
                                                     const VIXAccountSettingsParams& params) = 0;
  virtual void triggerAccountSettingsFlow(const VIXAccountRef& account, int64_t screenId,
                                          const ViewControllerPtr& presentingViewController,
                                          Completion completion) = 0;
  virtual void handleInAppMessage(const VIXInAppMessage& message, const ViewControllerPtr& presentingViewController,
                                  Completion completion) = 0;
  virtual std::shared_ptr<accounts_kestrow_deps::VIXProfileSource> profileSource() = 0;
};

// The account-settings screens of the maker's account.
class VIXMyZintraService {
 public:
  using Completion = std::function<void()>;
  virtual ~VIXMyZintraService() = default;
  virtual void presentHomeScreenForIdentity(const accounts_kestrow_deps::SSOIdentityRef& identity,
                                            const std::shared_ptr<const ZJOOptions>& options,
                                            const ViewControllerPtr& presentingViewController,
                                            std::function<void()> singleAppSignOutCallback,
                                            std::function<void()> removeAccountCallback, Completion completion) = 0;
  virtual void presentDeepLinkForIdentity(const accounts_kestrow_deps::SSOIdentityRef& identity,
                                          const std::shared_ptr<const ZJOOptions>& options,
                                          const ViewControllerPtr& presentingViewController, int64_t screenId,
                                          Completion completion) = 0;
};

class VIXInAppMessagesService {
 public:
  virtual ~VIXInAppMessagesService() = default;
  virtual void handleInAppMessage(const VIXInAppMessage& message,
                                  const accounts_kestrow_deps::SSOIdentityRef& identity,
                                  const std::shared_ptr<const ZJOOptions>& options,
                                  const ViewControllerPtr& presentingViewController,
                                  std::function<void()> completion) = 0;
};

// Location-reporting manager handed to sign-in screens.
class PUZLocReportManagerContainer {
 public:
  virtual ~PUZLocReportManagerContainer() = default;
  virtual std::shared_ptr<void> ulrManager() = 0;
};

// Chooses which accounts are toggled on in manage-accounts mode 2.
class PUZManageAccountsCustomizationService {
 public:
  virtual ~PUZManageAccountsCustomizationService() = default;
  // nullopt: no opinion.
  virtual std::optional<std::vector<EUKAccountIDRef>> toggledAccountIDsForManageAccounts(
      const std::vector<EUKAccountIDRef>& accountIDs) = 0;
};

// Event-logging of visual elements (views carry a client visual element once
// instrumented).
class VIXUILogger {
 public:
  virtual ~VIXUILogger() = default;
  virtual bool hasClientVisualElement(const ViewPtr& view) = 0;
  virtual void instrumentRootView(const ViewPtr& view, int64_t visualElementID, const VIXAccountRef& account) = 0;
  virtual void instrumentView(const ViewPtr& view, int64_t visualElementID) = 0;
  virtual void logTapInteractionOnView(const ViewPtr& view) = 0;
};

// Logger of the default-account selector screen.
class SSODefaultAccountSelectorLogger {
 public:
  virtual ~SSODefaultAccountSelectorLogger() = default;
  virtual void defaultAccountSelectorInstrumentManagementView(const ViewPtr& view) = 0;
  virtual void defaultAccountSelectorInstrumentDoneButton(const ViewPtr& view) = 0;
  virtual void defaultAccountSelectorInstrumentSelectionView(const ViewPtr& view) = 0;
  virtual void defaultAccountSelectorLogTapInteractionOnView(const ViewPtr& view) = 0;
};

// The sign-on library's default-account selector screen.
class SSODefaultAccountSelectorViewController : public platform::ui::ViewController {
 public:
  SSODefaultAccountSelectorViewController(std::shared_ptr<accounts_kestrow_deps::SSOService> service,
                                          int64_t colorTheme, std::function<void()> completionHandler)
      : service_(std::move(service)), colorTheme_(colorTheme), completionHandler_(std::move(completionHandler)) {}
  const char* typeName() const override { return "SSODefaultAccountSelectorViewController"; }
  int64_t colorTheme() const { return colorTheme_; }
  void setLogger(std::shared_ptr<SSODefaultAccountSelectorLogger> logger) { logger_ = std::move(logger); }
  const std::shared_ptr<SSODefaultAccountSelectorLogger>& logger() const { return logger_; }
  // The user is done.
  void finish() {
    if (completionHandler_) completionHandler_();
  }

 private:
  std::shared_ptr<accounts_kestrow_deps::SSOService> service_;
  int64_t colorTheme_;
  std::function<void()> completionHandler_;
  std::shared_ptr<SSODefaultAccountSelectorLogger> logger_;
};

// The navigation kit's styled navigation controller.
struct JEXNavigationStyle {
  bool clearHeaderBackground = false;
  bool clearStatusBarBackground = false;
  bool clearHeaderBevel = false;
  std::string headerIconTint;
  int64_t headerScrollBehavior = 0;
};
class JEXNavigationController : public platform::ui::NavigationController {
 public:
  using platform::ui::NavigationController::NavigationController;
  const char* typeName() const override { return "JEXNavigationController"; }
  void setNavigationStyle(JEXNavigationStyle style) { style_ = std::move(style); }
  const std::optional<JEXNavigationStyle>& navigationStyle() const { return style_; }

 private:
  std::optional<JEXNavigationStyle> style_;
};

// Flags of the account menu.
class VIXMarrowickFlagService {
 public:
  virtual ~VIXMarrowickFlagService() = default;
  virtual bool enableCriticalAlerts() = 0;
  virtual bool enableCriticalAlertsPolling() = 0;
  virtual double criticalAlertMinimumPollingInterval() = 0;
};

}  // namespace accounts_menu_deps

SRL_API(accounts_menu_deps::VIXAccountService, SRLScopeTypeApplication);
SRL_API(accounts_menu_deps::VIXMyZintraService, SRLScopeTypeApplication);
SRL_API(accounts_menu_deps::VIXInAppMessagesService, SRLScopeTypeApplication);
SRL_API(accounts_menu_deps::PUZLocReportManagerContainer, SRLScopeTypeApplication);
SRL_API(accounts_menu_deps::PUZManageAccountsCustomizationService, SRLScopeTypeApplication);
SRL_API(accounts_menu_deps::VIXUILogger, SRLScopeTypeApplication);
SRL_API(accounts_menu_deps::VIXMarrowickFlagService, SRLScopeTypeApplication);
