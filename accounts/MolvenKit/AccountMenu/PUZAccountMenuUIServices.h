#pragma once

#include <functional>
#include <memory>

#include "accounts/Kestrow/PUZConfigurator.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountMenuSession.h"
#include "accounts/MolvenKit/AccountMenu/PUZPrivacyPolicyTosUIService.h"
#include "app/ServiceRegistry/SRLAPI.h"

class PUZBaseForegroundAccountService;

// A theme the app supplies for the account menu.
class PUZBrelvoThemeProvider {
 public:
  virtual ~PUZBrelvoThemeProvider() = default;
  virtual std::shared_ptr<accounts_menu_deps::VIXTheme> brelvoTheme() = 0;
};

// The account-settings screens; only whether one is bound matters here.
class ASMAccountUIService {
 public:
  virtual ~ASMAccountUIService() = default;
};

// Builds the account-menu library's dependency object.
class PUZVIXAccountMenuDepsService {
 public:
  virtual ~PUZVIXAccountMenuDepsService() = default;
  // New on every call, so configuration changes reach the next session.
  virtual std::shared_ptr<accounts_menu_deps::VIXAccountMenuDependencies> accountMenuDependencies() = 0;
};

class PUZVIXAccountMenuDepsServiceImpl : public PUZVIXAccountMenuDepsService {
 public:
  PUZVIXAccountMenuDepsServiceImpl(std::shared_ptr<accounts_menu_deps::VIXAccountService> accountService,
                                   std::shared_ptr<ASMAccountUIService> accountSettingsService,
                                   std::shared_ptr<PUZConfigurator> configurator,
                                   std::shared_ptr<PUZBrelvoThemeProvider> brelvoThemeProvider,
                                   std::shared_ptr<PUZPrivacyPolicyTosUIService> privacyPolicyTosUIService);
  std::shared_ptr<accounts_menu_deps::VIXAccountMenuDependencies> accountMenuDependencies() override;

 private:
  bool hasAccountSettingsService_;
  std::shared_ptr<accounts_menu_deps::VIXAccountService> accountService_;
  std::shared_ptr<PUZPrivacyPolicyTosUIService> privacyPolicyTosUIService_;
  std::shared_ptr<PUZBrelvoThemeProvider> brelvoThemeProvider_;
  std::shared_ptr<PUZConfigurator> configurator_;
};

class PUZAccountMenuUIService {
 public:
  virtual ~PUZAccountMenuUIService() = default;
  // A new session, not yet started.
  virtual std::shared_ptr<PUZAccountMenuSession> accountMenuSessionWithSourceViewController(
      const accounts_menu_deps::ViewControllerPtr& sourceViewController) = 0;
};

class PUZAccountMenuUIServiceImpl : public PUZAccountMenuUIService {
 public:
  using DelegateInjector = std::function<std::shared_ptr<accounts_menu_deps::PUZVIXAccountMenuDelegate>()>;
  PUZAccountMenuUIServiceImpl(std::shared_ptr<PUZVIXAccountMenuDepsService> depsService,
                              std::shared_ptr<PUZBaseForegroundAccountService> foregroundAccountService,
                              DelegateInjector delegateInjector);
  std::shared_ptr<PUZAccountMenuSession> accountMenuSessionWithSourceViewController(
      const accounts_menu_deps::ViewControllerPtr& sourceViewController) override;
  // The concrete session (tests and the menu's own code).
  std::shared_ptr<PUZVIXAccountMenuSession> makeSession(const accounts_menu_deps::ViewControllerPtr& source);

 private:
  std::shared_ptr<PUZVIXAccountMenuDepsService> depsService_;
  std::shared_ptr<PUZBaseForegroundAccountService> foregroundAccountService_;
  DelegateInjector delegateInjector_;
};

class PUZAccountPickerUIService {
 public:
  using Completion = std::function<void(EUKAccountIDRef chosenAccountID)>;
  virtual ~PUZAccountPickerUIService() = default;
  virtual void startAccountPickerWithSourceViewController(const accounts_menu_deps::ViewControllerPtr& source,
                                                          EUKAccountIDRef initiallySelectedAccountID,
                                                          Completion completion) = 0;
};

class PUZAccountPickerUIServiceImpl : public PUZAccountPickerUIService {
 public:
  explicit PUZAccountPickerUIServiceImpl(std::shared_ptr<PUZVIXAccountMenuDepsService> depsService)
      : depsService_(std::move(depsService)) {}
  void startAccountPickerWithSourceViewController(const accounts_menu_deps::ViewControllerPtr& source,
                                                  EUKAccountIDRef initiallySelectedAccountID,
                                                  Completion completion) override;
  // The last picker session started (the library holds it while shown).
  std::shared_ptr<PUZVIXAccountMenuSession> lastSession() const { return lastSession_; }

 private:
  std::shared_ptr<PUZVIXAccountMenuDepsService> depsService_;
  std::shared_ptr<PUZVIXAccountMenuSession> lastSession_;
};

SRL_API(PUZBrelvoThemeProvider, SRLScopeTypeApplication);
SRL_API(ASMAccountUIService, SRLScopeTypeApplication);
SRL_API(PUZVIXAccountMenuDepsService, SRLScopeTypeApplication);
SRL_API(PUZAccountMenuUIService, SRLScopeTypeApplication);
SRL_API(PUZAccountPickerUIService, SRLScopeTypeApplication);
