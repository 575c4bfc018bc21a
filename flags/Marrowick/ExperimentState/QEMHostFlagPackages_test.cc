#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "app/Util/EUKAccountID.h"
#include "flags/Marrowick/ExperimentState/QEMHostFeatures.h"
#include "flags/Marrowick/ExperimentState/QEMHostFlagPackages.h"
#include "flags/Marrowick/FlatFile/ZAVFlagTestSupport.h"
#include "flags/Marrowick/FlatFile/ZAVForegroundSessionScopeManager.h"
#include "flags/Marrowick/FlatFile/ZAVMarrowickFlags.h"
#include "flags/Marrowick/TokenCache/ZAVTokenCacheServiceImpl.h"

namespace {

using zav_client_test::FlagStoreFixture;

class QEMHostFlagPackagesTest : public ::testing::Test {
 protected:
  FlagStoreFixture fixture;
  std::shared_ptr<ZAVFlatFileMarrowick> client = fixture.makeClient();
  std::shared_ptr<ZAVTokenCacheServiceImpl> tokenCache = std::make_shared<ZAVTokenCacheServiceImpl>();
};

TEST_F(QEMHostFlagPackagesTest, DeviceStableDefaultsWithoutStoredConfiguration) {
  EXPECT_EQ(QEMDeviceStableImpl::staticConfigPackage(), "com.zintra.ios.Qem.device.stable#com.zintra.orvanda.test");
  EXPECT_EQ(QEMUserStableImpl::staticConfigPackage(), "com.zintra.ios.Qem.user.stable#@com.zintra.orvanda.test");
  QEMDeviceStableImpl package(tokenCache, client);
  std::vector<std::string> on;
  int count = 0;
#define QEM_COLLECT(name, defaultValue) \
  ++count;                              \
  if (package.name()) on.push_back(#name);
  QEM_DEVICE_STABLE_FLAGS(QEM_COLLECT)
#undef QEM_COLLECT
  EXPECT_EQ(count, 44);
  EXPECT_THAT(on, ::testing::ElementsAre("BackgroundWorkServiceFeature__enabled", "BgtaskMigrationFeature__enabled",
                                         "QuiroHuvMigrationFeature__generate_ave_logs",
                                         "SettingsRedesignFeature__enabled"));
}

TEST_F(QEMHostFlagPackagesTest, StoredValuesAreReadByFlagName) {
  const std::string device = QEMDeviceStableImpl::staticConfigPackage();
  const std::string user = QEMUserStableImpl::staticConfigPackage();
  ASSERT_FALSE(zav_client_test::registerAndWait(*client, device));
  ASSERT_FALSE(zav_client_test::registerAndWait(*client, user));
  zav_client_test::writeUncommitted(
      fixture, device, "", zav_client_test::makeSnapshot("", {zav_client_test::boolParam("CrashpadMigrationFeature__enabled", true)}));
  // The per-account package reads numeric names only.
  zav_client_test::writeUncommitted(fixture, user, "acct",
                                    zav_client_test::makeSnapshot("acct", {zav_client_test::boolParam("ExampleFeature__enabled", true),
                                                                           zav_client_test::boolParam("45378448", true)}));
  QEMDeviceStableImpl devicePackage(tokenCache, client);
  const QEMDeviceStable& api = devicePackage;
  EXPECT_TRUE(api.CrashpadMigrationFeature__enabled());
  QEMUserStableImpl userPackage(EUKTumoAccountID::accountIDWithTumoID("acct"), client, tokenCache);
  EXPECT_FALSE(userPackage.ExampleFeature__enabled());
  EXPECT_TRUE(userPackage.ParcelTrackingFeature__enabled());
}

TEST_F(QEMHostFlagPackagesTest, FeatureClassesShareOnePackageReader) {
  ASSERT_FALSE(zav_client_test::registerAndWait(*client, QEMFeaturePackageName()));
  zav_client_test::writeUncommitted(fixture, QEMFeaturePackageName(), "",
                                    zav_client_test::makeSnapshot("", {zav_client_test::intParam("45352582", 42),
                                                                       zav_client_test::boolParam("28", false),
                                                                       zav_client_test::bytesParam("10", "\x08\x01")}));
  auto reader = ZAVMarrowickFlags::create(QEMFeaturePackageName(), "", client, false);
  QEMDimoNextFeature dimo(reader);
  EXPECT_EQ(dimo.downsampleRate(), 42);
  EXPECT_EQ(dimo.recentChatConsumerDownsampleRate(), 500);
  EXPECT_EQ(dimo.pomrikOptOutDateThreshold(), 1647990000.0);
  EXPECT_FALSE(dimo.enabled());
  QEMPeopleSearchFieldFeature people(reader);
  EXPECT_TRUE(people.enabled());
  EXPECT_FALSE(people.legacyEnabled());
  EXPECT_TRUE(people.smartAddressEnabled());
  QEMUpgradeFeature upgrade(reader);
  auto first = upgrade.forceUpdateData();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->SerializeAsString(), "\x08\x01");  // fields kept for the upgrade service's own type
  EXPECT_EQ(upgrade.forceUpdateData(), first);  // one message flag, parsed once
}

TEST_F(QEMHostFlagPackagesTest, RegistryMakesDynamicPackagesPerForegroundSession) {
  SRLBindingsModuleBuilder builder;
  ZAVAddFlatFileBindings(builder);
  ZAVAddTokenCacheBindings(builder);
  QEMAddHostFlagPackageBindings(builder);
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  auto previous = SRLRegistry::setSharedInstance(registry);

  auto manager = SRLService<ZAVForegroundSessionScopeManager>();
  ASSERT_TRUE(manager);
  EXPECT_TRUE(std::dynamic_pointer_cast<QEMDeviceStableImpl>(SRLService<QEMDeviceStable>()));
  auto session = manager->foregroundSessionID();
  auto dynamic = SRLService<QEMDeviceDynamic>(session);
  ASSERT_TRUE(dynamic);
  EXPECT_EQ(SRLService<QEMDeviceDynamic>(session), dynamic);
  auto account = EUKTumoAccountID::accountIDWithTumoID("acct");
  auto userDynamic = SRLService<QEMUserDynamic>(account, session);
  ASSERT_TRUE(userDynamic);
  auto userStable = SRLService<QEMUserStable>(account);
  ASSERT_TRUE(userStable);
  EXPECT_EQ(std::dynamic_pointer_cast<QEMUserStableImpl>(userStable)->obfuscatedTumoID(), "acct");

  SRLService<ZAVMutableForegroundSessionScopeManager>()->resetForegroundSessionID();
  auto next = manager->foregroundSessionID();
  EXPECT_FALSE(next->isEqual(*session));
  EXPECT_NE(SRLService<QEMDeviceDynamic>(next), dynamic);
  EXPECT_EQ(SRLService<QEMUserStable>(account), userStable);
  SRLRegistry::setSharedInstance(previous);
}

}  // namespace
