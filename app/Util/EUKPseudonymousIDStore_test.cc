#include "app/Util/EUKPseudonymousIDStore.h"

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "app/Util/EUKUtilAppGroup.h"
#include "platform/network/HttpMessage.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/ScopedTemporaryHome.h"

namespace {
namespace fs = std::filesystem;
using platform::network::HttpRequest;
using platform::network::HttpResponse;
using platform::storage::readFile;
using platform::storage::writeFileAtomically;

class CountingObserver : public EUKPseudonymousIDStoreObserver {
 public:
  void pseudonymousIDDidReset(EUKPseudonymousIDStore& store) override {
    ++resets;
    seenValue = store.pseudonymousIDWithoutCheckingEnabledStatus();
  }
  int resets = 0;
  std::optional<std::string> seenValue = "unset";
};

class PseudonymousIDStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EUKPseudonymousIDStore::deallocateForTest();
    EUKPseudonymousIDStore::setDefaultDirectory(std::nullopt);
    EUKPseudonymousIDStore::setCookieHosts({"accounts.example.com", ".meet.example.com"});
    EUKPseudonymousIDStore::enable();
    EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs);
  }
  void TearDown() override {
    EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs);
    EUKPseudonymousIDStore::deallocateForTest();
    EUKPseudonymousIDStore::setCookieHosts({});
  }

  fs::path valueFile() const {
    return home.path() / "group" / euk_util::kSharedAppGroupName / "EUKPseudonymousID" / "value.txt";
  }
  std::vector<std::string> loggedLines() const {
    std::vector<std::string> lines;
    for (const auto& m : logs->messages()) lines.push_back(m->formattedString().value_or(""));
    return lines;
  }
  bool logMentions(const std::string& text) const {
    for (const auto& line : loggedLines()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  HttpRequest requestTo(std::string url, std::optional<std::string> cookie = std::nullopt) {
    HttpRequest request;
    request.url = std::move(url);
    if (cookie) request.headers.set("Cookie", *cookie);
    return request;
  }
  HttpResponse responseFrom(std::string url, std::vector<std::string> setCookies) {
    HttpResponse response;
    response.url = std::move(url);
    for (auto& c : setCookies) response.headers.add("Set-Cookie", std::move(c));
    return response;
  }

  platform::storage::ScopedTemporaryHome home;
  std::shared_ptr<RecordingSyncLogger> logs = std::make_shared<RecordingSyncLogger>();
  std::shared_ptr<EUKPseudonymousIDStore> store = std::make_shared<EUKPseudonymousIDStore>();
};

TEST_F(PseudonymousIDStoreTest, StorageLivesInSharedContainerAndMigratesOlderValue) {
  euk_util::commonDefaults()->setString("com.zintra.common.pseudonymous", "legacy-id");
  ASSERT_TRUE(store->initializeStorage());
  EXPECT_EQ(valueFile(), store->pseudonymousIDURL());
  EXPECT_EQ("legacy-id", readFile(valueFile()).value_or("?"));
  EXPECT_EQ("legacy-id", store->pseudonymousID());
}

TEST_F(PseudonymousIDStoreTest, InvalidOlderValueIsNotMigrated) {
  euk_util::commonDefaults()->setString("com.zintra.common.pseudonymous", "bad\r\nSet-Cookie: x");
  ASSERT_TRUE(store->initializeStorage());
  EXPECT_EQ("", readFile(valueFile()).value_or("?"));
  EXPECT_FALSE(store->pseudonymousID());
}

TEST_F(PseudonymousIDStoreTest, DefaultDirectoryReplacesSharedContainer) {
  EUKPseudonymousIDStore::setDefaultDirectory(home.path() / "custom");
  store->setPseudonymousID("abc");
  EXPECT_EQ("abc", readFile(home.path() / "custom" / "EUKPseudonymousID" / "value.txt").value_or("?"));
  EXPECT_FALSE(fs::exists(valueFile()));
}

TEST_F(PseudonymousIDStoreTest, ValidatesValuesBeforeWriting) {
  struct Case {
    const char* value;
    bool valid;
  } cases[] = {
      {"", true},           {"abc-123_!~", true}, {"\"quoted\"", true}, {"\"\"", true},
      {"\"", false},        {"a b", false},       {"a,b", false},       {"a;b", false},
      {"a\\b", false},      {"a\"b", false},      {"\"a;b\"", false},   {"caf\xC3\xA9", false},
      {"line\nbreak", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.valid, EUKPseudonymousIDStore::isValidPseudonymousID(c.value)) << c.value;

  store->setPseudonymousID("\"quoted\"");
  EXPECT_EQ("\"quoted\"", readFile(valueFile()).value_or("?"));
  for (const char* refused : {"has space", "a,b", "a;b", "caf\xC3\xA9"}) {
    store->setPseudonymousID(refused);
    EXPECT_EQ("\"quoted\"", readFile(valueFile()).value_or("?")) << refused;
    EXPECT_FALSE(logMentions(refused)) << refused;
  }
  EXPECT_TRUE(logMentions("Skipped setting invalid pseudonymous ID"));
}

TEST_F(PseudonymousIDStoreTest, ClearingEmptiesFileAndTellsLiveObservers) {
  auto observer = std::make_shared<CountingObserver>();
  auto gone = std::make_shared<CountingObserver>();
  auto removed = std::make_shared<CountingObserver>();
  store->addObserver(observer);
  store->addObserver(gone);
  store->addObserver(removed);
  store->removeObserver(removed);
  std::weak_ptr<CountingObserver> goneWeak = gone;
  gone.reset();

  store->setPseudonymousID("abc");
  EXPECT_EQ(0, observer->resets);
  store->setPseudonymousID("");
  EXPECT_EQ(1, observer->resets);
  EXPECT_EQ(std::nullopt, observer->seenValue);
  EXPECT_EQ("", readFile(valueFile()).value_or("?"));
  store->setPseudonymousID("abc");
  store->setPseudonymousID(std::nullopt);
  EXPECT_EQ(2, observer->resets);
  EXPECT_EQ(0, removed->resets);
  EXPECT_TRUE(goneWeak.expired());
}

TEST_F(PseudonymousIDStoreTest, DisabledStoreNeitherReadsNorWrites) {
  store->setPseudonymousID("abc");
  EUKPseudonymousIDStore::disableForTest();
  EXPECT_FALSE(EUKPseudonymousIDStore::isEnabled());
  EXPECT_FALSE(store->pseudonymousID());
  EXPECT_FALSE(store->readOnlyPseudonymousID());
  EXPECT_EQ("abc", store->pseudonymousIDWithoutCheckingEnabledStatus());
  store->setPseudonymousID("xyz");
  EXPECT_EQ("abc", readFile(valueFile()).value_or("?"));
  auto request = requestTo("https://accounts.example.com/");
  store->updateRequestWithPseudonymousID(request);
  EXPECT_FALSE(request.headers.get("Cookie"));
}

TEST_F(PseudonymousIDStoreTest, DamagedFileReadsAsNoIdentifier) {
  ASSERT_TRUE(store->initializeStorage());
  ASSERT_FALSE(writeFileAtomically(valueFile(), "evil\r\nX-Injected: 1"));
  EXPECT_FALSE(store->pseudonymousID());
  auto request = requestTo("https://accounts.example.com/");
  store->updateRequestWithPseudonymousID(request);
  EXPECT_EQ("NID=", request.headers.get("Cookie"));
}

TEST_F(PseudonymousIDStoreTest, UnavailableContainerIsReported) {
  fs::path file = home.path() / "not-a-directory";
  ASSERT_FALSE(writeFileAtomically(file, ""));
  setenv("ORVANDA_HOME", file.c_str(), 1);
  EXPECT_FALSE(store->initializeStorage());
  EXPECT_FALSE(store->pseudonymousID());
  EXPECT_TRUE(logMentions("Shared App Groups unavailable"));
}

TEST_F(PseudonymousIDStoreTest, CookieGoesOnlyToServiceHostsAndKeepsOtherCookies) {
  store->setPseudonymousID("id1");
  struct Case {
    const char* url;
    std::optional<std::string> before;
    std::optional<std::string> after;
  } cases[] = {
      {"https://accounts.example.com/x", std::nullopt, "NID=id1"},
      {"https://ACCOUNTS.example.com./x", std::nullopt, "NID=id1"},
      {"https://meet.example.com/", "a=1; b=2", "a=1; b=2; NID=id1"},
      {"https://eu.meet.example.com/", "NID=old; a=1", "a=1; NID=id1"},
      {"https://sub.accounts.example.com/", std::nullopt, std::nullopt},
      {"https://accounts.example.com.evil.com/", std::nullopt, std::nullopt},
      {"https://evil.com/?u=https://accounts.example.com", "a=1", "a=1"},
      {"http://accounts.example.com/", std::nullopt, std::nullopt},
      {"not a url", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    auto request = requestTo(c.url, c.before);
    store->updateRequestWithPseudonymousID(request);
    EXPECT_EQ(c.after, request.headers.get("Cookie")) << c.url;
    EXPECT_LE(request.headers.getAll("Cookie").size(), 1u) << c.url;
  }
  EUKPseudonymousIDStore::setCookieHosts({"localhost"}, /*allowInsecureHTTP=*/true);
  auto local = requestTo("http://localhost:8080/");
  store->updateRequestWithPseudonymousID(local);
  EXPECT_EQ("NID=id1", local.headers.get("Cookie"));
}

TEST_F(PseudonymousIDStoreTest, CookieIsTakenOnlyFromServiceHosts) {
  store->setPseudonymousID("start");
  struct Case {
    const char* url;
    const char* setCookie;
    const char* expected;
  } cases[] = {
      {"https://evil.com/", "NID=fromEvil", "start"},
      {"http://accounts.example.com/", "NID=insecure", "start"},
      {"https://accounts.example.com/", "OTHER=x", "start"},
      {"https://accounts.example.com/", "NID=scoped; Domain=other.com", "start"},
      {"https://accounts.example.com/", "NID=bad value", "start"},
      {"https://accounts.example.com/", "NID=taken; Domain=example.com; Path=/", "taken"},
      {"https://x.meet.example.com/", "NID=\"quoted\"", "\"quoted\""},
  };
  for (const auto& c : cases) {
    auto response = responseFrom(c.url, {c.setCookie});
    store->setPseudonymousIDFromResponse(&response);
    EXPECT_EQ(c.expected, store->pseudonymousID()) << c.url << " " << c.setCookie;
  }
  EXPECT_FALSE(logMentions("bad value"));
  EXPECT_FALSE(logMentions("fromEvil"));

  store->setPseudonymousIDFromResponse(nullptr);
  auto noUrl = responseFrom("", {"NID=x"});
  store->setPseudonymousIDFromResponse(&noUrl);
  EXPECT_TRUE(logMentions("Response URL was nil, could not set pseudonymous ID"));
  EXPECT_EQ("\"quoted\"", store->pseudonymousID());
}

TEST_F(PseudonymousIDStoreTest, SharedInstanceAndResetOfUsageID) {
  auto shared = EUKPseudonymousIDStore::sharedInstance();
  EXPECT_EQ(shared, EUKPseudonymousIDStore::sharedInstance());
  shared->setPseudonymousID("abc");
  EUKPseudonymousIDStore::resetZintraUsageID();
  EXPECT_FALSE(shared->pseudonymousID());
  EUKPseudonymousIDStore::deallocateForTest();
  EXPECT_FALSE(EUKPseudonymousIDStore::isEnabled());
  EXPECT_NE(shared, EUKPseudonymousIDStore::sharedInstance());
}

TEST(PseudonymousIDStoreDeathTest, DefaultDirectoryCannotChangeOnceSharedInstanceExists) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        EUKPseudonymousIDStore::sharedInstance();
        EUKPseudonymousIDStore::setDefaultDirectory(std::filesystem::path("/tmp"));
      },
      "");
}

}  // namespace
