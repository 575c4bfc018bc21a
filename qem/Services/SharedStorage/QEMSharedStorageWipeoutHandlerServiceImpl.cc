#include "qem/Services/SharedStorage/QEMSharedStorageWipeoutHandlerServiceImpl.h"

#include "app/Dispatch/QEMDispatch.h"
#include "qem/Services/SharedStorage/QEMSharedStorageAccountKeys.h"

QEMSharedStorageWipeoutHandlerServiceImplDepsImpl::QEMSharedStorageWipeoutHandlerServiceImplDepsImpl(
    std::weak_ptr<SRLRegistry> registry) {
  appScopedSharedStorageServiceInjector = QEMRequiredInjector<QEMAppScopedSharedStorageService>(registry);
  sharedStorageHelperServiceInjector = QEMRequiredInjector<QEMSharedStorageHelperService>(registry);
}

QEMSharedStorageWipeoutHandlerServiceImpl::QEMSharedStorageWipeoutHandlerServiceImpl(
    QEMSharedStorageWipeoutHandlerServiceImplDeps deps)
    : deps_(std::move(deps)), wipeoutHandlerQueue_(QEMDispatch::hostInstance()->backgroundQueue()) {}

void QEMSharedStorageWipeoutHandlerServiceImpl::didDeleteAccountWithID(const EUKAccountIDRef& accountID,
                                                                      std::function<void()> completion) {
  {
    std::lock_guard lock(mutex_);
    auto store = deps_.appScopedSharedStorageServiceInjector();
    auto helper = deps_.sharedStorageHelperServiceInjector();
    if (store && helper && accountID) {
      for (const auto& [key, value] : helper->dictionaryRepresentation()) {
        if (QEMSharedStorageKeyBelongsToAccount(key, *accountID)) store->removeObjectForKey(key);
      }
    }
  }
  if (completion) completion();
}
