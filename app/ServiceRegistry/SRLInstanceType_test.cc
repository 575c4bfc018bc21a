#include "app/ServiceRegistry/SRLInstanceType.h"

#include <gtest/gtest.h>

#include "app/ServiceRegistry/SRLImplementation.h"
#include "app/ServiceRegistry/SRLRegistryTestSupport.h"

namespace {

using srl_test::ReportCapture;

const SRLProtocol kBase{"TestBase", {}};
const SRLProtocol kDerived{"TestDerived", {&kBase}};
const SRLProtocol kOther{"TestOther", {}};
const SRLClass kRoot{"TestRoot", nullptr, {&kDerived}};
const SRLClass kChild{"TestChild", &kRoot, {}};
const SRLClass kStranger{"TestStranger", nullptr, {&kOther}};

struct Service {};
struct OtherService {};

TEST(SRLInstanceType, SupertypeTable) {
    const auto rootType = SRLClassType::create(&kRoot);
    const auto baseType = SRLProtocolType::create(&kBase);
    const auto rootBase = SRLClassProtocolType::create(&kRoot, &kBase);
    const auto rootOther = SRLClassProtocolType::create(&kRoot, &kOther);
    const auto native = SRLMakeNativeType<Service>();
    struct Case {
        const char* name;
        SRLInstanceTypeRef type;
        const SRLClass* cls;
        bool expected;
    };
    const Case cases[] = {
        {"class itself", rootType, &kRoot, true},
        {"subclass", rootType, &kChild, true},
        {"unrelated class", rootType, &kStranger, false},
        {"null class", rootType, nullptr, false},
        {"adopted through another interface", baseType, &kRoot, true},
        {"adopted by a superclass", baseType, &kChild, true},
        {"not adopted", baseType, &kStranger, false},
        {"class and interface", rootBase, &kChild, true},
        {"class without the interface", rootOther, &kChild, false},
        {"native accepts all", native, &kStranger, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.type->doesRepresentSupertypeOfClass(c.cls), c.expected) << c.name;
    }
}

TEST(SRLInstanceType, DescriptionsEqualityAndHash) {
    EXPECT_EQ(SRLClassType::create(&kRoot)->description(), "TestRoot");
    EXPECT_EQ(SRLProtocolType::create(&kBase)->description(), "id<TestBase>");
    EXPECT_EQ(SRLClassProtocolType::create(&kRoot, &kBase)->description(), "TestRoot<TestBase>");
    EXPECT_EQ(SRLMakeNativeType<Service>()->debugDescription(), "SRLNativeType<(anonymous namespace)::Service>");

    const SRLProtocol baseAgain{"TestBase", {}};
    EXPECT_TRUE(SRLProtocolType::create(&kBase)->isEqual(*SRLProtocolType::create(&baseAgain)));
    EXPECT_EQ(SRLProtocolType::create(&kBase)->hash(), SRLProtocolType::create(&baseAgain)->hash());
    EXPECT_FALSE(SRLClassType::create(&kRoot)->isEqual(*SRLClassType::create(&kChild)));
    EXPECT_FALSE(SRLClassType::create(&kRoot)->isEqual(*SRLClassProtocolType::create(&kRoot, &kBase)));
    EXPECT_EQ(SRLClassProtocolType::create(&kRoot, &kBase)->hash(),
              SRLClassType::create(&kRoot)->hash() + 41 * SRLProtocolType::create(&kBase)->hash());
    EXPECT_TRUE(SRLMakeNativeType<Service>()->isEqual(*SRLMakeNativeType<Service>()));
    EXPECT_FALSE(SRLMakeNativeType<Service>()->isEqual(*SRLMakeNativeType<OtherService>()));

    const auto type = SRLClassType::create(&kRoot);
    EXPECT_EQ(type->copy(), type);
}

TEST(SRLInstanceType, MissingPartsReport) {
    struct Case {
        std::function<SRLInstanceTypeRef()> make;
        const char* report;
    };
    const Case cases[] = {
        {[] { return SRLClassType::create(nullptr); }, "SRLClassType's concreteClass must not be nil."},
        {[] { return SRLProtocolType::create(nullptr); }, "SRLProtocolType's concreteProtocol must not be nil."},
        {[] { return SRLClassProtocolType::create(&kRoot, nullptr); },
         "concreteClass and concreteProtocol must be provided."},
        {[] { return SRLMakeInstanceTypeContainer(nullptr, nullptr); },
         "Either instanceClass or instanceProtocol must be provided."},
        {[] { return SRLImplementationConfiguration::create(nullptr, true) ? SRLMakeNativeType<Service>() : nullptr; },
         "SRLImplementationConfiguration requires a non-nil instanceType."},
    };
    for (const auto& c : cases) {
        ReportCapture reports;
        EXPECT_EQ(c.make(), nullptr) << c.report;
        EXPECT_EQ(reports.messages(), std::vector<std::string>{c.report});
    }
}

TEST(SRLInstanceType, ContainerPicksTheKind) {
    EXPECT_NE(dynamic_cast<const SRLClassProtocolType*>(SRLMakeInstanceTypeContainer(&kRoot, &kBase).get()), nullptr);
    EXPECT_NE(dynamic_cast<const SRLProtocolType*>(SRLMakeInstanceTypeContainer(nullptr, &kBase).get()), nullptr);
    EXPECT_NE(dynamic_cast<const SRLClassType*>(SRLMakeInstanceTypeContainer(&kRoot, nullptr).get()), nullptr);
}

TEST(SRLImplementation, EqualityHashAndDescription) {
    auto make = [](const char* id, uint64_t lifetime, SRLScopeType scope, bool withConfiguration) {
        return std::make_shared<const SRLImplementation>(
            id, SRLClassType::create(&kRoot), lifetime, scope, nullptr,
            withConfiguration ? SRLImplementationConfiguration::create(SRLClassType::create(&kChild), true) : nullptr);
    };
    const std::string sameId = "Impl_Service";
    const auto a = make("Impl_Service", 0, 1, true);
    const auto b = make(sameId.c_str(), 0, 1, true);
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(*make("Impl_Other", 0, 1, true)));
    EXPECT_FALSE(a->isEqual(*make("Impl_Service", 1, 1, true)));
    EXPECT_FALSE(a->isEqual(*make("Impl_Service", 0, 0, true)));
    EXPECT_FALSE(a->isEqual(*make("Impl_Service", 0, 1, false)));

    const auto config = a->configuration();
    EXPECT_EQ(config->description(), "SRLImplementationConfiguration<instanceType: TestChild, required: 1>");
    EXPECT_EQ(config->hash(), config->instanceType()->hash() * 41 + 1);

    const std::string text = make("Impl_Service", 1, 1025, false)->description();
    EXPECT_EQ(text.rfind("SRLImplementation<0x", 0), 0u) << text;
    EXPECT_NE(text.find(", identifier: Impl_Service, instanceType: TestRoot, lifetime: 1, scopeType: 1025, "
                        "configuration: None>"),
              std::string::npos)
        << text;
}

}  // namespace
