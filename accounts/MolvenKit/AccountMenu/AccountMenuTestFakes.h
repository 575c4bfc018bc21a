#pragma once

// Fakes shared by the account-menu tests.

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "accounts/Kestrow/KestrowTestFakes.h"
#include "accounts/MolvenKit/AccountManager/PUZForegroundAccountService.h"
#include "accounts/MolvenKit/AccountManager/PUZMultiActiveAccountService.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountInfoService.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountSourceService.h"
#include "app/PubSub/PHSChannel.h"

namespace menu_test {

class FakeAccountSource : public PUZSSOAccountSourceService {
 public:
  PUZAccountIDList accountIDs() override { return ids; }
  PUZAccountIDList accountIDsSortedForDisplay() override { return display.empty() ? ids : display; }
  PUZAccountIDList accountIDsRequiringReauth() override { return reauth; }
  void subscribeToAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) override {
    channels.push_back(channel);
  }
  void changed() {
    for (auto& c : channels) c->send(PHSMessage());
  }
  PUZAccountIDList ids, display, reauth;
  std::vector<std::shared_ptr<PHSChannel>> channels;
};

class FakeEmailSource : public PUZEmailAccountSourceService {
 public:
  PUZAccountIDList emailAccountIDs() override { return ids; }
  PUZAccountIDList emailAccountIDsSortedForDisplay() override { return ids; }
  void subscribeToEmailAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) override {
    channels.push_back(channel);
  }
  PUZAccountIDList ids;
  std::vector<std::shared_ptr<PHSChannel>> channels;
};

class FakePhoneSource : public PUZPhoneNumberAccountSourceService {
 public:
  PUZAccountIDList phoneNumberAccountIDs() override { return ids; }
  PUZAccountIDList phoneNumberAccountIDsSortedForDisplay() override { return ids; }
  void subscribeToPhoneNumberAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) override {
    channels.push_back(channel);
  }
  PUZAccountIDList ids;
  std::vector<std::shared_ptr<PHSChannel>> channels;
};

class FakeAccountInfoService : public PUZSSOAccountInfoService {
 public:
  void fetchAccountInfoWithCompletion(Completion completion) override { completion(next, nextError); }
  void fetchAccountInfoWithForceRefresh(bool forceRefresh, platform::dispatch::QueuePtr, Completion completion) override {
    lastForceRefresh = forceRefresh;
    cached = next;
    completion(next, nextError);
  }
  PUZAccountInfoRef cachedAccountInfo() override { return cached; }
  void fetchStorvaneStatusWithQueue(platform::dispatch::QueuePtr, StorvaneCompletion completion) override {
    completion(true, std::nullopt);
  }
  Subscription subscribeToAccountInfoUpdatesWithBlock(UpdateBlock) override { return nullptr; }

  PUZAccountInfoRef cached;
  PUZAccountInfoRef next;
  std::optional<Error> nextError;
  std::optional<bool> lastForceRefresh;
};

inline PUZAccountInfoRef info(const std::string& name) {
  return std::make_shared<PUZAccountInfo>(PUZAccountInfo{name, nullptr});
}

class FakeMultiActive : public PUZMutableMultiActiveAccountService {
 public:
  OIVAccountIDOrderedSet activeAccountIDs() const override { return active; }
  accounts_manager_deps::PUZEventSubscriptionRef subscribeToAccountActivationUpdatesWithBlock(
      std::function<void(const OIVAccountIDOrderedSet&)>) override {
    return nullptr;
  }
  accounts_manager_deps::PUZEventSubscriptionRef subscribeToAccountActivationUpdatesWithTarget(
      std::weak_ptr<void>, PHSSelectorChannel::Selector) override {
    return nullptr;
  }
  YOXPromisePtr activateAccountWithID(const EUKAccountIDRef& id) override {
    return YOXPromise::completedPromiseWithResult(std::any(id));
  }
  YOXPromisePtr deactivateAccountWithID(const EUKAccountIDRef& id) override {
    return YOXPromise::completedPromiseWithResult(std::any(id));
  }
  YOXPromisePtr addAccountWithParams(const std::any& params) override {
    lastAddParams = params;
    addPromise = YOXPromise::create();
    return addPromise;
  }
  YOXPromisePtr removeAccountWithID(const EUKAccountIDRef& id, const std::any& params) override {
    lastRemovedID = id;
    lastRemoveParams = params;
    if (removeError) return YOXPromise::failedPromiseWithError(*removeError);
    return YOXPromise::completedPromiseWithResult(std::any(id));
  }

  OIVAccountIDOrderedSet active;
  std::any lastAddParams;
  YOXPromisePtr addPromise;
  EUKAccountIDRef lastRemovedID;
  std::any lastRemoveParams;
  std::optional<Error> removeError;
};

class FakeForeground : public PUZMutableForegroundAccountService {
 public:
  EUKAccountIDRef foregroundAccountID() const override { return foreground; }
  accounts_manager_deps::PUZEventSubscriptionRef subscribeToForegroundAccountWillUpdateWithTarget(
      std::weak_ptr<void>, PHSSelectorChannel::Selector) override {
    return nullptr;
  }
  accounts_manager_deps::PUZEventSubscriptionRef subscribeToForegroundAccountWillUpdateWithBlock(
      std::function<void(const PUZForegroundAccountUpdateEventRef&)>) override {
    return nullptr;
  }
  accounts_manager_deps::PUZEventSubscriptionRef subscribeToForegroundAccountUpdatesWithTarget(
      std::weak_ptr<void>, PHSSelectorChannel::Selector) override {
    return nullptr;
  }
  accounts_manager_deps::PUZEventSubscriptionRef subscribeToForegroundAccountUpdatesWithBlock(
      std::function<void(const PUZForegroundAccountUpdateEventRef&)>) override {
    return nullptr;
  }
  accounts_manager_deps::PUZEventSubscriptionRef subscribeToUpdatesWithTarget(std::weak_ptr<void>,
                                                                             PHSSelectorChannel::Selector) override {
    return nullptr;
  }
  accounts_manager_deps::PUZEventSubscriptionRef subscribeToUpdatesWithBlock(
      std::function<void(const EUKAccountIDRef&)>) override {
    return nullptr;
  }
  void setForegroundAccountWithID(const EUKAccountIDRef&, const std::optional<std::string>&,
                                  PUZForegroundAccountCompletion) override {}
  void setForegroundAccountWithID(const EUKAccountIDRef&, const std::optional<std::string>&, bool,
                                  PUZForegroundAccountCompletion) override {}
  void setForegroundAccountToNilWithCompletion(PUZForegroundAccountErrorCompletion) override {}
  void setForegroundAccountToNil(bool, const std::optional<std::string>&, PUZForegroundAccountErrorCompletion) override {}
  void enterNoAccountWithActionSource(const std::optional<std::string>&, PUZForegroundAccountCompletion) override {}
  void enterNoAccount(bool, const std::optional<std::string>&, PUZForegroundAccountCompletion) override {}
  void enterIncognitoWithActionSource(const std::optional<std::string>&, PUZForegroundAccountCompletion) override {}
  void exitIncognitoWithActionSource(const std::optional<std::string>&, PUZForegroundAccountCompletion) override {}
  void refreshIncognitoWithActionSource(const std::optional<std::string>&, PUZForegroundAccountCompletion) override {}
  void setForegroundAccountToRecommendedAccountWithCompletion(PUZForegroundAccountCompletion) override {}

  EUKAccountIDRef foreground;
};

}  // namespace menu_test
