#include "communication/stennic/peerconnection_channels/peer_connection_video_channel.h"

#include <api/jsep.h>
#include <api/media_types.h>
#include <api/task_queue/pending_task_safety_flag.h>
#include <api/task_queue/task_queue_base.h>
#include <api/video/video_source_interface.h>
#include <pc/session_description.h>
#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <algorithm>
#include <utility>

#include "communication/stennic/composite_renderer/composite_renderer.h"
#include "communication/stennic/newapi/local_sources/local_video_source.h"
#include "communication/stennic/newapi/remote/remote_media_source.h"
#include "communication/stennic/peerconnection/peerconnection_stats.h"

namespace stennic {

namespace {

// How often the statistics are read while the first video packet is unknown.
constexpr absl::Duration kVideoFirstPacketPollInterval = absl::Milliseconds(500);

webrtc::VideoTrackInterface* VideoChannelAsVideoTrack(webrtc::MediaStreamTrackInterface* track) {
  if (!track || track->kind() != webrtc::MediaStreamTrackInterface::kVideoKind) return nullptr;
  return static_cast<webrtc::VideoTrackInterface*>(track);
}

// The library's composite renderer behind the channel's seam.
class VideoChannelCompositeRenderer : public CompositeVideoRenderer {
 public:
  void OnFrame(const webrtc::VideoFrame& frame) override { renderer_.OnFrame(frame); }
  bool SetRenderer(const std::string& stream_id, rtc::VideoSinkInterface<webrtc::VideoFrame>* renderer) override {
    return renderer_.SetRenderer(stream_id, renderer);
  }

 private:
  CompositeRenderer renderer_;
};

}  // namespace

PeerConnectionVideoChannel::PeerConnectionVideoChannel(
    const VideoCallOptions& options, rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> factory,
    PeerConnectionChannelOwner* owner, LocalVideoSources sources, webrtc::PeerConnectionInterface* pc,
    ReceiverTrackEvents* events, const CompositeVideoRendererFactory& make_composite_renderer)
    : PeerConnectionChannel("video", owner, pc),
      options_(options),
      factory_(std::move(factory)),
      sources_(std::move(sources)) {
  const int mode = options_.adaptive_layering_mode();
  layering_state_ =
      (mode == VideoCallOptions::PELLOR || mode == VideoCallOptions::SINGLECAST_VIA_LAYER_ACTIVATION_WITH_PELLOR)
          ? kLayered
          : kNoLayering;
  if (options_.viewer_config().enable_viewer_mode() || options_.viewer_config().enable_viewer_mode_bots()) {
    composite_renderer_ =
        make_composite_renderer ? make_composite_renderer() : std::make_unique<VideoChannelCompositeRenderer>();
    RTC_CHECK(composite_renderer_);
  }
  if (!options.enable_video_multi_send())
    RTC_CHECK(sources_.size() <= 1) << "Video multi-send not supported for this call.";
  for (const rtc::scoped_refptr<LocalVideoSourceInternal>& source : sources_) {
    rtc::scoped_refptr<webrtc::RtpSenderInterface> sender = pc_->CreateSender("video", "video");
    if (!sender) {
      RTC_LOG(LS_ERROR) << "Failure initializing local video stream.";
      continue;
    }
    owner_->ApplyKeyToSender(sender.get());
    if (LocalVideoSource* local = ChannelSource(source.get())) local->set_sender(sender);
  }
  if (sources_.empty()) default_sender_ = pc_->CreateSender("video", "video");
  if (events) {
    events->SignalTrackAdded.connect(this, &PeerConnectionVideoChannel::OnTrackAdded);
    events->SignalTrackRemoved.connect(this, &PeerConnectionVideoChannel::OnTrackRemoved);
  }
}

PeerConnectionVideoChannel::~PeerConnectionVideoChannel() {
  // Nothing may keep rendering into sinks this channel attached once it is
  // gone; the streams' removal below ends their tracks later.
  for (const auto& [stream_id, renderer] : renderers_) {
    if (webrtc::VideoTrackInterface* source = FrameSource(stream_id)) source->RemoveSink(renderer);
  }
  // Detached: the track removals the stream drop below reports find none
  // (a second RemoveSink aborts in WebRTC).
  renderers_.clear();
  if (composite_renderer_) {
    for (const rtc::scoped_refptr<webrtc::RtpReceiverInterface>& receiver : composite_receivers_) {
      if (webrtc::VideoTrackInterface* track = VideoChannelAsVideoTrack(receiver->track().get()))
        track->RemoveSink(composite_renderer_.get());
    }
    composite_receivers_.clear();
  }
  DropRemoteVideoStreams();
  DetachReceiverObservers();
  safety_.flag()->SetNotAlive();
  disconnect_all();
  composite_receivers_.clear();
  composite_renderer_.reset();
  renderers_.clear();
  renderer_refs_.clear();
  override_tracks_.clear();
}

void PeerConnectionVideoChannel::DropRemoteVideoStreams() {
  const webrtc::SessionDescriptionInterface* remote = pc_->remote_description();
  if (!remote) {
    RTC_LOG(LS_WARNING) << "Request to remove remote stream before having remote "
                        << "session content, ignoring.";
    return;
  }
  std::unique_ptr<cricket::SessionDescription> clone = remote->description()->Clone();
  if (cricket::MediaContentDescription* content = clone->GetContentDescriptionByName(kind_))
    content->mutable_streams().clear();
  owner_->ApplySessionDescription(/*remote=*/true, std::move(clone));
}

LocalVideoSource* PeerConnectionVideoChannel::ChannelSource(LocalVideoSourceInternal* source) {
  LocalVideoSource* local = dynamic_cast<LocalVideoSource*>(source);
  if (!local) RTC_LOG(LS_ERROR) << "Not a local video source of this library; ignored.";
  return local;
}

bool PeerConnectionVideoChannel::SetEnabled(bool enabled) {
  enabled_ = enabled;
  bool result = true;
  for (const rtc::scoped_refptr<LocalVideoSourceInternal>& source : sources_) {
    LocalVideoSource* local = ChannelSource(source.get());
    if (!local || !local->sender()) continue;
    rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> track = local->sender()->track();
    if (!track) continue;
    const bool wanted = enabled_ && !local->muted();
    if (result && track->enabled() != wanted) result = track->set_enabled(wanted);
  }
  return result;
}

bool PeerConnectionVideoChannel::OnSourceMuteChanged(LocalVideoSourceInternal* /*source*/) {
  return SetEnabled(enabled_);
}

bool PeerConnectionVideoChannel::SetLocalVideoTrack(LocalVideoSourceInternal* source) {
  LocalVideoSource* local = ChannelSource(source);
  if (!local) return false;
  rtc::scoped_refptr<webrtc::RtpSenderInterface> sender = local->sender();
  if (!sender) return false;
  rtc::scoped_refptr<webrtc::VideoTrackSourceInterface> track_source = local->video_track_source();
  if (!track_source) return sender->SetTrack(nullptr);
  rtc::scoped_refptr<webrtc::VideoTrackInterface> track =
      factory_->CreateVideoTrack("local video track", track_source.get());
  if (!track) {
    RTC_LOG(LS_ERROR) << "Couldn't create VideoTrackInterface for local video.";
    return false;
  }
  track->set_content_hint(track_source->is_screencast() ? webrtc::VideoTrackInterface::ContentHint::kDetailed
                                                        : webrtc::VideoTrackInterface::ContentHint::kFluid);
  const bool wanted = enabled_ && !local->muted();
  if (track->enabled() != wanted && !track->set_enabled(wanted))
    RTC_LOG(LS_ERROR) << "Unable to set track enabled state.";
  if (!sender->SetTrack(track.get())) {
    RTC_LOG(LS_ERROR) << "Couldn't set VideoTrackInterface for local video.";
    return false;
  }
  return true;
}

void PeerConnectionVideoChannel::UpdateLocalVideoSource(LocalVideoSourceInternal* source) {
  LocalVideoSource* local = ChannelSource(source);
  if (!local || !local->sender()) return;
  rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> track = local->sender()->track();
  if (!track) return;
  UpdateBandwidthLimits(source);
  rtc::scoped_refptr<webrtc::VideoTrackSourceInterface> track_source = local->video_track_source();
  RTC_CHECK(track_source) << "source->video_track_source()";
  if (webrtc::VideoTrackInterface* video = VideoChannelAsVideoTrack(track.get())) {
    video->set_content_hint(track_source->is_screencast() ? webrtc::VideoTrackInterface::ContentHint::kDetailed
                                                          : webrtc::VideoTrackInterface::ContentHint::kFluid);
  }
}

webrtc::VideoTrackInterface* PeerConnectionVideoChannel::FindRemoteVideoTrack(const std::string& stream_id) const {
  // A remote stream's track carries the stream's id (and so does its
  // receiver).
  for (const rtc::scoped_refptr<webrtc::RtpReceiverInterface>& receiver : pc_->GetReceivers()) {
    if (receiver->media_type() != cricket::MEDIA_TYPE_VIDEO) continue;
    rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> track = receiver->track();
    if (track && track->id() == stream_id) return VideoChannelAsVideoTrack(track.get());
  }
  return nullptr;
}

webrtc::VideoTrackInterface* PeerConnectionVideoChannel::FrameSource(const std::string& stream_id) const {
  auto override_it = override_tracks_.find(stream_id);
  if (override_it != override_tracks_.end() && override_it->second)
    return VideoChannelAsVideoTrack(override_it->second);
  return FindRemoteVideoTrack(stream_id);
}

void PeerConnectionVideoChannel::EraseRenderer(const std::string& stream_id) {
  renderers_.erase(stream_id);
  renderer_refs_.erase(stream_id);
}

bool PeerConnectionVideoChannel::SetRenderer(const std::string& stream_id, VideoSink* renderer) {
  if (composite_renderer_) return composite_renderer_->SetRenderer(stream_id, renderer);
  auto it = renderers_.find(stream_id);
  VideoSink* current = it == renderers_.end() ? nullptr : it->second;
  if (current == renderer) return true;
  webrtc::VideoTrackInterface* source = FrameSource(stream_id);
  if (!source) {
    RTC_LOG(LS_ERROR) << "Failed to set renderer " << renderer << " on stream " << stream_id
                      << "; could not find track.";
    return false;
  }
  if (current) {
    source->RemoveSink(current);
    renderers_.erase(it);
    RTC_LOG(LS_INFO) << "Cleared renderer for stream: " << stream_id;
  }
  if (renderer) {
    source->AddOrUpdateSink(renderer, rtc::VideoSinkWants());
    renderers_[stream_id] = renderer;
    RTC_LOG(LS_INFO) << "Set renderer for ssrc: " << stream_id
                     << (override_tracks_.contains(stream_id) ? " using override" : "");
  }
  return true;
}

void PeerConnectionVideoChannel::SetRemoteRenderer(const std::string& stream_id,
                                                   rtc::scoped_refptr<RefCountedRenderer> renderer) {
  // Keep the old renderer alive until it is detached.
  rtc::scoped_refptr<RefCountedRenderer> previous;
  if (auto it = renderer_refs_.find(stream_id); it != renderer_refs_.end()) previous = it->second;
  if (!SetRenderer(stream_id, renderer.get())) return;
  if (renderer) {
    renderer_refs_[stream_id] = std::move(renderer);
  } else {
    renderer_refs_.erase(stream_id);
  }
}

bool PeerConnectionVideoChannel::SetOverrideRemoteTrack(const std::string& stream_id,
                                                        webrtc::MediaStreamTrackInterface* track) {
  // Where the renderer, if any, is attached now.
  webrtc::VideoTrackInterface* previous_source = FrameSource(stream_id);
  override_tracks_[stream_id] = track;
  auto it = renderers_.find(stream_id);
  if (it == renderers_.end()) return true;
  VideoSink* renderer = it->second;
  if (previous_source) previous_source->RemoveSink(renderer);
  renderers_.erase(it);
  if (SetRenderer(stream_id, renderer)) return true;
  renderer_refs_.erase(stream_id);
  return false;
}

bool PeerConnectionVideoChannel::ClearOverrideRemoteTrack(const std::string& stream_id) {
  auto override_it = override_tracks_.find(stream_id);
  if (override_it == override_tracks_.end()) {
    RTC_LOG(LS_WARNING) << "ClearOverrideRemoteTrack for unknown stream: " << stream_id;
    return false;
  }
  auto it = renderers_.find(stream_id);
  if (it == renderers_.end()) {
    override_tracks_.erase(override_it);
    return true;
  }
  VideoSink* renderer = it->second;
  if (webrtc::VideoTrackInterface* track = VideoChannelAsVideoTrack(override_it->second)) track->RemoveSink(renderer);
  renderers_.erase(it);
  override_tracks_.erase(override_it);
  if (SetRenderer(stream_id, renderer)) return true;
  renderer_refs_.erase(stream_id);
  return false;
}

void PeerConnectionVideoChannel::OnTrackAdded(rtc::scoped_refptr<webrtc::RtpReceiverInterface> receiver) {
  if (receiver->media_type() != cricket::MEDIA_TYPE_VIDEO || !composite_renderer_) return;
  RTC_LOG(LS_INFO) << "Add composite renderer for stream: " << receiver->id();
  if (webrtc::VideoTrackInterface* track = VideoChannelAsVideoTrack(receiver->track().get())) {
    track->AddOrUpdateSink(composite_renderer_.get(), rtc::VideoSinkWants());
    composite_receivers_.push_back(receiver);
  }
}

void PeerConnectionVideoChannel::OnTrackRemoved(rtc::scoped_refptr<webrtc::RtpReceiverInterface> receiver) {
  // Only receivers it is attached to: a second RemoveSink aborts in WebRTC.
  auto composite_it = std::find(composite_receivers_.begin(), composite_receivers_.end(), receiver);
  if (composite_renderer_ && composite_it != composite_receivers_.end()) {
    RTC_LOG(LS_INFO) << "Remove composite renderer for stream: " << receiver->id();
    if (webrtc::VideoTrackInterface* track = VideoChannelAsVideoTrack(receiver->track().get()))
      track->RemoveSink(composite_renderer_.get());
    composite_receivers_.erase(composite_it);
  }
  auto it = renderers_.find(receiver->id());
  if (it == renderers_.end()) return;
  // Detach before the entry (and the reference keeping the renderer alive)
  // goes, or the track would go on rendering into it.
  auto override_it = override_tracks_.find(receiver->id());
  webrtc::VideoTrackInterface* source = override_it != override_tracks_.end() && override_it->second
                                            ? VideoChannelAsVideoTrack(override_it->second)
                                            : VideoChannelAsVideoTrack(receiver->track().get());
  if (source) source->RemoveSink(it->second);
  EraseRenderer(receiver->id());
}

void PeerConnectionVideoChannel::OnFirstPacketReceived(cricket::MediaType /*media_type*/) {
  first_packet_poll_.reset();
  OnFirstPacket();
}

// libwebrtc tells a content's first packet only to the receivers that exist
// when it arrives: video that began before its stream was registered is
// never told. The statistics still show it, as the audio channel's level
// polls do for audio. Outside a task queue nothing can be polled.
void PeerConnectionVideoChannel::OnRemoteStreamsAdded() {
  if (first_packet_received() || first_packet_poll_ || !webrtc::TaskQueueBase::Current()) return;
  first_packet_poll_ =
      std::make_unique<PollHandler>([this] { RequestFirstPacketStats(); }, kVideoFirstPacketPollInterval);
}

void PeerConnectionVideoChannel::RequestFirstPacketStats() {
  rtc::scoped_refptr<webrtc::PendingTaskSafetyFlag> channel_alive = safety_.flag();
  owner_->GetLegacyStats([this, channel_alive](const webrtc::StatsReports& reports) {
    if (!channel_alive->alive() || first_packet_received() || !HasReceivedPackets(reports, /*video=*/true)) return;
    first_packet_poll_.reset();
    OnFirstPacket();
  });
}

}  // namespace stennic
