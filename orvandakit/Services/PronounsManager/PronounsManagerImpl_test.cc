#include "orvandakit/Services/PronounsManager/PronounsManagerImpl.h"

#include <gtest/gtest.h>

#include <utility>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/storage/ScopedTemporaryHome.h"

namespace {

using platform::storage::PropertyValue;
using platform::storage::UserDefaults;

class PronounsManagerTest : public testing::Test {
 protected:
  std::shared_ptr<PronounsManagerImpl> makeManager(const std::string& account) {
    auto manager = std::make_shared<PronounsManagerImpl>(EUKTumoAccountID::accountIDWithTumoID(account));
    manager->setUserDefaults(defaults);
    manager->addSubscriber<ArePronounsOnValueChangedEvent>(
        subscriber, [this](PSObject&, const ArePronounsOnValueChangedEvent& e) { published.push_back(e.arePronounsOn()); });
    return manager;
  }
  std::vector<bool> takePublished() {
    platform::dispatch::MainRunLoop::runUntilIdle();
    return std::exchange(published, {});
  }

  platform::storage::ScopedTemporaryHome home;
  UserDefaults::Ptr defaults = UserDefaults::atPath(home.path() / "defaults.json");
  std::shared_ptr<PSObject> subscriber = std::make_shared<PSObject>();
  std::vector<bool> published;
};

TEST_F(PronounsManagerTest, OnByDefaultAndOnlyChangesAreStoredAndAnnounced) {
  auto manager = makeManager("user-1");
  const std::string key = "com.zintra.orvandakit_user-1_arePronounsOnKey";
  EXPECT_EQ(manager->arePronounsOnKey(), key);
  EXPECT_TRUE(manager->arePronounsOn());
  manager->setArePronounsOn(true);
  EXPECT_FALSE(defaults->objectForKey(key).has_value());
  EXPECT_TRUE(takePublished().empty());

  manager->setArePronounsOn(false);
  manager->setArePronounsOn(false);
  EXPECT_EQ(defaults->boolForKey(key), false);
  EXPECT_EQ(takePublished(), (std::vector<bool>{false}));
  EXPECT_FALSE(manager->arePronounsOn());

  // Another manager of the account reads the same store; another account
  // has its own switch.
  EXPECT_FALSE(makeManager("user-1")->arePronounsOn());
  EXPECT_TRUE(makeManager("user-2")->arePronounsOn());
  EXPECT_TRUE(takePublished().empty());
}

TEST_F(PronounsManagerTest, StoredValuesThatAreNotBooleansAreReadSafelyAndKept) {
  auto manager = makeManager("user-1");
  const std::string key = manager->arePronounsOnKey();
  struct Case {
    const char* label;
    PropertyValue stored;
    bool expected;
  };
  const Case cases[] = {
      {"integer zero", PropertyValue(static_cast<long long>(0)), false},
      {"integer one", PropertyValue(static_cast<long long>(1)), true},
      {"string", PropertyValue(std::string("no")), true},
      {"dictionary", PropertyValue(platform::storage::PropertyDictionary{}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(defaults->setObject(key, c.stored));
    EXPECT_EQ(manager->arePronounsOn(), c.expected);
    // Reading changes nothing in the store.
    EXPECT_EQ(defaults->objectForKey(key), c.stored);
    manager->setArePronounsOn(!c.expected);
    EXPECT_EQ(defaults->boolForKey(key), !c.expected);
  }
  EXPECT_EQ(takePublished().size(), std::size(cases));
}

// Screens look the manager up as "PronounsManager_API"; the record was once
// registered as "PronounsManager_API_API", which no name lookup found.
TEST_F(PronounsManagerTest, TheRegistryRecordIsNamedPronounsManagerAPIAndResolvesPerAccount) {
  EXPECT_STREQ(SRLAPIRecord<PronounsManager>.name, "PronounsManager_API");
  SRLBindingsModuleBuilder builder;
  TUOAddPronounsManagerBindings(builder);
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  auto account = EUKTumoAccountID::accountIDWithTumoID("user-1");
  auto resolved = std::static_pointer_cast<PronounsManager>(
      registry->internalService(&SRLAPIRecord<PronounsManager>, SRLScopeTagSetCreateWithOneTag(account)));
  auto impl = std::dynamic_pointer_cast<PronounsManagerImpl>(resolved);
  ASSERT_TRUE(impl);
  EXPECT_EQ(impl->accountID()->identifier(), "user-1");
}

}  // namespace
