#include "accounts/MolvenKit/Wipeout/AccountWipeoutHandlerImpl.h"

#include <atomic>

#include "app/Dispatch/QEMDispatch.h"
#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"

using namespace accounts_molvenkit_wipeout_deps;
using platform::dispatch::DispatchQueue;

AccountWipeoutHandlerImpl::AccountWipeoutHandlerImpl(
    platform::dispatch::QueuePtr wipeoutHandlerQueue,
    std::shared_ptr<TUORecentIncomingCallEventService> recentIncomingCallEventService, AccountWipeoutHandlerDeps deps,
    platform::storage::UserDefaults::Ptr userDefaults)
    : wipeoutHandlerQueue_(std::move(wipeoutHandlerQueue)),
      recentIncomingCallEventService_(std::move(recentIncomingCallEventService)),
      deps_(std::move(deps)),
      pendingRemovals_(std::move(userDefaults), kPendingDataStoreRemovalsKey) {}

void AccountWipeoutHandlerImpl::removeDataStore(const EUKAccountIDRef& accountID, std::function<void(bool)> done) {
  auto manager = deps_.dataStoreManager ? deps_.dataStoreManager(accountID) : nullptr;
  YOXPromisePtr removal = manager ? manager->removeAccountData() : nullptr;
  if (!removal) {
    // Nothing to remove from: not a failure to record.
    DispatchQueue::main()->async([done] { done(true); });
    return;
  }
  removal->withMainQueueOnSuccessOnFailure(
      [done](const std::any&) {
        done(true);
        return std::any{};
      },
      [done](const Error& error) -> std::optional<Error> {
        EUK_LOG_ERROR("Failed to clear user data after didDeactivateAccount. Error: %@", error.description());
        done(false);
        return std::nullopt;
      });
}

void AccountWipeoutHandlerImpl::didDeactivateAccountWithID(const EUKAccountIDRef& accountID,
                                                           std::function<void()> completion) {
  if (!accountID || !accountID->isTumoAccountID()) {
    if (completion) completion();
    return;
  }
  retryRecorded(accountID, nullptr);
  if (auto callHistory = deps_.callHistoryEventService ? deps_.callHistoryEventService() : nullptr) {
    callHistory->wipeoutAccount(accountID);
  }
  if (recentIncomingCallEventService_) recentIncomingCallEventService_->wipeoutAccount(accountID);
  // Recorded before the removal starts, so that a process that dies midway
  // retries it too.
  pendingRemovals_.add(accountID);
  removeDataStore(accountID, [this, accountID, completion](bool removed) {
    if (removed) pendingRemovals_.remove(accountID);
    if (completion) completion();
  });
  if (auto calling = deps_.callingService ? deps_.callingService(accountID) : nullptr) {
    calling->removeCallingCapabilitiesSharedSettings();
  }
}

void AccountWipeoutHandlerImpl::retryRecordedDataStoreRemovals(std::function<void()> completion) {
  retryRecorded(nullptr, std::move(completion));
}

void AccountWipeoutHandlerImpl::retryRecorded(const EUKAccountIDRef& except, std::function<void()> completion) {
  auto accountIDs = pendingRemovals_.accountIDs();
  if (except) std::erase_if(accountIDs, [&](const EUKAccountIDRef& id) { return id->isEqual(*except); });
  auto remaining = std::make_shared<std::atomic<size_t>>(accountIDs.size() + 1);
  auto finishOne = [remaining, completion] {
    if (remaining->fetch_sub(1) == 1 && completion) DispatchQueue::main()->async(completion);
  };
  for (const auto& accountID : accountIDs) {
    removeDataStore(accountID, [this, accountID, finishOne](bool removed) {
      if (removed) pendingRemovals_.remove(accountID);
      finishOne();
    });
  }
  finishOne();
}

SRL_IMPLEMENTATION(AccountWipeoutHandlerImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   PUZAccountDeactivationWipeoutHandler) {
  std::weak_ptr<SRLRegistry> registry = context.registry().weak_from_this();
  AccountWipeoutHandlerDeps deps;
  deps.callHistoryEventService = [registry] {
    auto strong = registry.lock();
    return strong ? std::static_pointer_cast<TUOCallHistoryEventService>(strong->internalOptionalService(
                        &SRLAPIRecord<TUOCallHistoryEventService>, SRLScopeTagSet{}))
                  : nullptr;
  };
  deps.dataStoreManager = [registry](const EUKAccountIDRef& id) {
    auto strong = registry.lock();
    return strong ? std::static_pointer_cast<DataStoreManager>(strong->internalOptionalService(
                        &SRLAPIRecord<DataStoreManager>, SRLScopeTagSetCreateWithOneTag(id)))
                  : nullptr;
  };
  deps.callingService = [registry](const EUKAccountIDRef& id) {
    auto strong = registry.lock();
    return strong ? std::static_pointer_cast<QEMCallingService>(strong->internalOptionalService(
                        &SRLAPIRecord<QEMCallingService>, SRLScopeTagSetCreateWithOneTag(id)))
                  : nullptr;
  };
  auto recent = std::static_pointer_cast<TUORecentIncomingCallEventService>(context.registry().internalOptionalService(
      &SRLAPIRecord<TUORecentIncomingCallEventService>, SRLScopeTagSet{}));
  auto dispatch = QEMDispatch::tuoInstance();
  return std::make_shared<AccountWipeoutHandlerImpl>(dispatch ? dispatch->backgroundQueue() : nullptr, recent,
                                                     std::move(deps));
}

void AccountWipeoutAddHandlerBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<PUZAccountDeactivationWipeoutHandler, AccountWipeoutHandlerImpl>();
}
