#include <gtest/gtest.h>
#include <json/json.h>

#include "accounts/core/Accounts/OIVAccount.h"
#include "accounts/core/Accounts/OIVAccountIDKinds.h"
#include "accounts/core/Accounts/OIVAccountListUpdatedEvent.h"
#include "app/Logging/OIVErrorHandler.h"

namespace {

EUKAccountIDRef tumo(const std::string& id) { return EUKTumoAccountID::accountIDWithTumoID(id); }

TEST(OIVAccountTest, AbsentDictionariesAreEmptyAndEqualAccountsCompareEqual) {
  auto a = OIVAccount::create(tumo("1"), std::string("Ann"));
  auto b = OIVAccount::create(tumo("1"), std::string("Ann"), OIVAttributes{}, OIVTransientAttributes{});
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->attributes().empty());
  EXPECT_TRUE(a->isEqual(*b));
  EXPECT_EQ(a->hash(), b->hash());
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([] { EXPECT_EQ(OIVAccount::create(nullptr, std::string("x")), nullptr); }),
            1);
}

TEST(OIVAccountTest, TransientAttributesCountForEqualityButAreNotArchived) {
  auto image = platform::ui::Image::named("face");
  auto plain = OIVAccount::create(tumo("1"), std::string("Ann"), OIVAttributes{{"email_address", "a@b"}});
  auto withImage = OIVAccount::create(tumo("1"), std::string("Ann"), OIVAttributes{{"email_address", "a@b"}},
                                      OIVTransientAttributes{{kOIVAccountAvatarImageKey, image}});
  EXPECT_FALSE(plain->isEqual(*withImage));
  EXPECT_EQ(withImage->avatarImage(), image);

  Json::Value archive1(Json::objectValue), archive2(Json::objectValue);
  plain->encodeWithCoder(archive1);
  withImage->encodeWithCoder(archive2);
  auto restored1 = OIVAccount::initWithCoder(archive1);
  auto restored2 = OIVAccount::initWithCoder(archive2);
  ASSERT_TRUE(restored1 && restored2);
  EXPECT_TRUE(restored1->isEqual(*restored2));
  EXPECT_TRUE(restored1->isEqual(*plain));
  EXPECT_EQ(restored1->emailAddress(), "a@b");
}

TEST(OIVAccountTest, AttributesNestedPastTheReadersLimitDoNotAbortArchiving) {
  platform::storage::PropertyValue deep(1);
  for (int i = 0; i < 1100; ++i) deep = platform::storage::PropertyValue(platform::storage::PropertyArray{deep});
  auto account = OIVAccount::create(tumo("1"), std::string("Ann"), OIVAttributes{{"deep", deep}});
  Json::Value archive(Json::objectValue);
  account->encodeWithCoder(archive);
  auto restored = OIVAccount::initWithCoder(archive);
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->displayName(), "Ann");
}

TEST(OIVAccountTest, NumericAttributesOutsideUnsignedRangeReadAsZero) {
  const std::pair<double, uint64_t> cases[] = {{3.9, 3}, {-2.0, 0}, {1e19, 10000000000000000000u}, {0x1p64, 0}, {1e300, 0}};
  for (const auto& [stored, read] : cases) {
    SCOPED_TRACE(stored);
    auto account = OIVAccount::create(tumo("1"), std::string("Ann"), OIVAttributes{{kOIVAccountUserTypeKey, stored}});
    EXPECT_EQ(account->userType(), read);
  }
}

TEST(OIVAccountTest, StoredNameThatIsNotUTF8ReadsAsEmpty) {
  Json::Value archive(Json::objectValue);
  archive["account_id"] = *OIVArchiveAccountIDValue(*tumo("1"));
  archive["display_name"] = "Ann\xb7";
  auto account = OIVAccount::initWithCoder(archive);
  ASSERT_TRUE(account);
  EXPECT_EQ(account->displayName(), "");
}

TEST(OIVAccountTest, OlderArchiveMovesImagesIntoTransientAttributes) {
  Json::Value root(Json::objectValue);
  root["account_id"] = *OIVArchiveAccountIDValue(*tumo("7"));
  root["display_name"] = "Old";
  root["attributes"]["avatar_image"] = "old-avatar";
  root["attributes"]["avatar_url"] = "https://x/y";
  Json::Value archive(Json::objectValue);
  archive["$root"] = root;
  auto account = OIVAccount::initWithCoder(archive);
  ASSERT_TRUE(account);
  ASSERT_TRUE(account->avatarImage());
  EXPECT_EQ(account->avatarImage()->name(), "old-avatar");
  EXPECT_EQ(account->attributes().count("avatar_image"), 0u);
  EXPECT_EQ(account->avatarURL(), "https://x/y");

  Json::Value noId(Json::objectValue);
  noId["display_name"] = "x";
  EXPECT_EQ(OIVAccount::initWithCoder(noId), nullptr);
}

TEST(OIVAccountTest, UpdateWithAccountKeepsOwnKeysAndTakesNewName) {
  auto older = OIVAccount::create(tumo("1"), std::string("Ann"), OIVAttributes{{"a", 1}, {"b", "old"}});
  auto newer = OIVAccount::create(tumo("1"), std::nullopt, OIVAttributes{{"b", "new"}});
  auto merged = older->updateWithAccount(newer);
  EXPECT_EQ(merged->displayName(), std::nullopt);
  EXPECT_EQ(merged->attributes().at("a"), OIVAttributeValue(1));
  EXPECT_EQ(merged->attributes().at("b"), OIVAttributeValue("new"));
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([&] { EXPECT_EQ(older->updateWithAccount(nullptr), older); }), 1);
}

TEST(OIVAccountTest, BuildersSetOrRemoveTheirFields) {
  auto provided = platform::ui::Image::named("provided");
  auto base = OIVAccount::create(tumo("1"), std::string("Ann"), OIVAttributes{{"email_address", "a@b"}});
  OIVSSOAccountBuilder sso = base->toSSOAccountBuilder();
  EXPECT_EQ(sso.emailAddress, "a@b");
  sso.emailAddress.reset();
  sso.avatarImageProvider = OIVImageProvider::providerWithObject(provided);
  sso.avatarImage = platform::ui::Image::named("fallback");
  auto built = sso.build();
  EXPECT_EQ(built->attributes().count("email_address"), 0u);
  EXPECT_EQ(built->userType(), 0u);
  EXPECT_EQ(built->attributes().count("user_type"), 1u);
  EXPECT_EQ(built->avatarImage(), provided);  // the provider wins over the stored image

  OIVZPlusAccountBuilder plus = built->toZPlusAccountBuilder();
  plus.isChild = true;
  plus.domainName = "example.com";
  plus.userGender = 2;
  auto child = plus.build();
  EXPECT_TRUE(child->isChild());
  EXPECT_EQ(child->domainName(), "example.com");
  EXPECT_EQ(child->userGender(), 2u);
  EXPECT_EQ(child->avatarImage(), provided);  // carried over by the sub-builder

  OIVAccountBuilder builder(tumo("2"));
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([&] {
              builder.setAttribute(OIVAttributeValue("v"), std::nullopt);
              builder.setAttribute(OIVAttributeValue(), std::string("k"));
              builder.setAttributes(std::nullopt);
            }),
            3);
  EXPECT_TRUE(builder.attributes().empty());
}

TEST(OIVAccountListUpdatedEventTest, EqualityAndHash) {
  auto account = OIVAccount::create(tumo("1"), std::string("Ann"));
  auto a = OIVAccountListUpdatedEvent::foregroundAccountsChangedEvent({account}, {tumo("2")}, std::string("s"));
  auto b = OIVAccountListUpdatedEvent::foregroundAccountsChangedEvent({account}, {tumo("2")}, std::string("s"));
  auto c = OIVAccountListUpdatedEvent::foregroundAccountsChangedEvent({account}, {tumo("2")}, std::nullopt);
  auto d = OIVAccountListUpdatedEvent::accountsAddedEventWithAccounts({account});
  EXPECT_TRUE(a->isEqual(*b));
  EXPECT_EQ(a->hash(), b->hash());
  EXPECT_FALSE(a->isEqual(*c));
  EXPECT_FALSE(a->isEqual(*d));
  EXPECT_FALSE(d->previousForegroundAccountIDs().has_value());
  EXPECT_EQ(OIVAccountListUpdatedEventFromMessage(std::any(a)), a.get());
  EXPECT_EQ(OIVAccountListUpdatedEventFromMessage(std::any(42)), nullptr);
}

TEST(OIVAccountIDKindsTest, ArchivesRoundTripAndRefuseDamage) {
  OIVAccountIDOrderedSet set = {tumo("a"), EUKNoAccountID::sharedInstance()};
  auto archive = OIVArchiveAccountIDSet(set);
  ASSERT_TRUE(archive);
  auto back = OIVUnarchiveAccountIDSet(*archive);
  ASSERT_TRUE(back);
  EXPECT_TRUE(OIVOrderedSetsEqual(*back, set));

  Json::Value unknown(Json::arrayValue);
  Json::Value entry(Json::objectValue);
  entry["$class"] = "Nope";
  unknown.append(entry);
  EXPECT_FALSE(OIVUnarchiveAccountIDSet(unknown));
  EXPECT_FALSE(OIVUnarchiveAccountIDSet(Json::Value("text")));

  OIVRegisterAccountIDClassName("OldTumoID", "EUKTumoAccountID");
  Json::Value old(Json::objectValue);
  old["$class"] = "OldTumoID";
  old["tumoid"] = "legacy";
  auto legacy = OIVUnarchiveAccountIDValue(old);
  ASSERT_TRUE(legacy);
  EXPECT_EQ(legacy->identifier(), "legacy");
}

}  // namespace
