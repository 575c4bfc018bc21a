#include <gtest/gtest.h>

#include "accounts/MolvenKit/AccountManager/PUZAccountManagerTestSupport.h"
#include "accounts/MolvenKit/AccountManager/PUZRecommendedAccountServiceImpl.h"

using namespace puz_account_manager_testing;

namespace {

class FixedRecommendation : public PUZRecommendedAccountService {
 public:
  explicit FixedRecommendation(EUKAccountIDRef id) : id_(std::move(id)) {}
  EUKAccountIDRef recommendedAccountID() override { return id_; }

 private:
  EUKAccountIDRef id_;
};

TEST(RecommendedAccountServiceTest, SignOnChoiceThenTheDevicesFirstAccount) {
  struct Case {
    const char* name;
    EUKAccountIDRef signOnChoice;
    bool hasSignOnService;
    OIVAccountIDOrderedSet device;
    std::string expected;
  };
  const Case cases[] = {
      {"sign-on choice wins", tumo("c"), true, {tumo("a"), tumo("b")}, "c"},
      {"no sign-on choice", nullptr, true, {tumo("b"), tumo("a")}, "b"},
      {"no sign-on service", nullptr, false, {tumo("a")}, "a"},
      {"nothing at all", nullptr, true, {}, "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto device = std::make_shared<DeviceAccounts>();
    device->set(c.device);
    PUZRecommendedAccountServiceImpl service(
        device, c.hasSignOnService ? std::make_shared<FixedRecommendation>(c.signOnChoice) : nullptr);
    EXPECT_EQ(label(service.recommendedAccountID()), c.expected);
  }
}

TEST(ActiveAccountIDRetrievalServiceTest, OnlyActiveAccountsAreFound) {
  AccountsWorld world(false);
  world.start({tumo("a")});
  PUZActiveAccountIDRetrievalServiceImpl service(world.multiActive);
  auto found = service.activeAccountIDForTumoID("a");
  ASSERT_TRUE(found);
  EXPECT_TRUE(OIVAccountIDsEqual(found, tumo("a")));
  EXPECT_FALSE(service.activeAccountIDForTumoID("b"));  // signed in, not active
  EXPECT_FALSE(service.activeAccountIDForTumoID("nobody"));
}

}  // namespace
