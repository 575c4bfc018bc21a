#include "communication/stennic/newapi/remote/kvoz_remote_media_sources.h"

#include <api/make_ref_counted.h>
#include <rtc_base/logging.h>

#include <cstdint>
#include <optional>
#include <utility>

#include "communication/stennic/collections/collection_helper.h"
#include "communication/stennic/sdp/media_description.h"

namespace stennic {
namespace {

namespace tolvanes = ::chat::frontend::tolvanes;

// Bits of a viewer tile's flags.
constexpr uint32_t kRemoteTileAudioPresent = 1;
constexpr uint32_t kRemoteTileNotCroppable = 2;

// The stream's SSRCs, or nothing (logged) when it has none to receive; a
// first SSRC of 0 is no SSRC either.
std::optional<cricket::StreamParams> RemoteStreamParams(const RemoteSourceKey& key,
                                                        const tolvanes::MediaStream& stream) {
  cricket::StreamParams params;
  if (!stream.has_offer() || stream.offer().ssrc_size() == 0 || stream.offer().ssrc(0) == 0 ||
      !sdp::OfferToStreamParams(stream.offer(), &params)) {
    RTC_LOG(LS_WARNING) << "Skipping remote stream " << key.second << " of " << key.first << ": no SSRC.";
    return std::nullopt;
  }
  return params;
}

bool RemoteStreamMuted(const tolvanes::MediaStream& stream) {
  return stream.has_mute_state() && stream.mute_state().muted();
}

}  // namespace

// static
rtc::scoped_refptr<KvozRemoteVideoSource> KvozRemoteVideoSource::Create(RemoteSourceKey key,
                                                                        const tolvanes::MediaStream& stream) {
  std::optional<cricket::StreamParams> params = RemoteStreamParams(key, stream);
  if (!params) return nullptr;
  const bool croppable = !stream.has_video_is_croppable() || stream.video_is_croppable();
  const bool paused = stream.has_downlink_pause_state() && stream.downlink_pause_state().paused();
  std::string resource_id = MediaStreamId(stream.session_id(), stream.stream_id());
  return rtc::make_ref_counted<KvozRemoteVideoSource>(std::move(key), std::move(resource_id), std::move(*params),
                                                      RemoteStreamMuted(stream), croppable, paused);
}

// static
rtc::scoped_refptr<KvozRemoteVideoSource> KvozRemoteVideoSource::CreateForViewer(
    RemoteSourceKey key, const communication::media::viewer::TileAssignment& tile) {
  std::string resource_id = key.first;
  return rtc::make_ref_counted<KvozRemoteVideoSource>(std::move(key), std::move(resource_id), cricket::StreamParams(),
                                                      /*muted=*/tile.ssrc() == 0,
                                                      /*croppable=*/(tile.flags() & kRemoteTileNotCroppable) == 0,
                                                      /*downlink_paused=*/false);
}

KvozRemoteVideoSource::KvozRemoteVideoSource(RemoteSourceKey key, std::string resource_id,
                                             cricket::StreamParams stream_params, bool muted, bool croppable,
                                             bool downlink_paused)
    : VideoSourceBase(muted, croppable),
      key_(std::move(key)),
      resource_id_(std::move(resource_id)),
      stream_params_(std::move(stream_params)),
      timestamp_(platform::dispatch::clock().wallNow()),
      downlink_paused_(downlink_paused) {}

rtc::scoped_refptr<MediaSourceInterface> KvozRemoteVideoSource::media_source() {
  return rtc::scoped_refptr<MediaSourceInterface>(static_cast<MediaSourceInterface*>(this));
}

void KvozRemoteVideoSource::SetRenderer(rtc::scoped_refptr<RefCountedRenderer> renderer) {
  if (renderer == renderer_) return;
  renderer_ = std::move(renderer);
  rtc::scoped_refptr<KvozRemoteVideoSource> keep_alive(this);
  SignalRendererChanged(this, renderer_);
}

void KvozRemoteVideoSource::SetVideoRequest(const streams::StreamRequest& request) {
  if (request == video_request_) return;
  streams::StreamRequest old_request = std::move(video_request_);
  video_request_ = request;
  rtc::scoped_refptr<KvozRemoteVideoSource> keep_alive(this);
  SignalVideoRequestChanged(this, old_request, video_request_);
}

void KvozRemoteVideoSource::set_downlink_paused(bool paused) {
  if (paused == downlink_paused_) return;
  downlink_paused_ = paused;
  rtc::scoped_refptr<KvozRemoteVideoSource> keep_alive(this);
  SignalDownlinkPausedChanged(this, paused);
}

// static
rtc::scoped_refptr<KvozRemoteAudioSource> KvozRemoteAudioSource::Create(RemoteSourceKey key,
                                                                        const tolvanes::MediaStream& stream) {
  std::optional<cricket::StreamParams> params = RemoteStreamParams(key, stream);
  if (!params) return nullptr;
  std::string resource_id = MediaStreamId(stream.session_id(), stream.stream_id());
  return rtc::make_ref_counted<KvozRemoteAudioSource>(std::move(key), std::move(resource_id), std::move(*params),
                                                      RemoteStreamMuted(stream));
}

// static
rtc::scoped_refptr<KvozRemoteAudioSource> KvozRemoteAudioSource::CreateForViewer(
    RemoteSourceKey key, const communication::media::viewer::TileAssignment& tile) {
  std::string resource_id = key.first;
  return rtc::make_ref_counted<KvozRemoteAudioSource>(std::move(key), std::move(resource_id), cricket::StreamParams(),
                                                      /*muted=*/(tile.flags() & kRemoteTileAudioPresent) == 0);
}

KvozRemoteAudioSource::KvozRemoteAudioSource(RemoteSourceKey key, std::string resource_id,
                                             cricket::StreamParams stream_params, bool muted)
    : MediaSourceBase(muted),
      key_(std::move(key)),
      resource_id_(std::move(resource_id)),
      stream_params_(std::move(stream_params)) {}

rtc::scoped_refptr<MediaSourceInterface> KvozRemoteAudioSource::media_source() {
  return rtc::scoped_refptr<MediaSourceInterface>(static_cast<MediaSourceInterface*>(this));
}

}  // namespace stennic
