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

TEST(UserDefaultsTest, SettersRefuseStringsThatAreNotUTF8) {
  ScopedTemporaryHome home;
  auto defaults = UserDefaults::standard();
  ASSERT_TRUE(defaults->setString("name", "Jos\xc3\xa9"));
  const std::string before = readFile(defaults->filePath()).value_or("?");
  EXPECT_FALSE(defaults->setString("name", "Jos\xe9 (Latin-1)"));
  EXPECT_FALSE(defaults->setString("other", "\x80" "A"));
  EXPECT_FALSE(defaults->setString("\xff", "value"));
  EXPECT_FALSE(defaults->setStringArray("list", {"ok", "\xed\xb0\x80"}));
  EXPECT_FALSE(defaults->setDictionary("dict", {{"\xc0\xaf", PropertyValue(1)}}));
  EXPECT_EQ("Jos\xc3\xa9", defaults->stringForKey("name"));
  EXPECT_EQ((std::vector<std::string>{"name"}), defaults->allKeys());
  EXPECT_EQ(before, readFile(defaults->filePath()).value_or("?"));
}

// Entries another writer left with text that is not UTF-8 are not shown, and
// survive changes to other keys byte for byte.
TEST(UserDefaultsTest, EntriesThatDoNotDecodeAreKeptVerbatimAcrossSaves) {
  ScopedTemporaryHome home;
  fs::path file = home.path() / "mixed.json";
  const std::string bad = "\"bad\":\"\x80" "A\"";
  const std::string lone = "\"lone\" : \"\\udc00\"";
  const std::string nested = "\"nested\": {\"k\": [\"x\", \"\xff\"]}";
  ASSERT_FALSE(writeFileAtomically(
      file, "{" + bad + ",\n" + lone + ", \"good\": \"ok\", " + nested + ", \"$$dollar\": 1, \"$odd\": 2}"));
  auto defaults = UserDefaults::atPath(file);
  EXPECT_EQ((std::vector<std::string>{"$dollar", "good"}), defaults->allKeys());

  EXPECT_TRUE(defaults->setBool("new", true));
  const std::string saved = readFile(file).value_or("");
  for (const auto& entry : {bad, lone, nested, std::string("\"$odd\": 2")}) {
    EXPECT_NE(std::string::npos, saved.find(entry)) << entry << " in " << saved;
  }
  defaults->synchronize();
  EXPECT_EQ((std::vector<std::string>{"$dollar", "good", "new"}), defaults->allKeys());
  EXPECT_EQ("ok", defaults->stringForKey("good"));
  EXPECT_EQ(1, defaults->integerForKey("$dollar"));

  // Setting or removing such a key replaces the entry.
  EXPECT_TRUE(defaults->setString("bad", "fixed"));
  EXPECT_TRUE(defaults->removeObjectForKey("lone"));
  defaults->synchronize();
  EXPECT_EQ("fixed", defaults->stringForKey("bad"));
  const std::string after = readFile(file).value_or("");
  EXPECT_EQ(std::string::npos, after.find("udc00")) << after;
  EXPECT_NE(std::string::npos, after.find(nested)) << after;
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
