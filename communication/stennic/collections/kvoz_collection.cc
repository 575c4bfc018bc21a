#include "communication/stennic/collections/kvoz_collection.h"

#include <absl/strings/match.h>
#include <api/task_queue/task_queue_base.h>
#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

#include "communication/stennic/kvoz/kvoz_rpc_executor.h"
#include "communication/stennic/push/push_processor.h"

namespace stennic {
namespace {

constexpr int64_t kKvozCollectionMaxVersion = std::numeric_limits<int64_t>::max();

std::string KvozCollectionVersionText(std::optional<int64_t> version) {
  return version ? std::to_string(*version) : std::string("<unset>");
}

void KvozCollectionErase(std::vector<std::string>& ids, const std::string& id) {
  ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}

bool KvozCollectionContains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

platform::dispatch::Duration KvozCollectionToDuration(webrtc::TimeDelta delta) {
  return std::chrono::microseconds(delta.us());
}

}  // namespace

// KvozCollection.

KvozCollection::KvozCollection(std::unique_ptr<CollectionHelper> helper, PushProcessor* push_processor,
                               std::string name, bool versioned)
    : helper_(std::move(helper)),
      push_processor_(push_processor),
      name_(std::move(name)),
      log_prefix_("collection_" + name_ + ": "),
      versioned_(versioned) {
  RTC_CHECK(helper_);
  if (push_processor_) push_processor_->SignalPush.connect(this, &KvozCollection::HandlePush);
}

KvozCollection::~KvozCollection() { disconnect_all(); }

void KvozCollection::DisconnectAll() { disconnect_all(); }

void KvozCollection::Start(const google::protobuf::Message* sync_response,
                           const google::protobuf::Message* add_response) {
  if (started_) {
    RTC_LOG(LS_WARNING) << log_prefix_ << "Collection is already started!";
    return;
  }
  RTC_LOG(LS_INFO) << log_prefix_ << "Starting";
  started_ = true;
  if (sync_response) {
    ApplyFullUpdate(helper_->ParseSyncResponse(*sync_response));
    if (add_response) ApplyIncrementalUpdate(helper_->ParseAddResponse(*add_response));
  } else if (add_response) {
    std::unique_ptr<Update> add_response_update = helper_->ParseAddResponse(*add_response);
    RTC_CHECK(add_response_update->full()) << "Add response isn't a full update.";
    ApplyFullUpdate(std::move(add_response_update));
  }
}

void KvozCollection::Stop() {
  if (!started_) {
    RTC_LOG(LS_WARNING) << log_prefix_ << "Collection is not started!";
    return;
  }
  RTC_LOG(LS_INFO) << log_prefix_ << "Stopping";
  disconnect_all();
  started_ = false;
  resources_.clear();
}

bool KvozCollection::CopyResource(const std::string& id, google::protobuf::Message* out) const {
  auto it = resources_.find(id);
  if (it == resources_.end()) return false;
  out->MergeFrom(*it->second);
  return true;
}

bool KvozCollection::FindResource(google::protobuf::Message* out,
                                  const std::function<bool(const google::protobuf::Message&)>& predicate) const {
  for (const auto& [id, resource] : resources_) {
    if (!predicate(*resource)) continue;
    if (out) out->MergeFrom(*resource);
    return true;
  }
  return false;
}

const google::protobuf::Message* KvozCollection::GetResource(const std::string& id) const {
  auto it = resources_.find(id);
  return it == resources_.end() ? nullptr : it->second.get();
}

void KvozCollection::HandleLocalChangeResponse(KvozRpcInterface* rpc, KvozRpcResult result,
                                               chat::frontend::ClientResponseStatus) {
  if (result != KvozRpcResult::kSuccess) {
    RTC_LOG(LS_VERBOSE) << log_prefix_ << "Collection RPC failed, result: " << static_cast<int>(result);
    return;
  }
  const std::string request_type = rpc->request().GetTypeName();
  if (absl::EndsWith(request_type, "AddRequest")) {
    ApplyUpdate(helper_->ParseAddResponse(*rpc->mutable_response()));
  } else if (absl::EndsWith(request_type, "ModifyRequest")) {
    ApplyUpdate(helper_->ParseModifyResponse(*rpc->mutable_response()));
  } else if (absl::EndsWith(request_type, "RemoveRequest")) {
    ApplyUpdate(helper_->ParseRemoveResponse(rpc));
  } else {
    RTC_LOG(LS_ERROR) << log_prefix_ << "Unknown local-change type!";
  }
}

void KvozCollection::ApplyUpdate(std::unique_ptr<Update> update) {
  if (!update) return;
  if (update->full()) {
    ApplyFullUpdate(std::move(update));
  } else {
    ApplyIncrementalUpdate(std::move(update));
  }
}

absl::flat_hash_map<std::string, std::unique_ptr<google::protobuf::Message>> KvozCollection::GetResources() const {
  absl::flat_hash_map<std::string, std::unique_ptr<google::protobuf::Message>> copies;
  copies.reserve(resources_.size());
  for (const auto& [id, resource] : resources_) {
    std::unique_ptr<google::protobuf::Message> copy(resource->New());
    copy->MergeFrom(*resource);
    copies.emplace(id, std::move(copy));
  }
  return copies;
}

std::vector<std::string> KvozCollection::GetResourceIds() const {
  std::vector<std::string> ids;
  ids.reserve(resources_.size());
  for (const auto& [id, resource] : resources_) ids.push_back(id);
  return ids;
}

void KvozCollection::ApplyFullUpdate(std::unique_ptr<Update> update) {
  RTC_LOG(LS_INFO) << log_prefix_ << "Search-response version: " << update->version()
                   << ", #resources: " << update->modified_resources().size();
  if (current_version_ && update->version() <= *current_version_) {
    RTC_LOG(LS_INFO) << log_prefix_ << "Ignoring old search-response, version: " << update->version();
  } else {
    current_version_ = update->version();
    ChangeLists lists;
    absl::flat_hash_map<std::string, bool> seen;
    for (const auto& resource : update->modified_resources()) {
      std::string id = helper_->GetResourceId(*resource);
      std::unique_ptr<google::protobuf::Message> copy(resource->New());
      copy->MergeFrom(*resource);
      auto [it, inserted] = resources_.insert_or_assign(id, std::move(copy));
      // The same id twice in one answer counts once.
      if (seen.emplace(id, true).second) (inserted ? lists.added : lists.modified).push_back(id);
    }
    for (auto it = resources_.begin(); it != resources_.end();) {
      if (seen.contains(it->first)) {
        ++it;
        continue;
      }
      lists.removed.push_back(it->first);
      resources_.erase(it++);
    }
    RTC_LOG(LS_INFO) << log_prefix_ << "Applied full-update, #resources: " << resources_.size();
    ProcessPendingUpdates(lists);
    NotifyChanges(lists);
  }
  OnFullUpdateApplied();
  if (initial_sync_pending_) {
    initial_sync_pending_ = false;
    SignalInitialSyncComplete(this);
  }
}

void KvozCollection::ApplyIncrementalUpdate(std::unique_ptr<Update> update) {
  const int64_t version = update->version();
  const bool next =
      current_version_ && *current_version_ < kKvozCollectionMaxVersion && version == *current_version_ + 1;
  if (!current_version_ || (!next && version > *current_version_)) {
    if (pending_updates_.size() >= kMaxPendingUpdates && !pending_updates_.contains(version)) {
      RTC_LOG(LS_WARNING) << log_prefix_ << "Too many queued updates, dropping update version: " << version;
    } else {
      pending_updates_[version] = std::move(update);
      RTC_LOG(LS_INFO) << log_prefix_ << "Update queued, current version: "
                       << KvozCollectionVersionText(current_version_) << ", update version: " << version
                       << ", pending-size: " << pending_updates_.size();
    }
  } else if (next) {
    ChangeLists lists;
    ApplyIncrementalTo(*update, lists);
    RTC_LOG(LS_INFO) << log_prefix_ << "Update applied, #resources: " << resources_.size();
    ProcessPendingUpdates(lists);
    NotifyChanges(lists);
  } else {
    RTC_LOG(LS_INFO) << log_prefix_ << "Dropping out-dated update. current " << "version: " << *current_version_
                     << ", update version: " << version;
  }
  OnIncrementalUpdateHandled();
}

void KvozCollection::ApplyIncrementalTo(const Update& update, ChangeLists& lists) {
  current_version_ = update.version();
  for (const auto& resource : update.modified_resources()) {
    std::string id = helper_->GetResourceId(*resource);
    std::unique_ptr<google::protobuf::Message> copy(resource->New());
    copy->MergeFrom(*resource);
    const bool inserted = resources_.insert_or_assign(id, std::move(copy)).second;
    if (KvozCollectionContains(lists.added, id) || KvozCollectionContains(lists.modified, id)) continue;
    (inserted ? lists.added : lists.modified).push_back(std::move(id));
  }
  for (const std::string& id : update.removed_ids()) {
    if (resources_.erase(id) > 0) lists.removed.push_back(id);
    KvozCollectionErase(lists.modified, id);
    if (KvozCollectionContains(lists.added, id)) {
      // Added and removed within one batch: reported neither way.
      KvozCollectionErase(lists.added, id);
      KvozCollectionErase(lists.removed, id);
    }
  }
}

void KvozCollection::ProcessPendingUpdates(ChangeLists& lists) {
  if (!current_version_) return;
  size_t processed = 0;
  size_t applied = 0;
  while (!pending_updates_.empty()) {
    auto it = pending_updates_.begin();
    const int64_t current = *current_version_;
    const bool next = current < kKvozCollectionMaxVersion && it->first == current + 1;
    if (!next && it->first > current) break;
    std::unique_ptr<Update> update = std::move(it->second);
    pending_updates_.erase(it);
    ++processed;
    if (next) {
      ApplyIncrementalTo(*update, lists);
      ++applied;
    }
  }
  if (processed > 0) {
    RTC_LOG(LS_INFO) << log_prefix_ << "Processed pending updates, #processed: " << processed
                     << ", #applied: " << applied << ", version: " << *current_version_
                     << ", #resources: " << resources_.size();
  }
}

void KvozCollection::NotifyChanges(const ChangeLists& lists) {
  if (lists.added.empty() && lists.modified.empty() && lists.removed.empty()) return;
  SignalResourcesChanged(this, ResourceChangeHint{lists.added, lists.modified, lists.removed});
  for (const std::string& id : lists.added) SignalResourceAdded(this, id);
  for (const std::string& id : lists.modified) SignalResourceModified(this, id);
  for (const std::string& id : lists.removed) SignalResourceRemoved(this, id);
}

void KvozCollection::HandlePush(const chat::frontend::tolvanes::PushNotification& push) {
  if (helper_->IsResyncPush(push)) {
    RTC_LOG(LS_INFO) << log_prefix_ << "Received resync request! push: " << KvozDebugText(&push);
    RequestResync();
    return;
  }
  std::unique_ptr<Update> update = helper_->ParseUpdateFromPush(push);
  if (!update) {
    OnPushWithoutUpdate();
    return;
  }
  RTC_LOG(LS_INFO) << log_prefix_ << "Handling push notification:" << " version: " << update->version()
                   << ", modified_size: " << update->modified_resources().size()
                   << ", removed_size: " << update->removed_ids().size() << ", from push: " << KvozDebugText(&push);
  ApplyIncrementalUpdate(std::move(update));
}

// SyncingKvozCollection.

SyncingKvozCollection::SyncingKvozCollection(platform::dispatch::Clock* clock, std::unique_ptr<CollectionHelper> helper,
                                             KvozRpcExecutor* executor, PushProcessor* push_processor,
                                             webrtc::TimeDelta sync_interval, std::string name, bool versioned)
    : KvozCollection(std::move(helper), push_processor, std::move(name), versioned),
      clock_(clock),
      executor_(executor),
      sync_interval_(std::clamp(sync_interval, kQuickSearchDelay, kMaxSyncInterval)) {
  RTC_CHECK(clock_);
  if (sync_interval_ != sync_interval) {
    RTC_LOG(LS_WARNING) << log_prefix() << "Sync interval of " << sync_interval.ms() << " ms taken as "
                        << sync_interval_.ms() << " ms.";
  }
}

SyncingKvozCollection::~SyncingKvozCollection() {
  if (started()) Stop();
  CancelSearchTask();
}

void SyncingKvozCollection::Start(const google::protobuf::Message* sync_response,
                                  const google::protobuf::Message* add_response) {
  if (started()) {
    RTC_LOG(LS_WARNING) << log_prefix() << "Collection is already started!";
    return;
  }
  start_time_ = clock_->now();
  next_search_time_ = platform::dispatch::TimePoint::max();
  KvozCollection::Start(sync_response, add_response);
  if (!current_version()) SendSearch();
}

void SyncingKvozCollection::Stop() {
  // A collection never started keeps its push connection.
  if (!started()) {
    KvozCollection::Stop();
    return;
  }
  KvozCollection::Stop();
  CancelSearchTask();
  DisconnectAll();
}

void SyncingKvozCollection::CancelSearchTask() {
  if (task_safety_) {
    task_safety_->SetNotAlive();
    task_safety_ = nullptr;
  }
}

void SyncingKvozCollection::SendSearch() {
  RTC_LOG(LS_INFO) << log_prefix() << "Sending search rpc";
  sync_state_ = SyncState::kSearchOutstanding;
  next_search_time_ = platform::dispatch::TimePoint::max();
  CancelSearchTask();
  if (!executor_) {
    RTC_LOG(LS_ERROR) << log_prefix() << "No RPC executor; cannot search.";
    return;
  }
  std::unique_ptr<KvozRpcInterface> rpc =
      helper().CreateSyncRpc(versioned() ? current_version() : std::optional<int64_t>());
  rpc->SignalComplete.connect(this, &SyncingKvozCollection::HandleSearchResponse);
  executor_->Execute(std::move(rpc));
}

webrtc::TimeDelta SyncingKvozCollection::ComputeSyncDelay() const {
  if (fast_poll_period_ > webrtc::TimeDelta::Zero() && start_time_ != platform::dispatch::TimePoint::min() &&
      clock_->now() < start_time_ + KvozCollectionToDuration(fast_poll_period_)) {
    return kQuickSearchDelay;
  }
  return sync_interval_;
}

void SyncingKvozCollection::ScheduleSearch(webrtc::TimeDelta delay, bool only_if_earlier) {
  const platform::dispatch::TimePoint t = clock_->now() + KvozCollectionToDuration(delay);
  if (only_if_earlier && !(t < next_search_time_)) return;
  CancelSearchTask();
  webrtc::TaskQueueBase* queue = webrtc::TaskQueueBase::Current();
  if (!queue) {
    RTC_LOG(LS_ERROR) << log_prefix() << "No task queue to time the next search on.";
    return;
  }
  task_safety_ = webrtc::PendingTaskSafetyFlag::Create();
  queue->PostDelayedTask(webrtc::SafeTask(task_safety_, [this] { SendSearch(); }), delay);
  next_search_time_ = t;
}

void SyncingKvozCollection::HandleSearchResponse(KvozRpcInterface* rpc, KvozRpcResult result,
                                                 chat::frontend::ClientResponseStatus status) {
  if (!started()) {
    RTC_LOG(LS_INFO) << log_prefix() << "Ignoring search response since we've stopped!";
    return;
  }
  if (result != KvozRpcResult::kSuccess) {
    RTC_LOG(LS_WARNING) << log_prefix() << "Search RPC failed, result: " << static_cast<int>(result)
                        << ", error_code: " << static_cast<int>(status);
    if (result == KvozRpcResult::kRpcFailed && status == chat::frontend::ERROR_ACCESS_CHECK_FAILED) {
      SignalError(this, ErrorType::kAccessDenied);
    } else if (!initial_sync_complete()) {
      SignalError(this, ErrorType::kInitialSyncFailed);
    }
    sync_state_ = SyncState::kScheduled;
    ScheduleSearch(ComputeSyncDelay(), /*only_if_earlier=*/false);
    return;
  }
  ApplyFullUpdate(helper().ParseSyncResponse(*rpc->mutable_response()));
}

void SyncingKvozCollection::RequestResync() {
  if (sync_state_ != SyncState::kSearchOutstanding) {
    SendSearch();
    return;
  }
  RTC_LOG(LS_INFO) << log_prefix() << "Search is outstanding, pending resync";
  resync_pending_ = true;
}

void SyncingKvozCollection::OnFullUpdateApplied() {
  if (resync_pending_) {
    RTC_LOG(LS_INFO) << log_prefix() << "Resync was pending!";
    resync_pending_ = false;
    SendSearch();
    return;
  }
  if (has_pending_updates()) {
    sync_state_ = SyncState::kGapScheduled;
    ScheduleSearch(kQuickSearchDelay, /*only_if_earlier=*/false);
  } else {
    sync_state_ = SyncState::kScheduled;
    ScheduleSearch(ComputeSyncDelay(), /*only_if_earlier=*/false);
  }
}

void SyncingKvozCollection::OnPushWithoutUpdate() {
  if (sync_state_ == SyncState::kScheduled) ScheduleSearch(ComputeSyncDelay(), /*only_if_earlier=*/false);
}

void SyncingKvozCollection::OnIncrementalUpdateHandled() {
  switch (sync_state_) {
    case SyncState::kGapScheduled:
      if (!has_pending_updates()) {
        ScheduleSearch(ComputeSyncDelay(), /*only_if_earlier=*/false);
        sync_state_ = SyncState::kScheduled;
      }
      break;
    case SyncState::kScheduled:
      if (!has_pending_updates()) {
        ScheduleSearch(ComputeSyncDelay(), /*only_if_earlier=*/false);
      } else {
        ScheduleSearch(kQuickSearchDelay, /*only_if_earlier=*/true);
        sync_state_ = SyncState::kGapScheduled;
      }
      break;
    case SyncState::kSearchOutstanding:
      break;
  }
}

// BatchingKvozCollection.

BatchingKvozCollection::BatchingKvozCollection(std::unique_ptr<CollectionHelper> helper,
                                               BatchSyncManager* batch_sync_manager, PushProcessor* push_processor,
                                               std::string name)
    : KvozCollection(std::move(helper), push_processor, std::move(name), /*versioned=*/true),
      batch_sync_manager_(batch_sync_manager) {
  RTC_CHECK(batch_sync_manager_);
  batch_sync_manager_->RegisterCollection(this, this->name());
}

BatchingKvozCollection::~BatchingKvozCollection() {
  batch_sync_manager_->UnregisterCollection(this);
  if (started()) Stop();
}

void BatchingKvozCollection::SetFastPollPeriod(webrtc::TimeDelta period) {
  RTC_CHECK(!started()) << "fast_poll_period_millis should be set prior to Start()";
  fast_poll_period_ = period;
}

void BatchingKvozCollection::Start(const google::protobuf::Message* sync_response,
                                   const google::protobuf::Message* add_response) {
  if (started()) {
    RTC_LOG(LS_WARNING) << log_prefix() << "Collection is already started!";
    return;
  }
  KvozCollection::Start(sync_response, add_response);
  if (fast_poll_period_ > webrtc::TimeDelta::Zero()) batch_sync_manager_->EnterFastPollPeriod(fast_poll_period_);
  if (!current_version()) batch_sync_manager_->RequestSync(SyncRequestReason::kInitialSync);
}

void BatchingKvozCollection::RequestResync() { batch_sync_manager_->RequestSync(SyncRequestReason::kResync); }

void BatchingKvozCollection::OnIncrementalUpdateHandled() {
  if (has_pending_updates()) batch_sync_manager_->RequestSync(SyncRequestReason::kVersionGap);
}

std::unique_ptr<chat::frontend::tolvanes::TolvaneBulkRequestEntry> BatchingKvozCollection::CreateBulkRequestEntry() {
  if (!started()) return nullptr;
  return helper().CreateBulkEntry(current_version());
}

void BatchingKvozCollection::HandleBulkResponseEntry(const chat::frontend::tolvanes::TolvaneBulkResponseEntry& entry) {
  if (!started()) {
    RTC_LOG(LS_INFO) << log_prefix() << "Ignoring search response since we've stopped!";
    return;
  }
  std::unique_ptr<Update> update = helper().ParseBulkEntry(entry);
  if (!update) {
    RTC_LOG(LS_ERROR) << log_prefix() << "Bulk search has no update for this collection.";
    return;
  }
  ApplyFullUpdate(std::move(update));
}

// Factory.

std::unique_ptr<KvozCollection> CreateKvozCollection(BatchSyncManager* batch_sync_manager,
                                                     std::unique_ptr<CollectionHelper> helper,
                                                     KvozRpcExecutor* executor, PushProcessor* push_processor,
                                                     webrtc::TimeDelta sync_interval, const std::string& name,
                                                     bool versioned, webrtc::TimeDelta fast_poll_period) {
  if (batch_sync_manager && !versioned) {
    // Batching relies on versioned answers; fall back to a collection that
    // syncs itself instead of refusing the session.
    RTC_LOG(LS_WARNING) << "Batching needs versioned sync; not batching collection: " << name;
    batch_sync_manager = nullptr;
  }
  if (batch_sync_manager) {
    RTC_LOG(LS_INFO) << "Creating batching collection: " << name;
    auto collection =
        std::make_unique<BatchingKvozCollection>(std::move(helper), batch_sync_manager, push_processor, name);
    collection->SetFastPollPeriod(fast_poll_period);
    return collection;
  }
  RTC_LOG(LS_INFO) << "Creating non-batching collection: " << name;
  auto collection = std::make_unique<SyncingKvozCollection>(&platform::dispatch::clock(), std::move(helper), executor,
                                                            push_processor, sync_interval, name, versioned);
  collection->SetFastPollPeriod(fast_poll_period);
  return collection;
}

}  // namespace stennic
