#include "flags/Marrowick/Internal/ZAVMarrowickUtil.h"

#include <gtest/gtest.h>

#include <regex>

#include "app/Util/EUKAccountID.h"
#include "flags/Marrowick/Internal/EUKAppGroups.h"
#include "flags/Marrowick/Internal/ZAVMarrowickError.h"

namespace {

TEST(ZAVMarrowickUtilTest, PackageNamesAndCommitModes) {
  struct Case {
    const char* name;
    bool multiCommit;
    std::optional<std::string> staticPackage;  // none: refused with -1
  };
  const Case cases[] = {
      {"a#@b", true, "a"},     {"a#b", false, "a"},       {"a#", false, "a"},
      {"a", false, "a"},       {"a#b#@c", false, std::nullopt}, {"a@#b", false, "a@"},
      {"x#y#z", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ZAVMarrowickUtil::isMultiCommitPackage(c.name), c.multiCommit);
    std::optional<Error> error;
    EXPECT_EQ(ZAVMarrowickUtil::staticPackageFromDynamicPackage(c.name, &error), c.staticPackage);
    EXPECT_EQ(error.has_value(), !c.staticPackage.has_value());
    if (error) {
      EXPECT_TRUE(error->is(kZAVMarrowickErrorDomain, -1));
    }
  }
}

TEST(ZAVMarrowickUtilTest, BundleNamespacedNamesUseTheContainingApp) {
  ZAVBundle extension{"/Apps/Orvanda.APP/PlugIns/Share.appex", "com.zintra.orvanda.share", "7", {"NSExtension"}};
  ZAVMarrowickUtil::setMainBundle(extension);
  EXPECT_EQ(ZAVMarrowickUtil::mainAppBundle().url, "/Apps/Orvanda.APP");
  auto found = ZAVMarrowickUtil::mainAppBundleForBundle(extension, [](const std::filesystem::path& url) {
    return ZAVBundle{url, "com.zintra.orvanda", "12.3.4", {}};
  });
  ASSERT_TRUE(found);
  EXPECT_EQ(found->bundleIdentifier, "com.zintra.orvanda");
  EXPECT_FALSE(ZAVMarrowickUtil::mainAppBundleForBundle({"/usr/lib/tool", "t", "1", {}}));

  ZAVMarrowickUtil::setMainBundle({"/Apps/Orvanda.app", "com.zintra.orvanda", "12.3.4", {}});
  EXPECT_EQ(ZAVMarrowickUtil::bundleNamespacedPackage("com.p", true), "com.p#@com.zintra.orvanda");
  EXPECT_EQ(ZAVMarrowickUtil::bundleNamespacedPackage("com.p", false), "com.p#com.zintra.orvanda");
  EXPECT_EQ(ZAVMarrowickUtil::bundleNamespacedPackage("com.p", "sub", true), "com.p#@sub");
  EXPECT_EQ(ZAVMarrowickUtil::appVersionAsIntegerWithStandardWidth(), 12000003000004);
  EXPECT_TRUE(ZAVMarrowickUtil::isMarrowickPackage(std::string("com.zintra.ios.client.marrowick#other.app")));
  EXPECT_FALSE(ZAVMarrowickUtil::isMarrowickPackage(std::nullopt));
  EXPECT_FALSE(ZAVMarrowickUtil::isMarrowickPackage(std::string("com.zintra.ios.client")));
}

TEST(ZAVMarrowickUtilTest, VersionsAsIntegers) {
  struct Case {
    const char* version;
    int64_t major, minor, patch;
    int64_t expected;
  };
  const Case cases[] = {
      {"12.3.4", 6, 6, 6, 12000003000004},
      {"1", 6, 6, 6, 1000000000000},
      {"1.2", 6, 6, 6, 1000002000000},
      {"1.2.3", 7, 6, 6, 0},  // widths add up to 19
      {"1.2.3", 0, 6, 6, 0},
      {"", 6, 6, 6, 0},
      {"1234567.2.3", 6, 6, 6, 999999000002000003},
      {"4.x.9b", 2, 2, 2, 40009},  // unreadable part is 0, leading digits count
      {"1.2.3.4", 2, 2, 2, 10203},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(ZAVMarrowickUtil::appVersionAsInteger(c.version, c.major, c.minor, c.patch), c.expected);
  }
  EXPECT_EQ(ZAVMarrowickUtil::intPow(10, 0), 1);
  EXPECT_EQ(ZAVMarrowickUtil::intPow(10, 12), 1000000000000);
}

TEST(ZAVMarrowickUtilTest, FileNameComponentsFromOutsideAreChecked) {
  const std::pair<const char*, bool> cases[] = {
      {"com.zintra.ios.client.marrowick#com.zintra.orvanda", true},
      {"pkg#@app-1234", true},
      {"", false},
      {"..", false},
      {"a/../../etc", false},
      {"a/b", false},
      {"..hidden", false},
      {".hidden", false},
      {"a..b", false},
  };
  for (const auto& [name, safe] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ZAVMarrowickUtil::isSafeFileNameComponent(name), safe);
  }
  EXPECT_FALSE(ZAVMarrowickUtil::isSafeFileNameComponent(std::string("a\0b", 3)));
}

TEST(ZAVMarrowickUtilTest, UUIDsAccountIdsAndErrors) {
  std::string uuid = ZAVMarrowickUtil::uuid();
  EXPECT_TRUE(std::regex_match(uuid, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")));
  EXPECT_NE(uuid, ZAVMarrowickUtil::uuid());

  auto tumo = EUKTumoAccountID::accountIDWithTumoID("12345");
  EXPECT_EQ(ZAVMarrowickUtil::obfuscatedTumoIDFromEUKAccountID(tumo.get()), "12345");
  EXPECT_EQ(ZAVMarrowickUtil::obfuscatedTumoIDFromEUKAccountID(EUKNoAccountID::sharedInstance().get()), "");
  EXPECT_EQ(ZAVMarrowickUtil::obfuscatedTumoIDFromEUKAccountID(nullptr), "");

  std::optional<Error> error = Error("inner", 7);
  EXPECT_FALSE(ZAVMarrowickError::fileError(&error));
  ASSERT_TRUE(error->is(kZAVMarrowickErrorDomain, -10));
  ASSERT_NE(ZAVMarrowickError::underlyingError(*error), nullptr);
  EXPECT_TRUE(ZAVMarrowickError::underlyingError(*error)->is("inner", 7));
  std::optional<Error> none;
  ZAVMarrowickError::fileError(&none);
  EXPECT_TRUE(none->userInfo().empty());
  EXPECT_TRUE(ZAVMarrowickUtil::isNoCommitError(ZAVMarrowickError::make(-3)));
  EXPECT_FALSE(ZAVMarrowickUtil::isNoCommitError(Error("other", -3)));
  EXPECT_TRUE(ZAVMarrowickUtil::isNotRegisteredError(ZAVMarrowickError::make(-2)));
}

TEST(EUKAppGroupsTest, FindsTheFirstGrantedGroupAndFallsBack) {
  auto grant = [](std::set<std::string> granted) {
    return [granted](const std::string& group) -> std::optional<std::filesystem::path> {
      if (!granted.count(group)) return std::nullopt;
      return "/groups/" + group;
    };
  };
  EUKAppGroups enterprise(grant({"group.com.zintra.common.enterprise"}), std::make_shared<EUKAppGroupsSearchList>());
  EXPECT_EQ(enterprise.sharedAppGroupName(), "group.com.zintra.common.enterprise");

  EUKAppGroups none(grant({}), std::make_shared<EUKAppGroupsSearchList>());
  std::optional<Error> error;
  EXPECT_FALSE(none.sharedAppGroupNameWithError(&error));
  EXPECT_TRUE(error && error->is(kEUKAppGroupsErrorDomain, 1));
  EXPECT_EQ(none.sharedAppGroupName(), "group.com.zintra.common");
  EXPECT_EQ(none.sharedDobrelAppGroupName(), "group.com.zintra.dobrel");
}

TEST(EUKAppGroupsTest, SearchListIsReplacedOnceAndOnlyBeforeItIsRead) {
  auto list = std::make_shared<EUKAppGroupsSearchList>();
  std::optional<Error> error;
  EXPECT_TRUE(list->setSharedAppGroupSearchList({"group.first"}, &error));
  EXPECT_FALSE(list->setSharedAppGroupSearchList({"group.second"}, &error));
  EXPECT_TRUE(error && error->is(kEUKAppGroupsErrorDomain, 3));
  EXPECT_EQ(list->sharedAppGroupFallbackName(), "group.first");

  auto read = std::make_shared<EUKAppGroupsSearchList>();
  read->sharedAppGroupFallbackName();
  EXPECT_FALSE(read->setSharedAppGroupSearchList({"group.x"}, &error));
  EXPECT_TRUE(error && error->is(kEUKAppGroupsErrorDomain, 2));

  auto empty = std::make_shared<EUKAppGroupsSearchList>();
  ASSERT_TRUE(empty->setSharedAppGroupSearchList({}, nullptr));
  EXPECT_EQ(empty->sharedAppGroupFallbackName(), "group.com.zintra.common");
}

}  // namespace
