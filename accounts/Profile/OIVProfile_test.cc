#include <gtest/gtest.h>

#include "accounts/Profile/OIVProfile.h"
#include "accounts/Profile/OIVProfileConfig.h"
#include "app/Logging/OIVErrorHandler.h"

namespace {

class TextItem : public OIVProfileDataItem {
 public:
  TextItem(std::string key, std::string text) : key_(std::move(key)), text_(std::move(text)) {}
  std::string key() const override { return key_; }
  bool isEqual(const OIVProfileDataItem& other) const override {
    auto* o = dynamic_cast<const TextItem*>(&other);
    return o && o->key_ == key_ && o->text_ == text_;
  }
  size_t hash() const override { return std::hash<std::string>()(key_ + text_); }

 private:
  std::string key_, text_;
};

TEST(ProfileIdentityTest, LookupIdsEqualityAndMissingIdentifier) {
  EXPECT_EQ(OIVProfileIdentity::withEmail("a@example.com")->pst_asPILLookupID(), (PILLookupId{1, "a@example.com"}));
  EXPECT_EQ(OIVProfileIdentity::withTumoId("123")->pst_asPILLookupID(), (PILLookupId{2, "123"}));
  EXPECT_EQ(OIVProfileIdentity::withPhoneNumber("+1")->pst_asPILLookupID(), std::nullopt);
  EXPECT_EQ(OIVProfileIdentity::withVanityId("v")->pst_asPILLookupID(), std::nullopt);
  EXPECT_TRUE(OIVProfileIdentity::withTumoId("1")->isEqual(*OIVProfileIdentity::create("1", 2)));
  EXPECT_FALSE(OIVProfileIdentity::withTumoId("1")->isEqual(*OIVProfileIdentity::withVanityId("1")));
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([] { EXPECT_EQ(OIVProfileIdentity::withEmail(std::nullopt), nullptr); }), 1);
}

TEST(ProfileTest, BuildEqualityWhateverTheOrderAndNoIdentity) {
  OIVProfileBuilder first, second;
  first.setIdentity(OIVProfileIdentity::withTumoId("1"));
  second.setIdentity(OIVProfileIdentity::withTumoId("1"));
  first.addData(std::make_shared<TextItem>("name", "old"));
  first.addData(std::make_shared<TextItem>("mail", "m"));
  first.addData(std::make_shared<TextItem>("name", "A"));
  second.addData(std::make_shared<TextItem>("mail", "m"));
  second.addData(std::make_shared<TextItem>("name", "A"));
  auto a = first.build();
  auto b = second.build();
  EXPECT_TRUE(a->isEqual(*b));
  EXPECT_EQ(a->hash(), b->hash());
  EXPECT_GT(a->creationTimestamp(), 0);
  EXPECT_TRUE(a->toBuilder()->build()->isEqual(*a));

  OIVProfileBuilder anonymous;
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([&] { EXPECT_EQ(anonymous.build(), nullptr); }), 1);
}

TEST(ProfileConfigTest, CopyEqualityAndStatusBarFallback) {
  auto config = OIVProfileConfig::builder();
  EXPECT_TRUE(config->adjustNavigationBarLayoutOnIPad);
  EXPECT_EQ(config->statusBarColor(), accounts_profile_deps::VWLColorGroup::zintraRedColors()->regularColor);
  config->composeEmailCallback = OIVProfileConfig::makeCallback([](const std::any&) {});
  auto copy = config->build();
  EXPECT_TRUE(copy->isEqual(*config));
  EXPECT_EQ(copy->hash(), config->hash());
  copy->alwaysDirectToChat = true;
  EXPECT_FALSE(copy->isEqual(*config));
}

TEST(ProfileConfigTest, ArchiveHoldsOnlyCodableFields) {
  auto config = OIVProfileConfig::builder();
  config->isPomrikAccount = true;
  config->userInterfaceStyle = 2;
  config->setStatusBarColor(platform::ui::Color(0.25, 0.5, 0.75, 1));
  config->initiateChatCallback = OIVProfileConfig::makeCallback([](const std::any&) {});
  config->currentSSOIdentity = std::make_shared<accounts_core_sso::SSOIdentity>();
  config->profilePicture = YOXPromise::create();

  auto text = config->archive();
  EXPECT_EQ(text.find("Callback"), std::string::npos);
  auto restored = std::dynamic_pointer_cast<OIVProfileConfig>(OIVAbstractEntity::unarchive(text));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->isPomrikAccount);
  EXPECT_EQ(restored->userInterfaceStyle, 2u);
  EXPECT_EQ(restored->statusBarColor(), platform::ui::Color(0.25, 0.5, 0.75, 1));
  EXPECT_EQ(restored->themeColorGroup, accounts_profile_deps::VWLColorGroup::zintraRedColors());
  EXPECT_EQ(restored->initiateChatCallback, nullptr);
  EXPECT_EQ(restored->currentSSOIdentity, nullptr);
  EXPECT_EQ(restored->profilePicture, nullptr);
}

}  // namespace
