#pragma once

// Syncs all batching Kvoz collections of a media session with one bulk RPC
// ("tolvanes/bulk?alt=proto"): each registered collection gives an entry, and
// gets its entry of the answer back. The next sync comes at once after a
// collection asks for it, after the quick delay when a collection has a
// version gap or during a fast-poll period, and else after the normal delay.
// Threading: signalling thread only; the sync timer is a delayed task on the
// task queue current when it is armed, guarded by a safety flag.
// Ownership: collections and the executor are not owned; a collection
// unregisters itself before it dies.
// Errors: a failed bulk RPC fires SignalSyncError once; a short answer gives
// the collections without an entry a log and a quick resync.

#include <api/task_queue/pending_task_safety_flag.h>
#include <api/units/time_delta.h>
#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "communication/stennic/kvoz/kvoz_rpc.h"
#include "platform/dispatch/Clock.h"
#include "protos/wire/chat/frontend/tolvanes/bulk.pb.h"

namespace stennic {

class KvozRpcExecutor;

enum class SyncRequestReason : int {
  kInitialSync = 0,
  kResync = 1,
  kVersionGap = 2,
};

// A collection synced through the batch sync manager.
class BatchableCollection {
 public:
  virtual ~BatchableCollection() = default;
  virtual std::string GetName() const = 0;
  // Null when the collection has nothing to ask this round.
  virtual std::unique_ptr<chat::frontend::tolvanes::TolvaneBulkRequestEntry> CreateBulkRequestEntry() = 0;
  virtual void HandleBulkResponseEntry(const chat::frontend::tolvanes::TolvaneBulkResponseEntry& entry) = 0;
};

class BatchSyncManager : public sigslot::has_slots<> {
 public:
  // The quick delay used for version gaps and fast polling.
  static constexpr webrtc::TimeDelta kQuickSyncDuration = webrtc::TimeDelta::Millis(500);
  // Longer normal durations are cut to this; task queues refuse delays of
  // weeks.
  static constexpr webrtc::TimeDelta kMaxSyncDuration = webrtc::TimeDelta::Seconds(24 * 60 * 60);
  static constexpr int32_t kBulkTimingLogType = 27;  // LoksetTolvanesBulk

  // |executor| (the Kvoz client's) and |clock| must outlive the manager. A
  // normal duration shorter than the quick one (a poll delay option under
  // 500 ms) counts as the quick one, one over kMaxSyncDuration as that.
  BatchSyncManager(KvozRpcExecutor* executor, platform::dispatch::Clock* clock,
                   webrtc::TimeDelta normal_sync_duration, webrtc::TimeDelta quick_sync_duration = kQuickSyncDuration);
  virtual ~BatchSyncManager();

  BatchSyncManager(const BatchSyncManager&) = delete;
  BatchSyncManager& operator=(const BatchSyncManager&) = delete;

  // Returns whether |collection| was new. |name| is for the caller's logs only.
  virtual bool RegisterCollection(BatchableCollection* collection, const std::string& name);
  // Returns whether |collection| was registered. Its share of an answer in
  // flight is dropped.
  virtual bool UnregisterCollection(BatchableCollection* collection);
  // Needs at least one registered collection.
  virtual void RequestSync(SyncRequestReason reason);
  virtual void EnterFastPollPeriod(webrtc::TimeDelta duration);
  virtual sigslot::signal2<KvozRpcResult, chat::frontend::ClientResponseStatus>& sync_error_signal() {
    return SignalSyncError;
  }

  sigslot::signal2<KvozRpcResult, chat::frontend::ClientResponseStatus> SignalSyncError;

  webrtc::TimeDelta normal_sync_duration() const { return normal_sync_duration_; }
  // Plus infinity (TimePoint::max()) when no sync is armed.
  platform::dispatch::TimePoint next_sync_time() const { return next_sync_time_; }
  bool sync_in_flight() const { return pending_sync_response_offsets_.has_value(); }

 private:
  void ScheduleSync();
  void SendBatchSync();
  void HandleBatchSyncResponse(KvozRpcInterface* rpc, KvozRpcResult result, chat::frontend::ClientResponseStatus status);
  platform::dispatch::TimePoint Now() const;

  rtc::scoped_refptr<webrtc::PendingTaskSafetyFlag> task_safety_;
  KvozRpcExecutor* const executor_;
  platform::dispatch::Clock* const clock_;
  const webrtc::TimeDelta normal_sync_duration_;
  const webrtc::TimeDelta quick_sync_duration_;
  // Insertion order decides the order of the entries in a request.
  std::vector<BatchableCollection*> collections_;
  absl::flat_hash_set<SyncRequestReason> pending_reasons_;
  // Set exactly while a bulk RPC is in flight: each collection's entry index.
  std::optional<absl::flat_hash_map<BatchableCollection*, int>> pending_sync_response_offsets_;
  platform::dispatch::TimePoint fast_poll_end_ = platform::dispatch::TimePoint::min();
  platform::dispatch::TimePoint next_sync_time_ = platform::dispatch::TimePoint::max();
};

}  // namespace stennic
