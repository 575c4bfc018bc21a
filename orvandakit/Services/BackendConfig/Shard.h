#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One deployment of a server back end. Raw values are stored by the back-end
// configuration, so they never change.
enum class Shard : int64_t {
  autostage = 1,
  daily0 = 2,
  daily1 = 3,
  daily2 = 4,
  daily3 = 5,
  daily4 = 6,
  daily5 = 7,
  daily6 = 8,
  manualLoadtest = 9,
  manualQual = 10,
  staging = 11,
  preprod = 12,
  prod = 13,
  defaultValue = 14,
};

// Nullopt outside 1...14.
std::optional<Shard> ShardFromRawValue(int64_t raw);
// Exact, case-sensitive match of the accepted name ("daily0", "manualQual",
// "defaultValue"...); any other text is prod, so the answer is never absent.
Shard ShardFromName(std::string_view name);
// The name as servers and logs use it ("daily-0"); empty for defaultValue.
std::string ShardServerName(Shard shard);
// The meeting model's client-environment code of the shard.
uint32_t ShardClientEnvironment(Shard shard);
// The accepted name text (the case name).
std::string ShardCaseName(Shard shard);
// Every case, in raw order.
const std::vector<Shard>& ShardAllCases();

// Notification-platform API endpoint.
enum class WembaAPIEndpoint : int64_t {
  autostage = 1,
  autostageQualPlayground = 2,
  staging = 3,
  stagingQualQa = 4,
  production = 5,
  defaultValue = 6,
};

// Nullopt outside 1...6.
std::optional<WembaAPIEndpoint> WembaAPIEndpointFromRawValue(int64_t raw);
// The case name ("stagingQualQa"), which the developer screen lists.
std::string WembaAPIEndpointCaseName(WembaAPIEndpoint endpoint);
const std::vector<WembaAPIEndpoint>& WembaAPIEndpointAllCases();
