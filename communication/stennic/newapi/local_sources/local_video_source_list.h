#pragma once

// The media session's local video sources: numbering new sources, the list
// the call sends (changed only before Connect), the stream requests the
// signalling connection sent per local SSRC, and the adjusted request each
// source last got (lowered for large meetings or clamped to the maximum
// outgoing size, see adjusted_stream_request.h).
// Threading: signalling thread only.
// Ownership: holds a reference to every listed source.
// Errors: refused list changes log why and return false; bad requests from
// the back end are logged and passed on unadjusted.

#include <api/scoped_refptr.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "absl/container/flat_hash_map.h"
#include "communication/stennic/api/media_session_interface.h"
#include "communication/stennic/newapi/local_sources/local_video_source.h"
#include "communication/stennic/streams/stream_request.h"

namespace stennic {

class LocalVideoSourceList {
 public:
  LocalVideoSourceList() = default;
  LocalVideoSourceList(const LocalVideoSourceList&) = delete;
  LocalVideoSourceList& operator=(const LocalVideoSourceList&) = delete;

  // A new source numbered 2, 3, ... in creation order; not added.
  rtc::scoped_refptr<LocalVideoSource> CreateSource();

  // Only in INITIALIZED, only sources CreateSource made, each once.
  bool Add(MediaState state, const rtc::scoped_refptr<LocalVideoSourceInterface>& source);
  // Only in INITIALIZED; also forgets the signalled request of its SSRC.
  bool Remove(MediaState state, const rtc::scoped_refptr<LocalVideoSourceInterface>& source);

  // The sources in the order they were added, in each form they are used.
  std::vector<rtc::scoped_refptr<LocalVideoSource>> sources() const;
  std::vector<rtc::scoped_refptr<LocalVideoSourceInterface>> public_sources() const;
  LocalVideoSources internal_sources() const;
  std::vector<rtc::scoped_refptr<CloudLocalVideoSource>> cloud_sources() const;

  // Points every source at |connection| (null: detaches them).
  void SetMediaConnection(MediaConnectionInterface* connection);

  // The request the signalling connection sent for the local stream |ssrc|.
  void SetSignaledStreamRequest(uint32_t ssrc, const streams::StreamRequest& request);
  // Recomputes each source's adjusted request from the signalled one and
  // passes it on when it changed. |participants|: remote endpoints.
  void UpdateAdjustedStreamRequests(const VideoCallOptions& options, int participants);

  // Teardown: drops the sources, their adjusted and signalled requests.
  void Clear();

 private:
  struct Entry {
    rtc::scoped_refptr<LocalVideoSource> source;
    std::optional<streams::StreamRequest> adjusted_request;
  };

  std::vector<Entry>::iterator Find(const LocalVideoSourceInterface* source);

  std::vector<Entry> entries_;
  absl::flat_hash_map<uint32_t, streams::StreamRequest> signaled_stream_requests_;
  int next_source_id_ = 2;
};

}  // namespace stennic
