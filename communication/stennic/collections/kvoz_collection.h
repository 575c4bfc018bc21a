#pragma once

// The client's mirror of one server-side Kvoz collection (our media session,
// or the media streams of one direction). It keeps the resources by id,
// applies versioned updates from RPC answers and pushes, waits for missing
// versions, asks for a resync when it cannot trust its copy, and reports
// every change through signals. SyncingKvozCollection runs its own search
// RPC on a timer; BatchingKvozCollection is synced by the BatchSyncManager.
// Threading: signalling thread only. Delayed searches are posted to the task
// queue current when they are armed, guarded by a safety flag.
// Ownership: owns its CollectionHelper; the push processor, RPC executor,
// clock and batch sync manager are not owned and must outlive it (the push
// signal itself disconnects safely either way).
// Errors: bad answers and pushes are logged and dropped; stale or duplicate
// versions are ignored; a failed search fires SignalError.

#include <api/task_queue/pending_task_safety_flag.h>
#include <api/units/time_delta.h>
#include <absl/container/flat_hash_map.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "communication/stennic/collections/batch_sync_manager.h"
#include "communication/stennic/collections/collection_helper.h"
#include "communication/stennic/collections/update.h"
#include "communication/stennic/kvoz/kvoz_rpc.h"
#include "platform/dispatch/Clock.h"
#include "protos/wire/chat/frontend/tolvanes/push_notification.pb.h"

namespace stennic {

class KvozRpcExecutor;
class PushProcessor;

class KvozCollection : public sigslot::has_slots<> {
 public:
  enum class ErrorType : int {
    kInitialSyncFailed = 0,
    kAccessDenied = 1,
  };

  // More queued out-of-order updates than this are dropped (a resync covers
  // them): a peer cannot make the queue grow without bound.
  static constexpr size_t kMaxPendingUpdates = 1024;

  // Pushes reach the collection from construction on when |push_processor|
  // is given.
  KvozCollection(std::unique_ptr<CollectionHelper> helper, PushProcessor* push_processor, std::string name,
                 bool versioned);
  ~KvozCollection() override;

  KvozCollection(const KvozCollection&) = delete;
  KvozCollection& operator=(const KvozCollection&) = delete;

  virtual bool initial_sync_complete() const { return !initial_sync_pending_; }
  // Applies the answers the user got when creating its resources; either may
  // be null.
  virtual void Start(const google::protobuf::Message* sync_response, const google::protobuf::Message* add_response);
  virtual void Stop();
  virtual bool started() const { return started_; }
  // Merges the resource into |out| when present.
  virtual bool CopyResource(const std::string& id, google::protobuf::Message* out) const;
  // First resource (in table order) for which |predicate| holds, merged into
  // |out| when given.
  virtual bool FindResource(google::protobuf::Message* out,
                            const std::function<bool(const google::protobuf::Message&)>& predicate) const;
  // Valid until the next change.
  virtual const google::protobuf::Message* GetResource(const std::string& id) const;
  // Connect to an add, modify or remove RPC's SignalComplete (or call from
  // the completion handler).
  virtual void HandleLocalChangeResponse(KvozRpcInterface* rpc, KvozRpcResult result,
                                         chat::frontend::ClientResponseStatus status);
  virtual void ApplyUpdate(std::unique_ptr<Update> update);
  virtual absl::flat_hash_map<std::string, std::unique_ptr<google::protobuf::Message>> GetResources() const;
  virtual std::vector<std::string> GetResourceIds() const;
  virtual void RequestResync() = 0;

  const std::string& name() const { return name_; }
  std::optional<int64_t> current_version() const { return current_version_; }
  size_t pending_update_count() const { return pending_updates_.size(); }

  sigslot::signal2<KvozCollection*, const ResourceChangeHint&> SignalResourcesChanged;
  sigslot::signal2<KvozCollection*, const std::string&> SignalResourceAdded;
  sigslot::signal2<KvozCollection*, const std::string&> SignalResourceModified;
  sigslot::signal2<KvozCollection*, const std::string&> SignalResourceRemoved;
  sigslot::signal1<KvozCollection*> SignalInitialSyncComplete;
  sigslot::signal2<KvozCollection*, ErrorType> SignalError;

 protected:
  virtual void OnFullUpdateApplied() {}
  virtual void OnPushWithoutUpdate() {}
  virtual void OnIncrementalUpdateHandled() {}

  void ApplyFullUpdate(std::unique_ptr<Update> update);
  void ApplyIncrementalUpdate(std::unique_ptr<Update> update);
  void HandlePush(const chat::frontend::tolvanes::PushNotification& push);
  // Drops every signal connection (push processor and outstanding RPCs).
  void DisconnectAll();

  const CollectionHelper& helper() const { return *helper_; }
  bool versioned() const { return versioned_; }
  bool has_pending_updates() const { return !pending_updates_.empty(); }
  const std::string& log_prefix() const { return log_prefix_; }

 private:
  struct ChangeLists {
    std::vector<std::string> added;
    std::vector<std::string> modified;
    std::vector<std::string> removed;
  };

  void ApplyIncrementalTo(const Update& update, ChangeLists& lists);
  void ProcessPendingUpdates(ChangeLists& lists);
  void NotifyChanges(const ChangeLists& lists);

  absl::flat_hash_map<std::string, std::unique_ptr<google::protobuf::Message>> resources_;
  std::optional<int64_t> current_version_;
  std::unique_ptr<CollectionHelper> helper_;
  PushProcessor* const push_processor_;
  const std::string name_;
  const std::string log_prefix_;
  const bool versioned_;
  bool started_ = false;
  bool initial_sync_pending_ = true;
  // Ordered by version: incremental updates that arrived ahead of their turn.
  std::map<int64_t, std::unique_ptr<Update>> pending_updates_;
};

// Syncs itself: a search (or query) RPC through |executor| on a timer, and at
// once whenever it needs a resync.
class SyncingKvozCollection : public KvozCollection {
 public:
  enum class SyncState : int {
    kSearchOutstanding = 0,
    kScheduled = 1,
    kGapScheduled = 2,
  };

  // The quick delay after a version gap and during the fast-poll period.
  static constexpr webrtc::TimeDelta kQuickSearchDelay = webrtc::TimeDelta::Millis(500);
  // Longer intervals are cut to this; task queues refuse delays of weeks.
  static constexpr webrtc::TimeDelta kMaxSyncInterval = webrtc::TimeDelta::Seconds(24 * 60 * 60);

  // A |sync_interval| under the quick delay counts as the quick delay, so a
  // bad poll option cannot make the collection search in a tight loop; one
  // over kMaxSyncInterval counts as that.
  SyncingKvozCollection(platform::dispatch::Clock* clock, std::unique_ptr<CollectionHelper> helper,
                        KvozRpcExecutor* executor, PushProcessor* push_processor, webrtc::TimeDelta sync_interval,
                        std::string name, bool versioned);
  ~SyncingKvozCollection() override;

  void Start(const google::protobuf::Message* sync_response, const google::protobuf::Message* add_response) override;
  void Stop() override;
  void RequestResync() override;

  // The first |period| after Start searches every quick delay.
  void SetFastPollPeriod(webrtc::TimeDelta period) { fast_poll_period_ = period; }

  SyncState sync_state() const { return sync_state_; }
  // TimePoint::max() when no search is armed.
  platform::dispatch::TimePoint next_search_time() const { return next_search_time_; }

 protected:
  void OnFullUpdateApplied() override;
  void OnPushWithoutUpdate() override;
  void OnIncrementalUpdateHandled() override;

 private:
  void SendSearch();
  webrtc::TimeDelta ComputeSyncDelay() const;
  void ScheduleSearch(webrtc::TimeDelta delay, bool only_if_earlier);
  void CancelSearchTask();
  void HandleSearchResponse(KvozRpcInterface* rpc, KvozRpcResult result, chat::frontend::ClientResponseStatus status);

  SyncState sync_state_ = SyncState::kSearchOutstanding;
  rtc::scoped_refptr<webrtc::PendingTaskSafetyFlag> task_safety_;
  platform::dispatch::Clock* const clock_;
  KvozRpcExecutor* const executor_;
  const webrtc::TimeDelta sync_interval_;
  platform::dispatch::TimePoint start_time_ = platform::dispatch::TimePoint::min();
  platform::dispatch::TimePoint next_search_time_ = platform::dispatch::TimePoint::max();
  bool resync_pending_ = false;
  webrtc::TimeDelta fast_poll_period_ = webrtc::TimeDelta::Zero();
};

// Synced by the BatchSyncManager, with which it registers for its lifetime.
class BatchingKvozCollection : public KvozCollection, public BatchableCollection {
 public:
  // |batch_sync_manager| must not be null and must outlive the collection.
  BatchingKvozCollection(std::unique_ptr<CollectionHelper> helper, BatchSyncManager* batch_sync_manager,
                         PushProcessor* push_processor, std::string name);
  ~BatchingKvozCollection() override;

  void Start(const google::protobuf::Message* sync_response, const google::protobuf::Message* add_response) override;
  void RequestResync() override;

  // Only before Start.
  void SetFastPollPeriod(webrtc::TimeDelta period);

  // BatchableCollection:
  std::unique_ptr<chat::frontend::tolvanes::TolvaneBulkRequestEntry> CreateBulkRequestEntry() override;
  void HandleBulkResponseEntry(const chat::frontend::tolvanes::TolvaneBulkResponseEntry& entry) override;
  std::string GetName() const override { return name(); }

 protected:
  void OnIncrementalUpdateHandled() override;

 private:
  BatchSyncManager* const batch_sync_manager_;
  webrtc::TimeDelta fast_poll_period_ = webrtc::TimeDelta::Zero();
};

// With a batch sync manager and |versioned|, a BatchingKvozCollection;
// otherwise a SyncingKvozCollection on the process clock that searches every
// |sync_interval| through |executor|. Batching needs versioned sync: without
// it the collection is not batched (logged), rather than refused.
// |executor| may be null only when the collection will batch.
std::unique_ptr<KvozCollection> CreateKvozCollection(BatchSyncManager* batch_sync_manager,
                                                     std::unique_ptr<CollectionHelper> helper,
                                                     KvozRpcExecutor* executor, PushProcessor* push_processor,
                                                     webrtc::TimeDelta sync_interval, const std::string& name,
                                                     bool versioned, webrtc::TimeDelta fast_poll_period);

}  // namespace stennic
