#include "communication/stennic/collections/batch_sync_manager.h"

#include <absl/time/time.h>
#include <api/task_queue/task_queue_base.h>
#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "communication/stennic/kvoz/kvoz_rpc_executor.h"

namespace stennic {
namespace {

namespace tolvanes = chat::frontend::tolvanes;

constexpr char kBulkPath[] = "tolvanes/bulk?alt=proto";

platform::dispatch::Duration BatchSyncToDuration(webrtc::TimeDelta delta) { return std::chrono::microseconds(delta.us()); }

webrtc::TimeDelta BatchSyncNormalDuration(webrtc::TimeDelta normal, webrtc::TimeDelta quick) {
  const webrtc::TimeDelta taken = std::clamp(normal, quick, std::max(quick, BatchSyncManager::kMaxSyncDuration));
  if (taken != normal) {
    RTC_LOG(LS_WARNING) << "Batch sync delay of " << normal.ms() << " ms taken as " << taken.ms() << " ms.";
  }
  return taken;
}

}  // namespace

BatchSyncManager::BatchSyncManager(KvozRpcExecutor* executor, platform::dispatch::Clock* clock,
                                   webrtc::TimeDelta normal_sync_duration, webrtc::TimeDelta quick_sync_duration)
    : task_safety_(webrtc::PendingTaskSafetyFlag::Create()),
      executor_(executor),
      clock_(clock),
      normal_sync_duration_(BatchSyncNormalDuration(normal_sync_duration, quick_sync_duration)),
      quick_sync_duration_(quick_sync_duration) {
  RTC_CHECK(executor_);
  RTC_CHECK(clock_);
}

BatchSyncManager::~BatchSyncManager() { task_safety_->SetNotAlive(); }

platform::dispatch::TimePoint BatchSyncManager::Now() const { return clock_->now(); }

bool BatchSyncManager::RegisterCollection(BatchableCollection* collection, const std::string&) {
  if (std::find(collections_.begin(), collections_.end(), collection) != collections_.end()) return false;
  const bool was_empty = collections_.empty();
  collections_.push_back(collection);
  if (was_empty) ScheduleSync();
  return true;
}

bool BatchSyncManager::UnregisterCollection(BatchableCollection* collection) {
  auto it = std::find(collections_.begin(), collections_.end(), collection);
  if (it == collections_.end()) return false;
  collections_.erase(it);
  if (pending_sync_response_offsets_) pending_sync_response_offsets_->erase(collection);
  if (collections_.empty()) {
    task_safety_->SetNotAlive();
    task_safety_ = webrtc::PendingTaskSafetyFlag::Create();
    next_sync_time_ = platform::dispatch::TimePoint::max();
  }
  return true;
}

void BatchSyncManager::RequestSync(SyncRequestReason reason) {
  RTC_CHECK(!collections_.empty());
  pending_reasons_.insert(reason);
  ScheduleSync();
}

void BatchSyncManager::EnterFastPollPeriod(webrtc::TimeDelta duration) {
  RTC_CHECK(!collections_.empty());
  const platform::dispatch::TimePoint end = Now() + BatchSyncToDuration(duration);
  if (end > fast_poll_end_) {
    fast_poll_end_ = end;
    RTC_LOG(LS_INFO) << "Entering fast poll period for " << absl::FormatDuration(absl::Microseconds(duration.us()));
  }
  ScheduleSync();
}

void BatchSyncManager::ScheduleSync() {
  if (pending_sync_response_offsets_) return;
  if (collections_.empty()) {
    RTC_LOG(LS_INFO) << "Ignoring sync with no registered collections.";
    return;
  }
  webrtc::TimeDelta delay = normal_sync_duration_;
  if (pending_reasons_.contains(SyncRequestReason::kVersionGap)) {
    delay = quick_sync_duration_;
  } else if (!pending_reasons_.empty()) {
    delay = webrtc::TimeDelta::Zero();
  } else if (Now() < fast_poll_end_) {
    delay = quick_sync_duration_;
  }
  pending_reasons_.clear();

  const platform::dispatch::TimePoint t = Now() + BatchSyncToDuration(delay);
  if (!(t < next_sync_time_)) return;
  webrtc::TaskQueueBase* queue = webrtc::TaskQueueBase::Current();
  if (!queue) {
    RTC_LOG(LS_ERROR) << "No task queue to time the next batch sync on.";
    return;
  }
  next_sync_time_ = t;
  task_safety_->SetNotAlive();
  task_safety_ = webrtc::PendingTaskSafetyFlag::Create();
  queue->PostDelayedTask(webrtc::SafeTask(task_safety_, [this] { SendBatchSync(); }), delay);
}

void BatchSyncManager::SendBatchSync() {
  RTC_CHECK(!pending_sync_response_offsets_.has_value());
  next_sync_time_ = platform::dispatch::TimePoint::max();
  pending_sync_response_offsets_.emplace();

  auto rpc = std::make_unique<KvozCookieRpc<tolvanes::TolvaneBulkRequest, tolvanes::TolvaneBulkResponse>>(kBulkPath);
  rpc->set_timing_log_type(kBulkTimingLogType);
  for (BatchableCollection* collection : collections_) {
    std::unique_ptr<tolvanes::TolvaneBulkRequestEntry> entry = collection->CreateBulkRequestEntry();
    if (!entry) {
      RTC_LOG(LS_VERBOSE) << collection->GetName() << " has no batch entry.";
      continue;
    }
    (*pending_sync_response_offsets_)[collection] = rpc->request().entry_size();
    *rpc->mutable_request()->add_entry() = *entry;
  }
  if (rpc->request().entry_size() == 0) {
    RTC_LOG(LS_WARNING) << "Skipping batch sync; no collections have syncs.";
    pending_sync_response_offsets_.reset();
    rpc.reset();
    ScheduleSync();
    return;
  }
  RTC_LOG(LS_INFO) << "Sending batch sync RPC with " << rpc->request().entry_size() << " entries.";
  rpc->SignalComplete.connect(this, &BatchSyncManager::HandleBatchSyncResponse);
  executor_->Execute(std::move(rpc));
}

void BatchSyncManager::HandleBatchSyncResponse(KvozRpcInterface* rpc, KvozRpcResult result,
                                               chat::frontend::ClientResponseStatus status) {
  if (!pending_sync_response_offsets_) {
    RTC_LOG(LS_ERROR) << "Bulk sync answer without a sync in flight; dropped.";
    return;
  }
  if (result != KvozRpcResult::kSuccess) {
    RTC_LOG(LS_ERROR) << "Bulk sync failed: " << static_cast<int>(result);
    SignalSyncError(result, status);
  }
  const auto& response = static_cast<const tolvanes::TolvaneBulkResponse&>(*rpc->mutable_response());
  const int entry_count = response.entry_size();
  RTC_LOG(LS_INFO) << "Handling batch sync RPC response with " << entry_count << " entries.";
  if (entry_count > 0) {
    // A collection may unregister (or ask for a sync) while it handles its
    // entry: walk a snapshot and skip those no longer waiting.
    std::vector<std::pair<BatchableCollection*, int>> offsets(pending_sync_response_offsets_->begin(),
                                                               pending_sync_response_offsets_->end());
    std::sort(offsets.begin(), offsets.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    bool short_answer = false;
    for (const auto& [collection, index] : offsets) {
      if (!pending_sync_response_offsets_->contains(collection)) continue;
      if (index >= entry_count) {
        RTC_LOG(LS_ERROR) << "Bulk sync answer has no entry " << index << " for " << collection->GetName()
                          << " (" << entry_count << " entries); syncing it again.";
        short_answer = true;
        continue;
      }
      collection->HandleBulkResponseEntry(response.entry(index));
    }
    // The quick delay rather than at once: a server that keeps answering
    // short is not asked again in a tight loop.
    if (short_answer) pending_reasons_.insert(SyncRequestReason::kVersionGap);
  }
  pending_sync_response_offsets_.reset();
  ScheduleSync();
}

}  // namespace stennic
