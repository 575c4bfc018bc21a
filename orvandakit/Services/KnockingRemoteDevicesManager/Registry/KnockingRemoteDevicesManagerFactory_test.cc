#include "orvandakit/Services/KnockingRemoteDevicesManager/Registry/KnockingRemoteDevicesManagerFactory.h"

#include <gtest/gtest.h>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Services/InCall/InCallTestSupport.h"

namespace {

TEST(KnockingRemoteDevicesManagerFactoryTest, StopsWithoutCallTagsAndMakesNothingWithoutMeetingDevices) {
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({SRLBindingsModuleBuilder().build()});
  auto account = EUKTumoAccountID::accountIDWithTumoID("user-1");
  EXPECT_DEATH(KnockingRemoteDevicesManagerFactory(registry, SRLScopeTagSetCreateWithOneTag(account)),
               "callID is required to construct Implementation_GeneratedFactoryImpl");
  EXPECT_DEATH(KnockingRemoteDevicesManagerFactory(registry, SRLScopeTagSet()),
               "accountID is required to construct Implementation_GeneratedFactoryImpl");
  auto callID = in_call_test::makeCallID(in_call_test::meetingCodeIdentifier("abc-defg-hij"));
  KnockingRemoteDevicesManagerFactory factory(registry, SRLScopeTagSetCreateWithTwoTags(account, callID));
  EXPECT_EQ(factory.makeKnockingRemoteDevicesManager(nullptr), nullptr);
}

}  // namespace
