#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvandakit/Clients/Qem/AccountsUIConfigurationService/AccountsUIConfigurationServices.h"

namespace {

// Device flags that answer their defaults, except the guest-joins rule.
class DeviceFlags final : public TUODeviceExperimentsService {
 public:
#define TUO_DEVICE_FLAG(type, property, packageProperty, flagName, packageDefault) \
  type property() override { return type{}; }
#define TUO_DEVICE_CHANNEL1_FLAG(type, property, packageProperty, flagName, packageDefault) \
  type property() override { return type{}; }
#define TUO_DEVICE_FIXED(type, property, value) \
  type property() override { return type{}; }
#define TUO_DEVICE_RULE(type, property) \
  type property() override { return rule<type>(#property); }
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsTable.inc"

  template <typename T>
  T rule(const std::string& name) {
    if constexpr (std::is_same_v<T, bool>) {
      if (name == "isGuestJoinsEnabled") return guestJoins;
    }
    return T{};
  }
  bool guestJoins = false;
};

TEST(AccountsUIConfigurationServiceTest, GuestJoinsFollowTheDeviceFlagOnEveryCall) {
  auto flags = std::make_shared<DeviceFlags>();
  AccountsUIConfigurationServiceImpl service(flags);
  for (bool value : {true, false, true}) {
    flags->guestJoins = value;
    EXPECT_EQ(service.isGuestJoinsEnabled(), value);
  }
}

TEST(MotionActivityManagerServiceTest, EachCallMakesANewManager) {
  VXJMotionActivityManagerServiceImpl service;
  auto first = service.makeInstance();
  auto second = service.makeInstance();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
}

}  // namespace
