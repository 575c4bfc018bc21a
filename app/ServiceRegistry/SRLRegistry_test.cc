#include "app/ServiceRegistry/SRLRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistryTestSupport.h"
#include "app/ServiceRegistry/SRLSignpost.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"

using srl_test::ReportCapture;
using srl_test::tag;

// --- Services of these tests ---

class RegTestClock {
public:
    virtual ~RegTestClock() = default;
};
SRL_API(RegTestClock, SRLScopeTypeApplication);

class RegTestClockImpl : public RegTestClock {};
inline std::atomic<int> gClockMade{0};
SRL_IMPLEMENTATION(RegTestClockImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, RegTestClock) {
    ++gClockMade;
    return std::make_shared<RegTestClockImpl>();
}

// A second implementation of the same API, for a second module.
class RegTestOtherClockImpl : public RegTestClock {};
SRL_IMPLEMENTATION(RegTestOtherClockImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, RegTestClock) {
    return std::make_shared<RegTestOtherClockImpl>();
}

class RegTestTicket {
public:
    virtual ~RegTestTicket() = default;
};
SRL_API(RegTestTicket, SRLScopeTypeApplication);
class RegTestTicketImpl : public RegTestTicket {};
SRL_IMPLEMENTATION(RegTestTicketImpl, SRLScopeTypeApplication, SRLLifetimeDirect, RegTestTicket) {
    return std::make_shared<RegTestTicketImpl>();
}

// Gives null while gFlakyFails is set.
class RegTestFlaky {
public:
    virtual ~RegTestFlaky() = default;
};
SRL_API(RegTestFlaky, SRLScopeTypeApplication);
class RegTestFlakyImpl : public RegTestFlaky {};
inline std::atomic<bool> gFlakyFails{true};
inline std::atomic<int> gFlakyCalls{0};
SRL_IMPLEMENTATION(RegTestFlakyImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, RegTestFlaky) {
    ++gFlakyCalls;
    return gFlakyFails ? nullptr : std::make_shared<RegTestFlakyImpl>();
}

class RegTestUnbound {
public:
    virtual ~RegTestUnbound() = default;
};
SRL_API(RegTestUnbound, SRLScopeTypeApplication);

class RegTestUndeclared {
public:
    virtual ~RegTestUndeclared() = default;
};
SRL_API(RegTestUndeclared, SRLScopeTypeApplication);

class RegTestPlugin {
public:
    virtual ~RegTestPlugin() = default;
};
SRL_MULTIBOUND_API(RegTestPlugin, SRLScopeTypeApplication);
class RegTestPluginA : public RegTestPlugin {};
SRL_IMPLEMENTATION(RegTestPluginA, SRLScopeTypeApplication, SRLLifetimeMemoized, RegTestPlugin) {
    return std::make_shared<RegTestPluginA>();
}
class RegTestPluginB : public RegTestPlugin {};
SRL_IMPLEMENTATION(RegTestPluginB, SRLScopeTypeApplication, SRLLifetimeDirect, RegTestPlugin) {
    return std::make_shared<RegTestPluginB>();
}
class RegTestPluginNull : public RegTestPlugin {};
SRL_IMPLEMENTATION(RegTestPluginNull, SRLScopeTypeApplication, SRLLifetimeDirect, RegTestPlugin) { return nullptr; }

class RegTestNoPlugin {
public:
    virtual ~RegTestNoPlugin() = default;
};
SRL_MULTIBOUND_API(RegTestNoPlugin, SRLScopeTypeApplication);

// Account-scoped API with an account-scoped and an application-scoped
// implementation.
class RegTestMailbox {
public:
    virtual ~RegTestMailbox() = default;
    SRLScopeTagRef account;
};
SRL_API(RegTestMailbox, SRLScopeTypeAccount);
class RegTestMailboxImpl : public RegTestMailbox {};
inline std::atomic<int> gMailboxMade{0};
SRL_IMPLEMENTATION(RegTestMailboxImpl, SRLScopeTypeAccount, SRLLifetimeMemoized, RegTestMailbox) {
    ++gMailboxMade;
    auto mailbox = std::make_shared<RegTestMailboxImpl>();
    mailbox->account = context.tag(0);
    return mailbox;
}

class RegTestDirectory {
public:
    virtual ~RegTestDirectory() = default;
};
SRL_API(RegTestDirectory, SRLScopeTypeAccount);
class RegTestDirectoryImpl : public RegTestDirectory {};
SRL_IMPLEMENTATION(RegTestDirectoryImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, RegTestDirectory) {
    return std::make_shared<RegTestDirectoryImpl>();
}

// An implementation with a configuration object.
struct RegTestPrinterOptions {
    std::string name;
};
class RegTestPrinter {
public:
    virtual ~RegTestPrinter() = default;
    std::shared_ptr<RegTestPrinterOptions> options;
};
SRL_API(RegTestPrinter, SRLScopeTypeApplication);
class RegTestPrinterImpl : public RegTestPrinter {};
SRL_CONFIGURED_IMPLEMENTATION(RegTestPrinterImpl, RegTestPrinterOptions, true, SRLScopeTypeApplication,
                              SRLLifetimeDirect, RegTestPrinter) {
    auto printer = std::make_shared<RegTestPrinterImpl>();
    printer->options = context.configuration();
    return printer;
}

// Records the thread that destroys it.
class RegTestWitness {
public:
    virtual ~RegTestWitness() { gWitnessDestroyedOn = std::this_thread::get_id(); }
    static inline std::thread::id gWitnessDestroyedOn;
};
SRL_API(RegTestWitness, SRLScopeTypeApplication);
class RegTestWitnessImpl : public RegTestWitness {};
SRL_IMPLEMENTATION(RegTestWitnessImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, RegTestWitness) {
    return std::make_shared<RegTestWitnessImpl>();
}

namespace {

const _SRLBindingsRegistrationData* mainModule() {
    static const _SRLBindingsRegistrationData* module = [] {
        SRLBindingsModuleBuilder builder;
        builder.bind<RegTestClock, RegTestClockImpl>();
        builder.bind<RegTestTicket, RegTestTicketImpl>();
        builder.bind<RegTestFlaky, RegTestFlakyImpl>();
        builder.declareUnbound<RegTestUnbound>();
        builder.bind<RegTestPlugin, RegTestPluginA, RegTestPluginB, RegTestPluginNull>();
        builder.declareUnbound<RegTestNoPlugin>();
        builder.bind<RegTestMailbox, RegTestMailboxImpl>();
        builder.bind<RegTestDirectory, RegTestDirectoryImpl>();
        builder.bind<RegTestPrinter, RegTestPrinterImpl>();
        builder.bind<RegTestWitness, RegTestWitnessImpl>();
        builder.addConfiguration<RegTestPrinterImpl>(
            [] { return std::make_shared<RegTestPrinterOptions>(RegTestPrinterOptions{"first"}); });
        return builder.build();
    }();
    return module;
}

const _SRLBindingsRegistrationData* secondModule() {
    static const _SRLBindingsRegistrationData* module = [] {
        SRLBindingsModuleBuilder builder;
        builder.bind<RegTestClock, RegTestOtherClockImpl>();
        builder.addConfiguration<RegTestPrinterImpl>(
            [] { return std::make_shared<RegTestPrinterOptions>(RegTestPrinterOptions{"second"}); });
        return builder.build();
    }();
    return module;
}

std::shared_ptr<SRLRegistry> registryWith(std::vector<const _SRLBindingsRegistrationData*> modules) {
    auto registry = SRLRegistry::create();
    registry->internalRegisterBindings(modules);
    return registry;
}

template <typename API>
const _SRLAPIRegistrationData* api() {
    return &SRLAPIRecord<API>;
}

class SRLRegistryTest : public ::testing::Test {
protected:
    std::shared_ptr<SRLRegistry> registry = registryWith({mainModule()});
};

TEST_F(SRLRegistryTest, MemoisedAndDirectLifetimes) {
    auto first = registry->internalService(api<RegTestClock>(), {});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(registry->internalService(api<RegTestClock>(), {}), first);
    EXPECT_NE(dynamic_cast<RegTestClockImpl*>(static_cast<RegTestClock*>(first.get())), nullptr);

    auto ticket = registry->internalService(api<RegTestTicket>(), {});
    ASSERT_NE(ticket, nullptr);
    EXPECT_NE(registry->internalService(api<RegTestTicket>(), {}), ticket);
    EXPECT_TRUE(registry->internalHasImplementationForService(api<RegTestTicket>()));
}

TEST_F(SRLRegistryTest, BindingsAreRegisteredOnFirstLookup) {
    EXPECT_EQ(registry->description().find("RegTestClock_API"), std::string::npos);
    registry->internalService(api<RegTestClock>(), {});
    const std::string text = registry->description();
    EXPECT_EQ(text.rfind("<SRLRegistry: 0x", 0), 0u) << text;
    EXPECT_NE(text.find("Single bindings:\n{\n    RegTestClock_API = SRLImplementation<"), std::string::npos) << text;
    EXPECT_NE(text.find("\nMulti bindings:\n{}"), std::string::npos) << text;
}

TEST_F(SRLRegistryTest, MissingBindingsAfterStartUp) {
    for (const auto* missing : {api<RegTestUnbound>(), api<RegTestUndeclared>()}) {
        ReportCapture reports;
        EXPECT_EQ(registry->internalService(missing, {}), nullptr);
        EXPECT_EQ(reports.messages(), std::vector<std::string>{std::string(
                                          "No binding was found for required, single-bound service: ") +
                                                                  missing->name});
        reports.clear();
        EXPECT_EQ(registry->internalOptionalService(missing, {}), nullptr);
        EXPECT_FALSE(registry->internalHasImplementationForService(missing));
        EXPECT_EQ(reports.count(), 0u);
    }
}

TEST_F(SRLRegistryTest, NullAPIRecordIsReported) {
    ReportCapture reports;
    EXPECT_EQ(registry->internalService(nullptr, {}), nullptr);
    EXPECT_EQ(registry->internalOptionalService(nullptr, {}), nullptr);
    EXPECT_TRUE(registry->internalMultiBoundService(nullptr, {}).empty());
    EXPECT_FALSE(registry->internalHasImplementationForService(nullptr));
    EXPECT_EQ(reports.messages(), std::vector<std::string>(4, "|apiIdentifier| cannot be nil!"));
}

TEST(SRLRegistryStates, LookupBeforeModulesAreRegistered) {
    auto registry = SRLRegistry::create();
    ReportCapture reports;
    EXPECT_EQ(registry->internalService(api<RegTestClock>(), {}), nullptr);
    EXPECT_EQ(reports.messages(), std::vector<std::string>{"A service injector was called prior to service bindings "
                                                           "being registered.\n\nService: RegTestClock_API"});
    reports.clear();
    EXPECT_EQ(registry->internalOptionalService(api<RegTestClock>(), {}), nullptr);
    EXPECT_TRUE(registry->internalMultiBoundService(api<RegTestPlugin>(), {}).empty());
    EXPECT_EQ(reports.count(), 0u);
}

TEST(SRLRegistryStates, LookupWhileModulesRegisterIsReportedForEveryForm) {
    auto registry = SRLRegistry::create();
    ReportCapture reports;
    _SRLBindingsRegistrationData module = *mainModule();
    module.configurationProvider = [&registry] {
        EXPECT_EQ(registry->state(), SRLRegistry::State::Registering);
        registry->internalService(api<RegTestClock>(), {});
        registry->internalOptionalService(api<RegTestClock>(), {});
        registry->internalMultiBoundService(api<RegTestPlugin>(), {});
        return SRLConfigurationProviderMap{};
    };
    registry->internalRegisterBindings({&module});
    EXPECT_EQ(registry->state(), SRLRegistry::State::Registered);
    const auto messages = reports.messages();
    ASSERT_EQ(messages.size(), 3u);
    for (const auto& m : messages) {
        EXPECT_EQ(m.rfind("A service injector was called prior to service bindings being registered.", 0), 0u) << m;
    }
}

TEST(SRLRegistryStatesDeathTest, SecondModuleRegistrationStopsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto registry = registryWith({});
    EXPECT_DEATH(registry->internalRegisterBindings({}), "Trying to register bindings module data twice");
}

TEST(SRLRegistryStatesDeathTest, InvalidRecordKindsStopTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static const _SRLAPIRegistrationData invalidAPI = {"Invalid_API", {}, 0, 11, SRLAPIKindInvalid, 0};
    EXPECT_DEATH(SRLAPIRegistrationDataInstanceType(&invalidAPI), "APIs cannot be of an unknown type");
    static const _SRLImplementationRegistrationData invalidConfig = {
        "Invalid_Config", {}, {}, nullptr, 0, SRLImplementationKindNone, SRLImplementationKindNone, 0, 1, 0, nullptr};
    EXPECT_DEATH(SRLImplementationRegistrationDataConfigInstanceType(&invalidConfig),
                 "Configurations cannot be of an unknown type");
}

TEST_F(SRLRegistryTest, NullFromAFactoryIsReportedAndNotKept) {
    gFlakyFails = true;
    gFlakyCalls = 0;
    ReportCapture reports;
    EXPECT_EQ(registry->internalService(api<RegTestFlaky>(), {}), nullptr);
    EXPECT_EQ(registry->internalService(api<RegTestFlaky>(), {}), nullptr);
    EXPECT_EQ(registry->internalOptionalService(api<RegTestFlaky>(), {}), nullptr);
    const auto messages = reports.messages();
    ASSERT_EQ(messages.size(), 2u) << "the optional lookup stays quiet";
    EXPECT_EQ(messages[0].rfind("Implementation of RegTestFlakyImpl, bound to required service RegTestFlaky_API, "
                                "returned nil.\nImplementation metadata: SRLImplementation<",
                                0),
              0u)
        << messages[0];
    EXPECT_NE(messages[0].find(SRL_REGISTRY_HELP_LINE), std::string::npos);
    EXPECT_TRUE(registry->scopeWithTags({})->instances().empty());

    gFlakyFails = false;
    auto instance = registry->internalService(api<RegTestFlaky>(), {});
    EXPECT_NE(instance, nullptr);
    EXPECT_EQ(registry->internalService(api<RegTestFlaky>(), {}), instance);
    EXPECT_EQ(gFlakyCalls.load(), 4);
}

TEST_F(SRLRegistryTest, MultiBoundLookups) {
    ReportCapture reports;
    auto plugins = registry->internalMultiBoundService(api<RegTestPlugin>(), {});
    ASSERT_EQ(plugins.size(), 2u);
    EXPECT_NE(dynamic_cast<RegTestPluginA*>(static_cast<RegTestPlugin*>(plugins[0].get())), nullptr);
    EXPECT_NE(dynamic_cast<RegTestPluginB*>(static_cast<RegTestPlugin*>(plugins[1].get())), nullptr);
    ASSERT_EQ(reports.count(), 1u);
    EXPECT_EQ(reports.messages()[0].rfind("Implementation of RegTestPluginNull, bound to multi-bound service "
                                          "RegTestPlugin_API, returned nil.",
                                          0),
              0u);

    auto again = registry->internalMultiBoundService(api<RegTestPlugin>(), {});
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0], plugins[0]) << "memoised";
    EXPECT_NE(again[1], plugins[1]) << "direct";

    reports.clear();
    EXPECT_TRUE(registry->internalMultiBoundService(api<RegTestNoPlugin>(), {}).empty());
    EXPECT_TRUE(registry->internalMultiBoundService(api<RegTestUndeclared>(), {}).empty());
    EXPECT_FALSE(registry->internalHasImplementationForService(api<RegTestPlugin>()));
    EXPECT_EQ(reports.count(), 0u);
}

TEST(SRLRegistryModules, FirstModuleWinsForBindingsAndConfigurations) {
    auto registry = registryWith({mainModule(), secondModule()});
    ReportCapture reports;
    auto clock = registry->internalService(api<RegTestClock>(), {});
    EXPECT_NE(dynamic_cast<RegTestClockImpl*>(static_cast<RegTestClock*>(clock.get())), nullptr);
    ASSERT_EQ(reports.count(), 1u);
    const std::string m = reports.messages()[0];
    EXPECT_EQ(m.rfind("Service API is already registered\nService API: RegTestClock_API\nExisting binding "
                      "implementation: SRLImplementation<",
                      0),
              0u)
        << m;
    EXPECT_NE(m.find("identifier: RegTestOtherClockImpl_RegTestClock"), std::string::npos) << m;

    auto printer = std::static_pointer_cast<RegTestPrinter>(registry->internalService(api<RegTestPrinter>(), {}));
    ASSERT_NE(printer->options, nullptr);
    EXPECT_EQ(printer->options->name, "first");
    EXPECT_FALSE(registry->multipleBindingsModulesAllowed());
}

TEST_F(SRLRegistryTest, ConfigurationIsMadeOncePerRegistry) {
    auto first = std::static_pointer_cast<RegTestPrinter>(registry->internalService(api<RegTestPrinter>(), {}));
    auto second = std::static_pointer_cast<RegTestPrinter>(registry->internalService(api<RegTestPrinter>(), {}));
    EXPECT_NE(first, second);
    EXPECT_EQ(first->options, second->options);
    EXPECT_EQ(registry->internalImplementationConfigForIdentifier(&SRLImplementationRecord<RegTestClockImpl>),
              nullptr);
}

TEST_F(SRLRegistryTest, ScopedImplementationsOfScopedAPIs) {
    const auto alice = tag("alice");
    const auto bob = tag("bob");
    auto aliceMailbox = registry->internalService(api<RegTestMailbox>(), SRLScopeTagSetCreateWithOneTag(alice));
    auto bobMailbox = registry->internalService(api<RegTestMailbox>(), SRLScopeTagSetCreateWithOneTag(bob));
    ASSERT_NE(aliceMailbox, nullptr);
    EXPECT_NE(aliceMailbox, bobMailbox);
    EXPECT_EQ(static_cast<RegTestMailbox*>(aliceMailbox.get())->account, alice);
    EXPECT_EQ(registry->internalService(api<RegTestMailbox>(), SRLScopeTagSetCreateWithOneTag(tag("alice"))),
              aliceMailbox);

    // An application-scoped implementation is shared by every account.
    EXPECT_EQ(registry->internalService(api<RegTestDirectory>(), SRLScopeTagSetCreateWithOneTag(alice)),
              registry->internalService(api<RegTestDirectory>(), SRLScopeTagSetCreateWithOneTag(bob)));
}

TEST_F(SRLRegistryTest, TagsThatDoNotFitTheAPIAreRefused) {
    gMailboxMade = 0;
    ReportCapture reports;
    // Five tags give the empty set; an account-scoped instance must not end up
    // in the application scope.
    const auto tooMany = SRLScopeTagSetCreateWithTags({tag("1"), tag("2"), tag("3"), tag("4"), tag("5")});
    EXPECT_EQ(registry->internalService(api<RegTestMailbox>(), tooMany), nullptr);
    EXPECT_EQ(registry->internalOptionalService(api<RegTestMailbox>(), {}), nullptr);
    EXPECT_EQ(gMailboxMade.load(), 0);
    EXPECT_TRUE(registry->scopeWithTags({})->instances().empty());
    const auto messages = reports.messages();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0], "SRLScopeTagSet only supports up to 4 tags, but received 5.");
    EXPECT_EQ(messages[1], "The tag set must contain all API scope tags.");
    EXPECT_EQ(messages[2].rfind("Implementation of RegTestMailboxImpl, bound to required service", 0), 0u);
    EXPECT_EQ(messages[3], "The tag set must contain all API scope tags.");
}

TEST_F(SRLRegistryTest, FactoryRunsAreSignposted) {
    std::vector<std::string> events;
    SRLSetSignpostHandler([&](SRLSignpostEvent event, std::string_view name, std::string_view message) {
        events.push_back(std::string(event == SRLSignpostEvent::Begin ? "begin " : "end ") + std::string(name) + " " +
                         std::string(message));
    });
    registry->internalService(api<RegTestTicket>(), {});
    registry->internalService(api<RegTestClock>(), {});
    registry->internalService(api<RegTestClock>(), {});
    SRLSetSignpostHandler(nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"begin impl RegTestTicketImpl_RegTestTicket", "end impl ",
                                                "begin impl RegTestClockImpl_RegTestClock", "end impl "}));
}

// --- Registration checks, with implementations made by hand ---

const SRLProtocol kRegTestProtocol{"RegTestProtocol", {}};
const SRLClass kRegTestConforming{"RegTestConforming", nullptr, {&kRegTestProtocol}};
const SRLClass kRegTestStranger{"RegTestStranger", nullptr, {}};
const _SRLAPIRegistrationData kNamedAPI = {"RegTestProtocol_API", {"RegTestProtocol", nullptr, nullptr}, 0, 19,
                                           SRLAPIKindNames, 0};
const _SRLAPIRegistrationData kNamedAccountAPI = {
    "RegTestAccountProtocol_API", {"RegTestProtocol", nullptr, nullptr}, 1, 26, SRLAPIKindNames, 0};

SRLImplementationRef handMade(const SRLClass* cls, SRLScopeType scope, SRLInstance instance = nullptr) {
    return std::make_shared<const SRLImplementation>(
        cls ? cls->name.c_str() : "Native", cls ? SRLInstanceTypeRef(SRLClassType::create(cls)) : nullptr, 0, scope,
        [instance](SRLRegistry&, const SRLScopeTagSet&) { return instance; }, nullptr);
}

TEST(SRLRegistryRegistration, ChecksTable) {
    SRLRegisterProtocol(&kRegTestProtocol);
    struct Case {
        const char* name;
        std::function<void(SRLRegistry&)> act;
        std::string report;
    };
    const Case cases[] = {
        {"null API", [](SRLRegistry& r) { r.internalRegisterServiceAPI(nullptr, handMade(&kRegTestConforming, 0)); },
         "apiData cannot be nil!"},
        {"null implementation", [](SRLRegistry& r) { r.internalRegisterServiceAPI(&kNamedAPI, nullptr); },
         "implMetadata cannot be nil!"},
        {"class that does not conform",
         [](SRLRegistry& r) { r.internalRegisterServiceAPI(&kNamedAPI, handMade(&kRegTestStranger, 0)); },
         "Implementation RegTestStranger should conform to id<RegTestProtocol>"},
        {"wider scope than the API",
         [](SRLRegistry& r) { r.internalRegisterServiceAPI(&kNamedAPI, handMade(&kRegTestConforming, 1)); },
         "Cannot bind a implementation to APIs that require a superset of scopes:\nImplementation: "
         "SRLImplementation<"},
        {"single implementation on a multi-bound API",
         [](SRLRegistry& r) {
             r.internalRegisterImplementationForSingleboundAPI(handMade(nullptr, 0), api<RegTestPlugin>(), false);
         },
         "Incorrect binding type for RegTestPlugin_API"},
        {"multi implementation on a single-bound API",
         [](SRLRegistry& r) { r.internalRegisterImplementationForMultiboundAPI(handMade(nullptr, 0), &kNamedAPI); },
         "Incorrect binding type for RegTestProtocol_API"},
        {"implementation that does not serve the API",
         [](SRLRegistry& r) {
             auto record = &SRLImplementationRecord<RegTestClockImpl>;
             r.internalRegisterServiceAPI(
                 api<RegTestTicket>(),
                 std::make_shared<const SRLImplementation>(record->identifier, nullptr, 0, 0, nullptr, nullptr,
                                                           record->apiCasts));
         },
         "Implementation (null) should conform to "},
    };
    for (const auto& c : cases) {
        auto registry = registryWith({});
        ReportCapture reports;
        c.act(*registry);
        ASSERT_EQ(reports.count(), 1u) << c.name;
        EXPECT_EQ(reports.messages()[0].rfind(c.report, 0), 0u) << c.name << ": " << reports.messages()[0];
        EXPECT_FALSE(registry->internalHasImplementationForService(&kNamedAPI)) << c.name;
    }
}

TEST(SRLRegistryRegistration, AcceptsFittingImplementationsAndOverrides) {
    SRLRegisterProtocol(&kRegTestProtocol);
    auto registry = registryWith({});
    auto object = std::make_shared<int>(1);
    ReportCapture reports;
    registry->internalRegisterServiceAPI(&kNamedAPI, handMade(&kRegTestConforming, 0, object));
    registry->internalRegisterServiceAPI(&kNamedAccountAPI, handMade(&kRegTestConforming, 0, object));
    EXPECT_EQ(registry->internalService(&kNamedAPI, {}), object);
    EXPECT_EQ(reports.count(), 0u);

    auto replacement = std::make_shared<int>(2);
    registry->internalRegisterImplementationForSingleboundAPI(handMade(&kRegTestConforming, 0, replacement),
                                                              &kNamedAPI, true);
    EXPECT_EQ(registry->internalService(&kNamedAPI, {}), replacement);

    registry->internalRegisterImplementationForMultiboundAPI(handMade(nullptr, 0, object), api<RegTestNoPlugin>());
    registry->internalRegisterImplementationForMultiboundAPI(handMade(nullptr, 0, object), api<RegTestNoPlugin>());
    EXPECT_EQ(registry->internalMultiBoundService(api<RegTestNoPlugin>(), {}).size(), 1u) << "equal ones held once";
    EXPECT_EQ(reports.count(), 0u);
}

TEST_F(SRLRegistryTest, MutableCopyKeepsBindingsButNotInstances) {
    auto clock = registry->internalService(api<RegTestClock>(), {});
    auto printer = std::static_pointer_cast<RegTestPrinter>(registry->internalService(api<RegTestPrinter>(), {}));
    auto copy = registry->mutableCopy();
    EXPECT_EQ(copy->state(), SRLRegistry::State::Registered);
    auto copiedClock = copy->internalService(api<RegTestClock>(), {});
    ASSERT_NE(copiedClock, nullptr);
    EXPECT_NE(copiedClock, clock);
    EXPECT_EQ(copy->internalService(api<RegTestClock>(), {}), copiedClock);
    auto copiedPrinter = std::static_pointer_cast<RegTestPrinter>(copy->internalService(api<RegTestPrinter>(), {}));
    EXPECT_NE(copiedPrinter->options, printer->options) << "own configuration scope";
    EXPECT_EQ(copiedPrinter->options->name, "first");
}

TEST(SRLRegistryLifetime, ReleasedOffTheMainThreadFreesInstancesOnTheMainThread) {
    auto registry = registryWith({mainModule()});
    ASSERT_NE(registry->internalService(api<RegTestWitness>(), {}), nullptr);
    RegTestWitness::gWitnessDestroyedOn = {};
    std::thread([r = std::move(registry)]() mutable { r.reset(); }).join();
    EXPECT_EQ(RegTestWitness::gWitnessDestroyedOn, std::thread::id());
    platform::dispatch::MainRunLoop::runUntilIdle();
    EXPECT_EQ(RegTestWitness::gWitnessDestroyedOn, std::this_thread::get_id());
}

}  // namespace
