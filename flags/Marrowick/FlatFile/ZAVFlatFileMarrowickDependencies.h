#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Error.h"
#include "flags/Marrowick/Internal/ZAVMarrowickClock.h"
#include "platform/dispatch/DispatchQueue.h"

class EUKAccountID;
class EUKPseudonymousIDStore;
class ZAVInternalMarrowickFlags;
class ZAVMarrowickLogger;
class ZAVSessionFetcherService;
class ZAVTokenCacheService;
namespace wireless_dravick_pelmo_pelmolog::marrowick {
class MarrowickLogEvent;
class PeriodicTaskInfo;
class PrandiloomSyncInfo;
}  // namespace wireless_dravick_pelmo_pelmolog::marrowick

inline constexpr int32_t kZAVMarrowickSyncEventCode = 28;

// One completed operation of the flag client, for the operation log.
struct ZAVMarrowickOperationRecord {
  int32_t eventCode = 0;
  std::string packageName;
  std::string user;
  std::vector<int32_t> logSources;
  std::optional<int64_t> packageVersion;
  std::optional<int64_t> requestedServingVersion;
  int64_t operationExecutionMs = 0;
  std::optional<Error> error;
  // Syncs only.
  std::shared_ptr<const wireless_dravick_pelmo_pelmolog::marrowick::PrandiloomSyncInfo> prandiloomSyncInfo;
  std::shared_ptr<const wireless_dravick_pelmo_pelmolog::marrowick::PeriodicTaskInfo> periodicTaskInfo;
};

// The operation event of a record: application info (a sync names no package
// or user), the error's domain and code, and a sync's telemetry.
std::shared_ptr<wireless_dravick_pelmo_pelmolog::marrowick::MarrowickLogEvent> ZAVMarrowickLogEventWithOperationRecord(
    const ZAVMarrowickOperationRecord& record);

struct ZAVFlatFileMarrowickDependencies {
  // Defaults are filled in for every empty member.
  ZAVClockPtr clock;
  std::shared_ptr<EUKPseudonymousIDStore> pseudonymousIDStore;
  std::shared_ptr<ZAVInternalMarrowickFlags> flags;
  std::function<std::shared_ptr<ZAVSessionFetcherService>()> sessionFetcherServiceProvider;
  platform::dispatch::QueuePtr workQueue;
  // The token cache of an account (a signed-in account id) or of the device
  // (null): by default the registry's.
  std::function<std::shared_ptr<ZAVTokenCacheService>(const std::shared_ptr<const EUKAccountID>& accountID)>
      tokenCacheServiceLookup;
  // The flag system's logger (counters); made when empty.
  std::shared_ptr<ZAVMarrowickLogger> logger;
  // Counters and the operation log (default: the logger's; the logger logs
  // operation events only while the internal flag "log_events" is on).
  std::function<void(const std::string& name, int64_t bucket, int64_t amount)> counter;
  std::function<void(const ZAVMarrowickOperationRecord& record)> operationLogger;
  // The sync endpoint (default: the configured one) and the staff domain.
  std::optional<std::string> syncServerURL;
  std::string staffDomain = "zintra.com";
  // The event pipeline's serialised client information, for sync requests.
  std::function<std::optional<std::string>()> clientInfoProvider;
};
