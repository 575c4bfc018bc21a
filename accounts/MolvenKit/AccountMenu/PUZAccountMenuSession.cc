#include "accounts/MolvenKit/AccountMenu/PUZAccountMenuSession.h"

#include "accounts/MolvenKit/AccountManager/PUZForegroundAccountService.h"
#include "accounts/core/Accounts/OIVAccountIDKinds.h"
#include "platform/dispatch/DispatchQueue.h"

using namespace accounts_menu_deps;
using accounts_kestrow_deps::PUZVIXAccountIDConverterVixAccountFromAccountID;

// --- custom-item wrappers ---

int64_t PUZVIXAccountMenuCustomItemsDataSource::numberOfCustomSectionsForAccountMenuViewController(
    const ViewControllerPtr& menu) {
  auto source = dataSource_.lock();
  return source ? source->numberOfCustomSections(menu) : 0;
}

int64_t PUZVIXAccountMenuCustomItemsDataSource::numberOfCustomItemsInSectionAtIndex(const ViewControllerPtr& menu,
                                                                                    int64_t section) {
  auto source = dataSource_.lock();
  return source ? source->numberOfCustomItemsInSection(menu, section) : 0;
}

std::shared_ptr<VIXAccountMenuCustomItem> PUZVIXAccountMenuCustomItemsDataSource::customItemAtIndexPath(
    const ViewControllerPtr& menu, VIXIndexPath indexPath) {
  auto source = dataSource_.lock();
  auto item = source ? source->customItemAtIndexPath(menu, indexPath) : nullptr;
  if (!item) return nullptr;
  // Accessibility texts stay with the caller's item: the library takes none.
  return std::make_shared<VIXAccountMenuCustomItem>(item->title(), item->icon(), kCustomItemType);
}

void PUZVIXAccountMenuCustomItemsDelegate::performActionAtIndexPath(const ViewControllerPtr& menu,
                                                                    VIXIndexPath indexPath) {
  if (auto delegate = delegate_.lock()) delegate->performActionAtIndexPath(menu, indexPath);
}

void PUZVIXAccountMenuCustomItemsDelegate::willDisplayCustomItemCellAtIndexPath(const ViewControllerPtr& menu,
                                                                                VIXIndexPath indexPath) {
  auto delegate = delegate_.lock();
  if (delegate && delegate->implementsWillDisplayCustomItemCell()) {
    delegate->willDisplayCustomItemCellAtIndexPath(menu, indexPath);
  }
}

// --- session ---

PUZVIXAccountMenuSession::PUZVIXAccountMenuSession(std::shared_ptr<VIXAccountMenuDependencies> dependencies,
                                                   std::shared_ptr<PUZBaseForegroundAccountService> foreground)
    : VIXAccountMenuSession(std::move(dependencies), std::make_shared<VIXAccountMenuModalTransition>(nullptr)),
      foregroundAccountService_(std::move(foreground)) {}

PUZVIXAccountMenuSession::PUZVIXAccountMenuSession(std::shared_ptr<VIXAccountMenuDependencies> dependencies,
                                                   EUKAccountIDRef primaryAccountID)
    : VIXAccountMenuSession(std::move(dependencies), std::make_shared<VIXAccountMenuModalTransition>(nullptr)),
      primaryAccountID_(std::move(primaryAccountID)) {}

std::shared_ptr<PUZAccountMenuConfiguration> PUZVIXAccountMenuSession::accountMenuConfiguration() const {
  return accountMenuConfiguration_ ? accountMenuConfiguration_->copy() : nullptr;
}

void PUZVIXAccountMenuSession::setAccountMenuConfiguration(
    const std::shared_ptr<PUZAccountMenuConfiguration>& configuration) {
  accountMenuConfiguration_ = configuration;
  auto dependencies = accountMenuDependencies();
  if (!configuration || !dependencies) return;
  dependencies->accountMenuConfiguration().collapsible = configuration->flavor != 0;

  // A field the configuration lacks is cleared here but left in the
  // dependencies, which the library may still hold.
  if (!configuration->accountRestrictionsSource.expired()) {
    accountRestrictionsSource_ =
        std::make_shared<PUZVIXAccountRestrictionsSource>(configuration->accountRestrictionsSource);
    dependencies->setAccountRestrictionsSource(accountRestrictionsSource_);
  } else {
    accountRestrictionsSource_.reset();
  }
  if (!configuration->customItemsDataSource.expired()) {
    customItemsDataSource_ =
        std::make_shared<PUZVIXAccountMenuCustomItemsDataSource>(configuration->customItemsDataSource);
    dependencies->setCustomItemsDataSource(customItemsDataSource_);
  } else {
    customItemsDataSource_.reset();
  }
  if (!configuration->customItemsDelegate.expired()) {
    customItemsDelegate_ = std::make_shared<PUZVIXAccountMenuCustomItemsDelegate>(configuration->customItemsDelegate);
    dependencies->setCustomItemsDelegate(customItemsDelegate_);
  } else {
    customItemsDelegate_.reset();
  }
}

std::shared_ptr<PUZAccountMenuLifecycleDelegate> PUZVIXAccountMenuSession::lifecycleDelegate() const {
  auto delegate = accountMenuDelegate();
  return delegate ? delegate->accountMenuLifecycleDelegate() : nullptr;
}

void PUZVIXAccountMenuSession::setLifecycleDelegate(std::weak_ptr<PUZAccountMenuLifecycleDelegate> d) {
  if (auto delegate = accountMenuDelegate()) delegate->setAccountMenuLifecycleDelegate(std::move(d));
}

ViewControllerPtr PUZVIXAccountMenuSession::sourceViewController() const {
  auto t = transition();
  if (!t || (t->type() != 0 && t->type() != 1)) return nullptr;
  return t->presentingViewController();
}

void PUZVIXAccountMenuSession::startWithCompletion(Completion completion) {
  startWithInternalCompletion([completion](EUKAccountIDRef) {
    if (completion) completion();
  });
}

void PUZVIXAccountMenuSession::startWithInternalCompletion(InternalCompletion completion) {
  VIXAccountMenuSessionState state;
  EUKAccountIDRef primary = foregroundAccountService_ ? foregroundAccountService_->foregroundAccountID() : nullptr;
  if (!primary) primary = primaryAccountID_;
  state.primaryAccount = PUZVIXAccountIDConverterVixAccountFromAccountID(primary);
  if (primary && OIVIsIncognitoAccountID(primary.get())) state.incognito = true;

  std::weak_ptr<VIXAccountMenuSession> weakSelf = VIXAccountMenuSession::shared_from_this();
  startWithState(state, [weakSelf, completion](const VIXAccountMenuSessionResult& result) {
    EUKAccountIDRef chosen = result.endState.primaryAccount ? result.endState.primaryAccount->eukAccountID : nullptr;
    auto run = [completion, chosen] {
      if (completion) completion(chosen);
    };
    auto self = weakSelf.lock();
    auto delegate = self ? self->accountMenuDelegate() : nullptr;
    if (delegate) {
      delegate->runBlockAsyncOnMainThreadWhenIdle(run);
    } else {
      platform::dispatch::DispatchQueue::main()->async(run);
    }
  });
}
