#include "accounts/Kestrow/PUZActivityIndicatorUIServiceImpl.h"

#include "accounts/MolvenKit/AccountMenu/PUZAccountInfoService.h"
#include "platform/dispatch/DispatchQueue.h"

using accounts_kestrow_deps::VIXActivityShieldView;
using accounts_kestrow_deps::VIXStringResources;

namespace {
constexpr int64_t kAddingAccountStringID = 82;
}

PUZActivityIndicatorDependenciesImpl::PUZActivityIndicatorDependenciesImpl(
    AccountInfoServiceInjector accountInfoServiceInjector, ConfiguratorInjector configuratorInjector)
    : accountInfoServiceInjector_(std::move(accountInfoServiceInjector)),
      lazyConfigurator_([injector = std::move(configuratorInjector)]() -> std::shared_ptr<PUZConfigurator> {
        return injector ? injector() : nullptr;
      }) {}

std::shared_ptr<PUZAccountInfoService> PUZActivityIndicatorDependenciesImpl::accountInfoServiceForAccountID(
    const EUKAccountIDRef& id) const {
  if (!id || !accountInfoServiceInjector_) return nullptr;
  return accountInfoServiceInjector_(id);
}

PUZActivityIndicatorUIServiceImpl::PUZActivityIndicatorUIServiceImpl(
    std::shared_ptr<PUZActivityIndicatorDependencies> dependencies)
    : dependencies_(std::move(dependencies)) {}

bool PUZActivityIndicatorUIServiceImpl::showsOnAccountActivation() const {
  auto configurator = dependencies_ ? dependencies_->configurator() : nullptr;
  auto configuration = configurator ? configurator->configuration() : nullptr;
  return configuration && configuration->activityIndicatorOnAccountActivation();
}

void PUZActivityIndicatorUIServiceImpl::showActivityIndicatorOnAccountActivation(
    const EUKAccountIDRef& accountID, const std::shared_ptr<platform::ui::View>& presentingView) {
  if (!showsOnAccountActivation()) return;
  auto infoService = dependencies_->accountInfoServiceForAccountID(accountID);
  auto info = infoService ? infoService->cachedAccountInfo() : nullptr;
  displayAndAnimateWithTitle(info ? info->displayFullName : std::string(), presentingView);
}

void PUZActivityIndicatorUIServiceImpl::showActivityIndicatorOnAddAccountWithPresentingView(
    const std::shared_ptr<platform::ui::View>& presentingView) {
  if (!showsOnAccountActivation()) return;
  displayAndAnimateWithTitle(VIXStringResources::sharedInstance().stringForID(kAddingAccountStringID), presentingView);
}

void PUZActivityIndicatorUIServiceImpl::displayAndAnimateWithTitle(
    const std::string& title, const std::shared_ptr<platform::ui::View>& presentingView) {
  if (!platform::dispatch::isMainThread()) {
    platform::dispatch::DispatchQueue::main()->async(
        [self = shared_from_this(), title, presentingView] { self->displayAndAnimateWithTitle(title, presentingView); });
    return;
  }
  if (shield_) return;
  shield_ = std::make_shared<VIXActivityShieldView>(title);
  shield_->displayAndAnimateInView(presentingView);
}

void PUZActivityIndicatorUIServiceImpl::stopAndRemove() {
  if (!platform::dispatch::isMainThread()) {
    platform::dispatch::DispatchQueue::main()->async([self = shared_from_this()] { self->stopAndRemove(); });
    return;
  }
  if (!shield_) return;
  shield_->stopAndRemoveFromParentView();
  shield_.reset();
}
