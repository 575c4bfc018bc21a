#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "accounts/MolvenKit/Wipeout/PUZAccountWipeoutInterfaces.h"
#include "accounts/MolvenKit/Wipeout/PUZAccountWipeoutRecord.h"
#include "app/Async/YOXPromise.h"

class SRLBindingsModuleBuilder;

// What both wipeout managers share: run every handler of one account in
// parallel on its own queue, join a running wipeout of the same account,
// then drop the account's registry scope and tell the caller.
//
// Each handler has a time limit: past it the wipeout goes on without it,
// logs, and keeps the account in a persisted record so that
// resumePendingWipeouts() at the next launch runs the handlers again.
class PUZAccountWipeoutRunner {
 public:
  struct HandlerCall {
    std::string name;
    platform::dispatch::QueuePtr queue;
    std::function<void(const EUKAccountIDRef& accountID, std::function<void()> completion)> run;
  };
  using HandlersInjector = std::function<std::vector<HandlerCall>()>;
  using ScopeRemover = std::function<void(const EUKAccountIDRef& accountID)>;

  static constexpr std::chrono::seconds kDefaultHandlerTimeLimit{30};

  PUZAccountWipeoutRunner(std::string kind, HandlersInjector handlers, bool disableServiceInstanceRemoval,
                          ScopeRemover scopeRemover, std::shared_ptr<PUZAccountWipeoutRecord> record,
                          platform::dispatch::Duration handlerTimeLimit);

  void perform(const EUKAccountIDRef& accountID, platform::dispatch::QueuePtr queue, std::function<void()> completion);
  // Runs again the wipeouts that did not finish in an earlier process;
  // |completion| (on a global queue) once they all ended.
  void resumePendingWipeouts(std::function<void()> completion = nullptr);
  bool disableServiceInstanceRemoval() const { return state_->disableServiceInstanceRemoval; }

 private:
  // Shared with running wipeouts, which may end after the manager is gone.
  struct State {
    std::string kind;
    bool disableServiceInstanceRemoval = false;
    ScopeRemover scopeRemover;
    std::shared_ptr<PUZAccountWipeoutRecord> record;
    std::mutex mutex;
    // Account identifier archive -> promise of its running wipeout.
    std::unordered_map<std::string, YOXPromisePtr> onGoingPromises;
  };

  const HandlersInjector handlers_;
  const platform::dispatch::Duration handlerTimeLimit_;
  const std::shared_ptr<State> state_;
};

// Removes the account's scopes from the shared registry.
PUZAccountWipeoutRunner::ScopeRemover PUZSharedRegistryScopeRemover();

class PUZAccountDeactivationWipeoutManagerImpl : public PUZAccountDeactivationWipeoutManager {
 public:
  using HandlersInjector = std::function<std::vector<std::shared_ptr<PUZAccountDeactivationWipeoutHandler>>()>;
  static constexpr const char* kPendingRecordKey = "PUZAccountDeactivationWipeoutManagerImpl.PendingAccountIDs";

  PUZAccountDeactivationWipeoutManagerImpl(
      bool disableServiceInstanceRemovalOnDeactivation, HandlersInjector accountDeactivationWipeoutHandlersInjector,
      PUZAccountWipeoutRunner::ScopeRemover scopeRemover = PUZSharedRegistryScopeRemover(),
      platform::storage::UserDefaults::Ptr userDefaults = platform::storage::UserDefaults::standard(),
      platform::dispatch::Duration handlerTimeLimit = PUZAccountWipeoutRunner::kDefaultHandlerTimeLimit);

  void performDeactivationWipeoutForAccountID(const EUKAccountIDRef& accountID, platform::dispatch::QueuePtr queue,
                                              std::function<void()> completion) override;
  void resumePendingWipeouts(std::function<void()> completion = nullptr) {
    runner_.resumePendingWipeouts(std::move(completion));
  }
  bool disableServiceInstanceRemoval() const { return runner_.disableServiceInstanceRemoval(); }

 private:
  PUZAccountWipeoutRunner runner_;
};

class PUZAccountDeletionWipeoutManagerImpl : public PUZAccountDeletionWipeoutManager {
 public:
  using HandlersInjector = std::function<std::vector<std::shared_ptr<PUZAccountDeletionWipeoutHandler>>()>;
  static constexpr const char* kPendingRecordKey = "PUZAccountDeletionWipeoutManagerImpl.PendingAccountIDs";

  // |configurator| may be null: the scope is then removed.
  PUZAccountDeletionWipeoutManagerImpl(
      const std::shared_ptr<PUZAccountDeletionWipeoutManagerConfigurator>& configurator,
      HandlersInjector accountDeletionWipeoutHandlersInjector,
      PUZAccountWipeoutRunner::ScopeRemover scopeRemover = PUZSharedRegistryScopeRemover(),
      platform::storage::UserDefaults::Ptr userDefaults = platform::storage::UserDefaults::standard(),
      platform::dispatch::Duration handlerTimeLimit = PUZAccountWipeoutRunner::kDefaultHandlerTimeLimit);

  void performDeletionWipeoutForAccountID(const EUKAccountIDRef& accountID, platform::dispatch::QueuePtr queue,
                                          std::function<void()> completion) override;
  void resumePendingWipeouts(std::function<void()> completion = nullptr) {
    runner_.resumePendingWipeouts(std::move(completion));
  }
  bool disableServiceInstanceRemoval() const { return runner_.disableServiceInstanceRemoval(); }

 private:
  PUZAccountWipeoutRunner runner_;
};

// Binds both managers and the keyed unarchiver.
void PUZAddAccountWipeoutBindings(SRLBindingsModuleBuilder& builder);
// Start-up, after the bindings are installed: runs again the wipeouts an
// earlier process did not finish.
void PUZResumePendingAccountWipeouts();
