#include "app/ServiceRegistry/SRLMemoizingScope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/ServiceRegistry/SRLRegistryTestSupport.h"

using srl_test::ReportCapture;
using srl_test::tag;

// Account-scoped and call-scoped services, and one whose factory asks for
// itself.
class ScopeTestSession {
public:
    virtual ~ScopeTestSession() = default;
};
SRL_API(ScopeTestSession, SRLScopeTypeAccount);
class ScopeTestSessionImpl : public ScopeTestSession {};
SRL_IMPLEMENTATION(ScopeTestSessionImpl, SRLScopeTypeAccount, SRLLifetimeMemoized, ScopeTestSession) {
    return std::make_shared<ScopeTestSessionImpl>();
}

class ScopeTestCallState {
public:
    virtual ~ScopeTestCallState() = default;
};
SRL_API(ScopeTestCallState, SRLScopeTypeAccount | SRLScopeTypeCall);
class ScopeTestCallStateImpl : public ScopeTestCallState {};
SRL_IMPLEMENTATION(ScopeTestCallStateImpl, SRLScopeTypeAccount | SRLScopeTypeCall, SRLLifetimeMemoized,
                   ScopeTestCallState) {
    return std::make_shared<ScopeTestCallStateImpl>();
}

class ScopeTestSettings {
public:
    virtual ~ScopeTestSettings() = default;
};
SRL_API(ScopeTestSettings, SRLScopeTypeApplication);
class ScopeTestSettingsImpl : public ScopeTestSettings {};
SRL_IMPLEMENTATION(ScopeTestSettingsImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, ScopeTestSettings) {
    return std::make_shared<ScopeTestSettingsImpl>();
}

class ScopeTestLoop {
public:
    virtual ~ScopeTestLoop() = default;
    SRLInstance innerLookup;
};
SRL_API(ScopeTestLoop, SRLScopeTypeApplication);
class ScopeTestLoopImpl : public ScopeTestLoop {};
SRL_IMPLEMENTATION(ScopeTestLoopImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, ScopeTestLoop) {
    auto loop = std::make_shared<ScopeTestLoopImpl>();
    loop->innerLookup = context.registry().internalService(&SRLAPIRecord<ScopeTestLoop>, context.tags());
    return loop;
}

namespace {

const void* const kKey = &kKey;

// Runs |factory| on |makers| threads at once; the first factory run waits
// until every other thread waits for it.
struct ConcurrentRun {
    SRLMemoizingScope scope;
    std::atomic<int> factoryRuns{0};

    std::vector<SRLInstance> run(int threads, std::function<SRLInstance()> make) {
        std::vector<SRLInstance> results(threads);
        std::vector<std::thread> workers;
        for (int i = 0; i < threads; ++i) {
            workers.emplace_back([&, i] {
                results[i] = scope.instanceForIdentifier(kKey, [&] {
                    if (factoryRuns++ == 0) {
                        while (scope.waitersForIdentifier(kKey) < static_cast<size_t>(threads - 1)) {
                            std::this_thread::yield();
                        }
                    }
                    return make();
                });
            });
        }
        for (auto& w : workers) w.join();
        return results;
    }
};

TEST(SRLMemoizingScope, ConcurrentFirstRequestsMakeOneInstance) {
    ConcurrentRun run;
    auto results = run.run(8, [] { return std::make_shared<int>(7); });
    EXPECT_EQ(run.factoryRuns.load(), 1);
    for (const auto& r : results) EXPECT_EQ(r, results[0]);
    EXPECT_EQ(run.scope.instances().size(), 1u);
}

TEST(SRLMemoizingScope, WaitersOfAFailedConstructionReport) {
    ConcurrentRun run;
    ReportCapture reports;
    auto results = run.run(3, [] { return nullptr; });
    EXPECT_EQ(run.factoryRuns.load(), 1);
    for (const auto& r : results) EXPECT_EQ(r, nullptr);
    EXPECT_EQ(reports.messages(),
              std::vector<std::string>(2, "We blocked waiting on instance creation but no instance was created."));
}

TEST(SRLMemoizingScope, NullIsNotKeptSoTheNextRequestRetries) {
    SRLMemoizingScope scope;
    int runs = 0;
    auto make = [&]() -> SRLInstance { return ++runs == 1 ? nullptr : std::make_shared<int>(runs); };
    EXPECT_EQ(scope.instanceForIdentifier(kKey, make), nullptr);
    EXPECT_TRUE(scope.instances().empty());
    auto second = scope.instanceForIdentifier(kKey, make);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(scope.instanceForIdentifier(kKey, make), second);
    EXPECT_EQ(runs, 2);
}

TEST(SRLMemoizingScope, AFactoryAskingForItselfIsACycleNotADeadlock) {
    SRLMemoizingScope scope;
    ReportCapture reports;
    SRLInstance inner = std::make_shared<int>(0);
    auto outer = scope.instanceForIdentifier(
        kKey,
        [&]() -> SRLInstance {
            inner = scope.instanceForIdentifier(kKey, [] { return std::make_shared<int>(1); }, "Loop_Loop");
            return std::make_shared<int>(2);
        },
        "Loop_Loop");
    EXPECT_NE(outer, nullptr);
    EXPECT_EQ(inner, nullptr);
    EXPECT_EQ(reports.messages(),
              std::vector<std::string>{
                  "Dependency cycle: the factory of Loop_Loop asked for its own instance in the same scope."});
}

TEST(SRLMemoizingScope, FactoryExceptionsLeaveTheRecordFree) {
    SRLMemoizingScope scope;
    EXPECT_THROW(scope.instanceForIdentifier(kKey, []() -> SRLInstance { throw std::runtime_error("boom"); }),
                 std::runtime_error);
    EXPECT_NE(scope.instanceForIdentifier(kKey, [] { return std::make_shared<int>(1); }), nullptr);
}

const _SRLBindingsRegistrationData* scopeModule() {
    static const _SRLBindingsRegistrationData* module = [] {
        SRLBindingsModuleBuilder builder;
        builder.bind<ScopeTestSession, ScopeTestSessionImpl>();
        builder.bind<ScopeTestCallState, ScopeTestCallStateImpl>();
        builder.bind<ScopeTestSettings, ScopeTestSettingsImpl>();
        builder.bind<ScopeTestLoop, ScopeTestLoopImpl>();
        return builder.build();
    }();
    return module;
}

class Recorder : public SRLScopeLifecycleDelegate {
public:
    void didRemoveScopesWithTag(const SRLScopeTagRef& tag, const std::vector<std::weak_ptr<void>>& instances) override {
        removedTag = tag;
        removedInstances = instances;
    }
    SRLScopeTagRef removedTag;
    std::vector<std::weak_ptr<void>> removedInstances;
};

class SRLRegistryScopesTest : public ::testing::Test {
protected:
    void SetUp() override { registry->internalRegisterBindings({scopeModule()}); }

    SRLInstance session(const SRLScopeTagRef& account) {
        return registry->internalService(&SRLAPIRecord<ScopeTestSession>, SRLScopeTagSetCreateWithOneTag(account));
    }
    SRLInstance callState(const SRLScopeTagRef& account, const SRLScopeTagRef& call) {
        return registry->internalService(&SRLAPIRecord<ScopeTestCallState>,
                                         SRLScopeTagSetCreateWithTwoTags(account, call));
    }
    SRLInstance settings() { return registry->internalService(&SRLAPIRecord<ScopeTestSettings>, {}); }

    std::shared_ptr<SRLRegistry> registry = SRLRegistry::create();
    SRLScopeTagRef alice = tag("alice");
    SRLScopeTagRef call1 = tag("call-1");
};

TEST_F(SRLRegistryScopesTest, RemovingACallTagKeepsTheAccountScope) {
    auto aliceSession = session(alice);
    auto call = callState(alice, call1);
    auto app = settings();
    registry->removeScopesWithTag(call1);
    EXPECT_EQ(session(alice), aliceSession);
    EXPECT_EQ(settings(), app);
    EXPECT_NE(callState(alice, call1), call);
}

TEST_F(SRLRegistryScopesTest, RemovingAnAccountTagDropsItsScopesAndCalls) {
    auto aliceSession = session(alice);
    auto bobSession = session(tag("bob"));
    auto call = callState(alice, call1);
    auto app = settings();
    registry->removeScopesWithTag(tag("alice"));
    EXPECT_NE(session(alice), aliceSession);
    EXPECT_NE(callState(alice, call1), call);
    EXPECT_EQ(session(tag("bob")), bobSession);
    EXPECT_EQ(settings(), app);
}

TEST_F(SRLRegistryScopesTest, DelegateLearnsWhichInstancesWereReleased) {
    auto delegate = std::make_shared<Recorder>();
    registry->setScopeLifecycleDelegate(delegate);
    auto kept = session(alice);
    std::weak_ptr<void> dropped = callState(alice, call1);
    registry->removeScopesWithTag(alice);
    EXPECT_EQ(delegate->removedTag, alice);
    ASSERT_EQ(delegate->removedInstances.size(), 2u);
    int alive = 0;
    for (const auto& w : delegate->removedInstances) alive += w.expired() ? 0 : 1;
    EXPECT_EQ(alive, 1) << "only the instance the test still holds";
    EXPECT_TRUE(dropped.expired());
}

TEST_F(SRLRegistryScopesTest, NullTagIsReported) {
    ReportCapture reports;
    registry->removeScopesWithTag(nullptr);
    EXPECT_EQ(reports.messages(), std::vector<std::string>{"tag cannot be nil!"});
}

TEST_F(SRLRegistryScopesTest, ScopesAreKeyedByTagValue) {
    EXPECT_EQ(registry->scopeWithTags(SRLScopeTagSetCreateWithOneTag(alice)),
              registry->scopeWithTags(SRLScopeTagSetCreateWithOneTag(tag("alice"))));
    EXPECT_NE(registry->scopeWithTags(SRLScopeTagSetCreateWithTwoTags(alice, call1)),
              registry->scopeWithTags(SRLScopeTagSetCreateWithTwoTags(call1, alice)));
}

TEST_F(SRLRegistryScopesTest, ConcurrentFirstLookupsThroughTheRegistry) {
    std::vector<SRLInstance> results(16);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); ++i) {
        threads.emplace_back([&, i] { results[i] = session(tag(i % 2 ? "alice" : "bob")); });
    }
    for (auto& t : threads) t.join();
    for (size_t i = 2; i < results.size(); ++i) EXPECT_EQ(results[i], results[i % 2]);
    EXPECT_NE(results[0], results[1]);
}

TEST_F(SRLRegistryScopesTest, RegistryReportsACycleInsteadOfDeadlocking) {
    ReportCapture reports;
    auto loop = registry->internalService(&SRLAPIRecord<ScopeTestLoop>, {});
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(static_cast<ScopeTestLoop*>(loop.get())->innerLookup, nullptr);
    const auto messages = reports.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0],
              "Dependency cycle: the factory of ScopeTestLoopImpl_ScopeTestLoop asked for its own instance in the "
              "same scope.");
    EXPECT_EQ(messages[1].rfind("Implementation of ScopeTestLoopImpl, bound to required service ScopeTestLoop_API", 0),
              0u);
    EXPECT_EQ(registry->internalService(&SRLAPIRecord<ScopeTestLoop>, {}), loop);
}

}  // namespace
