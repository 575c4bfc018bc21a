#pragma once

// Collects changes of the local side's video requests on remote video
// sources for the cloud signalling connection: outside a group every change
// is reported at once; between BeginVideoRequestGroup and
// EndVideoRequestGroup the changes are held back and the sources whose
// request differs at the end from its value at the start are reported in one
// signal. It also keeps the set of resource ids whose video-request RPC is in
// flight: an id is pending exactly as long as the PendingVideoRequest that
// marked it lives, so every way an RPC can end (answer, failure, time-out,
// being dropped unanswered) frees its ids.
// Threading: signalling thread only; the signal runs synchronously there.
// Ownership: holds references to the sources changed in the open group; a
// PendingVideoRequest may outlive the manager (it then frees nothing).

#include <api/scoped_refptr.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "absl/container/flat_hash_map.h"
#include "absl/container/flat_hash_set.h"
#include "absl/strings/string_view.h"
#include "communication/stennic/newapi/remote/remote_media_source.h"
#include "communication/stennic/streams/stream_request.h"

namespace stennic {

// Move-only claim on resource ids marked pending by one video-request RPC;
// destroying it (or Reset) frees them.
class PendingVideoRequest {
 public:
  PendingVideoRequest() = default;
  PendingVideoRequest(PendingVideoRequest&& other) noexcept;
  PendingVideoRequest& operator=(PendingVideoRequest&& other) noexcept;
  PendingVideoRequest(const PendingVideoRequest&) = delete;
  PendingVideoRequest& operator=(const PendingVideoRequest&) = delete;
  ~PendingVideoRequest();

  // The ids this claim marked, in the order given.
  const std::vector<std::string>& resource_ids() const { return resource_ids_; }
  // Frees the ids now.
  void Reset();

 private:
  friend class VideoRequestManager;
  using IdSet = absl::flat_hash_set<std::string>;
  PendingVideoRequest(std::weak_ptr<IdSet> pending, std::vector<std::string> resource_ids);

  std::weak_ptr<IdSet> pending_;
  std::vector<std::string> resource_ids_;
};

class VideoRequestManager : public sigslot::has_slots<> {
 public:
  VideoRequestManager();
  ~VideoRequestManager() override;
  VideoRequestManager(const VideoRequestManager&) = delete;
  VideoRequestManager& operator=(const VideoRequestManager&) = delete;

  // Starts (stops) following the source's video-request changes; adding a
  // source twice follows it once. Removing a source also forgets its change
  // in the open group.
  void AddSource(const rtc::scoped_refptr<RemoteVideoSourceInternalInterface>& source);
  void RemoveSource(const rtc::scoped_refptr<RemoteVideoSourceInternalInterface>& source);

  void BeginVideoRequestGroup();
  // Fires SignalVideoRequestsChanged once when the group left any source
  // with a changed request; otherwise (or without a group) nothing.
  void EndVideoRequestGroup();

  // Marks the ids that are not pending yet; ids already pending stay with
  // the claim that marked them and are not part of the returned one.
  [[nodiscard]] PendingVideoRequest MarkPending(const std::vector<std::string>& resource_ids);
  bool IsPending(absl::string_view resource_id) const;
  size_t pending_count() const { return pending_->size(); }

  // The sources whose video request changed.
  sigslot::signal1<const RemoteVideoSourceSet&> SignalVideoRequestsChanged;

 private:
  void OnVideoRequestChanged(RemoteVideoSourceInternalInterface* source, const streams::StreamRequest& old_request,
                             const streams::StreamRequest& new_request);

  bool in_group_ = false;
  // Each source changed in the open group, with its request before the group.
  absl::flat_hash_map<rtc::scoped_refptr<RemoteVideoSourceInternalInterface>, streams::StreamRequest,
                      RemoteSourceHash, RemoteSourceEq>
      group_changes_;
  std::shared_ptr<PendingVideoRequest::IdSet> pending_;
};

}  // namespace stennic
