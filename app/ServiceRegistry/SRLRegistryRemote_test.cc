#include "app/ServiceRegistry/testing/SRLRegistryRemoteAccess.h"

#include <gtest/gtest.h>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistryTestSupport.h"

using srl_test::ReportCapture;
using srl_test::tag;

class RemoteTestBadge {
public:
    virtual ~RemoteTestBadge() = default;
    SRLScopeTagRef account;
};
SRL_API(RemoteTestBadge, SRLScopeTypeAccount);
class RemoteTestBadgeImpl : public RemoteTestBadge {};
SRL_IMPLEMENTATION(RemoteTestBadgeImpl, SRLScopeTypeAccount, SRLLifetimeMemoized, RemoteTestBadge) {
    auto badge = std::make_shared<RemoteTestBadgeImpl>();
    badge->account = context.tag(0);
    return badge;
}

class RemoteTestHook {
public:
    virtual ~RemoteTestHook() = default;
};
SRL_MULTIBOUND_API(RemoteTestHook, SRLScopeTypeApplication);
class RemoteTestHookImpl : public RemoteTestHook {};
SRL_IMPLEMENTATION(RemoteTestHookImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, RemoteTestHook) {
    return std::make_shared<RemoteTestHookImpl>();
}

class RemoteTestNamed {
public:
    virtual ~RemoteTestNamed() = default;
};
SRL_API_DECLARATION(RemoteTestNamed, "RemoteTestNamed", SRLScopeTypeApplication, false, true);

namespace {

using Access = SRLRegistryRemoteAccess;

class SRLRegistryRemoteTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const _SRLBindingsRegistrationData* module = [] {
            SRLBindingsModuleBuilder builder;
            builder.bind<RemoteTestBadge, RemoteTestBadgeImpl>();
            builder.bind<RemoteTestHook, RemoteTestHookImpl>();
            builder.declareUnbound<RemoteTestNamed>();
            return builder.build();
        }();
        registry->internalRegisterBindings({module});
    }
    std::shared_ptr<SRLRegistry> registry = SRLRegistry::create();
};

TEST_F(SRLRegistryRemoteTest, LooksServicesUpByName) {
    const auto alice = tag("alice");
    auto wrapper = SRLScopeTagSetCodableWrapper::createWithTagSet(SRLScopeTagSetCreateWithOneTag(alice));
    ReportCapture reports;
    auto badge = Access::xp_internalService(*registry, "RemoteTestBadge_API", wrapper);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(static_cast<RemoteTestBadge*>(badge.get())->account, alice);
    EXPECT_EQ(Access::xp_internalOptionalService(*registry, "RemoteTestBadge_API", wrapper), badge);
    EXPECT_EQ(Access::xp_internalMultiBoundService(*registry, "RemoteTestHook_API",
                                                   SRLScopeTagSetCodableWrapper::createWithTags(
                                                       std::vector<SRLScopeTagRef>{}))
                  .size(),
              1u);
    EXPECT_TRUE(Access::xp_internalHasImplementationForService(*registry, "RemoteTestBadge_API"));
    EXPECT_EQ(reports.count(), 0u);
}

TEST_F(SRLRegistryRemoteTest, ReportsTable) {
    const auto empty = SRLScopeTagSetCodableWrapper::createWithTags(std::vector<SRLScopeTagRef>{});
    struct Case {
        const char* name;
        std::function<bool(SRLRegistry&)> act;  // true when the result is the empty value
        std::string firstReport;  // empty: none
    };
    const Case cases[] = {
        {"missing tags", [](SRLRegistry& r) { return !Access::xp_internalService(r, "RemoteTestBadge_API", nullptr); },
         "Missing tag set for service:\nRemoteTestBadge_API."},
        {"unknown API", [&](SRLRegistry& r) { return !Access::xp_internalService(r, "Nope_API", empty); },
         "Unknown API Nope_API"},
        {"optional, missing tags",
         [](SRLRegistry& r) { return !Access::xp_internalOptionalService(r, "RemoteTestBadge_API", nullptr); },
         "Missing tag set for service:\nRemoteTestBadge_API."},
        {"optional, unknown API", [&](SRLRegistry& r) { return !Access::xp_internalOptionalService(r, "Nope_API", empty); },
         ""},
        {"multi, missing tags",
         [](SRLRegistry& r) { return Access::xp_internalMultiBoundService(r, "RemoteTestHook_API", nullptr).empty(); },
         "Missing tag set for service:\nRemoteTestHook_API."},
        {"multi, unknown API",
         [&](SRLRegistry& r) { return Access::xp_internalMultiBoundService(r, "Nope_API", empty).empty(); }, ""},
        {"has, unknown API", [](SRLRegistry& r) { return !Access::xp_internalHasImplementationForService(r, "Nope_API"); },
         "Unknown API Nope_API"},
        {"null name", [](SRLRegistry& r) { return !Access::apiIdentifierFromString(r, nullptr); },
         "apiIdentifierString must not be nil"},
        {"wrong number of tags",
         [&](SRLRegistry& r) { return !Access::xp_internalService(r, "RemoteTestBadge_API", empty); },
         "The tag set must contain all API scope tags."},
    };
    for (const auto& c : cases) {
        ReportCapture reports;
        EXPECT_TRUE(c.act(*registry)) << c.name;
        const auto messages = reports.messages();
        EXPECT_EQ(messages.empty() ? std::string() : messages[0], c.firstReport) << c.name;
    }
}

TEST_F(SRLRegistryRemoteTest, FindsAPIRecordsByNameAndInterface) {
    EXPECT_EQ(Access::apiIdentifierFromString(*registry, "RemoteTestBadge_API"), &SRLAPIRecord<RemoteTestBadge>);
    EXPECT_EQ(Access::apiIdentifierFromString(*registry, "RemoteTestBadge"), nullptr);
    const SRLProtocol named{"RemoteTestNamed", {}};
    EXPECT_EQ(Access::apiIdentifierForProtocol(*registry, &named), &SRLAPIRecord<RemoteTestNamed>);
    const SRLProtocol other{"RemoteTestBadge", {}};
    EXPECT_EQ(Access::apiIdentifierForProtocol(*registry, &other), nullptr) << "named by C++ type, not interface";
}

TEST(SRLScopeTagSetCodableWrapper, ValueSemantics) {
    const auto a = SRLScopeTagSetCodableWrapper::createWithTags(std::vector<SRLScopeTagRef>{tag("A", 5), tag("B", 7)});
    const auto b = SRLScopeTagSetCodableWrapper::createWithTagSet(SRLScopeTagSetCreateWithTwoTags(tag("A", 5), tag("B", 7)));
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_EQ(a->hash(), (0x7fffffffull * 41 + 5) * 41 + 7);
    EXPECT_FALSE(a->isEqual(*SRLScopeTagSetCodableWrapper::createWithTags(std::vector<SRLScopeTagRef>{tag("A", 5)})));
    EXPECT_EQ(a->description(), "SRLScopeTagSetCodableWrapper<tags: (\n    A,\n    B\n)>");
    EXPECT_TRUE(SRLScopeTagSetCodableWrapper::isRemoteValueType());

    ReportCapture reports;
    EXPECT_EQ(SRLScopeTagSetCodableWrapper::createWithTags(std::nullopt), nullptr);
    EXPECT_EQ(reports.messages(), std::vector<std::string>{"SRLScopeTagSetCodableWrapper requires non-nil tags."});
}

}  // namespace
