#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "flags/Marrowick/FlatFile/ZAVFlagTestSupport.h"
#include "flags/Marrowick/FlatFile/ZAVMarrowickFlags.h"
#include "flags/Marrowick/FlatFile/ZAVMarrowickFlagsRegistry.h"
#include "flags/Marrowick/Internal/ZAVMarrowickFlagsSnapshot.h"
#include "protos/marrowick/list_params.pb.h"

namespace {

using zav_client_test::FlagStoreFixture;

constexpr char kPackage[] = "com.zintra.ios.flags#com.zintra.orvanda.test";
constexpr char kUserPackage[] = "com.zintra.ios.flags#@com.zintra.orvanda.test";

class CountingListener : public ZAVMarrowickFlagsListener {
 public:
  void flagsDidChangeWithConfiguration(ZAVMarrowickFlags&, const std::shared_ptr<const ZAVMarrowickConfiguration>&) override {
    ++calls;
    heard.signal();
  }
  // Listeners are told on the completion queue, after the commit returns.
  void waitForCall() { heard.wait(); }
  std::atomic<int> calls{0};
  platform::dispatch::DispatchSemaphore heard;
};

class ZAVMarrowickFlagsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    deps.counter = [commits = commits](const std::string& name, int64_t, int64_t) {
      if (name == "FlatFile-Commit") ++*commits;
    };
    client = fixture.makeClient(deps);
    ASSERT_FALSE(zav_client_test::registerAndWait(*client, kPackage));
    ASSERT_FALSE(zav_client_test::registerAndWait(*client, kUserPackage));
  }
  void sync(const std::string& package, const std::string& user, const std::vector<experiments::prandiloom::Param>& params,
            const std::string& serverToken = "") {
    zav_client_test::writeUncommitted(fixture, package, user, zav_client_test::makeSnapshot(user, params, "", serverToken));
  }

  FlagStoreFixture fixture;
  ZAVFlatFileMarrowickDependencies deps;
  std::shared_ptr<std::atomic<int>> commits = std::make_shared<std::atomic<int>>(0);
  std::shared_ptr<ZAVFlatFileMarrowick> client;
};

TEST_F(ZAVMarrowickFlagsTest, FirstLoadCommitsTheLatestSyncWhenNothingWasCommitted) {
  experiments::proto::StringListParam strings;
  strings.add_element("a");
  strings.add_element("b");
  experiments::proto::Int64ListParam numbers;
  numbers.add_element(3);
  numbers.add_element(-4);
  sync(kPackage, "",
       {zav_client_test::boolParam("enabled", true), zav_client_test::intParam("count", 12),
        zav_client_test::stringParam("name", "value"), zav_client_test::bytesParam("strings", strings.SerializeAsString()),
        zav_client_test::bytesParam("numbers", numbers.SerializeAsString()), zav_client_test::bytesParam("junk", "\xff\xff")},
       "server-token");
  auto flags = ZAVMarrowickFlags::create(kPackage, "", client, false);
  // The first read waits for the load and its commit.
  EXPECT_TRUE(flags->boolForFlagName("enabled", false));
  EXPECT_TRUE(std::filesystem::exists(fixture.local(std::string("committed/") + kPackage + ".pb")));
  EXPECT_EQ(flags->serverToken(), "server-token");

  zav_client_test::LogCapture logs;
  EXPECT_EQ(flags->int64ForFlagName("count", 0), 12);
  EXPECT_EQ(flags->int64ForFlagName("enabled", 0), 1);  // booleans are numbers
  EXPECT_EQ(flags->doubleForFlagName("count", 0.5), 12.0);
  EXPECT_EQ(flags->int64ForFlagName("missing", 99), 99);
  EXPECT_EQ(flags->stringForFlagName("name", "d"), "value");
  EXPECT_EQ(flags->stringForFlagName("enabled", "d"), "d");
  EXPECT_TRUE(logs.contains("Flag enabled is not of type string!"));
  EXPECT_EQ(flags->int64ForFlagName("name", 5), 5);
  EXPECT_TRUE(logs.contains("Flag name is not a number!"));
  EXPECT_EQ(flags->dataForFlagName("count", std::string("d")), "d");
  EXPECT_TRUE(logs.contains("Flag count is not of type bytes!"));
  EXPECT_THAT(flags->stringArrayForFlagName("strings", {}), ::testing::ElementsAre("a", "b"));
  EXPECT_THAT(flags->numberArrayForFlagName("numbers", {}), ::testing::ElementsAre(3, -4));
  EXPECT_THAT(flags->stringArrayForFlagName("junk", {"dflt"}), ::testing::ElementsAre("dflt"));
  ASSERT_TRUE(flags->valueForFlagName("name"));
  EXPECT_FALSE(flags->valueForFlagName("missing"));
}

TEST_F(ZAVMarrowickFlagsTest, ListenersHearOnlyCommitsThatChangeValues) {
  sync(kUserPackage, "u1", {zav_client_test::boolParam("a", true)});
  auto flags = ZAVMarrowickFlags::create(kUserPackage, "u1", client, false);
  auto listener = std::make_shared<CountingListener>();
  flags->addListener(listener);
  flags->update();
  EXPECT_TRUE(flags->boolForFlagName("a", false));
  listener->waitForCall();
  EXPECT_EQ(listener->calls, 1);  // nothing was committed before: the values changed

  flags->update();  // same flags, server token and tokens
  EXPECT_EQ(listener->calls, 1);

  sync(kUserPackage, "u1", {});
  flags->update();
  EXPECT_FALSE(flags->boolForFlagName("a", false));
  listener->waitForCall();
  EXPECT_EQ(listener->calls, 2);

  int before = *commits;
  flags->setUserID("u1");  // the current user: no commit
  EXPECT_EQ(*commits, before);
  flags->setUserID("u2");
  EXPECT_EQ(*commits, before + 1);
  EXPECT_EQ(flags->userID(), "u2");
}

TEST_F(ZAVMarrowickFlagsTest, MessageFlagFallsBackToDefaultUntilBytesParse) {
  auto defaultMessage = std::make_shared<experiments::proto::StringListParam>();
  defaultMessage->add_element("default");
  sync(kPackage, "", {zav_client_test::bytesParam("message", "\x0a\xff")});  // truncated field
  auto flags = ZAVMarrowickFlags::create(kPackage, "", client, false);
  ZAVMarrowickMessageFlag flag("message", defaultMessage, std::make_shared<experiments::proto::StringListParam>(),
                               flags);
  zav_client_test::LogCapture logs;
  EXPECT_EQ(flag.message(), defaultMessage);
  EXPECT_TRUE(logs.contains("Could not parse data message from Marrowick"));

  experiments::proto::StringListParam stored;
  stored.add_element("stored");
  sync(kPackage, "", {zav_client_test::bytesParam("message", stored.SerializeAsString())});
  flags->update();
  auto parsed = flag.messageAs<experiments::proto::StringListParam>();
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->element(0), "stored");
  EXPECT_EQ(flag.message(), parsed);  // parsed once while the bytes stay

  ZAVMarrowickStringFlag overridden("absent", std::string("d"), flags);
  EXPECT_EQ(overridden.value(), "d");
  overridden.setTestOverride(std::string("o"));
  EXPECT_EQ(overridden.value(), "o");
}

TEST_F(ZAVMarrowickFlagsTest, RegistryMakesOneReaderPerPackageAndUser) {
  sync(kPackage, "", {zav_client_test::boolParam("a", true)});
  ZAVMarrowickFlagsRegistry registry(client);
  std::shared_ptr<ZAVMarrowickFlags> fromThreads[4];
  std::vector<std::thread> threads;
  for (auto& slot : fromThreads) {
    threads.emplace_back([&registry, &slot] { slot = registry.instanceForSingleCommitPackage(kPackage, false); });
  }
  for (auto& t : threads) t.join();
  for (const auto& reader : fromThreads) EXPECT_EQ(reader, fromThreads[0]);
  EXPECT_TRUE(fromThreads[0]->boolForFlagName("a", false));
  auto u1 = registry.instanceForMultiCommitPackage(kUserPackage, "u1", false);
  EXPECT_NE(u1, registry.instanceForMultiCommitPackage(kUserPackage, "u2", false));
  EXPECT_EQ(u1, registry.instanceForMultiCommitPackage(kUserPackage, "u1", false));
}

TEST(JEXLazyTest, MakesTheValueOnce) {
  int calls = 0;
  JEXLazy<int> lazy([&] { return ++calls * 10; });
  EXPECT_EQ(lazy.value(), 10);
  EXPECT_EQ(lazy.value(), 10);
  EXPECT_EQ(calls, 1);
  JEXLazy<int> preset(std::in_place, 7);
  EXPECT_EQ(preset.value(), 7);
}

}  // namespace
