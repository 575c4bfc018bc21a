#include "communication/stennic/newapi/proxies/remote_media_source_proxies.h"

#include <api/make_ref_counted.h>
#include <rtc_base/checks.h>
#include <rtc_base/strings/string_format.h>

#include <utility>

namespace stennic {
namespace {

template <class Interface>
const rtc::scoped_refptr<Interface>& CheckedProxyInstance(const rtc::scoped_refptr<Interface>& instance) {
  RTC_CHECK(instance != nullptr) << "Instance must be non-null.";
  return instance;
}

}  // namespace

template <class Interface>
RemoteMediaSourceProxy<Interface>::RemoteMediaSourceProxy(const rtc::scoped_refptr<Interface>& instance)
    : instance_(CheckedProxyInstance(instance)), key_(instance->key()) {
  instance_->SignalMuteStateChanged.connect(this, &RemoteMediaSourceProxy::OnMuteStateChanged);
  instance_->SignalStreamParamsChanged.connect(this, &RemoteMediaSourceProxy::OnStreamParamsChanged);
}

template <class Interface>
RemoteMediaSourceProxy<Interface>::~RemoteMediaSourceProxy() = default;

template <class Interface>
bool RemoteMediaSourceProxy<Interface>::muted() const {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  return instance_->muted();
}

template <class Interface>
std::string RemoteMediaSourceProxy<Interface>::endpoint_id() const {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  return key_.first;
}

template <class Interface>
rtc::scoped_refptr<MediaSourceInterface> RemoteMediaSourceProxy<Interface>::media_source() {
  return rtc::scoped_refptr<MediaSourceInterface>(static_cast<MediaSourceInterface*>(this));
}

template <class Interface>
void RemoteMediaSourceProxy<Interface>::set_muted(bool muted) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  instance_->set_muted(muted);
}

template <class Interface>
void RemoteMediaSourceProxy<Interface>::set_instance(const rtc::scoped_refptr<Interface>& new_instance) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  CheckSwap(new_instance);
  const bool new_muted = new_instance->muted();
  const bool old_muted = instance_->muted();
  instance_->SignalMuteStateChanged.disconnect(this);
  instance_->SignalStreamParamsChanged.disconnect(this);
  instance_ = new_instance;
  instance_->SignalMuteStateChanged.connect(this, &RemoteMediaSourceProxy::OnMuteStateChanged);
  instance_->SignalStreamParamsChanged.connect(this, &RemoteMediaSourceProxy::OnStreamParamsChanged);
  if (new_muted != old_muted) {
    MediaSourceInterface* self = this;
    rtc::scoped_refptr<MediaSourceInterface> keep_alive(self);
    self->SignalMuteStateChanged(self, instance_->muted());
  }
}

template <class Interface>
void RemoteMediaSourceProxy<Interface>::CheckSwap(const rtc::scoped_refptr<Interface>& new_instance) const {
  RTC_CHECK(new_instance != nullptr) << "Instance must be non-null.";
  RTC_CHECK(new_instance.get() != instance_.get()) << "Can't set instance back to itself.";
  RTC_CHECK(new_instance->endpoint_id() == instance_->endpoint_id()) << "Can't change proxy endpoint id.";
  RTC_CHECK(new_instance->source_id() == instance_->source_id()) << "Can't change proxy source id.";
}

template <class Interface>
void RemoteMediaSourceProxy<Interface>::OnMuteStateChanged(MediaSourceInterface* /*source*/, bool muted) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  MediaSourceInterface* self = this;
  rtc::scoped_refptr<MediaSourceInterface> keep_alive(self);
  self->SignalMuteStateChanged(self, muted);
}

template <class Interface>
void RemoteMediaSourceProxy<Interface>::OnStreamParamsChanged(RemoteMediaSourceInternalInterface* /*source*/,
                                                              const cricket::StreamParams& old_params,
                                                              const cricket::StreamParams& new_params) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  RemoteMediaSourceInternalInterface* self = this;
  rtc::scoped_refptr<MediaSourceInterface> keep_alive(static_cast<MediaSourceInterface*>(self));
  self->SignalStreamParamsChanged(self, old_params, new_params);
}

template class RemoteMediaSourceProxy<RemoteVideoSourceInternalInterface>;
template class RemoteMediaSourceProxy<RemoteAudioSourceInternalInterface>;

RemoteVideoSourceProxy::RemoteVideoSourceProxy(const rtc::scoped_refptr<Interface>& instance)
    : RemoteMediaSourceProxy(instance) {
  ConnectVideoSignals();
}

bool RemoteVideoSourceProxy::is_croppable() const {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  return instance_->is_croppable();
}

void RemoteVideoSourceProxy::SetRenderer(rtc::scoped_refptr<RefCountedRenderer> renderer) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  instance_->SetRenderer(std::move(renderer));
}

void RemoteVideoSourceProxy::SetVideoRequest(const streams::StreamRequest& request) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  instance_->SetVideoRequest(request);
}

bool RemoteVideoSourceProxy::downlink_paused() const {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  return instance_->downlink_paused();
}

void RemoteVideoSourceProxy::set_instance(const rtc::scoped_refptr<Interface>& new_instance) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  // Before the old instance is touched.
  CheckSwap(new_instance);
  const bool old_croppable = instance_->is_croppable();
  const bool old_paused = instance_->downlink_paused();
  const platform::dispatch::WallTime timestamp = instance_->timestamp();
  rtc::scoped_refptr<RefCountedRenderer> renderer = instance_->renderer();
  const streams::StreamRequest request = instance_->video_request();

  // The old instance's renderer and request changes are no news for our
  // listeners: both move to the new instance below.
  DisconnectVideoSignals();
  instance_->SetVideoRequest(streams::StreamRequest());
  instance_->SetRenderer(nullptr);

  RemoteMediaSourceProxy::set_instance(new_instance);

  instance_->set_timestamp(timestamp);
  instance_->SetVideoRequest(request);
  instance_->SetRenderer(renderer);
  ConnectVideoSignals();

  rtc::scoped_refptr<MediaSourceInterface> keep_alive(static_cast<MediaSourceInterface*>(this));
  if (old_croppable != instance_->is_croppable()) {
    VideoSourceInterface* self = this;
    self->SignalIsCroppableChanged(self, instance_->is_croppable());
  }
  if (old_paused != instance_->downlink_paused()) {
    SignalDownlinkPausedChanged(this, instance_->downlink_paused());
  }
}

std::string RemoteVideoSourceProxy::ToString() const {
  return rtc::StringFormat("[video:%s/%s]", endpoint_id().c_str(), source_id().c_str());
}

void RemoteVideoSourceProxy::ConnectVideoSignals() {
  instance_->SignalIsCroppableChanged.connect(this, &RemoteVideoSourceProxy::OnCroppableChanged);
  instance_->SignalDownlinkPausedChanged.connect(this, &RemoteVideoSourceProxy::OnDownlinkPausedChanged);
  instance_->SignalRendererChanged.connect(this, &RemoteVideoSourceProxy::OnRendererChanged);
  instance_->SignalVideoRequestChanged.connect(this, &RemoteVideoSourceProxy::OnVideoRequestChanged);
}

void RemoteVideoSourceProxy::DisconnectVideoSignals() {
  instance_->SignalIsCroppableChanged.disconnect(this);
  instance_->SignalDownlinkPausedChanged.disconnect(this);
  instance_->SignalRendererChanged.disconnect(this);
  instance_->SignalVideoRequestChanged.disconnect(this);
}

void RemoteVideoSourceProxy::OnCroppableChanged(VideoSourceInterface* /*source*/, bool croppable) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  rtc::scoped_refptr<MediaSourceInterface> keep_alive(static_cast<MediaSourceInterface*>(this));
  VideoSourceInterface* self = this;
  self->SignalIsCroppableChanged(self, croppable);
}

void RemoteVideoSourceProxy::OnDownlinkPausedChanged(RemoteVideoSourceInternalInterface* /*source*/, bool paused) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  rtc::scoped_refptr<MediaSourceInterface> keep_alive(static_cast<MediaSourceInterface*>(this));
  SignalDownlinkPausedChanged(this, paused);
}

void RemoteVideoSourceProxy::OnRendererChanged(RemoteVideoSourceInternalInterface* /*source*/,
                                               const rtc::scoped_refptr<RefCountedRenderer>& renderer) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  rtc::scoped_refptr<MediaSourceInterface> keep_alive(static_cast<MediaSourceInterface*>(this));
  SignalRendererChanged(this, renderer);
}

void RemoteVideoSourceProxy::OnVideoRequestChanged(RemoteVideoSourceInternalInterface* /*source*/,
                                                   const streams::StreamRequest& old_request,
                                                   const streams::StreamRequest& new_request) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  rtc::scoped_refptr<MediaSourceInterface> keep_alive(static_cast<MediaSourceInterface*>(this));
  SignalVideoRequestChanged(this, old_request, new_request);
}

RemoteAudioSourceProxy::RemoteAudioSourceProxy(const rtc::scoped_refptr<Interface>& instance)
    : RemoteMediaSourceProxy(instance) {}

float RemoteAudioSourceProxy::audio_level() const {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  return audio_level_;
}

void RemoteAudioSourceProxy::set_audio_level(float level) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  audio_level_ = level;
}

std::string RemoteAudioSourceProxy::ToString() const {
  return rtc::StringFormat("[audio:%s/%s]", endpoint_id().c_str(), source_id().c_str());
}

rtc::scoped_refptr<RemoteVideoSourceProxy> MakeRemoteVideoSourceProxy(
    const rtc::scoped_refptr<RemoteVideoSourceInternalInterface>& instance) {
  return rtc::make_ref_counted<RemoteVideoSourceProxy>(instance);
}

rtc::scoped_refptr<RemoteAudioSourceProxy> MakeRemoteAudioSourceProxy(
    const rtc::scoped_refptr<RemoteAudioSourceInternalInterface>& instance) {
  return rtc::make_ref_counted<RemoteAudioSourceProxy>(instance);
}

}  // namespace stennic
