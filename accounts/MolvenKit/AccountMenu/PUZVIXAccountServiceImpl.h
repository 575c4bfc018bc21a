#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/MolvenKit/AccountMenu/AccountMenuLibraryDeps.h"
#include "accounts/MolvenKit/AccountMenu/PUZVIXAccountServiceDependencies.h"
#include "qem/Libraries/Identity/ZJOOptions.h"

class VIXCriticalAlertService;

// The account menu's one view of the accounts core: which accounts exist, in
// which order, which need re-authentication, and the add, remove,
// re-authenticate and account-settings flows, delegated to the identity
// kit's services. Make it with create().
class PUZVIXAccountServiceImpl : public accounts_menu_deps::VIXAccountService,
                                 public std::enable_shared_from_this<PUZVIXAccountServiceImpl> {
 public:
  using VIXAccountRef = accounts_kestrow_deps::VIXAccountRef;

  // Starts the notification forwarding of the account menu.
  static std::shared_ptr<PUZVIXAccountServiceImpl> create(
      std::shared_ptr<PUZVIXAccountServiceDependencies> dependencies);

  AccountMap accounts() override;
  AccountMap accountsRequiringReauth() override;
  std::vector<VIXAccountRef> accountsSortedForDisplay() override;
  std::vector<VIXAccountRef> accountsForManageAccounts() override;
  std::vector<VIXAccountRef> activeAccountsForManageAccounts() override;
  VIXAccountRef defaultAccount() override;
  VIXAccountRef defaultZintraAccount() override;
  bool multiActiveAccounts() override;
  bool manageAccountsTogglesHidden() override;
  bool isCanceling() override { return false; }
  void markAccountAsSelected(const VIXAccountRef&) override {}
  void markAccountAsUnselected(const VIXAccountRef&) override {}

  void startAddAccountWithParams(const accounts_kestrow_deps::VIXAddAccountParams& params,
                                 AccountCallback callback) override;
  void startReauthWithParams(const accounts_kestrow_deps::VIXAddAccountParams& params,
                             AccountCallback callback) override;
  // Both answer (null, no error) at once on the caller's thread.
  void startAddAccountShowingCancelButton(bool showCancel, const std::string& context,
                                          AccountCallback callback) override;
  void startAddAccountWithUserEmail(const std::string& email, bool showCancel, const std::string& context,
                                    AccountCallback callback) override;
  void startRemoveAccountWithParams(const accounts_kestrow_deps::VIXRemoveAccountParamsRef& params,
                                    ErrorCallback callback) override;
  void showDefaultAccountViewControllerWithParams(const accounts_menu_deps::VIXDefaultAccountParams& params) override;
  void showMyAccountViewControllerForAccount(const VIXAccountRef& account,
                                             const accounts_menu_deps::VIXAccountSettingsParams& params) override;
  void triggerAccountSettingsFlow(const VIXAccountRef& account, int64_t screenId,
                                  const accounts_menu_deps::ViewControllerPtr& presentingViewController,
                                  Completion completion) override;
  void handleInAppMessage(const accounts_menu_deps::VIXInAppMessage& message,
                          const accounts_menu_deps::ViewControllerPtr& presentingViewController,
                          Completion completion) override;
  std::shared_ptr<accounts_kestrow_deps::VIXProfileSource> profileSource() override;
  std::shared_ptr<VIXCriticalAlertService> criticalAlertService();

  // Sign-in UI options, evaluated on every call.
  std::shared_ptr<const ::ZJOOptions> zjoOptions();
  void setZjoOptions(const ::ZJOOptions& options);

  static bool isSignInCancellationError(const Error& error);
  static accounts_menu_deps::VIXError toVIXError(const Error& error);
  static std::string alertSubtitleFromError(const Error& error) { return error.localizedDescription(); }

  explicit PUZVIXAccountServiceImpl(std::shared_ptr<PUZVIXAccountServiceDependencies> dependencies);

 private:
  std::shared_ptr<const PUZConfiguration> configuration() const;
  std::vector<EUKAccountIDRef> accountIdsForManageAccounts();
  static std::vector<VIXAccountRef> convert(const std::vector<EUKAccountIDRef>& ids);
  accounts_kestrow_deps::SSOIdentityRef identityForAccount(const VIXAccountRef& account);

  std::optional<::ZJOOptions> zjoOptions_;
  std::shared_ptr<PUZVIXAccountServiceDependencies> dependencies_;
  std::shared_ptr<VIXCriticalAlertService> criticalAlertService_;
  std::shared_ptr<accounts_kestrow_deps::VIXProfileSource> profileSource_;
};

// The default-account selector's interaction logging, resolving the UI
// logger from the registry on each call.
class VIXDefaultAccountLogger : public accounts_menu_deps::SSODefaultAccountSelectorLogger {
 public:
  using LoggerInjector = std::function<std::shared_ptr<accounts_menu_deps::VIXUILogger>()>;
  static constexpr int64_t kManagementViewElement = 132883;
  static constexpr int64_t kDoneButtonElement = 132884;
  static constexpr int64_t kSelectionViewElement = 132885;

  explicit VIXDefaultAccountLogger(accounts_kestrow_deps::VIXAccountRef account, LoggerInjector loggerInjector = nullptr);

  void defaultAccountSelectorInstrumentManagementView(const accounts_menu_deps::ViewPtr& view) override;
  void defaultAccountSelectorInstrumentDoneButton(const accounts_menu_deps::ViewPtr& view) override;
  void defaultAccountSelectorInstrumentSelectionView(const accounts_menu_deps::ViewPtr& view) override;
  void defaultAccountSelectorLogTapInteractionOnView(const accounts_menu_deps::ViewPtr& view) override;
  const accounts_kestrow_deps::VIXAccountRef& account() const { return account_; }

 private:
  // The logger, when |view| is not yet instrumented.
  std::shared_ptr<accounts_menu_deps::VIXUILogger> loggerForNewView(const accounts_menu_deps::ViewPtr& view);

  accounts_kestrow_deps::VIXAccountRef account_;
  LoggerInjector loggerInjector_;
};

// Shows the sign-on library's default-account selector.
class SSODefaultAccountHelper {
 public:
  // The colour theme of sign-on screens for these options (vix_ssoColorTheme).
  static int64_t ssoColorTheme(const ::ZJOOptions& options);
  static void showDefaultAccountViewControllerWithSsoService(
      const std::shared_ptr<accounts_kestrow_deps::SSOService>& ssoService,
      const accounts_menu_deps::VIXDefaultAccountParams& params, const std::shared_ptr<const ::ZJOOptions>& options,
      VIXDefaultAccountLogger::LoggerInjector loggerInjector = nullptr);
};
