#include "communication/stennic/newapi/cloud_signaling/cloud_signaling_connection.h"

#include <api/task_queue/task_queue_base.h>
#include <pc/media_session.h>
#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <cstdio>
#include <utility>

#include "absl/strings/str_join.h"
#include "communication/stennic/sdp/media_description.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/media_state.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {
namespace {

namespace tolvanes = ::chat::frontend::tolvanes;
namespace sdk = ::com::zintra::wolk::mediaengines::sdk;

constexpr char kCloudSignalingModifyPath[] = "media_streams/modify?alt=proto";
constexpr char kCloudSignalingRegisterPath[] = "?alt=proto";

// First SSRC of the stream's offer; none when the offer carries none.
std::optional<uint32_t> CloudSignalingFirstSsrc(const tolvanes::MediaStream& stream) {
  if (!stream.has_offer() || stream.offer().ssrc_size() == 0) return std::nullopt;
  return stream.offer().ssrc(0);
}

const char* CloudSignalingMediaName(int32_t media_type) {
  return media_type == static_cast<int32_t>(MediaType::kVideo) ? "video" : "audio";
}

// The size a video request asks for: its up request's maximum when it has
// one, else its resolution; none when it has neither.
std::optional<streams::StreamResolution> CloudSignalingEffectiveSize(const streams::StreamRequest& request) {
  if (request.up_request) {
    const streams::SendResolution max = request.up_request->max_send_resolution();
    return streams::StreamResolution{max.width, max.height, request.up_request->max_send_framerate()};
  }
  return request.resolution;
}

// Cropping values compared with the tolerance of stream requests.
bool CloudSignalingCroppingEqual(const streams::StreamCropping& a, const streams::StreamCropping& b) {
  streams::StreamRequest left;
  left.send = true;
  left.cropping = a;
  streams::StreamRequest right;
  right.send = true;
  right.cropping = b;
  return left == right;
}

std::string CloudSignalingCroppingText(float keep, float min_aspect) {
  char text[96];
  std::snprintf(text, sizeof(text), "{keep:%.2f, min_aspect:%.2f}", static_cast<double>(keep),
                static_cast<double>(min_aspect));
  return text;
}

}  // namespace

CloudSignalingConnection::CloudSignalingConnection(absl::string_view id, CloudSignalingMediaSession* media_session,
                                                   std::string local_participant_id,
                                                   const cricket::SessionDescription* local_description,
                                                   std::unique_ptr<KvozCollection> upstream_collection,
                                                   std::unique_ptr<KvozCollection> downstream_collection,
                                                   std::unique_ptr<StreamClientInterface> stream_client,
                                                   std::unique_ptr<LogDataProcessorInterface> log_data_processor)
    : BaseSignalingConnection(id, std::move(log_data_processor)),
      media_session_(media_session),
      local_participant_id_(std::move(local_participant_id)),
      upstream_collection_(std::move(upstream_collection)),
      downstream_collection_(std::move(downstream_collection)),
      stream_client_(std::move(stream_client)) {
  RTC_CHECK(media_session_) << "media_session";
  RTC_CHECK(upstream_collection_ && downstream_collection_) << "collections";
  RTC_CHECK(stream_client_) << "stream_client";
  video_request_manager_.SignalVideoRequestsChanged.connect(this, &CloudSignalingConnection::OnVideoRequestsChanged);
  stream_client_->SignalStreamClientError.connect(this, &CloudSignalingConnection::OnStreamClientError);
  ConnectLocalSources();
  ConnectRemoteSources();
  RegisterStreams(local_description);
}

CloudSignalingConnection::~CloudSignalingConnection() = default;

void CloudSignalingConnection::BeginVideoRequestGroup() {
  RTC_DCHECK_RUN_ON(&thread_checker());
  video_request_manager_.BeginVideoRequestGroup();
}

void CloudSignalingConnection::EndVideoRequestGroup() {
  RTC_DCHECK_RUN_ON(&thread_checker());
  video_request_manager_.EndVideoRequestGroup();
}

streams::StreamRequest CloudSignalingConnection::GetStreamRequest(uint32_t ssrc) {
  RTC_DCHECK_RUN_ON(&thread_checker());
  auto it = stream_requests_.find(ssrc);
  return it == stream_requests_.end() ? streams::StreamRequest() : it->second;
}

void CloudSignalingConnection::OnStreamClientError() {
  RTC_DCHECK_RUN_ON(&thread_checker());
  SetState(kDisconnected, sdk::SIGNALING_ERROR);
}

void CloudSignalingConnection::OnDisconnect() {
  RTC_DCHECK_RUN_ON(&thread_checker());
  stream_client_->Close();
  disconnect_all();
  media_session_ = nullptr;
}

// Upstream.

void CloudSignalingConnection::ConnectLocalSources() {
  upstream_collection_->SignalResourceAdded.connect(this, &CloudSignalingConnection::OnKvozUpstreamAddedOrModified);
  upstream_collection_->SignalResourceModified.connect(this,
                                                       &CloudSignalingConnection::OnKvozUpstreamAddedOrModified);
  upstream_collection_->SignalResourceRemoved.connect(this, &CloudSignalingConnection::OnKvozUpstreamRemoved);
  upstream_collection_->SignalError.connect(this, &CloudSignalingConnection::OnCollectionError);
  for (const rtc::scoped_refptr<VideoSourceInterface>& source : media_session_->local_video_sources()) {
    if (!source) continue;
    source->SignalMuteStateChanged.connect(this, &CloudSignalingConnection::OnLocalSourceMuteChanged);
    source->SignalIsCroppableChanged.connect(this, &CloudSignalingConnection::OnLocalSourceCroppableChanged);
  }
  if (rtc::scoped_refptr<MediaSourceInterface> audio = media_session_->local_audio_source()) {
    audio->SignalMuteStateChanged.connect(this, &CloudSignalingConnection::OnLocalSourceMuteChanged);
  }
  SynchronizeLocalAudioSourceObject();
  for (const rtc::scoped_refptr<CloudLocalVideoSource>& source : media_session_->local_video_sources_internal()) {
    SynchronizeLocalVideoSourceObject(source);
  }
}

void CloudSignalingConnection::RegisterStreams(const cricket::SessionDescription* local_description) {
  RTC_DCHECK_RUN_ON(&thread_checker());
  if (!media_session_) {
    LogIgnoredOperation("RegisterStreams");
    return;
  }
  if (id().empty()) {
    // A session the back end added without an id has no streams to register.
    RTC_LOG(LS_ERROR) << "Unable to register streams: the media session has no id.";
    auto fail = [this] { SetState(kDisconnected, sdk::SIGNALING_ERROR); };
    if (webrtc::TaskQueueBase* queue = webrtc::TaskQueueBase::Current()) {
      queue->PostTask(webrtc::SafeTask(task_safety_.flag(), std::move(fail)));
    } else {
      fail();
    }
    return;
  }
  auto rpc = std::make_unique<StreamRegistrationRpc>(kCloudSignalingRegisterPath);
  tolvanes::MediaStreamAddRequest* add_request = rpc->mutable_request()->mutable_media_stream_add_request();
  const sdk::VideoCallOptions& options = media_session_->video_call_options();

  const cricket::MediaContentDescription* audio =
      local_description ? cricket::GetFirstAudioContentDescription(local_description) : nullptr;
  if (!audio || audio->streams().empty()) {
    RTC_LOG(LS_WARNING) << "Skipping audio upstream without streams";
  } else {
    tolvanes::MediaStream* resource = AddUpstreamResource(add_request, MediaType::kAudio, audio->streams()[0], "1");
    rtc::scoped_refptr<MediaSourceInterface> audio_source = media_session_->local_audio_source();
    const bool muted = !options.enable_audio() || !audio_source || audio_source->muted();
    resource->mutable_mute_state()->set_muted(muted);
  }

  const cricket::MediaContentDescription* video =
      local_description ? cricket::GetFirstVideoContentDescription(local_description) : nullptr;
  if (!video || video->streams().empty()) {
    RTC_LOG(LS_WARNING) << "Skipping video upstream without streams";
  } else if (media_session_->local_video_sources_internal().empty()) {
    RTC_CHECK(video->streams().size() == 1) << "video_content_description->streams().size() == 1";
    tolvanes::MediaStream* resource = AddUpstreamResource(add_request, MediaType::kVideo, video->streams()[0], "2");
    resource->mutable_mute_state()->set_muted(true);
  } else {
    for (const cricket::StreamParams& params : video->streams()) {
      rtc::scoped_refptr<CloudLocalVideoSource> source = FindLocalVideoSourceBySsrc(params.first_ssrc());
      if (!source) {
        // Its resource would need the source's id; the back end cannot use
        // a stream nobody feeds.
        RTC_LOG(LS_WARNING) << "Skipping video upstream without a local source, ssrc: " << params.first_ssrc();
        continue;
      }
      tolvanes::MediaStream* resource = AddUpstreamResource(add_request, MediaType::kVideo, params, source->id());
      resource->mutable_mute_state()->set_muted(source->muted());
      resource->set_video_is_croppable(source->is_croppable());
    }
  }

  tolvanes::MediaStreamSearchRequest* search = rpc->mutable_request()->mutable_media_stream_search_request();
  search->set_direction(tolvanes::DOWN);
  search->set_session_id(id());
  rpc->SignalComplete.connect(this, &CloudSignalingConnection::OnStreamCollectionsRegisterComplete);
  stream_client_->Register(std::move(rpc));
}

tolvanes::MediaStream* CloudSignalingConnection::AddUpstreamResource(tolvanes::MediaStreamAddRequest* request,
                                                                     MediaType media_type,
                                                                     const cricket::StreamParams& stream_params,
                                                                     const std::string& source_id) {
  // RegisterStreams refuses an empty id before anything is added.
  RTC_CHECK(media_type == MediaType::kAudio || media_type == MediaType::kVideo)
      << "media_type == AUDIO || media_type == VIDEO";
  tolvanes::MediaStream* resource = request->add_resource();
  resource->set_session_id(id());
  resource->set_participant_id(local_participant_id_);
  resource->set_source_id(source_id);
  resource->set_media_type(media_type == MediaType::kAudio ? tolvanes::AUDIO : tolvanes::VIDEO);
  resource->set_stream_id(source_id);
  resource->set_direction(tolvanes::UP);
  sdp::StreamParamsToOffer(stream_params, resource->mutable_offer());
  return resource;
}

void CloudSignalingConnection::OnStreamCollectionsRegisterComplete(KvozRpcInterface* rpc, KvozRpcResult result,
                                                                   chat::frontend::ClientResponseStatus status) {
  RTC_DCHECK_RUN_ON(&thread_checker());
  if (result != KvozRpcResult::kSuccess) {
    RTC_LOG(LS_ERROR) << "Failed to register streams. Error: " << static_cast<int>(result);
    if (result == KvozRpcResult::kMaxRetriesReached) {
      RTC_LOG(LS_ERROR) << "StreamCollectionsRegisterRpc exceeded max retries.";
      SetState(kDisconnected, sdk::SIGNALING_TIMEOUT);
    } else {
      RTC_LOG(LS_ERROR) << "StreamCollectionsRegisterRpc failed.";
      SetState(kDisconnected, sdk::SIGNALING_ERROR);
    }
    return;
  }
  RTC_LOG(LS_INFO) << "StreamCollectionsRegisterRpc RPC complete.";
  const auto* response = dynamic_cast<const sdk::StreamCollectionsRegisterResponse*>(rpc->mutable_response());
  if (!response || !response->has_media_stream_add_response() || !response->has_media_stream_search_response()) {
    RTC_LOG(LS_ERROR) << "Unexpected: successful RPC missing stream responses.";
    SetState(kDisconnected, sdk::SIGNALING_ERROR);
    return;
  }
  const tolvanes::MediaStreamAddResponse& add = response->media_stream_add_response();
  const tolvanes::MediaStreamSearchResponse& search = response->media_stream_search_response();
  if (add.response_header().status() != chat::frontend::OK ||
      search.response_header().status() != chat::frontend::OK) {
    RTC_LOG(LS_ERROR) << "Unexpected: stream RPCs marked failed.";
    SetState(kDisconnected, sdk::SIGNALING_ERROR);
    return;
  }
  // Connected first, so that the sources of the first full update are
  // announced.
  SetState(kConnected, sdk::USER_REQUEST);
  // A listener may have disconnected us.
  if (session_state() != kConnected) return;
  upstream_collection_->Start(nullptr, &add);
  downstream_collection_->Start(&search, nullptr);
  SignalInitialSourceSyncComplete(this);
}

void CloudSignalingConnection::OnKvozUpstreamAddedOrModified(KvozCollection* collection, const std::string& id) {
  RTC_DCHECK_RUN_ON(&thread_checker());
  if (!media_session_) {
    LogIgnoredOperation("OnKvozUpstreamAddedOrModified");
    return;
  }
  RTC_LOG(LS_INFO) << "OnKvozUpstreamAddedOrModified: key: " << id;
  tolvanes::MediaStream resource;
  if (!upstream_collection_->CopyResource(id, &resource)) return;
  const std::optional<uint32_t> ssrc = CloudSignalingFirstSsrc(resource);
  if (!ssrc) {
    RTC_LOG(LS_WARNING) << "Ignoring upstream resource without an SSRC: " << id;
    return;
  }
  if (resource.media_type() != tolvanes::VIDEO) {
    SynchronizeLocalAudioSourceObject();
    return;
  }
  SynchronizeLocalVideoSourceObject(FindLocalVideoSourceBySsrc(*ssrc));
  streams::StreamRequest request = sdp::StreamRequestFromProto(resource);
  const streams::StreamRequest old_request = GetStreamRequest(*ssrc);
  if (request == old_request) return;
  RTC_LOG(LS_INFO) << "Updated incoming stream request from " << old_request.ToString() << " to "
                   << request.ToString();
  stream_requests_[*ssrc] = request;
  SignalStreamRequestChanged(this, static_cast<int>(*ssrc), request);
}

void CloudSignalingConnection::OnKvozUpstreamRemoved(KvozCollection* collection, const std::string& id) {
  RTC_DCHECK_RUN_ON(&thread_checker());
  if (!media_session_) {
    LogIgnoredOperation("OnKvozUpstreamRemoved");
    return;
  }
  // The back end lost a local stream: a new media connection registers it
  // again.
  SetState(kDisconnected, sdk::SERVER_FAILOVER);
}

void CloudSignalingConnection::OnCollectionError(KvozCollection* collection, KvozCollection::ErrorType error) {
  RTC_DCHECK_RUN_ON(&thread_checker());
  RTC_LOG(LS_ERROR) << (collection ? collection->name() : std::string()) << " reporting error: "
                    << static_cast<int>(error);
  SetState(kDisconnected, sdk::SIGNALING_ERROR);
}

void CloudSignalingConnection::OnLocalSourceMuteChanged(MediaSourceInterface* source, bool muted) {
  RTC_DCHECK_RUN_ON(&thread_checker());
  if (!media_session_) {
    LogIgnoredOperation("OnLocalSourceMuteChanged");
    return;
  }
  if (!source) return;
  switch (source->media_type()) {
    case MediaType::kVideo:
      SynchronizeLocalVideoSourceObject(FindLocalVideoSourceObject(source));
      break;
    case MediaType::kAudio:
      SynchronizeLocalAudioSourceObject();
      break;
  }
}

void CloudSignalingConnection::OnLocalSourceCroppableChanged(VideoSourceInterface* source, bool croppable) {
  RTC_DCHECK_RUN_ON(&thread_checker());
  if (!media_session_) {
    LogIgnoredOperation("OnLocalSourceCroppableChanged");
    return;
  }
  SynchronizeLocalVideoSourceObject(FindLocalVideoSourceObject(source));
}

void CloudSignalingConnection::SynchronizeLocalAudioSourceObject() {
  if (!media_session_) {
    LogIgnoredOperation("SynchronizeLocalAudioSourceObject");
    return;
  }
  // The back end then derives the audio mute state from silence itself.
  if (media_session_->video_call_options().treat_audio_silence_as_mute()) return;
  SynchronizeLocalAudioSource(media_session_->local_audio_source());
}

void CloudSignalingConnection::SynchronizeLocalAudioSource(const rtc::scoped_refptr<MediaSourceInterface>& source) {
  if (!source) return;
  tolvanes::MediaStream resource;
  const bool found = upstream_collection_->FindResource(&resource, [this](const google::protobuf::Message& message) {
    const auto& stream = static_cast<const tolvanes::MediaStream&>(message);
    return stream.participant_id() == local_participant_id_ && stream.media_type() == tolvanes::AUDIO;
  });
  if (!found) return;
  const std::optional<uint32_t> ssrc = CloudSignalingFirstSsrc(resource);
  if (!ssrc) {
    RTC_LOG(LS_WARNING) << "Ignoring audio upstream resource without an SSRC.";
    return;
  }
  if (pending_local_ssrcs_.contains(*ssrc)) {
    RTC_LOG(LS_INFO) << "Waiting for pending audio operation to synchronize " << "mute state.";
    return;
  }
  if (UpdateMuteState(*source, &resource)) {
    SendMediaStreamModify(resource, std::make_unique<StreamChangeContext>(static_cast<int32_t>(MediaType::kAudio),
                                                                          *ssrc));
  }
}

void CloudSignalingConnection::SynchronizeLocalVideoSourceObject(
    const rtc::scoped_refptr<CloudLocalVideoSource>& source) {
  if (!media_session_) {
    LogIgnoredOperation("SynchronizeLocalVideoSourceObject");
    return;
  }
  if (!source) return;
  rtc::scoped_refptr<webrtc::RtpSenderInterface> sender = source->sender();
  if (!sender) {
    // Not attached to a media connection yet: nothing to match on.
    RTC_LOG(LS_WARNING) << "Local video source " << source->id() << " has no RTP sender.";
    return;
  }
  const uint32_t ssrc = sender->ssrc();
  if (pending_local_ssrcs_.contains(ssrc)) {
    RTC_LOG(LS_INFO) << "Pending kvoz video stream change, will update when " << "request completes.";
    return;
  }
  tolvanes::MediaStream resource;
  const bool found =
      upstream_collection_->FindResource(&resource, [this, ssrc](const google::protobuf::Message& message) {
        const auto& stream = static_cast<const tolvanes::MediaStream&>(message);
        return stream.participant_id() == local_participant_id_ && stream.media_type() == tolvanes::VIDEO &&
               CloudSignalingFirstSsrc(stream) == ssrc;
      });
  if (!found) return;
  bool changed = UpdateMuteState(*source, &resource);
  const bool croppable = !resource.has_video_is_croppable() || resource.video_is_croppable();
  if (croppable != source->is_croppable()) {
    RTC_LOG(LS_INFO) << "Setting Kvoz video stream croppable state to " << (source->is_croppable() ? 1 : 0);
    resource.set_video_is_croppable(source->is_croppable());
    changed = true;
  }
  if (changed) {
    SendMediaStreamModify(resource, std::make_unique<StreamChangeContext>(static_cast<int32_t>(MediaType::kVideo),
                                                                          ssrc));
  }
}

bool CloudSignalingConnection::UpdateMuteState(const MediaSourceInterface& source, tolvanes::MediaStream* out_proto) {
  RTC_CHECK(out_proto) << "out_proto";
  const bool current = out_proto->has_mute_state() && out_proto->mute_state().muted();
  if (current == source.muted()) return false;
  RTC_LOG(LS_INFO) << "Setting Kvoz stream mute state for "
                   << CloudSignalingMediaName(static_cast<int32_t>(source.media_type())) << " to "
                   << (source.muted() ? 1 : 0);
  out_proto->mutable_mute_state()->set_muted(source.muted());
  return true;
}

void CloudSignalingConnection::SendMediaStreamModify(const tolvanes::MediaStream& stream,
                                                     std::unique_ptr<StreamChangeContext> context) {
  pending_local_ssrcs_.insert(context->ssrc);
  auto rpc = std::make_unique<MediaStreamModifyRpc>(kCloudSignalingModifyPath);
  tolvanes::MediaStream* resource = rpc->mutable_request()->add_resource();
  *resource = stream;
  resource->set_session_id(id());
  rpc->set_context(std::move(context));
  RTC_LOG(LS_INFO) << "Sending RPC: " << rpc->path();
  rpc->SignalComplete.connect(this, &CloudSignalingConnection::OnKvozChangeRequestComplete);
  stream_client_->Modify(std::move(rpc));
}

void CloudSignalingConnection::OnKvozChangeRequestComplete(KvozRpcInterface* rpc, KvozRpcResult result,
                                                           chat::frontend::ClientResponseStatus status) {
  RTC_DCHECK_RUN_ON(&thread_checker());
  const auto* context = dynamic_cast<const StreamChangeContext*>(rpc->context());
  if (!context) {
    RTC_LOG(LS_ERROR) << "Modify RPC completed without its stream context.";
    return;
  }
  const int32_t media_type = context->media_type;
  const uint32_t ssrc = context->ssrc;
  pending_local_ssrcs_.erase(ssrc);
  if (result == KvozRpcResult::kSuccess) {
    RTC_LOG(LS_INFO) << "Successfully updated Kvoz state for " << CloudSignalingMediaName(media_type);
    upstream_collection_->HandleLocalChangeResponse(rpc, KvozRpcResult::kSuccess, status);
    // Send what changed while the RPC was in flight.
    if (media_type == static_cast<int32_t>(MediaType::kVideo)) {
      SynchronizeLocalVideoSourceObject(FindLocalVideoSourceBySsrc(ssrc));
    } else {
      SynchronizeLocalAudioSourceObject();
    }
    return;
  }
  RTC_LOG(LS_ERROR) << "Failed to update Kvoz state for " << CloudSignalingMediaName(media_type)
                    << ", result: " << static_cast<int>(result) << ", error code: " << static_cast<int>(status);
  if (status == chat::frontend::ERROR_NOT_FOUND) {
    RTC_LOG(LS_WARNING) << "Ignoring ERROR_NOT_FOUND.";
    return;
  }
  SetState(kDisconnected,
           result == KvozRpcResult::kMaxRetriesReached ? sdk::SIGNALING_TIMEOUT : sdk::SIGNALING_ERROR);
}

rtc::scoped_refptr<CloudLocalVideoSource> CloudSignalingConnection::FindLocalVideoSourceBySsrc(uint32_t ssrc) const {
  if (!media_session_) return nullptr;
  for (const rtc::scoped_refptr<CloudLocalVideoSource>& source : media_session_->local_video_sources_internal()) {
    if (!source) continue;
    rtc::scoped_refptr<webrtc::RtpSenderInterface> sender = source->sender();
    if (sender && sender->ssrc() == ssrc) return source;
  }
  return nullptr;
}

rtc::scoped_refptr<CloudLocalVideoSource> CloudSignalingConnection::FindLocalVideoSourceObject(
    const MediaSourceInterface* source) const {
  if (!media_session_ || !source) return nullptr;
  for (const rtc::scoped_refptr<CloudLocalVideoSource>& internal : media_session_->local_video_sources_internal()) {
    if (internal && static_cast<const MediaSourceInterface*>(internal.get()) == source) return internal;
  }
  return nullptr;
}

// Downstream.

void CloudSignalingConnection::ConnectRemoteSources() {
  downstream_collection_->SignalResourcesChanged.connect(this,
                                                         &CloudSignalingConnection::OnKvozDownstreamSyncCompleted);
  downstream_collection_->SignalResourceRemoved.connect(this, &CloudSignalingConnection::OnKvozDownstreamRemoved);
  downstream_collection_->SignalError.connect(this, &CloudSignalingConnection::OnCollectionError);
  ResourceChangeHint hint;
  hint.added_ids = downstream_collection_->GetResourceIds();
  OnKvozDownstreamSyncCompleted(downstream_collection_.get(), hint);
}

void CloudSignalingConnection::OnKvozDownstreamSyncCompleted(KvozCollection* collection,
                                                             const ResourceChangeHint& hint) {
  RTC_DCHECK_RUN_ON(&thread_checker());
  if (!media_session_) {
    LogIgnoredOperation("OnKvozDownstreamSyncCompleted");
    return;
  }
  VideoSourceChangeHint video_hint;
  AudioSourceChangeHint audio_hint;
  for (const std::string& id : hint.added_ids) OnKvozDownstreamAddedOrModified(id, video_hint, audio_hint);
  for (const std::string& id : hint.modified_ids) OnKvozDownstreamAddedOrModified(id, video_hint, audio_hint);
  if (!hint.removed_ids.empty()) {
    absl::flat_hash_set<RemoteSourceKey> keys;
    for (const std::string& id : hint.removed_ids) {
      auto it = resource_keys_.find(id);
      if (it == resource_keys_.end()) continue;
      keys.insert(it->second);
      resource_keys_.erase(it);
    }
    RemoveRemoteSources(keys, video_hint, audio_hint);
  }
  for (const rtc::scoped_refptr<RemoteVideoSourceInternalInterface>& source : video_hint.removed) {
    video_request_manager_.RemoveSource(source);
  }
  MaybeSignalRemoteVideoSourcesChanged(video_hint);
  MaybeSignalRemoteAudioSourcesChanged(audio_hint);
}

void CloudSignalingConnection::OnKvozDownstreamAddedOrModified(const std::string& id,
                                                               VideoSourceChangeHint& video_hint,
                                                               AudioSourceChangeHint& audio_hint) {
  RTC_LOG(LS_INFO) << "OnKvozDownstreamAddedOrModified: key: " << id;
  tolvanes::MediaStream stream;
  if (!downstream_collection_->CopyResource(id, &stream)) {
    RTC_LOG(LS_WARNING) << "Downstream resource vanished: " << id;
    return;
  }
  if (stream.media_type() == tolvanes::DATA) {
    RTC_LOG(LS_VERBOSE) << "Ignoring non-audio/video stream: " << static_cast<int>(stream.media_type());
    return;
  }
  if (stream.media_type() == tolvanes::VIDEO && stream.participant_id() == local_participant_id_ &&
      !local_downstream_available_) {
    local_downstream_available_ = true;
    media_session_->UpdateLocalDownstreamAvailability(true);
    if (!media_session_) return;
  }
  resource_keys_[id] = RemoteSourceKey(stream.participant_id(), stream.stream_id());
  OnStreamChanged(stream, video_hint, audio_hint);
}

void CloudSignalingConnection::OnStreamChanged(const tolvanes::MediaStream& stream,
                                               VideoSourceChangeHint& video_hint, AudioSourceChangeHint& audio_hint) {
  const RemoteSourceKey key(stream.participant_id(), stream.stream_id());
  media_session_->OnDownstreamStreamChanged(stream);
  if (stream.media_type() == tolvanes::AUDIO) {
    AddOrUpdateRemoteAudioSource(key, stream, audio_hint);
    return;
  }
  if (stream.media_type() != tolvanes::VIDEO) return;
  // The source this batch announced for the key so far, if any: a source
  // that appears in |added| in its place is new.
  auto before_it = video_hint.added.find(key);
  const RemoteVideoSourceInternalInterface* added_before =
      before_it == video_hint.added.end() ? nullptr : before_it->get();
  rtc::scoped_refptr<RemoteVideoSourceInternalInterface> source =
      AddOrUpdateRemoteVideoSource(key, stream, video_hint);
  if (!source) return;  // no SSRC: skipped with a log
  auto after_it = video_hint.added.find(key);
  const bool is_new = after_it != video_hint.added.end() && after_it->get() == source.get() &&
                      source.get() != added_before;
  if (is_new) {
    video_request_manager_.AddSource(source);
  } else {
    // The back end's view of the request may have changed with the stream.
    SynchronizeRemoteVideoRequest(source);
  }
}

void CloudSignalingConnection::OnKvozDownstreamRemoved(KvozCollection* collection, const std::string& id) {
  RTC_DCHECK_RUN_ON(&thread_checker());
  if (!media_session_) {
    LogIgnoredOperation("OnKvozDownstreamRemoved");
    return;
  }
  RTC_LOG(LS_INFO) << "OnKvozDownstreamRemoved: key: " << id;
  if (!local_downstream_available_) return;
  const bool still_there =
      downstream_collection_->FindResource(nullptr, [this](const google::protobuf::Message& message) {
        const auto& stream = static_cast<const tolvanes::MediaStream&>(message);
        return stream.media_type() == tolvanes::VIDEO && stream.participant_id() == local_participant_id_;
      });
  if (still_there) return;
  local_downstream_available_ = false;
  media_session_->UpdateLocalDownstreamAvailability(false);
}

void CloudSignalingConnection::OnVideoRequestsChanged(const RemoteVideoSourceSet& sources) {
  RTC_DCHECK_RUN_ON(&thread_checker());
  if (!media_session_) {
    LogIgnoredOperation("OnVideoRequestsChanged");
    return;
  }
  if (media_session_->video_call_options().enable_batching_media_stream_modify_rpcs()) {
    BatchSynchronizeRemoteVideoRequests(sources);
  } else {
    for (const rtc::scoped_refptr<RemoteVideoSourceInternalInterface>& source : sources) {
      SynchronizeRemoteVideoRequest(source);
    }
  }
  SignalRemoteSourceVideoRequestsChanged(this, sources);
}

std::optional<std::pair<std::string, tolvanes::MediaStream>> CloudSignalingConnection::BuildVideoRequestUpdate(
    const rtc::scoped_refptr<RemoteVideoSourceInternalInterface>& source) {
  if (!source) return std::nullopt;
  const std::string& id = source->resource_id();
  if (video_request_manager_.IsPending(id)) {
    RTC_LOG(LS_INFO) << "Pending kvoz video request change for " << id << ", will update when request completes.";
    return std::nullopt;
  }
  tolvanes::MediaStream stream;
  if (!downstream_collection_->CopyResource(id, &stream)) {
    RTC_LOG(LS_WARNING) << "Ignoring video request for unknown stream: " << id;
    return std::nullopt;
  }
  const streams::StreamRequest& request = source->video_request();
  const bool backend_send = stream.has_request() && stream.request().send();
  std::optional<streams::StreamResolution> size;
  if (!request.send) {
    if (!backend_send) {
      RTC_LOG(LS_INFO) << "Video request up-to-date: both disabled.";
      return std::nullopt;
    }
  } else {
    size = CloudSignalingEffectiveSize(request);
    if (!size) {
      // The local side asked for video without saying what size.
      RTC_LOG(LS_WARNING) << "Ignoring video request without a size for " << id;
      return std::nullopt;
    }
    if (backend_send) {
      const tolvanes::StreamRequest& current = stream.request();
      bool equal = false;
      if (request.cropping) {
        const tolvanes::VideoDisplayInfo& info = current.display_info();
        equal = current.has_display_info() && info.video_surface_width() == size->width &&
                info.video_surface_height() == size->height &&
                CloudSignalingCroppingEqual(
                    streams::StreamCropping{info.crop_info().ratio_to_keep(), info.crop_info().min_aspect_ratio()},
                    *request.cropping);
      } else {
        const tolvanes::VideoResolution& resolution = current.resolution();
        equal = current.has_resolution() && resolution.width() == size->width &&
                resolution.height() == size->height && resolution.frame_rate() == size->frame_rate;
      }
      if (equal) {
        RTC_LOG(LS_INFO) << "Video request up-to-date: requests equal.";
        return std::nullopt;
      }
    }
  }

  tolvanes::MediaStream update;
  update.set_stream_id(stream.stream_id());
  update.set_media_type(stream.media_type());
  update.set_direction(stream.direction());
  tolvanes::StreamRequest* out = update.mutable_request();
  out->set_send(request.send);
  if (!request.send) {
    RTC_LOG(LS_INFO) << "Sending video request for " << id << ": disabled";
  } else if (!request.cropping) {
    tolvanes::VideoResolution* resolution = out->mutable_resolution();
    resolution->set_width(size->width);
    resolution->set_height(size->height);
    resolution->set_frame_rate(size->frame_rate);
    RTC_LOG(LS_INFO) << "Sending video request for " << id << ": " << size->width << "x" << size->height << "@"
                     << size->frame_rate << "fps";
  } else {
    tolvanes::VideoDisplayInfo* info = out->mutable_display_info();
    info->set_video_surface_width(size->width);
    info->set_video_surface_height(size->height);
    info->mutable_crop_info()->set_ratio_to_keep(request.cropping->keep);
    info->mutable_crop_info()->set_min_aspect_ratio(request.cropping->min_aspect);
    RTC_LOG(LS_INFO) << "Sending video request for " << id << ": " << size->width << "x" << size->height << " "
                     << CloudSignalingCroppingText(request.cropping->keep, request.cropping->min_aspect);
  }
  return std::make_pair(id, std::move(update));
}

void CloudSignalingConnection::SynchronizeRemoteVideoRequest(
    const rtc::scoped_refptr<RemoteVideoSourceInternalInterface>& source) {
  std::optional<std::pair<std::string, tolvanes::MediaStream>> update = BuildVideoRequestUpdate(source);
  if (!update) return;
  std::vector<std::pair<std::string, tolvanes::MediaStream>> updates;
  updates.push_back(std::move(*update));
  SendVideoRequestUpdates(std::move(updates));
}

void CloudSignalingConnection::BatchSynchronizeRemoteVideoRequests(const RemoteVideoSourceSet& sources) {
  std::vector<std::pair<std::string, tolvanes::MediaStream>> updates;
  for (const rtc::scoped_refptr<RemoteVideoSourceInternalInterface>& source : sources) {
    std::optional<std::pair<std::string, tolvanes::MediaStream>> update = BuildVideoRequestUpdate(source);
    if (update) updates.push_back(std::move(*update));
  }
  if (updates.empty()) return;
  SendVideoRequestUpdates(std::move(updates));
}

void CloudSignalingConnection::SendVideoRequestUpdates(
    std::vector<std::pair<std::string, tolvanes::MediaStream>> updates) {
  auto rpc = std::make_unique<MediaStreamModifyRpc>(kCloudSignalingModifyPath);
  auto context = std::make_unique<VideoRequestContext>();
  for (auto& [resource_id, update] : updates) {
    tolvanes::MediaStream* resource = rpc->mutable_request()->add_resource();
    *resource = std::move(update);
    resource->set_session_id(id());
    context->resource_ids.push_back(resource_id);
  }
  // The ids stay pending exactly as long as the RPC lives, however it ends.
  context->pending = video_request_manager_.MarkPending(context->resource_ids);
  rpc->set_context(std::move(context));
  rpc->SignalComplete.connect(this, &CloudSignalingConnection::OnKvozViewRequestComplete);
  stream_client_->Modify(std::move(rpc));
}

void CloudSignalingConnection::OnKvozViewRequestComplete(KvozRpcInterface* rpc, KvozRpcResult result,
                                                         chat::frontend::ClientResponseStatus status) {
  RTC_DCHECK_RUN_ON(&thread_checker());
  auto* context = dynamic_cast<VideoRequestContext*>(rpc->context());
  if (!context) {
    RTC_LOG(LS_ERROR) << "Video request RPC completed without its context.";
    return;
  }
  const std::vector<std::string> ids = context->resource_ids;
  // Freed on every outcome: a failed request must not block the stream's
  // later requests.
  std::vector<std::string> freed;
  for (const std::string& resource_id : context->pending.resource_ids()) {
    if (video_request_manager_.IsPending(resource_id)) freed.push_back(resource_id);
  }
  context->pending.Reset();
  if (result == KvozRpcResult::kSuccess) {
    RTC_LOG(LS_INFO) << "Successfully updated Kvoz video request state for " << "streams(s): "
                     << (freed.empty() ? std::string("an unknown collection of streams!") : absl::StrJoin(freed, ","));
    downstream_collection_->HandleLocalChangeResponse(rpc, result, status);
    return;
  }
  RTC_LOG(LS_ERROR) << "Failed to update Kvoz video request state for " << " streams(s): " << absl::StrJoin(ids, ",")
                    << ", result: " << static_cast<int>(result) << ", error code: " << static_cast<int>(status);
  if (status == chat::frontend::ERROR_NOT_FOUND) {
    RTC_LOG(LS_WARNING) << "Ignoring ERROR_NOT_FOUND.";
    downstream_collection_->HandleLocalChangeResponse(rpc, result, status);
    return;
  }
  SetState(kDisconnected,
           result == KvozRpcResult::kMaxRetriesReached ? sdk::SIGNALING_TIMEOUT : sdk::SIGNALING_ERROR);
}

}  // namespace stennic
