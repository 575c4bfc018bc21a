#include "orvandakit/Services/DeviceExperimentsService/TUODeviceStableFlagsImpl.h"

#include <gtest/gtest.h>

#include "flags/Marrowick/FlatFile/ZAVFlagTestSupport.h"
#include "flags/Marrowick/TokenCache/ZAVTokenCacheServiceImpl.h"
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsServiceImpl.h"

namespace {

using device_experiments_deps::TUODeviceStableFlagsImpl;

class NullManager : public device_experiments_deps::MarrowickManager {
 public:
  void annotateBreakpadReports(const std::shared_ptr<device_experiments_deps::MarrowickFlagPackage>& flags) override {
    ids = flags->experimentIDsString();
  }
  void annotateCrashpadReports(const std::shared_ptr<device_experiments_deps::MarrowickFlagPackage>&) override {}
  std::string ids;
};

TEST(TUODeviceStableFlagsTest, PackageNameIsSingleCommitUnlessOverridden) {
  zav_client_test::FlagStoreFixture fixture;
  EXPECT_EQ(TUODeviceStableFlagsImpl::packageName(std::nullopt),
            std::string("com.zintra.orvandakit.device.stable#") + zav_client_test::kBundleID);
  EXPECT_EQ(TUODeviceStableFlagsImpl::packageName(std::string()), TUODeviceStableFlagsImpl::packageName(std::nullopt));
  EXPECT_EQ(TUODeviceStableFlagsImpl::packageName(std::string("custom#pkg")), "custom#pkg");
}

TEST(TUODeviceStableFlagsTest, DeviceServiceAnswersFromTheStoredSnapshot) {
  zav_client_test::FlagStoreFixture fixture;
  auto client = fixture.makeClient();
  const std::string package = TUODeviceStableFlagsImpl::packageName(std::nullopt);
  ASSERT_FALSE(zav_client_test::registerAndWait(*client, package));
  zav_client_test::writeUncommitted(
      fixture, package, "",
      zav_client_test::makeSnapshot("", {zav_client_test::intParam("45402476", 5),
                                         zav_client_test::stringParam("45407111", "15.0"),
                                         zav_client_test::boolParam("45366675", true)},
                                    "token-1"));
  auto flags = std::make_shared<TUODeviceStableFlagsImpl>(package, std::make_shared<ZAVTokenCacheServiceImpl>(), client);
  auto manager = std::make_shared<NullManager>();
  TUODeviceExperimentsServiceImpl service(
      std::make_shared<orvandakit_settings_deps::TUOFixedAppConfiguration>(2, 2),
      std::make_shared<TUODeviceExperimentsServiceImpl::FlagsBox>(
          [flags] { return std::shared_ptr<device_experiments_deps::TUODeviceStableFlags>(flags); }),
      manager);

  EXPECT_EQ(service.rpcRetryMaxAttempts(), 5);
  EXPECT_EQ(service.emojiFontVersion(), "15.0");
  EXPECT_FALSE(service.isGuestJoinsEnabled());  // the emergency brake is on
  EXPECT_DOUBLE_EQ(service.rpcRetryExponent(), 2.0);
  EXPECT_DOUBLE_EQ(service.widgetRefreshIntervalSeconds(), 1800.0);
  EXPECT_FALSE(manager->ids.empty());
  EXPECT_EQ(flags->package(), package);
}

}  // namespace
