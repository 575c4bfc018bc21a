#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "app/Async/Error.h"

namespace wireless_dravick_pelmo_pelmolog::marrowick {
class PrandiloomSyncInfo;
class PeriodicTaskInfo;
}  // namespace wireless_dravick_pelmo_pelmolog::marrowick

class ZAVMarrowickSyncAfterConfiguration;

using ZAVPrandiloomSyncInfoPtr = std::shared_ptr<wireless_dravick_pelmo_pelmolog::marrowick::PrandiloomSyncInfo>;
using ZAVPeriodicTaskInfoPtr = std::shared_ptr<wireless_dravick_pelmo_pelmolog::marrowick::PeriodicTaskInfo>;

// One syncer of the flag store's sync-task queue.
class ZAVPrandiloomSyncerProtocol {
 public:
  using Callback = std::function<void(bool attempted, std::optional<Error> error, bool aborted,
                                      ZAVPrandiloomSyncInfoPtr syncInfo, ZAVPeriodicTaskInfoPtr periodicTaskInfo)>;
  virtual ~ZAVPrandiloomSyncerProtocol() = default;
  virtual void syncWithCallback(Callback callback) = 0;
  virtual bool isInternalPrandiloomSyncer() const = 0;
  virtual std::shared_ptr<const ZAVMarrowickSyncAfterConfiguration> syncAfterConfiguration() const = 0;
};
