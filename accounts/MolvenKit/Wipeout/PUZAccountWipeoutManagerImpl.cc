#include "accounts/MolvenKit/Wipeout/PUZAccountWipeoutManagerImpl.h"

#include <atomic>

#include "app/Logging/EUKLog.h"
#include "app/Logging/OIVErrorHandler.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "platform/dispatch/Clock.h"

using platform::dispatch::DispatchQueue;
using platform::dispatch::QueuePtr;

PUZAccountWipeoutRunner::PUZAccountWipeoutRunner(std::string kind, HandlersInjector handlers,
                                                 bool disableServiceInstanceRemoval, ScopeRemover scopeRemover,
                                                 std::shared_ptr<PUZAccountWipeoutRecord> record,
                                                 platform::dispatch::Duration handlerTimeLimit)
    : handlers_(std::move(handlers)), handlerTimeLimit_(handlerTimeLimit), state_(std::make_shared<State>()) {
  state_->kind = std::move(kind);
  state_->disableServiceInstanceRemoval = disableServiceInstanceRemoval;
  state_->scopeRemover = std::move(scopeRemover);
  state_->record = std::move(record);
}

void PUZAccountWipeoutRunner::perform(const EUKAccountIDRef& accountID, QueuePtr queue,
                                      std::function<void()> completion) {
  if (!queue) queue = DispatchQueue::global();
  if (!accountID) {
    OIV_REPORT_ERROR("|accountID| cannot be nil");
    if (completion) queue->async(completion);
    return;
  }
  const std::string key = EUKArchiveAccountID(*accountID);
  // The running wipeout of the account, entered under the same lock as the
  // look-up, so that two requests at once still run the handlers once.
  YOXPromisePtr running;
  bool joined = false;
  {
    std::lock_guard lock(state_->mutex);
    auto it = state_->onGoingPromises.find(key);
    if (it != state_->onGoingPromises.end()) {
      running = it->second;
      joined = true;
    } else {
      running = YOXPromise::create();
      state_->onGoingPromises[key] = running;
    }
  }
  // The caller hears when the running wipeout ends.
  running->withGlobalQueueOnSuccess([queue, completion](const std::any&) {
    if (completion) queue->async(completion);
    return std::any{};
  });
  if (joined) return;

  std::vector<HandlerCall> calls = handlers_ ? handlers_() : std::vector<HandlerCall>{};
  if (state_->record) state_->record->add(accountID);
  auto timedOut = std::make_shared<std::atomic<bool>>(false);
  std::vector<YOXPromisePtr> promises;
  auto& clock = platform::dispatch::clock();
  for (auto& call : calls) {
    auto promise = YOXPromise::create();
    auto timer =
        clock.schedule(clock.now() + handlerTimeLimit_, [promise, timedOut, name = call.name, kind = state_->kind] {
          if (!promise->isPending()) return;
          timedOut->store(true);
          EUK_LOG_ERROR("%@ wipeout handler %@ did not finish within its time limit; it runs again at the next launch",
                        kind, name);
          promise->resolve(false);
        });
    QueuePtr handlerQueue = call.queue ? call.queue : DispatchQueue::global();
    handlerQueue->async([run = call.run, accountID, promise, timer] {
      if (!run) {
        promise->resolve(true);
        return;
      }
      run(accountID, [promise, timer] {
        platform::dispatch::clock().cancel(timer);
        promise->resolve(true);
      });
    });
    promises.push_back(std::move(promise));
  }

  YOXPromise::allIgnoreErrors(promises)->withGlobalQueueOnSuccess(
      [state = state_, accountID, key, running, timedOut](const std::any&) {
        if (!state->disableServiceInstanceRemoval && state->scopeRemover) state->scopeRemover(accountID);
        if (state->record) {
          if (timedOut->load()) {
            EUK_LOG_ERROR("%@ wipeout of an account is incomplete; recorded for the next launch", state->kind);
          } else {
            state->record->remove(accountID);
          }
        }
        {
          std::lock_guard lock(state->mutex);
          state->onGoingPromises.erase(key);
        }
        running->resolve(true);
        return std::any{};
      });
}

void PUZAccountWipeoutRunner::resumePendingWipeouts(std::function<void()> completion) {
  auto accountIDs = state_->record ? state_->record->accountIDs() : std::vector<EUKAccountIDRef>{};
  auto remaining = std::make_shared<std::atomic<size_t>>(accountIDs.size() + 1);
  auto finishOne = [remaining, completion] {
    if (remaining->fetch_sub(1) == 1 && completion) DispatchQueue::global()->async(completion);
  };
  for (const auto& accountID : accountIDs) {
    EUK_LOG_INFO("Resuming an unfinished %@ wipeout", state_->kind);
    perform(accountID, nullptr, finishOne);
  }
  finishOne();
}

PUZAccountWipeoutRunner::ScopeRemover PUZSharedRegistryScopeRemover() {
  return [](const EUKAccountIDRef& accountID) {
    if (auto registry = SRLRegistry::sharedInstance()) registry->removeScopesWithTag(accountID);
  };
}

namespace {

template <typename Handler, typename Call>
PUZAccountWipeoutRunner::HandlersInjector makeCalls(std::function<std::vector<std::shared_ptr<Handler>>()> injector,
                                                    Call call) {
  return [injector = std::move(injector), call]() {
    std::vector<PUZAccountWipeoutRunner::HandlerCall> calls;
    if (!injector) return calls;
    for (auto& handler : injector()) {
      if (!handler) continue;
      calls.push_back({typeid(*handler).name(), handler->wipeoutHandlerQueue(),
                       [handler, call](const EUKAccountIDRef& id, std::function<void()> done) {
                         call(*handler, id, std::move(done));
                       }});
    }
    return calls;
  };
}

}  // namespace

PUZAccountDeactivationWipeoutManagerImpl::PUZAccountDeactivationWipeoutManagerImpl(
    bool disableServiceInstanceRemovalOnDeactivation, HandlersInjector injector,
    PUZAccountWipeoutRunner::ScopeRemover scopeRemover, platform::storage::UserDefaults::Ptr userDefaults,
    platform::dispatch::Duration handlerTimeLimit)
    : runner_("Deactivation",
              makeCalls<PUZAccountDeactivationWipeoutHandler>(
                  std::move(injector),
                  [](PUZAccountDeactivationWipeoutHandler& h, const EUKAccountIDRef& id, std::function<void()> done) {
                    h.didDeactivateAccountWithID(id, std::move(done));
                  }),
              disableServiceInstanceRemovalOnDeactivation, std::move(scopeRemover),
              std::make_shared<PUZAccountWipeoutRecord>(std::move(userDefaults), kPendingRecordKey),
              handlerTimeLimit) {}

void PUZAccountDeactivationWipeoutManagerImpl::performDeactivationWipeoutForAccountID(
    const EUKAccountIDRef& accountID, QueuePtr queue, std::function<void()> completion) {
  runner_.perform(accountID, std::move(queue), std::move(completion));
}

PUZAccountDeletionWipeoutManagerImpl::PUZAccountDeletionWipeoutManagerImpl(
    const std::shared_ptr<PUZAccountDeletionWipeoutManagerConfigurator>& configurator, HandlersInjector injector,
    PUZAccountWipeoutRunner::ScopeRemover scopeRemover, platform::storage::UserDefaults::Ptr userDefaults,
    platform::dispatch::Duration handlerTimeLimit)
    : runner_("Deletion",
              makeCalls<PUZAccountDeletionWipeoutHandler>(
                  std::move(injector),
                  [](PUZAccountDeletionWipeoutHandler& h, const EUKAccountIDRef& id, std::function<void()> done) {
                    h.didDeleteAccountWithID(id, std::move(done));
                  }),
              configurator ? configurator->disableServiceInstanceRemovalOnDeletion() : false,
              std::move(scopeRemover),
              std::make_shared<PUZAccountWipeoutRecord>(std::move(userDefaults), kPendingRecordKey),
              handlerTimeLimit) {}

void PUZAccountDeletionWipeoutManagerImpl::performDeletionWipeoutForAccountID(const EUKAccountIDRef& accountID,
                                                                              QueuePtr queue,
                                                                              std::function<void()> completion) {
  runner_.perform(accountID, std::move(queue), std::move(completion));
}
