#include "communication/stennic/newapi/local_sources/local_audio_source.h"

#include <api/make_ref_counted.h>
#include <rtc_base/logging.h>

#include "communication/stennic/newapi/connection/channel_interface.h"
#include "communication/stennic/newapi/connection/media_connection_interface.h"

namespace stennic {

rtc::scoped_refptr<LocalAudioSource> LocalAudioSource::Create(bool audio_enabled) {
  return rtc::make_ref_counted<LocalAudioSource>(audio_enabled);
}

LocalAudioSource::LocalAudioSource(bool audio_enabled)
    : MediaSourceBase<LocalAudioSourceInterface>(/*muted=*/true), audio_enabled_(audio_enabled) {}

rtc::scoped_refptr<MediaSourceInterface> LocalAudioSource::media_source() {
  return rtc::scoped_refptr<MediaSourceInterface>(this);
}

void LocalAudioSource::set_muted(bool muted) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (!audio_enabled_ && !muted) {
    RTC_LOG(LS_ERROR) << "Ignoring request to unmute; audio is disabled by option.";
    return;
  }
  if (muted == this->muted()) return;
  // The base stores and announces; the channel then reads the stored state.
  UpdateMuted(muted);
  UpdateInternalChannelState();
}

float LocalAudioSource::audio_level() const { return static_cast<float>(audio_level_value()); }

int LocalAudioSource::audio_level_value() const {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  return audio_level_;
}

void LocalAudioSource::set_audio_level(int level) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  audio_level_ = level;
}

void LocalAudioSource::set_media_connection(MediaConnectionInterface* connection) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  media_connection_ = connection;
  if (!connection) return;
  // A second attach to the same connection must not apply twice per change.
  connection->SignalChannelsChanged.disconnect(this);
  connection->SignalChannelsChanged.connect(this, &LocalAudioSource::UpdateInternalChannelState);
  UpdateInternalChannelState();
}

void LocalAudioSource::UpdateInternalChannelState() {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (!media_connection_) return;
  AudioChannelInterface* channel = media_connection_->audio_channel();
  if (channel) channel->SetMuted(muted());
}

}  // namespace stennic
