#pragma once

#include <functional>
#include <memory>
#include <string>

#include "accounts/MolvenKit/AccountMenu/AccountMenuSessionDeps.h"
#include "app/ServiceRegistry/SRLAPI.h"

class PUZBaseForegroundAccountService;

// Privacy policy, terms of service and a custom link, for the foreground
// account.
class PUZPrivacyPolicyTosUIService {
 public:
  using Completion = std::function<void()>;
  virtual ~PUZPrivacyPolicyTosUIService() = default;
  virtual void showPrivacyPolicyWithWindow(const accounts_menu_deps::ViewPtr& window, Completion completion) = 0;
  virtual void showTermsOfServiceWithWindow(const accounts_menu_deps::ViewPtr& window, Completion completion) = 0;
  virtual void showCustomLinkWithWindow(const accounts_menu_deps::ViewPtr& window, Completion completion) = 0;
  virtual bool shortTextButtonMode() = 0;
  virtual bool showCustomLinkButton() = 0;
  virtual std::string customLinkText() = 0;
};

// The app's own privacy-policy screens, taking precedence when bound.
class PUZCustomPrivacyPolicyToSService {
 public:
  using Completion = std::function<void()>;
  virtual ~PUZCustomPrivacyPolicyToSService() = default;
  virtual void showPrivacyPolicyForAccountID(const EUKAccountIDRef& accountID,
                                             const accounts_menu_deps::ViewPtr& window, Completion completion) = 0;
  virtual void showTermsOfServiceForAccountID(const EUKAccountIDRef& accountID,
                                              const accounts_menu_deps::ViewPtr& window, Completion completion) = 0;
};

class PUZPrivacyPolicyTosUIServiceImpl : public PUZPrivacyPolicyTosUIService {
 public:
  PUZPrivacyPolicyTosUIServiceImpl(
      std::shared_ptr<PUZCustomPrivacyPolicyToSService> customPrivacyPolicyToSService,
      std::shared_ptr<PUZBaseForegroundAccountService> foregroundAccountService,
      std::shared_ptr<accounts_menu_deps::VIXPrivacyPolicyToSController> privacyPolicyToSController);

  void showPrivacyPolicyWithWindow(const accounts_menu_deps::ViewPtr& window, Completion completion) override;
  void showTermsOfServiceWithWindow(const accounts_menu_deps::ViewPtr& window, Completion completion) override;
  void showCustomLinkWithWindow(const accounts_menu_deps::ViewPtr& window, Completion completion) override;
  bool shortTextButtonMode() override;
  bool showCustomLinkButton() override;
  std::string customLinkText() override;

  EUKAccountIDRef accountID() const;
  accounts_kestrow_deps::VIXAccountRef vixAccount() const;

 private:
  std::shared_ptr<PUZCustomPrivacyPolicyToSService> customPrivacyPolicyToSService_;
  std::shared_ptr<accounts_menu_deps::VIXPrivacyPolicyToSController> vixPrivacyPolicyToSController_;
  std::shared_ptr<PUZBaseForegroundAccountService> foregroundAccountService_;
};

// The account menu's controller backed by the privacy-policy service; the
// account the menu passes is ignored in favour of the foreground account.
class PUZVIXPrivacyPolicyToSControllerImpl : public accounts_menu_deps::VIXPrivacyPolicyToSController {
 public:
  explicit PUZVIXPrivacyPolicyToSControllerImpl(std::shared_ptr<PUZPrivacyPolicyTosUIService> service)
      : privacyPolicyTosUIService_(std::move(service)) {}
  void showPrivacyPolicyForAccount(const accounts_kestrow_deps::VIXAccountRef&, const accounts_menu_deps::ViewPtr& window,
                                   Completion completion) override;
  void showTermsOfServiceForAccount(const accounts_kestrow_deps::VIXAccountRef&,
                                    const accounts_menu_deps::ViewPtr& window, Completion completion) override;
  void showCustomLinkForAccount(const accounts_kestrow_deps::VIXAccountRef&, const accounts_menu_deps::ViewPtr& window,
                                Completion completion) override;
  int64_t buttonTextMode() override;
  bool showCustomLinkButton() override;
  std::string customLinkText() override;

 private:
  std::shared_ptr<PUZPrivacyPolicyTosUIService> privacyPolicyTosUIService_;
};

SRL_API(PUZPrivacyPolicyTosUIService, SRLScopeTypeApplication);
SRL_API(PUZCustomPrivacyPolicyToSService, SRLScopeTypeApplication);
