#include "orvandakit/Services/BackendConfig/Shard.h"

namespace {

struct ShardRow {
  Shard shard;
  const char* name;
  const char* serverName;
  uint32_t clientEnvironment;
};

constexpr ShardRow kShardRows[] = {
    {Shard::autostage, "autostage", "autostage", 12},
    {Shard::daily0, "daily0", "daily-0", 5},
    {Shard::daily1, "daily1", "daily-1", 6},
    {Shard::daily2, "daily2", "daily-2", 7},
    {Shard::daily3, "daily3", "daily-3", 8},
    {Shard::daily4, "daily4", "daily-4", 9},
    {Shard::daily5, "daily5", "daily-5", 10},
    {Shard::daily6, "daily6", "daily-6", 11},
    {Shard::manualLoadtest, "manualLoadtest", "manual-loadtest", 3},
    {Shard::manualQual, "manualQual", "manual-qual", 3},
    {Shard::staging, "staging", "staging", 13},
    {Shard::preprod, "preprod", "preprod", 2},
    {Shard::prod, "prod", "prod", 1},
    {Shard::defaultValue, "defaultValue", "", 1},
};

const ShardRow& rowOf(Shard shard) {
  for (const auto& row : kShardRows) {
    if (row.shard == shard) return row;
  }
  return kShardRows[12];  // prod; unreachable for a valid case
}

}  // namespace

std::optional<Shard> ShardFromRawValue(int64_t raw) {
  if (raw < 1 || raw > 14) return std::nullopt;
  return static_cast<Shard>(raw);
}

Shard ShardFromName(std::string_view name) {
  for (const auto& row : kShardRows) {
    if (name == row.name) return row.shard;
  }
  return Shard::prod;
}

std::string ShardServerName(Shard shard) { return rowOf(shard).serverName; }
uint32_t ShardClientEnvironment(Shard shard) { return rowOf(shard).clientEnvironment; }
std::string ShardCaseName(Shard shard) { return rowOf(shard).name; }

const std::vector<Shard>& ShardAllCases() {
  static const std::vector<Shard> all = [] {
    std::vector<Shard> cases;
    for (const auto& row : kShardRows) cases.push_back(row.shard);
    return cases;
  }();
  return all;
}

std::optional<WembaAPIEndpoint> WembaAPIEndpointFromRawValue(int64_t raw) {
  if (raw < 1 || raw > 6) return std::nullopt;
  return static_cast<WembaAPIEndpoint>(raw);
}

std::string WembaAPIEndpointCaseName(WembaAPIEndpoint endpoint) {
  switch (endpoint) {
    case WembaAPIEndpoint::autostage: return "autostage";
    case WembaAPIEndpoint::autostageQualPlayground: return "autostageQualPlayground";
    case WembaAPIEndpoint::staging: return "staging";
    case WembaAPIEndpoint::stagingQualQa: return "stagingQualQa";
    case WembaAPIEndpoint::production: return "production";
    case WembaAPIEndpoint::defaultValue: return "defaultValue";
  }
  return "defaultValue";
}

const std::vector<WembaAPIEndpoint>& WembaAPIEndpointAllCases() {
  static const std::vector<WembaAPIEndpoint> all = {
      WembaAPIEndpoint::autostage, WembaAPIEndpoint::autostageQualPlayground, WembaAPIEndpoint::staging,
      WembaAPIEndpoint::stagingQualQa, WembaAPIEndpoint::production, WembaAPIEndpoint::defaultValue};
  return all;
}
