#include <gtest/gtest.h>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "flags/Marrowick/FlatFile/ZAVFlagTestSupport.h"
#include "flags/Marrowick/TokenCache/ZAVTokenCacheServiceImpl.h"
#include "orvandakit/Services/DeviceExperimentsService/TUOStableFlagsTestSupport.h"
#include "orvandakit/Services/UserExperimentsService/TUOFakeAccountsService.h"
#include "orvandakit/Services/UserExperimentsService/TUOUserExperimentsServiceImpl.h"
#include "orvandakit/Services/UserExperimentsService/TUOUserStableFlagsImpl.h"

namespace user_bindings_test {

class Flags : public user_experiments_deps::TUOUserStableFlagsNoAccount {
 public:
  explicit Flags(bool testFeature) : testFeature_(testFeature) {}
#define TUO_USER_STABLE_FLAG(type, property, flagName, defaultValue) \
  type property() const override { return defaultValue; }
#include "orvandakit/Services/UserExperimentsService/TUOUserStableFlagsTable.inc"
  std::string experimentIDsString() const override { return ""; }
  std::string package() const override { return testFeature_ ? "tumo" : "none"; }
  bool testFeatureValue() const { return testFeature_; }

 private:
  bool testFeature_;
};
// Answers isTestFeatureEnabled with true.
class TumoFlags : public Flags {
 public:
  TumoFlags() : Flags(true) {}
  bool TestFeature__enabled() const override { return true; }
};
class NoAccountFlags : public Flags {
 public:
  NoAccountFlags() : Flags(false) {}
};
class Accounts : public tuo_test::FakeAccountsService {};
class Manager : public device_experiments_deps::MarrowickManager {
 public:
  void annotateBreakpadReports(const std::shared_ptr<device_experiments_deps::MarrowickFlagPackage>&) override {}
  void annotateCrashpadReports(const std::shared_ptr<device_experiments_deps::MarrowickFlagPackage>&) override {}
};

}  // namespace user_bindings_test

SRL_IMPLEMENTATION(user_bindings_test::TumoFlags, SRLScopeTypeAccount, SRLLifetimeMemoized,
                   user_experiments_deps::TUOUserStableFlags) {
  return std::make_shared<user_bindings_test::TumoFlags>();
}
SRL_IMPLEMENTATION(user_bindings_test::NoAccountFlags, SRLScopeTypeAccount, SRLLifetimeMemoized,
                   user_experiments_deps::TUOUserStableFlagsNoAccount) {
  return std::make_shared<user_bindings_test::NoAccountFlags>();
}
SRL_IMPLEMENTATION(user_bindings_test::Accounts, SRLScopeTypeApplication, SRLLifetimeMemoized, OIVAccountsService) {
  return std::make_shared<user_bindings_test::Accounts>();
}
SRL_IMPLEMENTATION(user_bindings_test::Manager, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   device_experiments_deps::MarrowickManager) {
  return std::make_shared<user_bindings_test::Manager>();
}

namespace {

TEST(UserExperimentsBindingsTest, SignedInAndNoAccountIdsReadTheirOwnPackageBinding) {
  SRLBindingsModuleBuilder builder;
  TUOAddUserExperimentsBindings(builder);
  builder.bind<user_experiments_deps::TUOUserStableFlags, user_bindings_test::TumoFlags>();
  builder.bind<user_experiments_deps::TUOUserStableFlagsNoAccount, user_bindings_test::NoAccountFlags>();
  builder.bind<OIVAccountsService, user_bindings_test::Accounts>();
  builder.bind<device_experiments_deps::MarrowickManager, user_bindings_test::Manager>();
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  auto previous = SRLRegistry::setSharedInstance(registry);

  auto signedIn = SRLService<TUOUserExperimentsService>(EUKTumoAccountID::accountIDWithTumoID("5"));
  auto noAccount = SRLService<TUOUserExperimentsService>(EUKNoAccountID::sharedInstance());
  ASSERT_TRUE(signedIn);
  ASSERT_TRUE(noAccount);
  EXPECT_NE(signedIn, noAccount);
  EXPECT_EQ(signedIn, SRLService<TUOUserExperimentsService>(EUKTumoAccountID::accountIDWithTumoID("5")));
  EXPECT_TRUE(signedIn->isTestFeatureEnabled());
  EXPECT_FALSE(noAccount->isTestFeatureEnabled());

  SRLRegistry::setSharedInstance(previous);
}

TEST(TUOUserStableFlagsTest, ReadsTheAccountsSnapshotUnderTheMultiCommitName) {
  zav_client_test::FlagStoreFixture fixture;
  auto client = fixture.makeClient();
  const std::string package = user_experiments_deps::TUOUserStableFlagsImpl::packageName(std::nullopt);
  EXPECT_EQ(package, std::string("com.zintra.orvandakit.user.stable#@") + zav_client_test::kBundleID);
  ASSERT_FALSE(zav_client_test::registerAndWait(*client, package));
  zav_client_test::writeUncommitted(
      fixture, package, "77", zav_client_test::makeSnapshot("77", {zav_client_test::boolParam("45388587", true)}));
  user_experiments_deps::TUOUserStableFlagsImpl flags(package, EUKTumoAccountID::accountIDWithTumoID("77"),
                                                      std::make_shared<ZAVTokenCacheServiceImpl>(), client);
  EXPECT_TRUE(flags.PairingV1__enabled());
  EXPECT_FALSE(flags.HandRaisePolish__enabled());
}

using user_experiments_deps::TUOUserStableFlagsImpl;

// Every getter of the account package, in declaration order, with its flag
// name and default.
const std::vector<tuo_stable_flags_test::FlagRow<TUOUserStableFlagsImpl>>& userRows() {
  static const auto* rows = new std::vector<tuo_stable_flags_test::FlagRow<TUOUserStableFlagsImpl>>{
      TUO_STABLE_FLAG_ROW(TUOUserStableFlagsImpl, TestFeature__baselineClEnabled, "45379207", false),
      TUO_STABLE_FLAG_ROW(TUOUserStableFlagsImpl, TestFeature__juxOnlyParam, "45372169", false),
      TUO_STABLE_FLAG_ROW(TUOUserStableFlagsImpl, TestFeature__enabled, "45371510", false),
      TUO_STABLE_FLAG_ROW(TUOUserStableFlagsImpl, TestFeature__quiroOnlyParam, "45372168", false),
      TUO_STABLE_FLAG_ROW(TUOUserStableFlagsImpl, TestFeature__voskOnlyParam, "45372167", false),
      TUO_STABLE_FLAG_ROW(TUOUserStableFlagsImpl, TestLaunchableFeature__enabled, "45380749", false),
      TUO_STABLE_FLAG_ROW(TUOUserStableFlagsImpl, HandRaisePolish__enabled, "45385407", false),
      TUO_STABLE_FLAG_ROW(TUOUserStableFlagsImpl, CaptionLanguageBetaTag__enabled, "45385702", false),
      TUO_STABLE_FLAG_ROW(TUOUserStableFlagsImpl, SorvelEmailOptIn__enabled, "45389496", false),
      TUO_STABLE_FLAG_ROW(TUOUserStableFlagsImpl, SorvelSettingsEmailOptIn__enabled, "45389549", false),
      TUO_STABLE_FLAG_ROW(TUOUserStableFlagsImpl, CompanionModeJoining__enabled, "45390403", false),
      TUO_STABLE_FLAG_ROW(TUOUserStableFlagsImpl, LiveSharing__mas_privilege_ignored, "45388272", false),
      TUO_STABLE_FLAG_ROW(TUOUserStableFlagsImpl, PairingV1__enabled, "45388587", false),
      TUO_STABLE_FLAG_ROW(TUOUserStableFlagsImpl, AckFallback__enabled, "45398842", false),
      TUO_STABLE_FLAG_ROW(TUOUserStableFlagsImpl, MigApnsNotifications__enabled, "45399130", false),
      TUO_STABLE_FLAG_ROW(TUOUserStableFlagsImpl, MigPremeetingNotifications__enabled, "45400808", false),
      TUO_STABLE_FLAG_ROW(TUOUserStableFlagsImpl, RoomCheckIn__enabled, "45408599", false),
      TUO_STABLE_FLAG_ROW(TUOUserStableFlagsImpl, UserCallingPermission__handle_permission_enabled, "45408985", false),
  };
  return *rows;
}

void withUserSnapshot(const std::vector<experiments::prandiloom::Param>& params,
                      const std::function<void(const TUOUserStableFlagsImpl&)>& read) {
  zav_client_test::FlagStoreFixture fixture;
  auto client = fixture.makeClient();
  const std::string package = TUOUserStableFlagsImpl::packageName(std::nullopt);
  ASSERT_FALSE(zav_client_test::registerAndWait(*client, package));
  zav_client_test::writeUncommitted(fixture, package, "77", zav_client_test::makeSnapshot("77", params));
  TUOUserStableFlagsImpl flags(package, EUKTumoAccountID::accountIDWithTumoID("77"),
                               std::make_shared<ZAVTokenCacheServiceImpl>(), client);
  read(flags);
}

TEST(TUOUserStableFlagsTest, GettersAreThePackagesFlagsInDeclarationOrder) {
  std::vector<std::string> declared = {
#define TUO_USER_STABLE_FLAG(type, property, flagName, defaultValue) #property,
#include "orvandakit/Services/UserExperimentsService/TUOUserStableFlagsTable.inc"
  };
  std::vector<std::string> expected;
  for (const auto& row : userRows()) expected.push_back(row.getter);
  EXPECT_EQ(declared, expected);
}

TEST(TUOUserStableFlagsTest, EmptySnapshotAnswersEveryDefault) {
  tuo_stable_flags_test::expectDefaultsWithEmptySnapshot<TUOUserStableFlagsImpl>(userRows(), withUserSnapshot);
}

TEST(TUOUserStableFlagsTest, EveryGetterReadsItsOwnFlag) {
  tuo_stable_flags_test::expectEachGetterReadsItsOwnFlag<TUOUserStableFlagsImpl>(userRows(), withUserSnapshot);
}

}  // namespace
