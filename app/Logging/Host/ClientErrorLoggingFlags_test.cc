#include <gtest/gtest.h>

#include <string>

#include "app/Logging/Host/CLICelIos.h"
#include "app/Logging/Host/OIVMainBundle.h"
#include "app/Logging/Host/ZAVMarrowick.h"

namespace {

TEST(CLICelIosRegistrationTest, RegistersTheBundlePackageForSource327WithSyncInfo) {
  auto marrowick = std::make_shared<ZAVMarrowick>();
  CLICelIosRegistrationServiceImpl service(marrowick, {});
  const std::string expectedName =
      std::string("com.zintra.ios.client_error_logging#") + OIVMainBundle::current().bundleIdentifier;
  EXPECT_EQ(service.packageName(), expectedName);
  auto registrations = marrowick->registrations();
  ASSERT_EQ(registrations.size(), 1u);
  const auto& r = registrations[0];
  EXPECT_EQ(r.packageName, expectedName);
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
  auto marrowick = std::make_shared<ZAVMarrowick>();
  CLICelIosRegistrationServiceImpl service(marrowick, ZAVMarrowickConfiguration{.doNotRegister = true});
  EXPECT_TRUE(marrowick->registrations().empty());
  EXPECT_FALSE(service.packageName().empty());
}

TEST(CLICelIosTest, LogsiteFlagDefaultsOnAndFollowsItsValue) {
  auto marrowick = std::make_shared<ZAVMarrowick>();
  CLICelIosRegistrationServiceImpl registration(marrowick, {});
  CLICelIosImpl flags(registration, nullptr, marrowick);
  EXPECT_EQ(flags.packageName(), registration.packageName());
  EXPECT_TRUE(flags.logsiteMetadataEnableLogsiteMetadata());
  marrowick->setFlagValue(registration.packageName(), "45368797", false);
  EXPECT_FALSE(flags.logsiteMetadataEnableLogsiteMetadata());
  marrowick->setFlagValue(registration.packageName(), "45368797", std::string("not a bool"));
  EXPECT_TRUE(flags.logsiteMetadataEnableLogsiteMetadata());
}

TEST(ZAVMarrowickUtilTest, VersionFieldsHaveFixedWidths) {
  struct Case {
    const char* version;
    int64_t value;
  };
  const std::vector<Case> cases = {
      {"1.2.3", 1002003}, {"2024.10", 2024010000}, {"7", 7000000}, {"1.1000.2", 1999002}, {"x.2.y", 2000}, {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ZAVMarrowickUtil::versionAsIntegerWithStandardWidth(c.version), c.value) << c.version;
}

}  // namespace
