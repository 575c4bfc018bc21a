#include "orvandakit/Services/DisplayNameManager/CallContextBridge/GuestDisplayNameBridge.h"

#include <gtest/gtest.h>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/DisplayNameManager/DisplayNameManagerImpl.h"

namespace {

template <typename API>
std::shared_ptr<API> lookUp(SRLRegistry& registry, const EUKAccountIDRef& account) {
  return std::static_pointer_cast<API>(
      registry.internalService(&SRLAPIRecord<API>, SRLScopeTagSetCreateWithOneTag(account)));
}

TEST(GuestDisplayNameBridgeTest, CallContextAndAccountServiceShareTheAccountsName) {
  SRLBindingsModuleBuilder builder;
  TUOAddDisplayNameManagerBindings(builder);
  builder.bind<call_context_deps::DisplayNameManager, GuestDisplayNameBridge>();
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});

  auto first = EUKTumoAccountID::accountIDWithTumoID("user-1");
  auto second = EUKTumoAccountID::accountIDWithTumoID("user-2");
  auto bridge = lookUp<call_context_deps::DisplayNameManager>(*registry, first);
  auto names = lookUp<DisplayNameManager>(*registry, first);
  ASSERT_TRUE(bridge && names);

  EXPECT_EQ(bridge->displayName(), std::nullopt);
  bridge->setDisplayName("Guest Ana");
  EXPECT_EQ(names->displayName(), "Guest Ana");
  names->setDisplayName("Ana");
  EXPECT_EQ(bridge->displayName(), "Ana");
  EXPECT_EQ(lookUp<call_context_deps::DisplayNameManager>(*registry, second)->displayName(), std::nullopt);

  // An empty name reads as no name; clearing empties the account's name.
  bridge->setDisplayName("");
  EXPECT_EQ(bridge->displayName(), std::nullopt);
  bridge->setDisplayName("Ana");
  bridge->setDisplayName(std::nullopt);
  EXPECT_EQ(names->displayName(), "");
}

}  // namespace
