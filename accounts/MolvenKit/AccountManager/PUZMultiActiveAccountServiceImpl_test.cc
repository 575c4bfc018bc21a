#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "accounts/MolvenKit/AccountManager/PUZAccountManagerTestSupport.h"

using namespace puz_account_manager_testing;
using platform::dispatch::MainRunLoop;

namespace {

constexpr long kGeneralError = 2;

class HeldValidation : public PUZAccountActivationValidationService {
 public:
  void validateAccountActivationForAccount(const EUKAccountIDRef& id, Completion completion) override {
    hold("activate:" + label(id), std::move(completion));
  }
  void validateAccountDeactivationForAccount(const EUKAccountIDRef& id, Completion completion) override {
    hold("deactivate:" + label(id), std::move(completion));
  }
  // Waits for the next request and answers it.
  std::string answer(std::optional<Error> error) {
    MainRunLoop::runUntil([this] {
      std::lock_guard<std::mutex> lock(mutex);
      return !pending.empty();
    });
    std::pair<std::string, Completion> next;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (pending.empty()) return "none";
      next = std::move(pending.front());
      pending.erase(pending.begin());
    }
    next.second(std::move(error));
    return next.first;
  }

 private:
  void hold(std::string what, Completion completion) {
    std::lock_guard<std::mutex> lock(mutex);
    pending.emplace_back(std::move(what), std::move(completion));
  }
  std::mutex mutex;
  std::vector<std::pair<std::string, Completion>> pending;
};

class ScriptedAddAccountUI : public accounts_manager_deps::AddAccountUI {
 public:
  YOXPromisePtr addAccountWithParams(const std::any&) override { return result; }
  YOXPromisePtr result;
};

class RecordingIndicator : public accounts_manager_deps::ActivityIndicatorUI {
 public:
  void showActivityIndicatorOnAddAccount(const std::any&) override { calls.push_back("show"); }
  void stopAndRemove() override { calls.push_back("stop"); }
  Strings calls;  // main thread only
};

TEST(MultiActiveAccountServiceTest, ActivationChangesReachSubscribersButForegroundChangesDoNot) {
  AccountsWorld world(false);
  std::vector<std::string> seen;
  auto subscription = world.multiActive->subscribeToAccountActivationUpdatesWithBlock(
      [&](const OIVAccountIDOrderedSet& ids) { seen.push_back(labels(ids)); });

  // Each update carries the active ids when it is delivered: let each one
  // arrive before the next change.
  Settled activated = settleOnMain(world.multiActive->activateAccountWithID(tumo("b")));
  EXPECT_EQ(label(idOf(activated)), "b");
  world.settle();
  settleOnMain(world.multiActive->activateAccountWithID(tumo("a")));
  world.settle();
  world.accounts->setForegroundAccountsWithIds(OIVAccountIDOrderedSet{tumo("a")});
  world.settle();
  Settled deactivated = settleOnMain(world.multiActive->deactivateAccountWithID(tumo("b")));
  EXPECT_EQ(label(idOf(deactivated)), "b");
  world.settle();
  EXPECT_EQ(seen, (Strings{"b", "b,a", "a"}));
  EXPECT_EQ(world.activeLabels(), "a");

  // Errors of the accounts service pass through unchanged.
  Settled unknown = settleOnMain(world.multiActive->activateAccountWithID(tumo("nobody")));
  ASSERT_TRUE(unknown.error);
  EXPECT_TRUE(unknown.error->is(kOIVAccountsServiceErrorDomain, OIVAccountsServiceErrorAccountNotFound));

  subscription.reset();
  settleOnMain(world.multiActive->activateAccountWithID(tumo("c")));
  world.settle();
  EXPECT_EQ(seen.size(), 3u);
}

TEST(MultiActiveAccountServiceTest, ValidationCanRefuseAndOutlivingTheServiceFails) {
  AccountsWorld world(false);
  auto validation = std::make_shared<HeldValidation>();
  world.validation = validation;

  auto refused = world.multiActive->activateAccountWithID(tumo("a"));
  EXPECT_EQ(validation->answer(Error("test.validation", 7)), "activate:a");
  Settled r = settleOnMain(refused);
  ASSERT_TRUE(r.error);
  EXPECT_TRUE(r.error->is("test.validation", 7));
  EXPECT_EQ(world.activeLabels(), "-");

  auto allowed = world.multiActive->activateAccountWithID(tumo("a"));
  EXPECT_EQ(validation->answer(std::nullopt), "activate:a");
  EXPECT_FALSE(settleOnMain(allowed).error);

  auto orphaned = world.multiActive->deactivateAccountWithID(tumo("a"));
  world.multiActive.reset();
  EXPECT_EQ(validation->answer(std::nullopt), "deactivate:a");
  Settled o = settleOnMain(orphaned);
  ASSERT_TRUE(o.error);
  EXPECT_EQ(o.error->code(), kGeneralError);
  EXPECT_TRUE(world.accounts->hasActiveAccountWithId(tumo("a")));
}

TEST(MultiActiveAccountServiceTest, AddingAccounts) {
  AccountsWorld world(false);
  auto params = std::any(std::string("presenting view"));
  // Without an add-account flow (or without parameters) nothing can be added.
  EXPECT_EQ(settleOnMain(world.multiActive->addAccountWithParams(params)).error->code(), kGeneralError);

  auto ui = std::make_shared<ScriptedAddAccountUI>();
  auto indicator = std::make_shared<RecordingIndicator>();
  world.addAccountUI = ui;
  world.indicator = indicator;
  EXPECT_EQ(settleOnMain(world.multiActive->addAccountWithParams(std::any())).error->code(), kGeneralError);

  ui->result = YOXPromise::completedPromiseWithResult(tumo("a"));
  Settled known = settleOnMain(world.multiActive->addAccountWithParams(params));
  EXPECT_EQ(label(idOf(known)), "a");
  EXPECT_TRUE(indicator->calls.empty());

  ui->result = YOXPromise::completedPromiseWithResult(tumo("z"));
  Settled added = settleOnMain(world.multiActive->addAccountWithParams(params));
  EXPECT_EQ(label(idOf(added)), "z");
  EXPECT_EQ(indicator->calls, (Strings{"show", "stop"}));
  EXPECT_TRUE(world.accounts->accountWithId(tumo("z")));
  EXPECT_FALSE(world.accounts->hasActiveAccountWithId(tumo("z")));

  ui->result = YOXPromise::failedPromiseWithError(Error("test.ui", 4));
  Settled failed = settleOnMain(world.multiActive->addAccountWithParams(params));
  ASSERT_TRUE(failed.error);
  EXPECT_TRUE(failed.error->is("test.ui", 4));
}

TEST(MultiActiveAccountServiceTest, RemovalOnlyWhenAllowed) {
  AccountsWorld world(false);
  world.removalAllowed = false;
  EXPECT_EQ(settleOnMain(world.multiActive->removeAccountWithID(tumo("b"), std::any())).error->code(), kGeneralError);
  EXPECT_TRUE(world.source->deleted.empty());

  world.removalAllowed = true;
  Settled removed = settleOnMain(world.multiActive->removeAccountWithID(tumo("b"), std::any(42)));
  EXPECT_FALSE(removed.error);
  EXPECT_EQ(label(idOf(removed)), "b");
  ASSERT_EQ(world.source->deleted.size(), 1u);
  EXPECT_EQ(label(world.source->deleted[0]), "b");
}

TEST(MultiActiveAccountServiceTest, LazyDependenciesAskTheirInjectorOnceOnFirstUse) {
  auto validation = std::make_shared<HeldValidation>();
  auto indicator = std::make_shared<RecordingIndicator>();
  auto addAccountUI = std::make_shared<ScriptedAddAccountUI>();
  std::map<std::string, int> asked;
  auto deps = std::make_shared<PUZMultiActiveAccountServiceDependenciesImpl>(
      [&] {
        ++asked["validation"];
        return validation;
      },
      [&] {
        ++asked["stateUpdates"];
        return std::shared_ptr<accounts_manager_deps::AccountStateUpdates>();
      },
      [&] {
        ++asked["indicator"];
        return indicator;
      },
      [&] {
        ++asked["addAccountUI"];
        return addAccountUI;
      },
      [&] {
        ++asked["accounts"];
        return std::shared_ptr<OIVAccountsMolvenKitService>();
      },
      nullptr);
  // Each case makes a new lazy and returns a reader of it.
  auto reader = [](auto lazy) { return [lazy] { return std::shared_ptr<void>(lazy->value()); }; };
  const struct {
    const char* name;
    std::function<std::function<std::shared_ptr<void>()>()> makeLazy;
    std::shared_ptr<void> expected;
  } cases[] = {
      {"validation", [&] { return reader(deps->lazyAccountActivationValidationService()); }, validation},
      {"stateUpdates", [&] { return reader(deps->lazyAccountStateUpdateService()); }, nullptr},
      {"indicator", [&] { return reader(deps->lazyActivityIndicatorUIService()); }, indicator},
      {"addAccountUI", [&] { return reader(deps->lazyAddAccountUIService()); }, addAccountUI},
      {"accounts", [&] { return reader(deps->lazyOIVAccountsMolvenKitService()); }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = c.makeLazy();
    EXPECT_EQ(asked[c.name], 0);
    EXPECT_EQ(read(), c.expected);
    EXPECT_EQ(read(), c.expected);
    EXPECT_EQ(asked[c.name], 1);
    c.makeLazy()();  // another lazy asks again
    EXPECT_EQ(asked[c.name], 2);
  }
}

}  // namespace
