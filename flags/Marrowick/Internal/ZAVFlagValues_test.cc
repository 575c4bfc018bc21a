#include <gtest/gtest.h>

#include "flags/Marrowick/Internal/ZAVMarrowickConfiguration.h"
#include "flags/Marrowick/Internal/ZAVMarrowickFlagsSnapshot.h"
#include "flags/Marrowick/Internal/ZAVMarrowickTestSupport.h"
#include "protos/marrowick/list_params.pb.h"
#include "protos/marrowick/prandiloom.pb.h"

namespace {

using experiments::prandiloom::ExperimentIds;

ZAVMarrowickConfigurationFlagPtr flag(std::string name, ZAVMarrowickFlagValue value, int64_t type) {
  return std::make_shared<const ZAVMarrowickConfigurationFlag>(std::move(name), std::move(value), type);
}

class FlagsSnapshotTest : public zav_test::FlagStoreTest {
 protected:
  ZAVMarrowickFlagsSnapshot snapshot() {
    experiments::proto::StringListParam strings;
    strings.add_element("x");
    strings.add_element("y");
    experiments::proto::Int64ListParam numbers;
    numbers.add_element(-5);
    numbers.add_element(1LL << 40);
    ZAVMarrowickFlagDictionary flags;
    for (auto f : {flag("int", EUKNumber(int64_t{42}), 0), flag("bool", EUKNumber(true), 1),
                   flag("double", EUKNumber(2.5), 2), flag("text", std::string("hello"), 3),
                   flag("strings", ZAVMarrowickBytes{strings.SerializeAsString()}, 4),
                   flag("numbers", ZAVMarrowickBytes{numbers.SerializeAsString()}, 4),
                   flag("garbage", ZAVMarrowickBytes{"\xff\xff\xff"}, 4)}) {
      flags[*f->name()] = f;
    }
    return ZAVMarrowickFlagsSnapshot("pkg", "token", "", nullptr, 3, flags);
  }
};

TEST_F(FlagsSnapshotTest, TypedReadsAnswerTheirOwnTypesAndLogTheRest) {
  ZAVMarrowickFlagsSnapshot s = snapshot();
  EXPECT_EQ(s.numberForFlagName("int", EUKNumber(0))->int64Value(), 42);
  EXPECT_EQ(s.numberForFlagName("bool", EUKNumber(false))->value(), EUKNumber::Value(true));
  EXPECT_EQ(s.numberForFlagName("double", std::nullopt)->doubleValue(), 2.5);
  EXPECT_EQ(s.stringForFlagName("text", "d"), "hello");
  EXPECT_EQ(s.stringArrayForFlagName("strings", std::nullopt), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(s.numberArrayForFlagName("numbers", std::nullopt), (std::vector<int64_t>{-5, 1LL << 40}));
  EXPECT_EQ(s.numberForFlagName("missing", EUKNumber(7))->int64Value(), 7);
  EXPECT_TRUE(logLines().empty());

  EXPECT_EQ(s.numberForFlagName("text", EUKNumber(9))->int64Value(), 9);
  EXPECT_TRUE(logged("Flag text is not a number!"));
  EXPECT_EQ(s.stringForFlagName("int", "d"), "d");
  EXPECT_TRUE(logged("Flag int is not of type string!"));
  EXPECT_EQ(s.stringArrayForFlagName("text", std::vector<std::string>{"default"}), std::vector<std::string>{"default"});
  EXPECT_TRUE(logged("Flag text is not of type bytes!"));

  size_t before = logLines().size();
  EXPECT_EQ(s.numberArrayForFlagName("garbage", std::vector<int64_t>{1}), std::vector<int64_t>{1});
  EXPECT_EQ(logLines().size(), before);  // unparsable bytes: default, no log line
  ASSERT_FALSE(logs->messages().empty());
  EXPECT_EQ(logs->messages().back()->logMetadata()->component(), std::optional<std::string>("com.zintra.marrowick"));
}

TEST(FlagValuesTest, EqualityRules) {
  auto tokens = std::make_shared<const ZAVMarrowickExperimentTokens>("", std::vector<std::string>{"t"}, std::nullopt);
  ZAVMarrowickConfiguration emptyFlags(ZAVMarrowickFlagDictionary{}, "s", "", tokens, 1);
  ZAVMarrowickConfiguration noFlags(std::nullopt, "s", "", tokens, 1);
  EXPECT_TRUE(emptyFlags.isEqual(&noFlags));
  EXPECT_EQ(emptyFlags.hash(), noFlags.hash());

  ZAVMarrowickFlagDictionary flags{{"a", flag("a", EUKNumber(int64_t{1}), 0)}};
  ZAVMarrowickFlagsSnapshot v1("p", "s", "", tokens, 1, flags);
  ZAVMarrowickFlagsSnapshot v2("p", "s", "", tokens, 2, flags);
  EXPECT_FALSE(v1.isEqual(&v2));
  ZAVMarrowickFlagsSnapshot v1Copy("p", "s", "", tokens, 1, ZAVMarrowickFlagDictionary{{"a", flag("a", EUKNumber(int64_t{1}), 0)}});
  EXPECT_TRUE(v1.isEqual(&v1Copy));
  EXPECT_EQ(v1.hash(), v1Copy.hash());

  EXPECT_FALSE(flag("a", EUKNumber(int64_t{1}), 0)->isEqual(flag("a", EUKNumber(int64_t{1}), 1).get()));
  EXPECT_EQ(flag("n", std::string("v"), 3)->description(), "Flag: name:\"n\" value:v valueType:3");
}

TEST(ExperimentTokensTest, EqualityIgnoresOrderAndEmptyClearBlobs) {
  using Tokens = ZAVMarrowickExperimentTokens;
  Tokens ab("u", std::vector<std::string>{"a", "b"}, Tokens::CrossTokens{{1, {"x", "y"}}});
  Tokens ba("u", std::vector<std::string>{"b", "a", "a"}, Tokens::CrossTokens{{1, {"y", "x"}}});
  EXPECT_TRUE(ab.isEqual(&ba));
  EXPECT_EQ(ab.hash(), ba.hash());
  Tokens otherKind("u", std::vector<std::string>{"a", "b"}, Tokens::CrossTokens{{2, {"x", "y"}}});
  EXPECT_FALSE(ab.isEqual(&otherKind));
  Tokens noTokens("u", std::nullopt, std::nullopt);
  Tokens emptyTokens("u", std::vector<std::string>{}, std::nullopt);
  EXPECT_TRUE(noTokens.isEqual(&emptyTokens));

  auto emptyClear = std::make_shared<ExperimentIds>();
  emptyClear->set_clear_blob("");
  Tokens withEmptyIds("u", std::nullopt, std::nullopt, emptyClear);
  EXPECT_TRUE(withEmptyIds.isEqual(&noTokens));
  auto clear = std::make_shared<ExperimentIds>();
  clear->set_clear_blob("c");
  Tokens withIds("u", std::nullopt, std::nullopt, clear);
  EXPECT_FALSE(withIds.isEqual(&noTokens));
}

TEST(ExperimentTokensTest, ExperimentIdsOnlyCarryAccountTokensToTheSameUser) {
  using Tokens = ZAVMarrowickExperimentTokens;
  EXPECT_EQ(Tokens::experimentIDsWithTokensArray({}, "u"), nullptr);
  EXPECT_EQ(Tokens::experimentIDsStringWithTokensArray({}, "u"), std::nullopt);

  auto external = std::make_shared<ExperimentIds>();
  external->set_clear_blob("C1");
  auto other = std::make_shared<const Tokens>(
      "someone", std::vector<std::string>{"own"},
      Tokens::CrossTokens{{0, {"account"}}, {1, {"device"}}, {2, {"always"}}, {3, {"other"}}}, external);
  auto mine = std::make_shared<const Tokens>("u", std::vector<std::string>{"mine"}, Tokens::CrossTokens{{0, {"acct"}}});

  auto ids = Tokens::experimentIDsWithTokensArray({other}, "u");
  ASSERT_TRUE(ids);
  EXPECT_EQ(std::vector<std::string>(ids->encrypted_blob().begin(), ids->encrypted_blob().end()),
            (std::vector<std::string>{"own", "device", "always", "other"}));
  EXPECT_FALSE(ids->users_match());
  EXPECT_EQ(ids->clear_blob(), "C1");

  ids = Tokens::experimentIDsWithTokensArray({mine}, "u");
  EXPECT_TRUE(ids->users_match());
  EXPECT_EQ(std::vector<std::string>(ids->encrypted_blob().begin(), ids->encrypted_blob().end()),
            (std::vector<std::string>{"mine", "acct"}));
  EXPECT_FALSE(ids->has_clear_blob());

  std::optional<std::string> text = Tokens::experimentIDsStringWithTokensArray({mine}, "u");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->find('\n'), std::string::npos);
  EXPECT_FALSE(Tokens::experimentIDsWithTokensArray(
      {std::make_shared<const Tokens>("u", std::vector<std::string>{}, std::nullopt)}, "u"));
}

}  // namespace
