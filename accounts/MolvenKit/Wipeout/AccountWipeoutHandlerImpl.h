#pragma once

#include <functional>
#include <memory>

#include "accounts/MolvenKit/Wipeout/PUZAccountWipeoutInterfaces.h"
#include "accounts/MolvenKit/Wipeout/PUZAccountWipeoutRecord.h"
#include "app/Async/YOXPromise.h"

// The least of the call-history, recent-call, telephony-store and calling
// services that the meeting client's wipeout calls; their subsystems provide
// the real ones.
namespace accounts_molvenkit_wipeout_deps {

class TUOCallHistoryEventService {
 public:
  virtual ~TUOCallHistoryEventService() = default;
  virtual void wipeoutAccount(const EUKAccountIDRef& accountID) = 0;
};

class TUORecentIncomingCallEventService {
 public:
  virtual ~TUORecentIncomingCallEventService() = default;
  virtual void wipeoutAccount(const EUKAccountIDRef& accountID) = 0;
};

// The account's telephony data store (account scope).
class DataStoreManager {
 public:
  virtual ~DataStoreManager() = default;
  // Removes the account's stored data; a promise of no value.
  virtual YOXPromisePtr removeAccountData() = 0;
};

// The account's calling service (account scope).
class QEMCallingService {
 public:
  virtual ~QEMCallingService() = default;
  virtual void removeCallingCapabilitiesSharedSettings() = 0;
};

}  // namespace accounts_molvenkit_wipeout_deps

SRL_API(accounts_molvenkit_wipeout_deps::TUOCallHistoryEventService, SRLScopeTypeApplication);
SRL_API(accounts_molvenkit_wipeout_deps::TUORecentIncomingCallEventService, SRLScopeTypeApplication);
SRL_API(accounts_molvenkit_wipeout_deps::DataStoreManager, SRLScopeTypeAccount);
SRL_API(accounts_molvenkit_wipeout_deps::QEMCallingService, SRLScopeTypeAccount);

struct AccountWipeoutHandlerDeps {
  std::function<std::shared_ptr<accounts_molvenkit_wipeout_deps::TUOCallHistoryEventService>()> callHistoryEventService;
  std::function<std::shared_ptr<accounts_molvenkit_wipeout_deps::DataStoreManager>(const EUKAccountIDRef&)>
      dataStoreManager;
  std::function<std::shared_ptr<accounts_molvenkit_wipeout_deps::QEMCallingService>(const EUKAccountIDRef&)>
      callingService;
};

// The meeting client's deactivation handler: clears the account's call
// history, recent incoming calls, telephony data store and the calling
// capabilities shared with extensions.
//
// A failed data-store removal is recorded (user defaults) and tried again
// at the next deactivation and at launch (retryRecordedDataStoreRemovals);
// the sign-out itself still goes on.
class AccountWipeoutHandlerImpl : public PUZAccountDeactivationWipeoutHandler {
 public:
  static constexpr const char* kPendingDataStoreRemovalsKey = "AccountWipeoutHandlerImpl.PendingDataStoreRemovals";

  AccountWipeoutHandlerImpl(
      platform::dispatch::QueuePtr wipeoutHandlerQueue,
      std::shared_ptr<accounts_molvenkit_wipeout_deps::TUORecentIncomingCallEventService> recentIncomingCallEventService,
      AccountWipeoutHandlerDeps deps,
      platform::storage::UserDefaults::Ptr userDefaults = platform::storage::UserDefaults::standard());

  platform::dispatch::QueuePtr wipeoutHandlerQueue() const override { return wipeoutHandlerQueue_; }
  void didDeactivateAccountWithID(const EUKAccountIDRef& accountID, std::function<void()> completion) override;
  // Tries the recorded removals again; |completion| on the main queue once
  // all have settled.
  void retryRecordedDataStoreRemovals(std::function<void()> completion = nullptr);

 private:
  void retryRecorded(const EUKAccountIDRef& except, std::function<void()> completion);
  // Starts the removal; |done| on the main queue with whether it succeeded.
  void removeDataStore(const EUKAccountIDRef& accountID, std::function<void(bool)> done);

  const platform::dispatch::QueuePtr wipeoutHandlerQueue_;
  const std::shared_ptr<accounts_molvenkit_wipeout_deps::TUORecentIncomingCallEventService> recentIncomingCallEventService_;
  const AccountWipeoutHandlerDeps deps_;
  PUZAccountWipeoutRecord pendingRemovals_;
};

class SRLBindingsModuleBuilder;
// Binds AccountWipeoutHandlerImpl as a deactivation handler.
void AccountWipeoutAddHandlerBindings(SRLBindingsModuleBuilder& builder);
