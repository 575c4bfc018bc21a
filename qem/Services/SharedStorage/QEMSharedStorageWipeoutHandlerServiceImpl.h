#pragma once

#include <memory>
#include <mutex>

#include "app/ServiceRegistry/SRLBindings.h"
#include "qem/Services/HostDependencies/OIVAccountsInterfaces.h"
#include "qem/Services/HostDependencies/QEMInjector.h"
#include "qem/Services/SharedStorage/QEMSharedStorageService.h"

class QEMSharedStorageWipeoutHandlerService : public PUZAccountDeletionWipeoutHandler {};

SRL_API(QEMSharedStorageWipeoutHandlerService, SRLScopeTypeApplication);

struct QEMSharedStorageWipeoutHandlerServiceImplDeps {
  QEMInjector<QEMAppScopedSharedStorageService> appScopedSharedStorageServiceInjector;
  QEMInjector<QEMSharedStorageHelperService> sharedStorageHelperServiceInjector;

  auto lazyAppScopedSharedStorageService() const { return QEMMakeLazy(appScopedSharedStorageServiceInjector); }
  auto lazySharedStorageHelperService() const { return QEMMakeLazy(sharedStorageHelperServiceInjector); }
};

// Registry-backed dependencies.
class QEMSharedStorageWipeoutHandlerServiceImplDepsImpl : public QEMSharedStorageWipeoutHandlerServiceImplDeps {
 public:
  explicit QEMSharedStorageWipeoutHandlerServiceImplDepsImpl(std::weak_ptr<SRLRegistry> registry);
};

// Removes every shared-storage key of a deleted account.
class QEMSharedStorageWipeoutHandlerServiceImpl : public QEMSharedStorageWipeoutHandlerService {
 public:
  explicit QEMSharedStorageWipeoutHandlerServiceImpl(QEMSharedStorageWipeoutHandlerServiceImplDeps deps);

  // Expected on wipeoutHandlerQueue(); the completion runs on the calling
  // thread, after the removals, always.
  void didDeleteAccountWithID(const EUKAccountIDRef& accountID, std::function<void()> completion) override;
  // The host background queue.
  platform::dispatch::QueuePtr wipeoutHandlerQueue() const override { return wipeoutHandlerQueue_; }

 private:
  const QEMSharedStorageWipeoutHandlerServiceImplDeps deps_;
  const platform::dispatch::QueuePtr wipeoutHandlerQueue_;
  std::mutex mutex_;
};

SRL_IMPLEMENTATION(QEMSharedStorageWipeoutHandlerServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   QEMSharedStorageWipeoutHandlerService, PUZAccountDeletionWipeoutHandler) {
  return std::make_shared<QEMSharedStorageWipeoutHandlerServiceImpl>(
      QEMSharedStorageWipeoutHandlerServiceImplDepsImpl(context.registry().weak_from_this()));
}

