#include "communication/stennic/newapi/remote/video_request_manager.h"

#include <utility>

namespace stennic {

PendingVideoRequest::PendingVideoRequest(std::weak_ptr<IdSet> pending, std::vector<std::string> resource_ids)
    : pending_(std::move(pending)), resource_ids_(std::move(resource_ids)) {}

PendingVideoRequest::PendingVideoRequest(PendingVideoRequest&& other) noexcept
    : pending_(std::move(other.pending_)), resource_ids_(std::move(other.resource_ids_)) {
  other.pending_.reset();
  other.resource_ids_.clear();
}

PendingVideoRequest& PendingVideoRequest::operator=(PendingVideoRequest&& other) noexcept {
  if (this != &other) {
    Reset();
    pending_ = std::move(other.pending_);
    resource_ids_ = std::move(other.resource_ids_);
    other.pending_.reset();
    other.resource_ids_.clear();
  }
  return *this;
}

PendingVideoRequest::~PendingVideoRequest() { Reset(); }

void PendingVideoRequest::Reset() {
  if (std::shared_ptr<IdSet> pending = pending_.lock()) {
    for (const std::string& id : resource_ids_) pending->erase(id);
  }
  pending_.reset();
  resource_ids_.clear();
}

VideoRequestManager::VideoRequestManager() : pending_(std::make_shared<PendingVideoRequest::IdSet>()) {}

VideoRequestManager::~VideoRequestManager() = default;

void VideoRequestManager::AddSource(const rtc::scoped_refptr<RemoteVideoSourceInternalInterface>& source) {
  if (!source) return;
  // Adding twice must not report each change twice.
  source->SignalVideoRequestChanged.disconnect(this);
  source->SignalVideoRequestChanged.connect(this, &VideoRequestManager::OnVideoRequestChanged);
}

void VideoRequestManager::RemoveSource(const rtc::scoped_refptr<RemoteVideoSourceInternalInterface>& source) {
  if (!source) return;
  source->SignalVideoRequestChanged.disconnect(this);
  // Only this very source: a replacement with the same key keeps its entry.
  auto it = group_changes_.find(source);
  if (it != group_changes_.end() && it->first.get() == source.get()) group_changes_.erase(it);
}

void VideoRequestManager::BeginVideoRequestGroup() { in_group_ = true; }

void VideoRequestManager::EndVideoRequestGroup() {
  in_group_ = false;
  if (group_changes_.empty()) return;
  RemoteVideoSourceSet changed;
  changed.reserve(group_changes_.size());
  for (auto& [source, old_request] : group_changes_) changed.insert(source);
  group_changes_.clear();
  SignalVideoRequestsChanged(changed);
}

PendingVideoRequest VideoRequestManager::MarkPending(const std::vector<std::string>& resource_ids) {
  std::vector<std::string> marked;
  marked.reserve(resource_ids.size());
  for (const std::string& id : resource_ids) {
    if (pending_->insert(id).second) marked.push_back(id);
  }
  return PendingVideoRequest(pending_, std::move(marked));
}

bool VideoRequestManager::IsPending(absl::string_view resource_id) const {
  return pending_->contains(resource_id);
}

void VideoRequestManager::OnVideoRequestChanged(RemoteVideoSourceInternalInterface* source,
                                                const streams::StreamRequest& old_request,
                                                const streams::StreamRequest& new_request) {
  rtc::scoped_refptr<RemoteVideoSourceInternalInterface> ref(source);
  if (!in_group_) {
    RemoteVideoSourceSet changed;
    changed.insert(std::move(ref));
    SignalVideoRequestsChanged(changed);
    return;
  }
  auto it = group_changes_.find(ref);
  if (it == group_changes_.end() || it->first.get() != source) {
    // First change in this group (a replaced source's entry goes with it).
    if (it != group_changes_.end()) group_changes_.erase(it);
    group_changes_.emplace(std::move(ref), old_request);
    return;
  }
  // Back to what it was when the group began: nothing to report.
  if (it->second == new_request) group_changes_.erase(it);
}

}  // namespace stennic
