#include "communication/stennic/newapi/local_sources/local_video_source.h"

#include <rtc_base/logging.h>

#include <string>
#include <utility>

#include "communication/stennic/newapi/connection/channel_interface.h"
#include "communication/stennic/newapi/connection/media_connection_interface.h"
#include "communication/stennic/newapi/local_sources/adjusted_stream_request.h"

namespace stennic {

namespace {

// The kit's reduced form of a stream request.
StreamRequest LocalVideoKitStreamRequest(const streams::StreamRequest& request) {
  StreamRequest kit;
  kit.send = request.send;
  if (std::optional<streams::StreamResolution> resolution = RequestedResolution(request)) {
    kit.width = resolution->width;
    kit.height = resolution->height;
    kit.frame_rate = resolution->frame_rate;
  }
  return kit;
}

}  // namespace

rtc::scoped_refptr<LocalVideoSource> LocalVideoSource::Create(int id) {
  return rtc::scoped_refptr<LocalVideoSource>(new LocalVideoSource(id));
}

LocalVideoSource::LocalVideoSource(int id)
    : VideoSourceBase<LocalVideoSourceInterface>(/*muted=*/true, /*croppable=*/true), id_(id) {}

LocalVideoSource::~LocalVideoSource() = default;

void LocalVideoSource::AddRef() const { ref_count_.IncRef(); }

rtc::RefCountReleaseStatus LocalVideoSource::Release() const {
  const rtc::RefCountReleaseStatus status = ref_count_.DecRef();
  if (status == rtc::RefCountReleaseStatus::kDroppedLastRef) delete this;
  return status;
}

rtc::scoped_refptr<MediaSourceInterface> LocalVideoSource::media_source() {
  return rtc::scoped_refptr<MediaSourceInterface>(static_cast<MediaSourceInterface*>(this));
}

std::string LocalVideoSource::id() const { return std::to_string(id_); }

rtc::scoped_refptr<webrtc::RtpSenderInterface> LocalVideoSource::sender() const {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  return sender_;
}

void LocalVideoSource::set_sender(rtc::scoped_refptr<webrtc::RtpSenderInterface> sender) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  sender_ = std::move(sender);
}

std::optional<uint32_t> LocalVideoSource::ssrc() const {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (!sender_) return std::nullopt;
  return sender_->ssrc();
}

void LocalVideoSource::SetMediaConnection(MediaConnectionInterface* connection) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  media_connection_ = connection;
  if (!connection) return;
  UpdateVideoChannel();
  // A second attach to the same connection must not apply twice per change.
  connection->SignalChannelsChanged.disconnect(this);
  connection->SignalChannelsChanged.connect(this, &LocalVideoSource::UpdateVideoChannel);
}

void LocalVideoSource::ResetMediaConnection() {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  media_connection_ = nullptr;
}

void LocalVideoSource::set_muted(bool muted) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (muted == this->muted()) return;
  // The base stores and announces; the channel then reads the stored state.
  UpdateMuted(muted);
  UpdateVideoChannel();
}

rtc::scoped_refptr<webrtc::VideoTrackSourceInterface> LocalVideoSource::video_track_source() const {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  return video_track_source_;
}

void LocalVideoSource::set_video_track_source(webrtc::VideoTrackSourceInterface* source) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (source == video_track_source_.get()) return;
  video_track_source_ = rtc::scoped_refptr<webrtc::VideoTrackSourceInterface>(source);
  UpdateVideoChannel();
  UpdateCroppable(ComputeCroppable());
}

std::optional<CaptureResolution> LocalVideoSource::capture_resolution() const {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  webrtc::VideoTrackSourceInterface::Stats stats{};
  if (!video_track_source_ || !video_track_source_->GetStats(&stats)) return std::nullopt;
  return CaptureResolution{stats.input_width, stats.input_height};
}

void LocalVideoSource::OnTrackSourceChanged() {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (video_track_source_) UpdateVideoChannel();
  if (!croppable_override_) UpdateCroppable(ComputeCroppable());
}

void LocalVideoSource::set_croppable_override(std::optional<bool> croppable) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (croppable == croppable_override_) return;
  croppable_override_ = croppable;
  UpdateCroppable(ComputeCroppable());
}

bool LocalVideoSource::ComputeCroppable() const {
  if (croppable_override_) return *croppable_override_;
  return !video_track_source_ || !video_track_source_->is_screencast();
}

const streams::StreamRequest& LocalVideoSource::stream_request() const {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  return stream_request_;
}

void LocalVideoSource::set_stream_request(const streams::StreamRequest& request) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (request == stream_request_) return;
  stream_request_ = request;
  UpdateVideoChannel();
  // A slot may drop the last outside reference.
  rtc::scoped_refptr<LocalVideoSourceInterface> self(this);
  SignalStreamRequestChanged(self, LocalVideoKitStreamRequest(stream_request_));
}

bool LocalVideoSource::bandwidth_limit_enabled() const {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  return bandwidth_limit_enabled_;
}

void LocalVideoSource::SetBandwidthLimitEnabled(bool enabled) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (enabled == bandwidth_limit_enabled_) return;
  bandwidth_limit_enabled_ = enabled;
  UpdateVideoChannel();
}

std::optional<int> LocalVideoSource::GetSendCodecPayloadType() const {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (!media_connection_ || !sender_) return std::nullopt;
  const webrtc::RtpParameters parameters = sender_->GetParameters();
  if (parameters.codecs.empty()) {
    RTC_LOG(LS_WARNING) << "No codec parameters, failed to get payload type.";
    return std::nullopt;
  }
  return parameters.codecs.front().payload_type;
}

void LocalVideoSource::UpdateVideoChannel() {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (!media_connection_) return;
  VideoChannelInterface* channel = media_connection_->video_channel();
  if (!channel) return;
  if (sender_) media_connection_->SetStreamRequest(sender_->ssrc(), stream_request_);
  media_connection_->SetScreencast(video_track_source_ && video_track_source_->is_screencast());
  channel->UpdateLocalTrack(this);
  channel->UpdateMuteState(this);
  channel->UpdateBandwidthLimits(this);
  channel->UpdateTrackSource(this);
  channel->UpdateSendConfiguration(this);
}

}  // namespace stennic
