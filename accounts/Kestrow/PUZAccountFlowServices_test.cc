#include <gtest/gtest.h>

#include <thread>
#include <utility>

#include "accounts/Kestrow/KestrowTestFakes.h"
#include "accounts/Kestrow/PUZAccountFlowServices.h"
#include "accounts/Kestrow/PUZActivityIndicatorUIServiceImpl.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountInfoService.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

using namespace accounts_kestrow_deps;
using namespace kestrow_test;
using platform::dispatch::MainRunLoop;

namespace {

std::shared_ptr<PUZConfigurator> configuratorWithTheme(uint64_t theme, bool shield = false) {
  auto c = std::make_shared<PUZConfiguration>();
  c->setColorTheme(theme);
  c->setActivityIndicatorOnAccountActivation(shield);
  return std::make_shared<PUZConfiguratorImpl>(c);
}

class FakeAddController : public SSOAddAccountController {
 public:
  void startFlow(const SSOUIFlowPresentation& presentation, const std::optional<std::string>& userEmail,
                 Callback callback) override {
    startedTheme = presentation.colorTheme;
    startedEmail = userEmail;
    pending = std::move(callback);
  }
  // The flow ends: the callback, which holds this controller, runs once and
  // is let go, as a real flow does.
  void finish(SSOIdentityRef identity, std::optional<Error> error) {
    std::exchange(pending, nullptr)(std::move(identity), std::move(error));
  }
  std::optional<int64_t> startedTheme;
  std::optional<std::string> startedEmail;
  Callback pending;
};

class FakeRemoveController : public SSORemoveAccountController {
 public:
  void startFlow(const SSOIdentityRef& identity, const SSOUIFlowPresentation& presentation,
                 Callback callback) override {
    startedIdentity = identity;
    startedTheme = presentation.colorTheme;
    pending = std::move(callback);
  }
  // As above: the callback runs once and is let go.
  void finish(std::optional<Error> error) { std::exchange(pending, nullptr)(std::move(error)); }
  SSOIdentityRef startedIdentity;
  std::optional<int64_t> startedTheme;
  Callback pending;
};

class FakeIdentityService : public PUZSSOIdentityService {
 public:
  std::shared_ptr<YOXPromise> ssoIdentityForTumoAccountID(const EUKAccountIDRef&) override {
    if (error) return YOXPromise::failedPromiseWithError(*error);
    return YOXPromise::completedPromiseWithResult(std::any(identity));
  }
  SSOIdentityRef deprecatedSynchronousSSOIdentityForTumoAccountID(const EUKAccountIDRef&,
                                                                  std::optional<Error>* out) override {
    if (error && out) *out = error;
    return error ? nullptr : identity;
  }
  SSOIdentityRef identity;
  std::optional<Error> error;
};

TEST(PUZSSOAddAccountFlowTest, StartsOnTheMainQueueAndResolvesWithTheIdentitysAccount) {
  struct Case {
    uint64_t configured;
    int64_t addTheme;
    int64_t removeTheme;
  };
  // Out-of-range themes show light when adding but follow the system when removing.
  for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 1}, Case{2, 2, 2}, Case{5, 0, 2}}) {
    EXPECT_EQ(PUZSSOAddAccountInternalUIServiceImpl::flowColorTheme(c.configured), c.addTheme) << c.configured;
    EXPECT_EQ(PUZSSORemoveAccountUIServiceImpl::flowColorTheme(c.configured), c.removeTheme) << c.configured;
  }

  auto controller = std::make_shared<FakeAddController>();
  PUZSSOAddAccountInternalUIServiceImpl service(configuratorWithTheme(5), std::make_shared<FakeSSOService>(),
                                                [controller](const auto&) { return controller; });
  auto params = std::make_shared<PUZAddAccountUIParamsImpl>(nullptr, std::string("me@example.com"));
  auto promise = service.addAccountWithParams(params);
  EXPECT_FALSE(controller->startedTheme.has_value()) << "the flow starts on a later turn of the main queue";
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(controller->startedTheme, std::optional<int64_t>(0));
  EXPECT_EQ(controller->startedEmail, std::optional<std::string>("me@example.com"));

  controller->finish(identity("42"), std::nullopt);
  ASSERT_NE(resolvedID(promise), nullptr);
  EXPECT_EQ(resolvedID(promise)->identifier(), "42");

  EUKAccountIDRef reported;
  std::optional<Error> reportedError;
  service.addSSOAccountWithParams(params, [&](EUKAccountIDRef id, std::optional<Error> error) {
    reported = id;
    reportedError = error;
  });
  MainRunLoop::runUntilIdle();
  controller->finish(nullptr, Error("sso", -7));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(reported, nullptr);
  ASSERT_TRUE(reportedError);
  EXPECT_TRUE(reportedError->is("sso", -7));
}

class FakeCustomAdd : public PUZCustomAddAccountUIService {
 public:
  void startCustomAddAccountWithParams(const PUZAddAccountUIParamsRef&, Completion completion) override {
    completion(tumo("custom"), std::nullopt);
  }
};

class FakeSSOAdd : public PUZSSOAddAccountInternalUIService {
 public:
  YOXPromisePtr addAccountWithParams(const PUZAddAccountUIParamsRef&) override {
    ++calls;
    return YOXPromise::completedPromiseWithResult(std::any(tumo("sso")));
  }
  void addSSOAccountWithParams(const PUZAddAccountUIParamsRef&, Completion) override {}
  int calls = 0;
};

TEST(PUZAddAccountUIServiceTest, ACustomFlowTakesPrecedence) {
  auto sso = std::make_shared<FakeSSOAdd>();
  PUZAddAccountUIServiceImpl withCustom(std::make_shared<FakeCustomAdd>(), nullptr, sso);
  EXPECT_EQ(resolvedID(withCustom.addAccountWithParams(nullptr))->identifier(), "custom");
  EXPECT_EQ(sso->calls, 0);

  PUZAddAccountUIServiceImpl plain(nullptr, nullptr, sso);
  EXPECT_EQ(resolvedID(plain.addAccountWithParams(nullptr))->identifier(), "sso");

  PUZAddAccountUIServiceImpl none(nullptr, nullptr, nullptr);
  auto error = failure(none.addAccountWithParams(nullptr));
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->is(kPUZInternalErrorDomain, 2));
}

class PUZRemoveAccountFlowTest : public testing::Test {
 protected:
  PUZRemoveAccountFlowTest() {
    identities_ = std::make_shared<FakeIdentityService>();
    controller_ = std::make_shared<FakeRemoveController>();
    sso_ = std::make_shared<PUZSSORemoveAccountUIServiceImpl>(configuratorWithTheme(5), identities_,
                                                               std::make_shared<FakeSSOService>(),
                                                               [this] { return controller_; });
    service_ = std::make_shared<PUZRemoveAccountUIServiceImpl>(nullptr, sso_);
  }
  std::shared_ptr<FakeIdentityService> identities_;
  std::shared_ptr<FakeRemoveController> controller_;
  std::shared_ptr<PUZSSORemoveAccountUIServiceImpl> sso_;
  std::shared_ptr<PUZRemoveAccountUIServiceImpl> service_;
};

TEST_F(PUZRemoveAccountFlowTest, ByKindOfAccountID) {
  auto emailID = email("a@example.com");
  auto emailPromise = service_->removeAccountWithID(emailID, nullptr);
  EXPECT_EQ(resolvedID(emailPromise), emailID) << "e-mail accounts resolve at once, without a screen";

  auto other = failure(service_->removeAccountWithID(phone("+100"), nullptr));
  ASSERT_TRUE(other);
  EXPECT_TRUE(other->is(kPUZInternalErrorDomain, 5));
  EXPECT_TRUE(failure(service_->removeAccountWithID(nullptr, nullptr))->is(kPUZInternalErrorDomain, 5));
}

TEST_F(PUZRemoveAccountFlowTest, SignOnRemovalRunsTheFlowForTheIdentity) {
  identities_->identity = identity("7");
  auto params = std::make_shared<VIXRemoveAccountParams>();
  auto promise = service_->removeAccountWithID(tumo("7"), params);
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(controller_->startedIdentity, identities_->identity);
  EXPECT_EQ(controller_->startedTheme, std::optional<int64_t>(2));
  EXPECT_TRUE(promise->isPending());
  controller_->finish(std::nullopt);
  EXPECT_EQ(resolvedID(promise)->identifier(), "7");

  auto failing = service_->removeAccountWithID(tumo("7"), params);
  MainRunLoop::runUntilIdle();
  controller_->finish(Error("sso", -1));
  EXPECT_TRUE(failure(failing)->is("sso", -1));
}

TEST_F(PUZRemoveAccountFlowTest, SignOnRemovalWithoutIdentityOrWithALookupError) {
  auto noIdentity = service_->removeAccountWithID(tumo("8"), nullptr);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(resolvedID(noIdentity)->identifier(), "8");
  EXPECT_EQ(controller_->startedIdentity, nullptr);

  identities_->error = Error("lookup", 3);
  auto lookupFailed = service_->removeAccountWithID(tumo("8"), nullptr);
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(failure(lookupFailed)->is("lookup", 3));
  EXPECT_EQ(controller_->startedIdentity, nullptr);
}

class FakeAccountInfoService : public PUZAccountInfoService {
 public:
  void fetchAccountInfoWithCompletion(Completion) override {}
  void fetchAccountInfoWithForceRefresh(bool, platform::dispatch::QueuePtr, Completion) override {}
  PUZAccountInfoRef cachedAccountInfo() override { return info; }
  void fetchStorvaneStatusWithQueue(platform::dispatch::QueuePtr, StorvaneCompletion) override {}
  Subscription subscribeToAccountInfoUpdatesWithBlock(UpdateBlock) override { return nullptr; }
  PUZAccountInfoRef info;
};

TEST(PUZActivityIndicatorTest, ShowsOneShieldAtATimeWhenSwitchedOn) {
  auto info = std::make_shared<FakeAccountInfoService>();
  info->info = std::make_shared<PUZAccountInfo>(PUZAccountInfo{"Ada Lovelace", nullptr});
  auto makeService = [&](bool on) {
    auto deps = std::make_shared<PUZActivityIndicatorDependenciesImpl>(
        [info](const EUKAccountIDRef&) -> std::shared_ptr<PUZAccountInfoService> { return info; },
        [on] { return configuratorWithTheme(0, on); });
    return std::make_shared<PUZActivityIndicatorUIServiceImpl>(deps);
  };
  auto view = std::make_shared<platform::ui::View>();

  auto off = makeService(false);
  off->showActivityIndicatorOnAddAccountWithPresentingView(view);
  off->showActivityIndicatorOnAccountActivation(tumo("1"), view);
  EXPECT_EQ(off->activityIndicatorService(), nullptr);

  auto on = makeService(true);
  on->showActivityIndicatorOnAccountActivation(tumo("1"), view);
  ASSERT_NE(on->activityIndicatorService(), nullptr);
  EXPECT_EQ(on->activityIndicatorService()->title(), "Ada Lovelace");
  EXPECT_EQ(on->activityIndicatorService()->parentView(), view);

  on->showActivityIndicatorOnAddAccountWithPresentingView(view);
  EXPECT_EQ(on->activityIndicatorService()->title(), "Ada Lovelace") << "the first shield stays";

  auto shield = on->activityIndicatorService();
  on->stopAndRemove();
  EXPECT_EQ(on->activityIndicatorService(), nullptr);
  EXPECT_EQ(shield->parentView(), nullptr);

  on->showActivityIndicatorOnAddAccountWithPresentingView(view);
  EXPECT_EQ(on->activityIndicatorService()->title(), VIXStringResources::sharedInstance().stringForID(82));
}

TEST(PUZActivityIndicatorTest, CallsFromOtherThreadsMoveToTheMainThread) {
  auto deps = std::make_shared<PUZActivityIndicatorDependenciesImpl>(nullptr, [] { return configuratorWithTheme(0); });
  auto service = std::make_shared<PUZActivityIndicatorUIServiceImpl>(deps);
  auto view = std::make_shared<platform::ui::View>();
  auto onWorker = [](std::function<void()> fn) { std::thread(std::move(fn)).join(); };
  onWorker([&] { service->displayAndAnimateWithTitle("busy", view); });
  EXPECT_EQ(service->activityIndicatorService(), nullptr);
  MainRunLoop::runUntilIdle();
  ASSERT_NE(service->activityIndicatorService(), nullptr);
  onWorker([&] { service->stopAndRemove(); });
  EXPECT_NE(service->activityIndicatorService(), nullptr);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(service->activityIndicatorService(), nullptr);
}

}  // namespace
