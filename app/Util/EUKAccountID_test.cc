#include "app/Util/EUKAccountID.h"

#include <json/json.h>

#include <unordered_set>

#include <gtest/gtest.h>

namespace {

TEST(EUKAccountIDTest, EqualityAndHashNameOneScopePerAccount) {
  auto a1 = EUKTumoAccountID::accountIDWithTumoID("alice");
  auto a2 = EUKTumoAccountID::accountIDWithTumoID("alice");
  auto b = EUKTumoAccountID::accountIDWithTumoID("bob");
  auto none = EUKNoAccountID::sharedInstance();
  auto noneCopy = none->copy();
  EUKTumoAccountID namedNoAccount("NO_ACCOUNT");

  EXPECT_TRUE(a1->isEqual(*a2));
  EXPECT_EQ(a1->hash(), a2->hash());
  EXPECT_EQ(std::hash<std::string>{}("alice") + 2657, a1->hash());
  EXPECT_FALSE(a1->isEqual(*b));
  EXPECT_FALSE(a1->isEqual(*none));
  EXPECT_FALSE(none->isEqual(*a1));
  EXPECT_FALSE(none->isEqual(namedNoAccount));
  EXPECT_FALSE(namedNoAccount.isEqual(*none));
  EXPECT_TRUE(none->isEqual(*noneCopy));
  EXPECT_EQ(6389u, none->hash());

  std::unordered_set<SRLScopeTagRef, SRLScopeTagRefHash, SRLScopeTagRefEqual> scopes{a1, a2, b, none, noneCopy};
  EXPECT_EQ(3u, scopes.size());
}

TEST(EUKAccountIDTest, DescribesAndCopiesItself) {
  auto a = EUKTumoAccountID::accountIDWithTumoID("12345");
  EXPECT_EQ("12345", a->identifier());
  EXPECT_EQ("12345", a->tumoID());
  EXPECT_TRUE(a->isTumoAccountID());
  EXPECT_FALSE(a->isNoAccountID());
  EXPECT_EQ("TUMO AccountID: 12345", a->description());
  EXPECT_EQ(a.get(), a->copy().get());

  auto none = EUKNoAccountID::sharedInstance();
  EXPECT_EQ("NO_ACCOUNT", none->identifier());
  EXPECT_EQ("NoAccount AccountID", none->description());
  EXPECT_TRUE(none->isNoAccountID());
  EXPECT_EQ(none.get(), none->copy().get());
  EXPECT_TRUE(EUKAccountID::rmt_isRemoteValueType());

  // Not owned by a shared_ptr: copy makes an equal value.
  EUKTumoAccountID onStack("x");
  EXPECT_TRUE(onStack.copy()->isEqual(onStack));
}

TEST(EUKAccountIDTest, DecodesEitherKeyAndRejectsWrongTypes) {
  Json::Value current, legacy, both, wrongType, empty;
  current["kEUKTumoAccountIDKey"] = "42";
  legacy["tumoid"] = "42";
  both["tumoid"] = "42";
  both["kEUKTumoAccountIDKey"] = "other";
  wrongType["tumoid"] = 42;
  auto fromCurrent = EUKTumoAccountID::initWithCoder(current);
  auto fromLegacy = EUKTumoAccountID::initWithCoder(legacy);
  ASSERT_TRUE(fromCurrent && fromLegacy);
  EXPECT_TRUE(fromCurrent->isEqual(*fromLegacy));
  EXPECT_EQ("42", EUKTumoAccountID::initWithCoder(both)->tumoID());
  EXPECT_FALSE(EUKTumoAccountID::initWithCoder(wrongType));
  EXPECT_FALSE(EUKTumoAccountID::initWithCoder(empty));

  Json::Value encoded;
  fromLegacy->encodeWithCoder(encoded);
  EXPECT_EQ("42", encoded["kEUKTumoAccountIDKey"].asString());
  EXPECT_FALSE(encoded.isMember("tumoid"));
}

TEST(EUKAccountIDTest, ArchivesRoundTripAndRejectUnknownInput) {
  auto a = EUKTumoAccountID::accountIDWithTumoID("a\"b");
  auto restored = EUKUnarchiveAccountID(EUKArchiveAccountID(*a));
  ASSERT_TRUE(restored);
  EXPECT_TRUE(restored->isEqual(*a));
  EXPECT_EQ(EUKNoAccountID::sharedInstance(), EUKUnarchiveAccountID(EUKArchiveAccountID(*EUKNoAccountID::sharedInstance())));
  for (const char* bad : {"", "{", "[]", "{\"$class\":\"Other\"}", "{\"$class\":\"EUKTumoAccountID\"}",
                          "{\"$class\":5}",
                          // Not UTF-8: it would be archived again as another id.
                          "{\"$class\":\"EUKTumoAccountID\",\"kEUKTumoAccountIDKey\":\"1\xce\xcc\xcb\xd0\"}",
                          "{\"$class\":\"EUKTumoAccountID\",\"tumoid\":\"\\udc00\"}"}) {
    EXPECT_FALSE(EUKUnarchiveAccountID(bad)) << bad;
  }
}

}  // namespace
