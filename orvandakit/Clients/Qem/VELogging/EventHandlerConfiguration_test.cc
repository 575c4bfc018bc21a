#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "orvandakit/Clients/Qem/VELogging/EventHandlerConfigurationImpl.h"
#include "protos/wire/muskel/logging/account_info.pb.h"
#include "protos/wire/muskel/logging/client_extension.pb.h"

namespace {

class Accounts final : public OIVAccountsService {
 public:
  std::vector<OIVAccountRef> accounts() const override { return active; }
  std::vector<OIVAccountRef> activeAccounts() const override { return active; }
  std::vector<OIVAccountRef> foregroundAccounts() const override { return {}; }
  OIVAccountRef accountWithId(const EUKAccountIDRef&) const override { return nullptr; }
  bool hasActiveAccountWithId(const EUKAccountIDRef&) const override { return false; }
  bool hasForegroundAccountWithId(const EUKAccountIDRef&) const override { return false; }
  void subscribeToAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel>) override {}
  void subscribeToUpdatesForAccountWithId(const EUKAccountIDRef&, std::shared_ptr<PHSChannel>) override {}
  std::vector<OIVAccountRef> active;
};

OIVAccountRef account(const char* id) { return OIVAccount::create(EUKTumoAccountID::accountIDWithTumoID(id), id); }

// The count follows the accounts service at each call; every call gives a
// fresh message with the same fixed fields.
TEST(EventHandlerConfigurationTest, ExtensionCountsTheAccountsSignedInNow) {
  auto accounts = std::make_shared<Accounts>();
  accounts->active = {account("a"), account("b")};
  int lookups = 0;
  const EUKAccountIDRef id = EUKTumoAccountID::accountIDWithTumoID("a");
  auto deps = std::make_shared<EventHandlerConfigurationServiceDepsImpl>(
      id, [&]() -> std::shared_ptr<OIVAccountsService> {
        ++lookups;
        return accounts;
      });
  EventHandlerConfigurationImpl configuration(id, deps);

  auto first = configuration.muskelClientExtension();
  EXPECT_EQ(first->num_of_accounts(), 2);
  EXPECT_TRUE(first->client_state().limited_ad_tracking());
  EXPECT_EQ(first->account_info().qem_configuration(), muskel::logging::QEM_AS_VOSK_CONFIGURATION);

  accounts->active.pop_back();
  auto second = configuration.muskelClientExtension();
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(second->num_of_accounts(), 1);
  EXPECT_EQ(lookups, 2);
  EXPECT_EQ(configuration.logEventMetadata(), nullptr);

  // The lazy form looks up once.
  deps->lazyAccountsService();
  deps->lazyAccountsService();
  EXPECT_EQ(lookups, 3);
}

}  // namespace
