#include <gtest/gtest.h>

#include "orvandakit/Services/BackendConfig/BackendConfig.h"
#include "orvandakit/Services/BackendConfig/Shard.h"

namespace {

TEST(ShardTest, NamesServerNamesAndEnvironments) {
  struct Row {
    Shard shard;
    int64_t raw;
    const char* name;
    const char* serverName;
    uint32_t environment;
  };
  const Row rows[] = {
      {Shard::autostage, 1, "autostage", "autostage", 12},  {Shard::daily0, 2, "daily0", "daily-0", 5},
      {Shard::daily1, 3, "daily1", "daily-1", 6},           {Shard::daily2, 4, "daily2", "daily-2", 7},
      {Shard::daily3, 5, "daily3", "daily-3", 8},           {Shard::daily4, 6, "daily4", "daily-4", 9},
      {Shard::daily5, 7, "daily5", "daily-5", 10},          {Shard::daily6, 8, "daily6", "daily-6", 11},
      {Shard::manualLoadtest, 9, "manualLoadtest", "manual-loadtest", 3},
      {Shard::manualQual, 10, "manualQual", "manual-qual", 3},
      {Shard::staging, 11, "staging", "staging", 13},       {Shard::preprod, 12, "preprod", "preprod", 2},
      {Shard::prod, 13, "prod", "prod", 1},                 {Shard::defaultValue, 14, "defaultValue", "", 1},
  };
  ASSERT_EQ(ShardAllCases().size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    EXPECT_EQ(ShardAllCases()[i], row.shard);
    EXPECT_EQ(ShardFromRawValue(row.raw), row.shard);
    EXPECT_EQ(ShardFromName(row.name), row.shard);
    EXPECT_EQ(ShardServerName(row.shard), row.serverName);
    EXPECT_EQ(ShardClientEnvironment(row.shard), row.environment);
  }
}

TEST(ShardTest, UnknownInputs) {
  for (const char* name : {"Prod", " prod", "", "daily-0", "DAILY0"}) EXPECT_EQ(ShardFromName(name), Shard::prod) << name;
  EXPECT_EQ(ShardFromRawValue(0), std::nullopt);
  EXPECT_EQ(ShardFromRawValue(15), std::nullopt);
  EXPECT_EQ(WembaAPIEndpointFromRawValue(6), WembaAPIEndpoint::defaultValue);
  EXPECT_EQ(WembaAPIEndpointFromRawValue(7), std::nullopt);
  EXPECT_EQ(WembaAPIEndpointFromRawValue(0), std::nullopt);
  EXPECT_EQ(WembaAPIEndpointCaseName(WembaAPIEndpoint::stagingQualQa), "stagingQualQa");
}

TEST(ShardTest, ShardChangedEventsCarryTheirShard) {
  MasBackendShardChangedEvent mas(Shard::daily3);
  KvozBackendShardChangedEvent kvoz(Shard::staging);
  EXPECT_EQ(mas.shard(), Shard::daily3);
  EXPECT_EQ(kvoz.shard(), Shard::staging);
  EXPECT_TRUE(mas.isKindOfEventClass(PSEvent::staticEventClass()));
  EXPECT_FALSE(mas.isKindOfEventClass(KvozBackendShardChangedEvent::staticEventClass()));
}

}  // namespace
