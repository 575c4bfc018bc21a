#include "accounts/MolvenKit/AccountMenu/PUZPrivacyPolicyTosUIService.h"

#include "accounts/MolvenKit/AccountManager/PUZForegroundAccountService.h"

using namespace accounts_menu_deps;

PUZPrivacyPolicyTosUIServiceImpl::PUZPrivacyPolicyTosUIServiceImpl(
    std::shared_ptr<PUZCustomPrivacyPolicyToSService> custom,
    std::shared_ptr<PUZBaseForegroundAccountService> foregroundAccountService,
    std::shared_ptr<VIXPrivacyPolicyToSController> controller)
    : customPrivacyPolicyToSService_(std::move(custom)),
      vixPrivacyPolicyToSController_(std::move(controller)),
      foregroundAccountService_(std::move(foregroundAccountService)) {}

EUKAccountIDRef PUZPrivacyPolicyTosUIServiceImpl::accountID() const {
  return foregroundAccountService_ ? foregroundAccountService_->foregroundAccountID() : nullptr;
}

accounts_kestrow_deps::VIXAccountRef PUZPrivacyPolicyTosUIServiceImpl::vixAccount() const {
  return accounts_kestrow_deps::PUZVIXAccountIDConverterVixAccountFromAccountID(accountID());
}

void PUZPrivacyPolicyTosUIServiceImpl::showPrivacyPolicyWithWindow(const ViewPtr& window, Completion completion) {
  if (customPrivacyPolicyToSService_) {
    customPrivacyPolicyToSService_->showPrivacyPolicyForAccountID(accountID(), window, std::move(completion));
  } else if (vixPrivacyPolicyToSController_) {
    vixPrivacyPolicyToSController_->showPrivacyPolicyForAccount(vixAccount(), window, std::move(completion));
  }
}

void PUZPrivacyPolicyTosUIServiceImpl::showTermsOfServiceWithWindow(const ViewPtr& window, Completion completion) {
  if (customPrivacyPolicyToSService_) {
    customPrivacyPolicyToSService_->showTermsOfServiceForAccountID(accountID(), window, std::move(completion));
  } else if (vixPrivacyPolicyToSController_) {
    vixPrivacyPolicyToSController_->showTermsOfServiceForAccount(vixAccount(), window, std::move(completion));
  }
}

void PUZPrivacyPolicyTosUIServiceImpl::showCustomLinkWithWindow(const ViewPtr& window, Completion completion) {
  if (vixPrivacyPolicyToSController_) {
    vixPrivacyPolicyToSController_->showCustomLinkForAccount(vixAccount(), window, std::move(completion));
  }
}

bool PUZPrivacyPolicyTosUIServiceImpl::shortTextButtonMode() {
  return vixPrivacyPolicyToSController_ && vixPrivacyPolicyToSController_->buttonTextMode() == 1;
}

bool PUZPrivacyPolicyTosUIServiceImpl::showCustomLinkButton() {
  return vixPrivacyPolicyToSController_ && vixPrivacyPolicyToSController_->showCustomLinkButton();
}

std::string PUZPrivacyPolicyTosUIServiceImpl::customLinkText() {
  return vixPrivacyPolicyToSController_ ? vixPrivacyPolicyToSController_->customLinkText() : std::string();
}

void PUZVIXPrivacyPolicyToSControllerImpl::showPrivacyPolicyForAccount(const accounts_kestrow_deps::VIXAccountRef&,
                                                                       const ViewPtr& window, Completion completion) {
  if (privacyPolicyTosUIService_) privacyPolicyTosUIService_->showPrivacyPolicyWithWindow(window, std::move(completion));
}

void PUZVIXPrivacyPolicyToSControllerImpl::showTermsOfServiceForAccount(const accounts_kestrow_deps::VIXAccountRef&,
                                                                        const ViewPtr& window, Completion completion) {
  if (privacyPolicyTosUIService_) {
    privacyPolicyTosUIService_->showTermsOfServiceWithWindow(window, std::move(completion));
  }
}

void PUZVIXPrivacyPolicyToSControllerImpl::showCustomLinkForAccount(const accounts_kestrow_deps::VIXAccountRef&,
                                                                    const ViewPtr& window, Completion completion) {
  if (privacyPolicyTosUIService_) privacyPolicyTosUIService_->showCustomLinkWithWindow(window, std::move(completion));
}

int64_t PUZVIXPrivacyPolicyToSControllerImpl::buttonTextMode() {
  return privacyPolicyTosUIService_ && privacyPolicyTosUIService_->shortTextButtonMode() ? 1 : 0;
}

bool PUZVIXPrivacyPolicyToSControllerImpl::showCustomLinkButton() {
  return privacyPolicyTosUIService_ && privacyPolicyTosUIService_->showCustomLinkButton();
}

std::string PUZVIXPrivacyPolicyToSControllerImpl::customLinkText() {
  return privacyPolicyTosUIService_ ? privacyPolicyTosUIService_->customLinkText() : std::string();
}
