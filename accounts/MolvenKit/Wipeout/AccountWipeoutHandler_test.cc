#include <gtest/gtest.h>

#include <vector>

#include "accounts/MolvenKit/Wipeout/AccountWipeoutHandlerImpl.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/storage/ScopedTemporaryHome.h"

namespace {

using namespace accounts_molvenkit_wipeout_deps;
using platform::dispatch::MainRunLoop;

class Recorder : public TUOCallHistoryEventService, public TUORecentIncomingCallEventService {
 public:
  void wipeoutAccount(const EUKAccountIDRef& id) override { wiped.push_back(id->identifier()); }
  std::vector<std::string> wiped;
};

class FakeDataStore : public DataStoreManager {
 public:
  YOXPromisePtr removeAccountData() override {
    ++removals;
    if (fail) return YOXPromise::failedPromiseWithError(Error("test.store", 3));
    return YOXPromise::completedPromiseWithResult(std::any{});
  }
  bool fail = false;
  int removals = 0;
};

class FakeCalling : public QEMCallingService {
 public:
  void removeCallingCapabilitiesSharedSettings() override { ++removals; }
  int removals = 0;
};

class AccountWipeoutHandlerTest : public ::testing::Test {
 protected:
  AccountWipeoutHandlerTest() {
    MainRunLoop::markMainThread();
    AccountWipeoutHandlerDeps deps;
    deps.callHistoryEventService = [this] { return history_; };
    deps.dataStoreManager = [this](const EUKAccountIDRef&) { return store_; };
    deps.callingService = [this](const EUKAccountIDRef&) { return calling_; };
    handler_ = std::make_shared<AccountWipeoutHandlerImpl>(nullptr, recent_, deps);
  }
  bool deactivate(const EUKAccountIDRef& id) {
    bool completed = false;
    handler_->didDeactivateAccountWithID(id, [&] { completed = true; });
    return MainRunLoop::runUntil([&] { return completed; });
  }
  bool recorded(const EUKAccountIDRef& id) {
    return PUZAccountWipeoutRecord(platform::storage::UserDefaults::standard(),
                                   AccountWipeoutHandlerImpl::kPendingDataStoreRemovalsKey)
        .contains(id);
  }

  platform::storage::ScopedTemporaryHome home_;
  std::shared_ptr<Recorder> history_ = std::make_shared<Recorder>();
  std::shared_ptr<Recorder> recent_ = std::make_shared<Recorder>();
  std::shared_ptr<FakeDataStore> store_ = std::make_shared<FakeDataStore>();
  std::shared_ptr<FakeCalling> calling_ = std::make_shared<FakeCalling>();
  std::shared_ptr<AccountWipeoutHandlerImpl> handler_;
};

TEST_F(AccountWipeoutHandlerTest, ClearsEveryStoreOfASignedInAccount) {
  auto id = EUKTumoAccountID::accountIDWithTumoID("u1");
  ASSERT_TRUE(deactivate(id));
  EXPECT_EQ(history_->wiped, std::vector<std::string>{"u1"});
  EXPECT_EQ(recent_->wiped, std::vector<std::string>{"u1"});
  EXPECT_EQ(store_->removals, 1);
  EXPECT_EQ(calling_->removals, 1);
  EXPECT_FALSE(recorded(id));
}

TEST_F(AccountWipeoutHandlerTest, NoAccountIdCompletesAtOnceAndClearsNothing) {
  bool completed = false;
  handler_->didDeactivateAccountWithID(EUKNoAccountID::sharedInstance(), [&] { completed = true; });
  EXPECT_TRUE(completed);
  EXPECT_TRUE(history_->wiped.empty());
  EXPECT_EQ(store_->removals, 0);
}

TEST_F(AccountWipeoutHandlerTest, FailedStoreRemovalIsRecordedAndRetried) {
  auto id = EUKTumoAccountID::accountIDWithTumoID("u1");
  store_->fail = true;
  ASSERT_TRUE(deactivate(id));
  EXPECT_TRUE(recorded(id));

  // Next launch, with the store working again.
  store_->fail = false;
  bool retried = false;
  handler_->retryRecordedDataStoreRemovals([&] { retried = true; });
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return retried; }));
  EXPECT_EQ(store_->removals, 2);
  EXPECT_FALSE(recorded(id));
}

}  // namespace
