#include "app/ServiceRegistry/SRLScopeTagSet.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/ServiceRegistry/SRLRegistryTestSupport.h"

namespace {

using srl_test::ReportCapture;
using srl_test::tag;

const SRLScopeTagRef A = tag("A");
const SRLScopeTagRef B = tag("B");
const SRLScopeTagRef C = tag("C");

SRLScopeTagSet setOf(std::vector<SRLScopeTagRef> tags) {
    SRLScopeTagSet set;
    for (size_t i = 0; i < tags.size(); ++i) set.slots[i] = tags[i];
    return set;
}

std::string names(const SRLScopeTagSet& set) {
    std::string out;
    for (const auto& t : SRLScopeTagSetToArray(set)) out += t->description();
    return out;
}

TEST(SRLScopeTagSetCreation, FillsSlotsFromTheFirst) {
    EXPECT_EQ(names(SRLScopeTagSetCreateWithOneTag(A)), "A");
    EXPECT_EQ(names(SRLScopeTagSetCreateWithTwoTags(A, C)), "AC");
    EXPECT_EQ(names(SRLScopeTagSetCreateWithTags({A, B, C, A})), "ABCA");
    EXPECT_TRUE(SRLScopeTagSetEmpty().isEmpty());
}

TEST(SRLScopeTagSetCreation, BadInputReportsAndGivesTheEmptySet) {
    struct Case {
        const char* name;
        std::function<SRLScopeTagSet()> make;
        const char* report;
    };
    const Case cases[] = {
        {"null one", [] { return SRLScopeTagSetCreateWithOneTag(nullptr); }, "Scope tag must not be nil!"},
        {"null first of two", [] { return SRLScopeTagSetCreateWithTwoTags(nullptr, B); }, "Scope tag must not be nil!"},
        {"null second of two", [] { return SRLScopeTagSetCreateWithTwoTags(A, nullptr); }, "Scope tag must not be nil!"},
        {"five tags", [] { return SRLScopeTagSetCreateWithTags({A, B, C, A, B}); },
         "SRLScopeTagSet only supports up to 4 tags, but received 5."},
        {"null inside array", [] { return SRLScopeTagSetCreateWithTags({A, nullptr, C}); }, "Scope tag must not be nil!"},
    };
    for (const auto& c : cases) {
        ReportCapture reports;
        EXPECT_TRUE(c.make().isEmpty()) << c.name;
        EXPECT_EQ(reports.messages(), std::vector<std::string>{c.report}) << c.name;
    }
}

TEST(SRLScopeTagSetIndex, ReadsPresentSlotsAndReportsOthers) {
    const auto set = SRLScopeTagSetCreateWithTwoTags(A, B);
    EXPECT_EQ(SRLScopeTagSetCFRefTypeForIndex(set, 1), B);
    EXPECT_EQ(SRLScopeTagSetTagForIndex(set, 0), A);
    for (size_t index : {2u, 4u, 100u}) {
        ReportCapture reports;
        EXPECT_EQ(SRLScopeTagSetCFRefTypeForIndex(set, index), nullptr);
        EXPECT_EQ(reports.messages(), std::vector<std::string>{"Tags' index out of bounds."}) << index;
    }
}

TEST(SRLScopeTagSetMasking, Table) {
    struct Case {
        const char* name;
        SRLScopeTagSet tags;
        SRLScopeType api;
        SRLScopeType impl;
        std::optional<std::string> expected;
        const char* report;
    };
    const Case cases[] = {
        {"application scope", {}, 0, 0, "", nullptr},
        {"same scopes", setOf({A, C}), 0x401, 0x401, "AC", nullptr},
        {"account of account+call", setOf({A, C}), 0x401, 0x1, "A", nullptr},
        {"call of account+call", setOf({A, C}), 0x401, 0x400, "C", nullptr},
        {"application of account+call", setOf({A, C}), 0x401, 0, "", nullptr},
        {"bits 0 and 3 of 0,1,3", setOf({A, B, C}), 0b1011, 0b1001, "AC", nullptr},
        {"gap counts as empty", setOf({nullptr, A}), 0, 0, "", nullptr},
        {"too few tags", setOf({A}), 0x401, 0x1, std::nullopt, "The tag set must contain all API scope tags."},
        {"too many tags", setOf({A, B}), 0x1, 0x1, std::nullopt, "The tag set must contain all API scope tags."},
        {"empty set for account API", {}, 0x1, 0, std::nullopt, "The tag set must contain all API scope tags."},
        {"gap for account API", setOf({nullptr, A}), 0x1, 0x1, std::nullopt,
         "The tag set must contain all API scope tags."},
        {"implementation wider than API", setOf({A}), 0x1, 0x3, std::nullopt,
         "The API scope must be a superset of the implementation's scope"},
    };
    for (const auto& c : cases) {
        ReportCapture reports;
        auto masked = SRLScopeTagSetMaskingWithScopes(c.tags, c.api, c.impl);
        ASSERT_EQ(masked.has_value(), c.expected.has_value()) << c.name;
        if (masked) {
            EXPECT_EQ(names(*masked), *c.expected) << c.name;
        }
        if (c.report) {
            EXPECT_EQ(reports.messages(), std::vector<std::string>{c.report}) << c.name;
        } else {
            EXPECT_EQ(reports.count(), 0u) << c.name;
        }
    }
}

TEST(SRLScopeTagSetEquality, Table) {
    const auto sameNameAsA = tag("A");
    struct Case {
        const char* name;
        SRLScopeTagSet a;
        SRLScopeTagSet b;
        bool equal;
    };
    const Case cases[] = {
        {"both empty", {}, {}, true},
        {"equal tags, other objects", setOf({A, B}), setOf({sameNameAsA, B}), true},
        {"order matters", setOf({A, B}), setOf({B, A}), false},
        {"prefix", setOf({A}), setOf({A, B}), false},
        {"empty against one", {}, setOf({A}), false},
        {"gap equals empty", setOf({nullptr, A}), {}, true},
        {"different tags", setOf({A}), setOf({C}), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SRLScopeTagSetEqual(c.a, c.b), c.equal) << c.name;
        EXPECT_EQ(SRLScopeTagSetEqual(c.b, c.a), c.equal) << c.name;
        if (c.equal) {
            EXPECT_EQ(SRLScopeTagSetHash(c.a), SRLScopeTagSetHash(c.b)) << c.name;
        }
    }
}

TEST(SRLScopeTagSetHash, FollowsTheFormula) {
    const auto five = tag("five", 5);
    const auto seven = tag("seven", 7);
    const uint64_t seed = 0x7fffffff;
    EXPECT_EQ(SRLScopeTagSetHash({}), seed);
    EXPECT_EQ(SRLScopeTagSetHash(setOf({five})), seed * 41 + 5);
    EXPECT_EQ(SRLScopeTagSetHash(setOf({five, seven})), (seed * 41 + 5) * 41 + 7);
    EXPECT_NE(SRLScopeTagSetHash(setOf({five, seven})), SRLScopeTagSetHash(setOf({seven, five})));
}

TEST(SRLScopeTagSetContains, ComparesByEquality) {
    const auto set = setOf({A, B});
    EXPECT_TRUE(SRLScopeTagSetContainsTag(set, *tag("B")));
    EXPECT_FALSE(SRLScopeTagSetContainsTag(set, *C));
    EXPECT_FALSE(SRLScopeTagSetContainsTag(setOf({nullptr, C}), *C));
}

TEST(SRLAssertParameterIsNotNil, ReportsNull) {
    ReportCapture reports;
    EXPECT_TRUE(SRLAssertParameterIsNotNil(A));
    EXPECT_FALSE(SRLAssertParameterIsNotNil(SRLScopeTagRef()));
    EXPECT_EQ(reports.messages(),
              std::vector<std::string>{
                  "Parameters provided to Service Registry provider/injector functions must not be nil!"});
}

}  // namespace
