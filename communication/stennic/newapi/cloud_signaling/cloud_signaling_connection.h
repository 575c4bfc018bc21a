#pragma once

// The signalling connection of a cloud media session. It registers the local
// streams (one add and one search in a single RPC), keeps the back end's copy
// of each local stream's mute and croppable state in step with the local
// sources (at most one modify RPC in flight per SSRC), passes on the back
// end's stream requests for local video, follows the remote streams through
// the downstream collection as remote sources, and sends the video requests
// of those sources back as modify RPCs, one by one or batched.
// Threading: signalling thread only; every entry point checks it.
// Ownership: owns its two collections, its stream client and its video
// request manager; the media session is borrowed until OnDisconnect.
// Errors: failed RPCs, collection errors, a stream-client error or an empty
// media-session id end the connection in kDisconnected with the reason of
// the failure; streams without an SSRC are skipped with a log. Nothing the
// back end sends stops the process.

#include <api/task_queue/pending_task_safety_flag.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "absl/container/flat_hash_map.h"
#include "absl/container/flat_hash_set.h"
#include "absl/strings/string_view.h"
#include "communication/stennic/collections/kvoz_collection.h"
#include "communication/stennic/collections/update.h"
#include "communication/stennic/kvoz/kvoz_rpc.h"
#include "communication/stennic/newapi/cloud_signaling/cloud_signaling_media_session.h"
#include "communication/stennic/newapi/remote/video_request_manager.h"
#include "communication/stennic/newapi/signaling/base_signaling_connection.h"
#include "communication/stennic/newapi/stream_client/stream_client_interface.h"
#include "communication/stennic/streams/stream_request.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"

namespace stennic {

// Context of a modify RPC for one local stream.
struct StreamChangeContext : public KvozRpcContext {
  StreamChangeContext(int32_t media_type, uint32_t ssrc) : media_type(media_type), ssrc(ssrc) {}
  int32_t media_type;  // 0 audio, 1 video (MediaType)
  uint32_t ssrc;
};

// Context of a video-request RPC: the resource ids it carries, in order, and
// the claim that keeps them pending for as long as the RPC lives.
struct VideoRequestContext : public KvozRpcContext {
  std::vector<std::string> resource_ids;
  PendingVideoRequest pending;
};

class CloudSignalingConnection : public BaseSignalingConnection, public sigslot::has_slots<> {
 public:
  // Registers the streams of |local_description| (not kept) at once. An
  // empty |id| cannot be registered: the connection then reports
  // kDisconnected with SIGNALING_ERROR from a task on the current queue.
  CloudSignalingConnection(absl::string_view id, CloudSignalingMediaSession* media_session,
                           std::string local_participant_id, const cricket::SessionDescription* local_description,
                           std::unique_ptr<KvozCollection> upstream_collection,
                           std::unique_ptr<KvozCollection> downstream_collection,
                           std::unique_ptr<StreamClientInterface> stream_client,
                           std::unique_ptr<LogDataProcessorInterface> log_data_processor);
  ~CloudSignalingConnection() override;

  // SignalingConnectionInterface
  void BeginVideoRequestGroup() override;
  void EndVideoRequestGroup() override;
  streams::StreamRequest GetStreamRequest(uint32_t ssrc) override;

  // Sends the registration RPC.
  void RegisterStreams(const cricket::SessionDescription* local_description);

  // Slots.
  void OnKvozUpstreamAddedOrModified(KvozCollection* collection, const std::string& id);
  void OnKvozUpstreamRemoved(KvozCollection* collection, const std::string& id);
  void OnCollectionError(KvozCollection* collection, KvozCollection::ErrorType error);
  void OnLocalSourceMuteChanged(MediaSourceInterface* source, bool muted);
  void OnLocalSourceCroppableChanged(VideoSourceInterface* source, bool croppable);
  void OnKvozChangeRequestComplete(KvozRpcInterface* rpc, KvozRpcResult result,
                                   chat::frontend::ClientResponseStatus status);
  void OnStreamCollectionsRegisterComplete(KvozRpcInterface* rpc, KvozRpcResult result,
                                           chat::frontend::ClientResponseStatus status);
  void OnKvozDownstreamSyncCompleted(KvozCollection* collection, const ResourceChangeHint& hint);
  void OnKvozDownstreamRemoved(KvozCollection* collection, const std::string& id);
  void OnVideoRequestsChanged(const RemoteVideoSourceSet& sources);
  void OnKvozViewRequestComplete(KvozRpcInterface* rpc, KvozRpcResult result,
                                 chat::frontend::ClientResponseStatus status);
  void OnStreamClientError();

  KvozCollection* upstream_collection() const { return upstream_collection_.get(); }
  KvozCollection* downstream_collection() const { return downstream_collection_.get(); }
  bool local_downstream_available() const { return local_downstream_available_; }
  bool IsLocalSsrcPending(uint32_t ssrc) const { return pending_local_ssrcs_.contains(ssrc); }
  bool IsVideoRequestPending(const std::string& resource_id) const {
    return video_request_manager_.IsPending(resource_id);
  }

 protected:
  void OnDisconnect() override;

 private:
  void ConnectLocalSources();
  void ConnectRemoteSources();
  void SynchronizeLocalAudioSourceObject();
  void SynchronizeLocalVideoSourceObject(const rtc::scoped_refptr<CloudLocalVideoSource>& source);
  void SynchronizeLocalAudioSource(const rtc::scoped_refptr<MediaSourceInterface>& source);
  bool UpdateMuteState(const MediaSourceInterface& source, chat::frontend::tolvanes::MediaStream* out_proto);
  void SendMediaStreamModify(const chat::frontend::tolvanes::MediaStream& stream,
                             std::unique_ptr<StreamChangeContext> context);
  rtc::scoped_refptr<CloudLocalVideoSource> FindLocalVideoSourceBySsrc(uint32_t ssrc) const;
  rtc::scoped_refptr<CloudLocalVideoSource> FindLocalVideoSourceObject(const MediaSourceInterface* source) const;
  chat::frontend::tolvanes::MediaStream* AddUpstreamResource(chat::frontend::tolvanes::MediaStreamAddRequest* request,
                                                             MediaType media_type,
                                                             const cricket::StreamParams& stream_params,
                                                             const std::string& source_id);

  void OnKvozDownstreamAddedOrModified(const std::string& id, VideoSourceChangeHint& video_hint,
                                       AudioSourceChangeHint& audio_hint);
  void OnStreamChanged(const chat::frontend::tolvanes::MediaStream& stream, VideoSourceChangeHint& video_hint,
                       AudioSourceChangeHint& audio_hint);
  void SynchronizeRemoteVideoRequest(const rtc::scoped_refptr<RemoteVideoSourceInternalInterface>& source);
  void BatchSynchronizeRemoteVideoRequests(const RemoteVideoSourceSet& sources);
  std::optional<std::pair<std::string, chat::frontend::tolvanes::MediaStream>> BuildVideoRequestUpdate(
      const rtc::scoped_refptr<RemoteVideoSourceInternalInterface>& source);
  void SendVideoRequestUpdates(std::vector<std::pair<std::string, chat::frontend::tolvanes::MediaStream>> updates);

  CloudSignalingMediaSession* media_session_;
  const std::string local_participant_id_;
  std::unique_ptr<KvozCollection> upstream_collection_;
  std::unique_ptr<KvozCollection> downstream_collection_;
  absl::flat_hash_set<uint32_t> pending_local_ssrcs_;
  // Also keeps the resource ids whose video-request RPC is in flight.
  VideoRequestManager video_request_manager_;
  absl::flat_hash_map<std::string, RemoteSourceKey> resource_keys_;
  absl::flat_hash_map<uint32_t, streams::StreamRequest> stream_requests_;
  std::unique_ptr<StreamClientInterface> stream_client_;
  bool local_downstream_available_ = false;
  webrtc::ScopedTaskSafety task_safety_;
};

}  // namespace stennic
