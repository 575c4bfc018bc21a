#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Util/EUKAccountID.h"
#include "flags/Marrowick/ExperimentState/ZAVExperimentStateBaseImpl.h"
#include "flags/Marrowick/FlatFile/ZAVFlagTestSupport.h"
#include "flags/Marrowick/Internal/ZAVMarrowickError.h"
#include "flags/Marrowick/Internal/ZAVMarrowickExperimentTokens.h"
#include "flags/Marrowick/TokenCache/ZAVTokenCacheServiceImpl.h"
#include "protos/marrowick/list_params.pb.h"

namespace {

using zav_client_test::FlagStoreFixture;

constexpr char kDevicePackage[] = "com.zintra.ios.state#com.zintra.orvanda.test";
constexpr char kUserPackage[] = "com.zintra.ios.state#@com.zintra.orvanda.test";

class ZAVExperimentStateBaseImplTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(zav_client_test::registerAndWait(*client, kDevicePackage));
    ASSERT_FALSE(zav_client_test::registerAndWait(*client, kUserPackage));
  }
  FlagStoreFixture fixture;
  std::shared_ptr<ZAVFlatFileMarrowick> client = fixture.makeClient();
  std::shared_ptr<ZAVTokenCacheServiceImpl> tokenCache = std::make_shared<ZAVTokenCacheServiceImpl>();
};

TEST_F(ZAVExperimentStateBaseImplTest, ReadsTheStoredSnapshotOnceAndReportsItsTokens) {
  experiments::proto::StringListParam message;
  message.add_element("m");
  zav_client_test::writeUncommitted(
      fixture, kDevicePackage, "",
      zav_client_test::makeSnapshot("", {zav_client_test::boolParam("on", true), zav_client_test::intParam("n", 9),
                                         zav_client_test::stringParam("s", "text"),
                                         zav_client_test::bytesParam("msg", message.SerializeAsString()),
                                         zav_client_test::bytesParam("bad", "\x0a\xff")},
                                    "token-1", "server-1"));
  ZAVExperimentStateBaseImpl package(kDevicePackage, tokenCache, client);
  // Issued right after construction: waits for the queued load.
  EXPECT_TRUE(package.boolFlagForName("on", false));
  EXPECT_EQ(package.intFlagForName("n", 0), 9);
  EXPECT_EQ(package.doubleFlagForName("n", 0), 9.0);
  EXPECT_EQ(package.stringFlagForName("s", "d"), "text");
  EXPECT_EQ(package.intFlagForName("missing", 4), 4);
  EXPECT_EQ(package.serverToken(), "server-1");
  EXPECT_THAT(package.tokens(), ::testing::ElementsAre("token-1"));
  EXPECT_FALSE(package.getError());
  auto cached = tokenCache->tokenForPackage(kDevicePackage);
  ASSERT_TRUE(cached);
  EXPECT_THAT(*cached->tokens(), ::testing::ElementsAre("token-1"));

  zav_client_test::LogCapture logs;
  EXPECT_EQ(package.stringFlagForName("missing", std::nullopt), "");
  EXPECT_TRUE(logs.contains("Received invalid nil value for flag missing. Using empty string instead."));
  auto defaultMessage = std::make_shared<experiments::proto::StringListParam>();
  auto prototype = std::make_shared<experiments::proto::StringListParam>();
  auto parsed = std::static_pointer_cast<const experiments::proto::StringListParam>(
      package.protoFlagForName("msg", defaultMessage, prototype));
  ASSERT_EQ(parsed->element_size(), 1);
  EXPECT_EQ(package.protoFlagForName("bad", defaultMessage, prototype), defaultMessage);
  EXPECT_TRUE(logs.contains("Could not parse data message for flag bad"));
  std::optional<Error> error;
  package.protoFlagForName("msg", nullptr, prototype, &error);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), kZAVMarrowickErrorGeneric);
  EXPECT_TRUE(logs.contains("Flag msg must not have nil default"));
}

TEST_F(ZAVExperimentStateBaseImplTest, FailuresLeaveEveryReadAtItsDefault) {
  zav_client_test::LogCapture logs;
  ZAVExperimentStateBaseImpl empty("", tokenCache, client);
  EXPECT_TRUE(logs.contains("Invalid package "));
  ASSERT_TRUE(empty.error());
  EXPECT_EQ(empty.error()->code(), kZAVMarrowickErrorGeneric);
  EXPECT_TRUE(empty.boolFlagForName("x", true));
  EXPECT_TRUE(empty.tokens().empty());

  ZAVExperimentStateBaseImpl noAccount(kUserPackage, std::shared_ptr<const EUKAccountID>(), tokenCache, client);
  EXPECT_TRUE(logs.contains(std::string("accountID nil for ") + kUserPackage));
  EXPECT_EQ(noAccount.intFlagForName("n", 3), 3);

  auto account = EUKTumoAccountID::accountIDWithTumoID("acct");
  auto good = zav_client_test::makeSnapshot("acct", {zav_client_test::intParam("n", 1)});
  good.set_flags_hash(good.flags_hash() ^ 1);
  zav_client_test::writeUncommitted(fixture, kUserPackage, "acct", good);
  ZAVExperimentStateBaseImpl corrupt(kUserPackage, account, tokenCache, client);
  EXPECT_EQ(corrupt.intFlagForName("n", 3), 3);
  ASSERT_TRUE(corrupt.getError());
  EXPECT_EQ(corrupt.getError()->code(), kZAVMarrowickErrorCorruptSnapshot);
  EXPECT_EQ(corrupt.obfuscatedTumoID(), "acct");

  // Nothing committed and the committed reader asked for: the read error.
  ZAVExperimentStateBaseImpl committedOnly(kDevicePackage, nullptr, tokenCache, client, true);
  ASSERT_TRUE(committedOnly.getError());
  EXPECT_EQ(committedOnly.getError()->code(), kZAVMarrowickErrorNoCommit);
}

TEST(ZAVTokenCacheServiceImplTest, StoresEvenInvalidTokensButNeverForAnEmptyPackage) {
  zav_client_test::LogCapture logs;
  ZAVTokenCacheServiceImpl cache;
  auto empty = std::make_shared<const ZAVMarrowickExperimentTokens>("u", ZAVMarrowickExperimentTokens::Tokens{},
                                                                    std::nullopt);
  cache.setLatestToken(empty, "pkg");
  EXPECT_TRUE(logs.contains("Invalid token"));
  EXPECT_EQ(cache.tokenForPackage("pkg"), empty);
  cache.setLatestToken(empty, "");
  EXPECT_TRUE(logs.contains("Invalid package  for token"));
  EXPECT_FALSE(cache.tokenForPackage(""));
  cache.setLatestToken(nullptr, "pkg");
  EXPECT_FALSE(cache.tokenForPackage("pkg"));
}

}  // namespace
