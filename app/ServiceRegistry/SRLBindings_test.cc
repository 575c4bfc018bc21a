#include "app/ServiceRegistry/SRLBindings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "app/ServiceRegistry/JEXProvider.h"
#include "app/ServiceRegistry/Lazy.h"
#include "app/ServiceRegistry/QemAsVoskCSEConfigServiceImpl.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLBuiltInBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistryTestSupport.h"

using srl_test::ReportCapture;
using srl_test::tag;

// One implementation serving two APIs at different base offsets.
class BindTestReader {
public:
    virtual ~BindTestReader() = default;
    virtual int read() const = 0;
};
SRL_API(BindTestReader, SRLScopeTypeApplication);
class BindTestWriter {
public:
    virtual ~BindTestWriter() = default;
    virtual void write(int v) = 0;
};
SRL_API(BindTestWriter, SRLScopeTypeApplication);
class BindTestStore : public BindTestReader, public BindTestWriter {
public:
    int read() const override { return value; }
    void write(int v) override { value = v; }
    int value = 0;
};
inline std::atomic<int> gStoresMade{0};
SRL_IMPLEMENTATION(BindTestStore, SRLScopeTypeApplication, SRLLifetimeMemoized, BindTestReader, BindTestWriter) {
    ++gStoresMade;
    return std::make_shared<BindTestStore>();
}

// Composed dependencies.
class BindTestNames {
public:
    virtual ~BindTestNames() = default;
};
SRL_API(BindTestNames, SRLScopeTypeApplication);
class BindTestNamesImpl : public BindTestNames {};
SRL_IMPLEMENTATION(BindTestNamesImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, BindTestNames) {
    return std::make_shared<BindTestNamesImpl>();
}
class BindTestMissing {
public:
    virtual ~BindTestMissing() = default;
};
SRL_API(BindTestMissing, SRLScopeTypeApplication);
class BindTestInbox {
public:
    virtual ~BindTestInbox() = default;
};
SRL_API(BindTestInbox, SRLScopeTypeAccount);
class BindTestInboxImpl : public BindTestInbox {};
SRL_IMPLEMENTATION(BindTestInboxImpl, SRLScopeTypeAccount, SRLLifetimeMemoized, BindTestInbox) {
    return std::make_shared<BindTestInboxImpl>();
}

class BindTestGreeter {
public:
    virtual ~BindTestGreeter() = default;
};
SRL_API(BindTestGreeter, SRLScopeTypeAccount);
using BindTestGreeterImplDependencies =
    SRLImplDependencies<BindTestNames, BindTestMissing, BindTestInbox>;
class BindTestGreeterImpl : public BindTestGreeter {
public:
    explicit BindTestGreeterImpl(std::shared_ptr<const BindTestGreeterImplDependencies> deps) : deps(std::move(deps)) {}
    std::shared_ptr<const BindTestGreeterImplDependencies> deps;
};
SRL_IMPLEMENTATION(BindTestGreeterImpl, SRLScopeTypeAccount, SRLLifetimeMemoized, BindTestGreeter) {
    return std::make_shared<BindTestGreeterImpl>(context.dependencies<BindTestGreeterImplDependencies>());
}

// An application-scoped implementation that (wrongly) depends on an
// account-scoped API.
class BindTestWide {
public:
    virtual ~BindTestWide() = default;
};
SRL_API(BindTestWide, SRLScopeTypeApplication);
using BindTestWideImplDependencies = SRLImplDependencies<BindTestInbox>;
class BindTestWideImpl : public BindTestWide {
public:
    std::shared_ptr<const BindTestWideImplDependencies> deps;
};
SRL_IMPLEMENTATION(BindTestWideImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, BindTestWide) {
    auto wide = std::make_shared<BindTestWideImpl>();
    wide->deps = context.dependencies<BindTestWideImplDependencies>();
    return wide;
}

// Two services that depend on each other.
class BindTestPing {
public:
    virtual ~BindTestPing() = default;
};
SRL_API(BindTestPing, SRLScopeTypeApplication);
class BindTestPong {
public:
    virtual ~BindTestPong() = default;
};
SRL_API(BindTestPong, SRLScopeTypeApplication);
using BindTestPingImplDependencies = SRLImplDependencies<BindTestPong>;
using BindTestPongImplDependencies = SRLImplDependencies<BindTestPing>;
class BindTestPingImpl : public BindTestPing {
public:
    std::shared_ptr<const BindTestPingImplDependencies> deps;
};
class BindTestPongImpl : public BindTestPong {
public:
    std::shared_ptr<const BindTestPongImplDependencies> deps;
};
SRL_IMPLEMENTATION(BindTestPingImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, BindTestPing) {
    auto ping = std::make_shared<BindTestPingImpl>();
    ping->deps = context.dependencies<BindTestPingImplDependencies>();
    return ping;
}
SRL_IMPLEMENTATION(BindTestPongImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, BindTestPong) {
    auto pong = std::make_shared<BindTestPongImpl>();
    pong->deps = context.dependencies<BindTestPongImplDependencies>();
    return pong;
}

namespace {

const _SRLBindingsRegistrationData* bindingsModule() {
    static const _SRLBindingsRegistrationData* module = [] {
        SRLBindingsModuleBuilder builder;
        builder.bind<BindTestReader, BindTestStore>();
        builder.bind<BindTestWriter, BindTestStore>();
        builder.bind<BindTestNames, BindTestNamesImpl>();
        builder.declareUnbound<BindTestMissing>();
        builder.bind<BindTestInbox, BindTestInboxImpl>();
        builder.bind<BindTestGreeter, BindTestGreeterImpl>();
        builder.bind<BindTestWide, BindTestWideImpl>();
        builder.bind<BindTestPing, BindTestPingImpl>();
        builder.bind<BindTestPong, BindTestPongImpl>();
        return builder.build();
    }();
    return module;
}

// Makes a registry with the test bindings the shared one while it lives.
class SharedRegistryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        registry->internalRegisterBindings({bindingsModule()});
        previous = SRLRegistry::setSharedInstance(registry);
    }
    void TearDown() override { SRLRegistry::setSharedInstance(previous); }

    std::shared_ptr<SRLRegistry> registry = SRLRegistry::create();
    std::shared_ptr<SRLRegistry> previous;
};

TEST(SRLBindingsRecords, IdentifiersAndNamesAreBuiltAtCompileTime) {
    EXPECT_STREQ(SRLImplementationRecord<BindTestStore>.identifier, "BindTestStore_BindTestReader_BindTestWriter");
    EXPECT_STREQ(SRLImplementationRecord<BindTestNamesImpl>.identifier, "BindTestNamesImpl_BindTestNames");
    EXPECT_STREQ(SRLImplementationRecord<QemAsVoskCSEConfigServiceImpl>.identifier,
                 "QemAsVoskCSEConfigServiceImpl_5028428_RedirectURIConfigService");
    EXPECT_EQ(SRLAPIRecord<BindTestReader>.nameView(), "BindTestReader_API");
    EXPECT_EQ(SRLAPIRecord<BindTestGreeter>.scope, SRLScopeTypeAccount);
    EXPECT_EQ(SRLAPIRecord<RedirectURIConfigService>.kind, SRLAPIKindNames);
    EXPECT_EQ(SRLAPIRecord<BindTestReader>.kind, SRLAPIKindFunction);
}

TEST_F(SharedRegistryFixture, OneInstanceServesEachOfItsAPIs) {
    gStoresMade = 0;
    auto reader = SRLService<BindTestReader>();
    auto writer = SRLService<BindTestWriter>();
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(writer, nullptr);
    writer->write(42);
    EXPECT_EQ(reader->read(), 42);
    EXPECT_EQ(dynamic_cast<BindTestStore*>(reader.get()), dynamic_cast<BindTestStore*>(writer.get()));
    EXPECT_EQ(gStoresMade.load(), 1);
    EXPECT_TRUE(SRLHasImplementation<BindTestReader>());
    EXPECT_FALSE(SRLHasImplementation<BindTestMissing>());
}

TEST_F(SharedRegistryFixture, TagParametersMustNotBeNull) {
    ReportCapture reports;
    EXPECT_EQ(SRLService<BindTestInbox>(SRLScopeTagRef()), nullptr);
    EXPECT_EQ(SRLOptionalService<BindTestInbox>(SRLScopeTagRef()), nullptr);
    EXPECT_EQ(reports.messages(),
              std::vector<std::string>(
                  2, "Parameters provided to Service Registry provider/injector functions must not be nil!"));
    EXPECT_NE(SRLService<BindTestInbox>(tag("alice")), nullptr);
}

TEST_F(SharedRegistryFixture, DependenciesResolveOnFirstUse) {
    const auto alice = tag("alice");
    ReportCapture reports;
    auto greeter = std::dynamic_pointer_cast<BindTestGreeterImpl>(SRLService<BindTestGreeter>(alice));
    ASSERT_NE(greeter, nullptr);
    EXPECT_EQ(reports.count(), 0u) << "a missing binding surfaces only when used";

    EXPECT_EQ(greeter->deps->get<BindTestNames>(), SRLService<BindTestNames>());
    EXPECT_EQ(greeter->deps->get<BindTestInbox>(), SRLService<BindTestInbox>(alice)) << "account tag passed on";
    EXPECT_EQ(reports.count(), 0u);

    EXPECT_EQ((greeter->deps->get<BindTestMissing>()), nullptr);
    EXPECT_EQ(reports.messages(),
              std::vector<std::string>{"No binding was found for required, single-bound service: BindTestMissing_API"});
}

TEST_F(SharedRegistryFixture, OptionalDependencyIsQuiet) {
    using Deps = SRLImplDependencies<SRLOptional<BindTestMissing>>;
    ReportCapture reports;
    auto deps = SRLMakeImplDependencies<Deps>(registry, {}, SRLScopeTypeApplication);
    EXPECT_EQ(deps->get<BindTestMissing>(), nullptr);
    EXPECT_EQ(reports.count(), 0u);
}

TEST_F(SharedRegistryFixture, DependencyOfWiderScopeIsRefused) {
    ReportCapture reports;
    auto wide = std::dynamic_pointer_cast<BindTestWideImpl>(SRLService<BindTestWide>());
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->deps->get<BindTestInbox>(), nullptr);
    EXPECT_EQ(reports.messages(),
              std::vector<std::string>{"The API scope must be a superset of the implementation's scope"});
}

TEST_F(SharedRegistryFixture, LazyDependenciesMayReferBack) {
    auto ping = std::dynamic_pointer_cast<BindTestPingImpl>(SRLService<BindTestPing>());
    ASSERT_NE(ping, nullptr);
    auto pong = std::dynamic_pointer_cast<BindTestPongImpl>(ping->deps->get<BindTestPong>());
    ASSERT_NE(pong, nullptr);
    EXPECT_EQ(pong->deps->get<BindTestPing>(), ping);
    pong->deps.reset();  // resolved dependencies are strong references: break the cycle
}

TEST(SRLImplDependencies, FixedValuesForTests) {
    auto names = std::make_shared<BindTestNamesImpl>();
    SRLImplDependenciesImpl<BindTestNames, SRLOptional<BindTestMissing>> deps(names, nullptr);
    EXPECT_EQ(deps.get<BindTestNames>(), names);
    EXPECT_EQ(deps.get<BindTestMissing>(), nullptr);
}

TEST(SRLImplDependencies, ARegistryThatIsGoneGivesNull) {
    std::weak_ptr<SRLRegistry> gone;
    {
        auto registry = SRLRegistry::create();
        gone = registry;
    }
    auto deps = SRLMakeImplDependencies<SRLImplDependencies<BindTestNames>>(gone, {}, 0);
    EXPECT_EQ(deps->get<BindTestNames>(), nullptr);
}

TEST(Lazy, ConcurrentFirstReadsRunTheBlockOnce) {
    std::atomic<int> runs{0};
    std::atomic<int> started{0};
    constexpr int kThreads = 8;
    Lazy<std::shared_ptr<int>> lazy([&] {
        ++runs;
        while (started.load() < kThreads) std::this_thread::yield();
        return std::make_shared<int>(5);
    });
    EXPECT_FALSE(lazy.isInitialized());
    std::vector<std::shared_ptr<int>> results(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            ++started;
            results[i] = lazy.get();
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(runs.load(), 1);
    for (const auto& r : results) EXPECT_EQ(r, results[0]);
    EXPECT_TRUE(lazy.isInitialized());
}

TEST(Lazy, ReadyValueIsCopiedOnEachRead) {
    auto lazy = Lazy<std::string>::withValue("ready");
    std::string first = lazy.get();
    first += "!";
    EXPECT_EQ(lazy.get(), "ready");
}

TEST(JEXProvider, CallsItsBlockOnEveryGet) {
    int calls = 0;
    auto provider = JEXProvider<int>::providerWithBlock([&] { return ++calls; });
    EXPECT_EQ(provider->get(), 1);
    EXPECT_EQ(provider->get(), 2);

    auto object = std::make_shared<int>(3);
    EXPECT_EQ(JEXProvider<std::shared_ptr<int>>::providerWithObject(object)->get(), object);
    EXPECT_EQ(JEXProvider<std::shared_ptr<int>>::providerWithObject(nullptr)->get(), nullptr);
    EXPECT_EQ(SRLMakeProvider<int>([] { return 9; })->get(), 9);

    ReportCapture reports;
    EXPECT_EQ(JEXProvider<int>::providerWithBlock(nullptr), nullptr);
    EXPECT_EQ(reports.messages(), std::vector<std::string>{"JEXProvider expects a block."});
}

TEST(SRLBindingsModuleBuilder, SortsMergesAndBuildsTheConfigurationMap) {
    SRLBindingsModuleBuilder builder;
    builder.bind<BindTestWriter, BindTestStore>();
    builder.bind<BindTestNames, BindTestNamesImpl>();
    builder.declareUnbound<BindTestMissing>();
    builder.bind<BindTestReader, BindTestStore>();
    builder.bind<BindTestWriter, BindTestStore>();
    int makerCalls = 0;
    auto record = &SRLImplementationRecord<BindTestNamesImpl>;
    builder.addConfigurationCallbackMaker(record, [&makerCalls] {
        ++makerCalls;
        return SRLConfigurationCallback([] { return std::make_shared<int>(1); });
    });
    builder.addConfigurationCallback(record, [] { return std::make_shared<int>(2); });
    const auto* module = builder.build();

    std::vector<std::string> names;
    for (auto* b = module->firstBinding; b != module->endOfBindings; ++b) names.emplace_back(b->api->nameView());
    EXPECT_EQ(names, (std::vector<std::string>{"BindTestNames_API", "BindTestReader_API", "BindTestWriter_API",
                                               "BindTestMissing_API"}));
    const auto* writer = module->firstBinding + 2;
    EXPECT_EQ(writer->implementations[0], &SRLImplementationRecord<BindTestStore>);
    EXPECT_EQ(writer->implementations[1], &SRLImplementationRecord<BindTestStore>);
    EXPECT_EQ(writer->implementations[2], nullptr);
    EXPECT_EQ(module->firstBinding[3].implementations[0], nullptr);

    auto map = module->configurationProvider();
    EXPECT_EQ(makerCalls, 1);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(*std::static_pointer_cast<int>(map.at(record)()), 1) << "first entry wins";
}

TEST(SRLBuiltInBindingsModule, BindsTheRedirectURIServiceWithANewInstancePerLookup) {
    auto registry = SRLRegistry::create();
    registry->internalRegisterBindings({srl_bindings_QemAsVosk_SRLBuiltInBindingsModule_SRLBindingsModule()});
    const auto* api = &SRLAPIRecord<RedirectURIConfigService>;
    auto first = std::static_pointer_cast<RedirectURIConfigService>(registry->internalService(api, {}));
    auto second = std::static_pointer_cast<RedirectURIConfigService>(registry->internalService(api, {}));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->redirectURIString(), second->redirectURIString());
    const std::string uri = first->redirectURIString();
    EXPECT_EQ(uri.rfind("https://", 0), 0u);
    EXPECT_TRUE(uri.ends_with("/oidc/vosk/native/callback"));
}

TEST(SRLBuiltInBindingsModuleDeathTest, StartUpInstallsContributionsAndDiscoversTheModule) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool ok = true;
            SRLRegistry::addClassMethod("srl_bindings", [] {
                std::abort();  // too short a name: never called
                return static_cast<const _SRLBindingsRegistrationData*>(nullptr);
            });
            SRLBuiltInBindingsModuleAddContributor(
                [](SRLBindingsModuleBuilder& builder) { builder.bind<BindTestNames, BindTestNamesImpl>(); });
            SRLBuiltInBindingsModuleInstall();
            ok = ok && SRLRegistry::sharedInstance()->state() == SRLRegistry::State::Registered;
            ok = ok && SRLService<RedirectURIConfigService>() != nullptr;
            ok = ok && SRLService<BindTestNames>() != nullptr;
            ReportCapture reports;
            SRLBuiltInBindingsModuleAddContributor([](SRLBindingsModuleBuilder&) {});
            ok = ok && reports.contains("after the registry had read it");
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
