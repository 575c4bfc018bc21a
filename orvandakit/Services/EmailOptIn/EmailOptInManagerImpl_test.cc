#include "orvandakit/Services/EmailOptIn/EmailOptInManagerImpl.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/storage/ScopedTemporaryHome.h"

namespace {

using platform::storage::PropertyValue;
using platform::storage::UserDefaults;

class EmailOptInManagerTest : public testing::Test {
 protected:
  std::shared_ptr<EmailOptInManagerImpl> makeManager(const std::string& account) {
    auto manager = std::make_shared<EmailOptInManagerImpl>(EUKTumoAccountID::accountIDWithTumoID(account));
    manager->setUserDefaults(defaults);
    manager->addSubscriber<IsEmailOptInAllowedForUserValueChangedEvent>(
        subscriber, [this](PSObject&, const IsEmailOptInAllowedForUserValueChangedEvent& e) {
          allowedEvents.push_back(e.isEmailOptInAllowed());
        });
    manager->addSubscriber<qem_settings_deps::EmailOptInValueChangedEvent>(
        subscriber,
        [this](PSObject&, const qem_settings_deps::EmailOptInValueChangedEvent& e) { choiceEvents.push_back(e.isEmailOptInOn()); });
    return manager;
  }
  void settle() { platform::dispatch::MainRunLoop::runUntilIdle(); }

  platform::storage::ScopedTemporaryHome home;
  UserDefaults::Ptr defaults = UserDefaults::atPath(home.path() / "defaults.json");
  std::shared_ptr<PSObject> subscriber = std::make_shared<PSObject>();
  std::vector<bool> allowedEvents;
  std::vector<bool> choiceEvents;
};

// "Allowed" is announced only when it changes, and is kept per account: a
// second manager of the account agrees, another account does not.
TEST_F(EmailOptInManagerTest, AllowedIsKeptPerAccountAndAnnouncedOnlyOnChange) {
  auto manager = makeManager("user-1");
  EXPECT_FALSE(manager->isEmailOptInAllowed());
  manager->setIsEmailOptInAllowed(false);
  manager->setIsEmailOptInAllowed(true);
  manager->setIsEmailOptInAllowed(true);
  manager->setIsEmailOptInAllowed(false);
  manager->setIsEmailOptInAllowed(true);
  settle();
  EXPECT_EQ(allowedEvents, (std::vector<bool>{true, false, true}));

  EXPECT_TRUE(makeManager("user-1")->isEmailOptInAllowed());
  EXPECT_FALSE(makeManager("user-2")->isEmailOptInAllowed());
}

// The choice is stored before the event and the completion, and a fetch
// answers the stored choice, also after a restart.
TEST_F(EmailOptInManagerTest, ChoiceIsStoredAnnouncedAndFetchedBack) {
  auto manager = makeManager("user-1");
  bool completed = false;
  manager->setEmailOptInPreferenceAndUpdateBackend(true, [&] {
    completed = true;
    EXPECT_TRUE(manager->isEmailSubscriptionOn());
  });
  settle();
  EXPECT_TRUE(completed);
  EXPECT_EQ(choiceEvents, std::vector<bool>{true});
  EXPECT_TRUE(allowedEvents.empty());

  auto restarted = std::make_shared<EmailOptInManagerImpl>(EUKTumoAccountID::accountIDWithTumoID("user-1"));
  restarted->setUserDefaults(UserDefaults::atPath(home.path() / "defaults.json"));
  std::optional<bool> fetched;
  restarted->fetchEmailOptInPreferenceFromBackendWithCompletion([&](std::optional<bool> on) { fetched = on; });
  restarted->fetchEmailOptInPreferenceFromBackendWithCompletion(nullptr);
  settle();
  EXPECT_EQ(fetched, std::optional<bool>(true));

  restarted->setEmailOptInPreferenceAndUpdateBackend(false, nullptr);
  settle();
  EXPECT_FALSE(restarted->isEmailSubscriptionOn());
}

// A value of another kind under the manager's key (a damaged file) reads as
// "no" without touching the entry.
TEST_F(EmailOptInManagerTest, ForeignStoredValuesReadAsNo) {
  auto manager = makeManager("user-1");
  ASSERT_TRUE(defaults->setString(manager->keyFor("isEmailOptInAllowed"), "yes"));
  ASSERT_TRUE(defaults->setInteger(manager->keyFor("isEmailSubscriptionOn"), 1));
  EXPECT_FALSE(manager->isEmailOptInAllowed());
  EXPECT_TRUE(manager->isEmailSubscriptionOn());
  EXPECT_EQ(defaults->stringForKey(manager->keyFor("isEmailOptInAllowed")), std::optional<std::string>("yes"));
  EXPECT_FALSE(manager->hasShownEmailOptInForEndCallForAll());
  manager->setHasShownEmailOptInForEndCallForAll(true);
  EXPECT_TRUE(manager->hasShownEmailOptInForEndCallForAll());
}

// The registry serves one manager per account, and building one without an
// account stops the process.
TEST_F(EmailOptInManagerTest, RegistryServesOneManagerPerAccount) {
  SRLBindingsModuleBuilder builder;
  TUOAddEmailOptInManagerBindings(builder);
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  const auto tags = SRLScopeTagSetCreateWithOneTag(EUKTumoAccountID::accountIDWithTumoID("user-1"));
  auto first = registry->internalService(&SRLAPIRecord<EmailOptInManager>, tags);
  ASSERT_TRUE(first);
  EXPECT_EQ(registry->internalService(&SRLAPIRecord<EmailOptInManager>, tags), first);
  EXPECT_DEATH(EmailOptInManagerImplMakeForScope(nullptr), "accountID is required");
}

}  // namespace
