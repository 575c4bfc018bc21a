#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "platform/device/testing/FakeDevice.h"
#include "tolvaneskit/Categories/BOJDevice.h"
#include "tolvaneskit/Categories/BOJErrorCategories.h"
#include "tolvaneskit/Categories/BOJLocale.h"
#include "tolvaneskit/Categories/BOJSafeCast.h"
#include "tolvaneskit/Categories/BOJVersion.h"

namespace {

struct FakeStatus {
  int code_ = 0;
  std::string message_;
  bool hasMessage_ = true;
  bool ok() const { return code_ == 0; }
  int code() const { return code_; }
  const std::string& message() const { return message_; }
  bool hasMessage() const { return hasMessage_; }
};

TEST(BOJErrorCategoriesTest, DescriptionNamesCodeDomainAndUserInfo) {
  EXPECT_EQ(BOJErrorDescription(Error("d", 5)), "code:5, domain:d, userInfo:{\n}");
  EXPECT_EQ(BOJErrorDescription(BOJMissingSignalingError()),
            "code:-1, domain:com.zintra.absl.status.ErrorDomain, userInfo:{\n"
            "    NSLocalizedDescription = \"BOJTolvaneSignaling is nil.\";\n}");
  EXPECT_EQ(BOJUserInfoDescription({{"a", std::string("word")}, {"b", 7L}}), "{\n    a = word;\n    b = 7;\n}");
}

TEST(BOJErrorCategoriesTest, StatusesBecomeErrorsAndReachTheCompletion) {
  struct Case {
    FakeStatus status;
    std::optional<long> code;
    const char* description;  // null: none
  } cases[] = {
      {{0, "", true}, std::nullopt, nullptr},
      {{3, "bad argument", true}, 3, "bad argument"},
      {{14, "", true}, 14, ""},
      {{13, "", false}, 13, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status.code_);
    std::optional<std::optional<Error>> got;
    BOJStatusCompletion<FakeStatus> completion([&](std::optional<Error> e) { got = std::move(e); });
    completion(c.status);
    ASSERT_TRUE(got.has_value());
    ASSERT_EQ(got->has_value(), c.code.has_value());
    if (!c.code) continue;
    EXPECT_EQ((*got)->domain(), kBOJStatusErrorDomain);
    EXPECT_EQ((*got)->code(), *c.code);
    const auto* text = (*got)->userInfoValue<std::string>(kErrorLocalizedDescriptionKey);
    ASSERT_EQ(text != nullptr, c.description != nullptr);
    if (text) {
      EXPECT_EQ(*text, c.description);
    }
  }
}

struct BOJBase {
  virtual ~BOJBase() = default;
};
struct BOJDerived : BOJBase {};
struct BOJOther : BOJBase {};

TEST(BOJSafeCastTest, AnswersOnlyInstancesOfTheClassOrSubclasses) {
  std::shared_ptr<BOJBase> derived = std::make_shared<BOJDerived>();
  std::shared_ptr<BOJBase> other = std::make_shared<BOJOther>();
  EXPECT_EQ(BOJSafeCast<BOJDerived>(derived), derived);
  EXPECT_EQ(BOJSafeCast<BOJBase>(derived), derived);
  EXPECT_EQ(BOJSafeCast<BOJDerived>(other), nullptr);
  EXPECT_EQ(BOJSafeCast<BOJDerived>(std::shared_ptr<BOJBase>()), nullptr);
  EXPECT_EQ(BOJSafeCast<BOJDerived>(other.get()), nullptr);
}

TEST(BOJVersionTest, ClientAndBuildVersionsFromTheBundleVersion) {
  constexpr int64_t kT = 1'000'000'000'000;
  struct Case {
    const char* version;
    int64_t client;
    std::optional<std::string> build;
  } cases[] = {
      {"1.2", 1002 * kT, std::nullopt},
      {"1.2.3", 1002 * kT + 3, "3"},
      {"1.2.3.4", 1002 * kT + 3, "4"},
      {"1.2.3.4.5", 1002 * kT + 3, std::nullopt},
      {"7", 7000 * kT, std::nullopt},
      {"", 0, std::nullopt},
      {"1.x.3", 1000 * kT + 3, std::nullopt},
      {"99999999999999999999.1.1", BOJClientVersionFromString("99999999999999999999.1.1"), "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(BOJClientVersionFromString(c.version), c.client);
    EXPECT_EQ(BOJBuildVersionFromString(c.version), c.build);
  }

  BOJSetMainBundleForTesting(BOJBundleInfo{"com.example.app", "2.1", "2.1.7", "", "Named", "exe"});
  EXPECT_EQ(BOJClientVersion(), 2001 * kT + 7);
  EXPECT_EQ(BOJBuildVersion(), "7");
  EXPECT_EQ(BOJBundleDisplayName(), "Named");
  EXPECT_EQ(BOJDeviceBundleID(), "com.example.app");
  BOJSetMainBundleForTesting(BOJBundleInfo{});
  EXPECT_EQ(BOJDeviceBundleID(), "com.zintra.TolvanesKit");
  BOJSetMainBundleForTesting(std::nullopt);
  EXPECT_EQ(BOJBundleID(), "com.zintra.orvanda");
}

TEST(BOJLocaleTest, FirstPreferredLanguageWithDashes) {
  EXPECT_EQ(BOJLocaleFromLanguages({"pt_BR", "en"}), "pt-BR");
  EXPECT_EQ(BOJLocaleFromLanguages({}), "en");

  struct Case {
    const char* language;
    const char* lang;
    std::vector<std::string> preferred;
  } cases[] = {
      {"de_AT:fr", "en_US.UTF-8", {"de_AT", "fr"}},
      {nullptr, "pt_BR.UTF-8@euro", {"pt_BR"}},
      {nullptr, "C", {}},
      {"", "POSIX", {}},
  };
  const char* savedLanguage = std::getenv("LANGUAGE");
  const char* savedLang = std::getenv("LANG");
  std::optional<std::string> keepLanguage = savedLanguage ? std::optional<std::string>(savedLanguage) : std::nullopt;
  std::optional<std::string> keepLang = savedLang ? std::optional<std::string>(savedLang) : std::nullopt;
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    if (c.language) {
      setenv("LANGUAGE", c.language, 1);
    } else {
      unsetenv("LANGUAGE");
    }
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(BOJPreferredLanguages(), c.preferred);
  }
  keepLanguage ? setenv("LANGUAGE", keepLanguage->c_str(), 1) : unsetenv("LANGUAGE");
  keepLang ? setenv("LANG", keepLang->c_str(), 1) : unsetenv("LANG");
  EXPECT_TRUE(BOJIsRTLLanguage("ar_EG"));
  EXPECT_FALSE(BOJIsRTLLanguage("en-US"));
}

TEST(BOJDeviceTest, UniqueDeviceIDIsTheMd5OfTheVendorIdentifier) {
  EXPECT_EQ(BOJMd5HashForString(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(BOJMd5HashForString("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(BOJUniqueDeviceIDFromVendorID(""), "");
  EXPECT_EQ(BOJUniqueDeviceIDFromVendorID("abc"), "900150983cd24fb0d6963f7d28e17f72");

  auto dir = std::filesystem::temp_directory_path() / ("boj-device-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Case {
    const char* content;
    const char* vendor;
  } cases[] = {
      {"0123456789abcdef0123456789abcdef\n", "01234567-89AB-CDEF-0123-456789ABCDEF"},
      {"0123456789abcdef", ""},
      {"0123456789abcdef0123456789abcdeg\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    std::ofstream(dir / "machine-id") << c.content;
    EXPECT_EQ(BOJVendorIdentifier((dir / "machine-id").string()), c.vendor);
  }
  EXPECT_EQ(BOJVendorIdentifier((dir / "missing").string()), "");
  std::filesystem::remove_all(dir);
  const std::string id = BOJUniqueDeviceID();
  EXPECT_TRUE(id.empty() || id.size() == 32) << id;
}

TEST(BOJDeviceTest, ThreadInfoListsThreadsSortedByKey) {
  EXPECT_EQ(BOJThreadInfoFromThreads({{12, "worker", 1.25, 20}, {11, "main", 50, 19}}),
            "total cpu=51.2, thread count=2, threads=11(\"main\"):50.0/19,12(\"worker\"):1.2/20,");
  EXPECT_EQ(BOJThreadInfoFromThreads({}), "total cpu=0.0, thread count=0, threads=");
}

TEST(BOJDeviceTest, UserAgentIsBuiltOnAnyThreadWithoutTheMainThread) {
  EXPECT_EQ(BOJUserAgentFromParts("com.a", "1.2.3", true, "17.1", "iPhone15,2"),
            "com.a/1.2.3 iPhone/17.1 hw/iPhone15,2 (gzip),gzip(vqe)");

  auto fake = std::make_shared<platform::device::FakeDevice>();
  fake->setModelIdentifier("aarch64");
  fake->setOs("Debian GNU/Linux", "12");
  platform::device::setDefaultDeviceForTesting(fake->asDevice());
  BOJSetMainBundleForTesting(BOJBundleInfo{"com.example.app", "2.1", "2.1.7", "", "", ""});
  // Nobody pumps the main loop here: a hop to the main thread would hang.
  // The thread is detached so a regression fails the test instead of hanging it.
  auto built = std::make_shared<std::promise<std::string>>();
  std::future<std::string> agent = built->get_future();
  std::thread([built] { built->set_value(BOJUserAgent()); }).detach();
  ASSERT_EQ(agent.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(agent.get(), "com.example.app/2.1.7 iPad/12 hw/aarch64 (gzip),gzip(vqe)");
  EXPECT_EQ(BOJUserAgent(), "com.example.app/2.1.7 iPad/12 hw/aarch64 (gzip),gzip(vqe)");
  BOJSetMainBundleForTesting(std::nullopt);
  platform::device::setDefaultDeviceForTesting(std::nullopt);
}

}  // namespace
