#include "platform/storage/UserDefaults.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/ScopedTemporaryHome.h"

namespace platform::storage {
namespace {
namespace fs = std::filesystem;

TEST(UserDefaultsTest, TypedValuesPersistAcrossInstances) {
  ScopedTemporaryHome home;
  {
    auto defaults = UserDefaults::standard();
    ASSERT_TRUE(defaults);
    EXPECT_EQ(home.path() / "defaults" / "standard.json", defaults->filePath());
    EXPECT_TRUE(defaults->setString("s", "value"));
    EXPECT_TRUE(defaults->setInteger("i", -42));
    EXPECT_TRUE(defaults->setDouble("d", 2.5));
    EXPECT_TRUE(defaults->setBool("b", true));
    EXPECT_TRUE(defaults->setData("data", Data{0, 1, 255}));
    EXPECT_TRUE(defaults->setStringArray("arr", {"x", "y"}));
    EXPECT_TRUE(defaults->setDictionary("dict", {{"k", PropertyValue(1)}}));
    EXPECT_TRUE(defaults->setString("gone", "soon"));
    EXPECT_TRUE(defaults->removeObjectForKey("gone"));
  }
  auto reopened = UserDefaults::standard();
  EXPECT_EQ("value", reopened->stringForKey("s"));
  EXPECT_EQ(-42, reopened->integerForKey("i"));
  EXPECT_EQ(2.5, reopened->doubleForKey("d"));
  EXPECT_EQ(true, reopened->boolForKey("b"));
  EXPECT_EQ((Data{0, 1, 255}), reopened->dataForKey("data"));
  EXPECT_EQ((std::vector<std::string>{"x", "y"}), reopened->stringArrayForKey("arr"));
  EXPECT_EQ(1, reopened->dictionaryForKey("dict")->at("k").asInteger());
  EXPECT_FALSE(reopened->objectForKey("gone"));
  EXPECT_EQ(7u, reopened->allKeys().size());
}

TEST(UserDefaultsTest, TypedGettersRefuseOtherTypes) {
  ScopedTemporaryHome home;
  auto defaults = UserDefaults::standard();
  defaults->setInteger("i", 3);
  defaults->setString("s", "3");
  defaults->setObject("mixed", PropertyValue(PropertyArray{PropertyValue("a"), PropertyValue(1)}));
  EXPECT_FALSE(defaults->stringForKey("i"));
  EXPECT_FALSE(defaults->integerForKey("s"));
  EXPECT_FALSE(defaults->boolForKey("i"));
  EXPECT_EQ(3.0, defaults->doubleForKey("i"));
  EXPECT_FALSE(defaults->stringArrayForKey("mixed"));
  EXPECT_FALSE(defaults->dataForKey("s"));
  defaults->setObject("s", PropertyValue());
  EXPECT_FALSE(defaults->objectForKey("s"));
}

TEST(UserDefaultsTest, SuitesLiveInTheirOwnFiles) {
  ScopedTemporaryHome home;
  auto group = UserDefaults::suite("group.com.example.common");
  auto plain = UserDefaults::suite("settings");
  ASSERT_TRUE(group && plain);
  EXPECT_EQ(home.path() / "group" / "group.com.example.common" / "Library" / "Preferences" /
                "group.com.example.common.json",
            group->filePath());
  EXPECT_EQ(home.path() / "defaults" / "suites" / "settings.json", plain->filePath());
  group->setString("k", "group");
  EXPECT_FALSE(plain->stringForKey("k"));
  EXPECT_EQ(group, UserDefaults::suite("group.com.example.common"));
  for (const char* bad : {"", "..", "a/b"}) EXPECT_FALSE(UserDefaults::suite(bad)) << bad;
}

TEST(UserDefaultsTest, WritersSharingAFileKeepEachOthersKeys) {
  ScopedTemporaryHome home;
  fs::create_directory(home.path() / "real");
  fs::create_directory_symlink(home.path() / "real", home.path() / "alias");
  // Two objects on one file, as two processes would have.
  auto a = UserDefaults::atPath(home.path() / "real" / "shared.json");
  auto b = UserDefaults::atPath(home.path() / "alias" / "shared.json");
  ASSERT_NE(a, b);
  EXPECT_FALSE(a->stringForKey("fromB"));
  a->setString("fromA", "1");
  b->setString("fromB", "2");
  a->setString("fromA", "3");
  EXPECT_EQ("2", a->stringForKey("fromB"));
  EXPECT_EQ("3", b->stringForKey("fromA"));
}

TEST(UserDefaultsTest, DamagedFileReadsAsEmptyAndIsReplacedOnWrite) {
  ScopedTemporaryHome home;
  fs::path file = home.path() / "broken.json";
  for (const char* content : {"not json", "[1,2]", "{\"a\":{\"$data\":\"!!\"}}"}) {
    ASSERT_FALSE(writeFileAtomically(file, content));
    auto defaults = UserDefaults::atPath(file);
    defaults->synchronize();
    EXPECT_TRUE(defaults->allKeys().empty()) << content;
    EXPECT_TRUE(defaults->setBool("ok", true));
    defaults->synchronize();
    EXPECT_EQ(true, defaults->boolForKey("ok"));
  }
}

}  // namespace
}  // namespace platform::storage
