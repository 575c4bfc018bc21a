#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Logging/Host/CLICelIos.h"
#include "flags/Marrowick/FlatFile/ZAVFlagTestSupport.h"
#include "flags/Marrowick/TokenCache/ZAVTokenCacheServiceImpl.h"

namespace {

using zav_client_test::FlagStoreFixture;

// Keeps what registration sends; nothing else is called by these classes.
class RecordingMarrowick : public ZAVMarrowick {
 public:
  struct Registration {
    std::string packageName;
    int64_t version;
    std::vector<int32_t> logSources;
    std::optional<std::string> params;
    std::optional<std::string> prandiloomInfo;
    bool hasCallback;
  };
  void registerPackage(const std::string& packageName, int64_t version, const std::vector<int32_t>& logSources,
                       const std::optional<std::string>& params, const std::optional<std::string>& prandiloomInfo,
                       ZAVMarrowickErrorCallback callback) override {
    registrations.push_back({packageName, version, logSources, params, prandiloomInfo, static_cast<bool>(callback)});
  }
  void unregisterPackage(const std::string&, ZAVMarrowickErrorCallback) override {}
  void commitConfiguration(const std::string&, const std::string&, ZAVMarrowickConfigurationCallback) override {}
  void peekConfiguration(const std::string&, const std::string&, ZAVMarrowickConfigurationCallback) override {}
  void committedConfigurationForPackage(const std::string&, const std::optional<std::string>&,
                                        ZAVMarrowickConfigurationCallback) override {}
  void experimentTokens(int32_t, const std::shared_ptr<const EUKAccountID>&, ZAVMarrowickTokensCallback) override {}
  void experimentTokensForCurrentBundle(ZAVMarrowickTokensCallback) override {}
  void setExternalExperimentIDs(const std::vector<int64_t>&, const std::string&, int32_t,
                                ZAVMarrowickErrorCallback) override {}
  bool packageRegistered(const std::string&, std::optional<Error>*) override { return false; }
  void clearExperimentsSnapshotForPackageName(const std::string&) override {}
  void addCommitObserver(const std::shared_ptr<ZAVCommitObserver>&) override {}
  void removeCommitObserver(const std::shared_ptr<ZAVCommitObserver>&) override {}

  std::vector<Registration> registrations;
};

const std::string kExpectedPackage = std::string("com.zintra.ios.client_error_logging#") + zav_client_test::kBundleID;

TEST(CLICelIosRegistrationTest, RegistersTheBundlePackageForSource327WithSyncInfo) {
  FlagStoreFixture fixture;
  auto marrowick = std::make_shared<RecordingMarrowick>();
  CLICelIosRegistrationServiceImpl service(marrowick, {});
  EXPECT_EQ(service.packageName(), kExpectedPackage);
  ASSERT_EQ(marrowick->registrations.size(), 1u);
  const auto& r = marrowick->registrations[0];
  EXPECT_EQ(r.packageName, kExpectedPackage);
  EXPECT_EQ(r.version, ZAVMarrowickUtil::appVersionAsIntegerWithStandardWidth());
  EXPECT_EQ(r.logSources, std::vector<int32_t>{327});
  EXPECT_FALSE(r.params);
  EXPECT_FALSE(r.hasCallback);
  ASSERT_TRUE(r.prandiloomInfo);
  const std::string& info = *r.prandiloomInfo;
  ASSERT_EQ(info.size(), 39u);
  EXPECT_EQ(info[0], '\x0a');
  EXPECT_EQ(info[1], 35);
  EXPECT_EQ(info.substr(2, 35), "com.zintra.ios.client_error_logging");
  EXPECT_EQ(info.substr(37), std::string("\x18\x01", 2));
}

TEST(CLICelIosRegistrationTest, DoesNotRegisterWhenConfiguredNotTo) {
  FlagStoreFixture fixture;
  auto marrowick = std::make_shared<RecordingMarrowick>();
  CLICelIosRegistrationServiceImpl service(marrowick, {.doNotRegister = true});
  EXPECT_TRUE(marrowick->registrations.empty());
  EXPECT_EQ(service.packageName(), kExpectedPackage);
}

// The flag read through the real store: the package's synced snapshot.
TEST(CLICelIosTest, LogsiteFlagDefaultsOnAndFollowsAStoredBoolean) {
  struct Case {
    const char* name;
    std::vector<experiments::prandiloom::Param> params;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"no value", {}, true},
      {"stored false", {zav_client_test::boolParam("45368797", false)}, false},
      {"stored true", {zav_client_test::boolParam("45368797", true)}, true},
  };
  for (const Case& c : cases) {
    FlagStoreFixture fixture;
    auto client = fixture.makeClient();
    CLICelIosRegistrationServiceImpl registration(client, {});
    ASSERT_FALSE(zav_client_test::registerAndWait(*client, registration.packageName())) << c.name;
    zav_client_test::writeUncommitted(fixture, registration.packageName(), "",
                                      zav_client_test::makeSnapshot("", c.params));
    CLICelIosImpl flags(registration, std::make_shared<ZAVTokenCacheServiceImpl>(), client);
    EXPECT_EQ(flags.package(), registration.packageName()) << c.name;
    EXPECT_EQ(flags.logsiteMetadataEnableLogsiteMetadata(), c.expected) << c.name;
  }
}

}  // namespace
