#pragma once

// Test-only wiring of the account manager: the real accounts service (with
// an in-memory store and a fake source), a bridge that turns its list events
// into account-state events, the multi-active service and recorders.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "accounts/MolvenKit/AccountManager/PUZAccountStateUpdatedEvent.h"
#include "accounts/MolvenKit/AccountManager/PUZIncognitoAccountID.h"
#include "accounts/MolvenKit/AccountManager/PUZMultiActiveAccountServiceImpl.h"
#include "accounts/core/Accounts/OIVAccountsServiceTestSupport.h"
#include "app/PubSub/PHSBlockChannel.h"
#include "app/PubSub/PHSBroadcast.h"
#include "platform/dispatch/MainRunLoop.h"

namespace puz_account_manager_testing {

using namespace oiv_accounts_testing;
using Strings = std::vector<std::string>;

inline std::string label(const EUKAccountIDRef& id) {
  if (!id) return "-";
  if (OIVIsNoAccountID(id.get())) return "none";
  if (OIVIsIncognitoAccountID(id.get())) return "incognito";
  return id->identifier();
}

inline std::string labels(const OIVAccountIDOrderedSet& ids) {
  std::string out;
  for (size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + label(ids[i]);
  return out.empty() ? "-" : out;
}

// Account-state events from the accounts service's list events, on one
// serial queue (as the account-state update service makes them). Records
// each as "Activated:a", "WillChange:b<-a", "Changed:none<-a".
class StateBridge : public accounts_manager_deps::AccountStateUpdates {
 public:
  explicit StateBridge(const std::shared_ptr<OIVAccountsService>& accounts)
      : queue(platform::dispatch::DispatchQueue::createSerial("test.state-bridge")),
        broadcast(PHSBroadcast::createWithQueue(queue)) {
    listChannel = PHSBlockChannel::create([this](const PHSMessage& message) { convert(message); }, queue);
    accounts->subscribeToAccountListUpdatesWithChannel(listChannel);
  }
  void subscribeToAccountStateUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) override {
    broadcast->addSubchannel(std::move(channel));
  }
  Strings take() {
    queue->sync([] {});
    std::lock_guard<std::mutex> lock(mutex);
    Strings out;
    out.swap(lines);
    return out;
  }

  platform::dispatch::QueuePtr queue;
  std::shared_ptr<PHSBroadcast> broadcast;
  std::shared_ptr<PHSBlockChannel> listChannel;
  std::mutex mutex;
  Strings lines;

 private:
  void convert(const PHSMessage& message) {
    auto* event = OIVAccountListUpdatedEventFromMessage(message);
    if (!event) return;
    OIVAccountIDOrderedSet ids;
    for (const auto& account : event->accounts()) OIVOrderedSetAdd(ids, account->accountId());
    auto previous = OIVOrderedSetMake(event->previousForegroundAccountIDs().value_or(std::vector<EUKAccountIDRef>{}));
    PUZAccountStateUpdatedEventRef state;
    std::string line;
    switch (event->type()) {
      case OIVAccountListUpdateTypeAccountsActivated:
        state = PUZAccountStateUpdatedEvent::accountsActivatedEventWithIDs(ids);
        line = "Activated:" + labels(ids);
        break;
      case OIVAccountListUpdateTypeAccountsDeactivated:
        state = PUZAccountStateUpdatedEvent::accountsDeactivatedEventWithIDs(ids);
        line = "Deactivated:" + labels(ids);
        break;
      case OIVAccountListUpdateTypeForegroundAccountsWillChange:
        state = PUZAccountStateUpdatedEvent::foregroundAccountsWillChangeEventWithIDs(ids, previous,
                                                                                     event->actionSource());
        line = "WillChange:" + labels(ids) + "<-" + labels(previous);
        break;
      case OIVAccountListUpdateTypeForegroundAccountsChanged:
        state = PUZAccountStateUpdatedEvent::foregroundAccountsChangedEventWithIDs(ids, previous,
                                                                                  event->actionSource());
        line = "Changed:" + labels(ids) + "<-" + labels(previous);
        break;
      default:
        return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      lines.push_back(line);
    }
    broadcast->send(PHSMessage(state));
  }
};

// The device's signed-in accounts as the account source service lists them.
class DeviceAccounts : public accounts_manager_deps::AccountIDsSource {
 public:
  OIVAccountIDOrderedSet accountIDs() override {
    std::lock_guard<std::mutex> lock(mutex);
    return ids;
  }
  void set(OIVAccountIDOrderedSet newIDs) {
    std::lock_guard<std::mutex> lock(mutex);
    ids = std::move(newIDs);
  }
  std::mutex mutex;
  OIVAccountIDOrderedSet ids;
};

// The accounts service with accounts "a", "b" and "c" on the device, the
// state bridge and the multi-active service over them.
struct AccountsWorld {
  explicit AccountsWorld(bool fallbackToNoAccount) {
    source->list = {account("a", "Ann"), account("b", "Bob"), account("c", "Cy")};
    device->set({tumo("a"), tumo("b"), tumo("c")});
    OIVAccountsServiceImpl::Collaborators c;
    c.externalSource = source;
    c.storage = storage;
    if (fallbackToNoAccount) c.customForegroundAccountRemovalBehavior = std::make_shared<FallbackAllowed>();
    accounts = OIVAccountsServiceImpl::create(c);
    accounts->waitUntilIdle();
    bridge = std::make_shared<StateBridge>(accounts);
    multiActive = PUZMultiActiveAccountServiceImpl::create(std::make_shared<PUZMultiActiveAccountServiceDependenciesImpl>(
        [this] { return validation; }, [this] { return bridge; }, [this] { return indicator; },
        [this] { return addAccountUI; }, [this] { return accounts; }, [this] { return removalAllowed; }));
  }
  ~AccountsWorld() { settle(); }

  // Activates |ids| and puts the first in the foreground, then forgets the
  // events this made.
  void start(const OIVAccountIDOrderedSet& activeIDs) {
    for (const auto& id : activeIDs) waitValue(accounts->activateAccountWithId(id));
    if (!activeIDs.empty()) accounts->setForegroundAccountsWithIds(OIVAccountIDOrderedSet{activeIDs.front()});
    settle();
    bridge->take();
  }
  // Lets the work queued so far reach the main queue, and runs it.
  void settle() {
    accounts->waitUntilIdle();
    bridge->queue->sync([] {});
    platform::dispatch::MainRunLoop::runUntilIdle();
  }
  EUKAccountIDRef foregroundID() {
    auto foreground = accounts->foregroundAccounts();
    return foreground.empty() ? nullptr : foreground.front()->accountId();
  }
  std::string activeLabels() { return labels(multiActive->activeAccountIDs()); }

  std::shared_ptr<FakeSource> source = std::make_shared<FakeSource>();
  std::shared_ptr<MemoryStorage> storage = std::make_shared<MemoryStorage>();
  std::shared_ptr<DeviceAccounts> device = std::make_shared<DeviceAccounts>();
  std::shared_ptr<OIVAccountsServiceImpl> accounts;
  std::shared_ptr<StateBridge> bridge;
  std::shared_ptr<PUZAccountActivationValidationService> validation;
  std::shared_ptr<accounts_manager_deps::ActivityIndicatorUI> indicator;
  std::shared_ptr<accounts_manager_deps::AddAccountUI> addAccountUI;
  bool removalAllowed = true;
  std::shared_ptr<PUZMultiActiveAccountServiceImpl> multiActive;
};

// Waits on the main queue for a promise's outcome.
struct Settled {
  std::any value;
  std::optional<Error> error;
};
inline Settled settleOnMain(const YOXPromisePtr& promise) {
  auto done = std::make_shared<bool>(false);
  auto out = std::make_shared<Settled>();
  promise->withMainQueueOnSuccessOnFailure(
      [done, out](const std::any& v) -> std::any {
        out->value = v;
        *done = true;
        return v;
      },
      [done, out](const Error& e) -> std::optional<Error> {
        out->error = e;
        *done = true;
        return std::nullopt;
      });
  platform::dispatch::MainRunLoop::runUntil([done] { return *done; });
  return *out;
}

inline EUKAccountIDRef idOf(const Settled& settled) {
  auto* id = std::any_cast<EUKAccountIDRef>(&settled.value);
  return id ? *id : nullptr;
}

}  // namespace puz_account_manager_testing
