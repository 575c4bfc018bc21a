#include "flags/Marrowick/Internal/ZAVInternalMarrowickFlags.h"

#include <gtest/gtest.h>

#include <thread>

#include "flags/Marrowick/Internal/ZAVMarrowickError.h"
#include "flags/Marrowick/Internal/ZAVMarrowickTestSupport.h"
#include "protos/marrowick/marrowick_store.pb.h"

namespace {

using experiments::marrowick::ios::ConfigurationSnapshot;
using experiments::prandiloom::Param;

class InternalFlagsTest : public zav_test::FlagStoreTest {
 protected:
  void commit(const std::string& user, int64_t logEvents) {
    ConfigurationSnapshot snapshot;
    snapshot.set_snapshot_token("t");
    snapshot.set_obfuscated_tumo_id(user);
    snapshot.set_server_configuration_version(12);
    snapshot.mutable_prandiloom_response()->set_server_trigger_token("trigger");
    Param* param = snapshot.mutable_prandiloom_response()->add_param_partition()->add_param();
    param->set_name("api_counters_max_count");
    param->set_int_value(logEvents);
    param->set_value_type(Param::INT_VALUE);
    write(local() / "committed" / (ZAVMarrowickUtil::marrowickPackageName() + ".pb"), snapshot.SerializeAsString());
  }
  int64_t maxCount(ZAVInternalMarrowickFlags& flags) {
    return flags.numberForFlagName("api_counters_max_count", EUKNumber(int64_t{200}))->int64Value();
  }
};

TEST_F(InternalFlagsTest, NothingCommittedGivesDefaultsQuietly) {
  auto flags = ZAVInternalMarrowickFlags::create();
  EXPECT_EQ(maxCount(*flags), 200);
  EXPECT_EQ(flags->packageName(), ZAVMarrowickUtil::marrowickPackageName());
  EXPECT_EQ(flags->snapshot()->userID(), "");
  EXPECT_FALSE(logged("Invalid State"));
}

TEST_F(InternalFlagsTest, ConfigurationOfASignedInUserIsIgnored) {
  commit("42", 7);
  auto flags = ZAVInternalMarrowickFlags::create();
  EXPECT_EQ(maxCount(*flags), 200);
  EXPECT_TRUE(logged("Invalid State. Internal Marrowick must be committed to logged out user."));
}

TEST_F(InternalFlagsTest, ReaderOnAnotherThreadWaitsForTheFirstLoad) {
  commit("", 7);
  auto flags = ZAVInternalMarrowickFlags::create(false);
  int64_t seen = 0;
  std::thread reader([&] { seen = maxCount(*flags); });
  reader.join();
  EXPECT_EQ(seen, 7);
  EXPECT_EQ(flags->serverToken(), "trigger");
  EXPECT_EQ(flags->configurationVersion(), 12);
}

TEST_F(InternalFlagsTest, UpdatesReplaceOrKeepTheSnapshot) {
  commit("", 7);
  auto flags = ZAVInternalMarrowickFlags::create();
  flags->prepareForCommit();
  flags->updateWithConfiguration(nullptr, Error("elsewhere", -2));
  EXPECT_EQ(maxCount(*flags), 7);
  flags->updateWithConfiguration(nullptr, std::nullopt);
  EXPECT_EQ(maxCount(*flags), 7);

  ZAVMarrowickFlagDictionary dictionary{
      {"key", std::make_shared<const ZAVMarrowickConfigurationFlag>("api_counters_max_count",
                                                                     EUKNumber(int64_t{3}), 0)}};
  flags->updateWithConfiguration(
      std::make_shared<const ZAVMarrowickConfiguration>(dictionary, "s2", "99", nullptr, 13), std::nullopt);
  EXPECT_EQ(maxCount(*flags), 3);  // keyed by the flag's own name
  EXPECT_EQ(flags->snapshot()->userID(), "");
  EXPECT_EQ(flags->configurationVersion(), 13);

  flags->updateWithConfiguration(nullptr, ZAVMarrowickError::make(-3));
  EXPECT_EQ(maxCount(*flags), 200);
}

TEST_F(InternalFlagsTest, EmptySnapshotInstanceNeverReadsTheDisk) {
  commit("", 7);
  auto flags = ZAVInternalMarrowickFlags::createWithEmptySnapshot();
  EXPECT_EQ(maxCount(*flags), 200);
}

}  // namespace
