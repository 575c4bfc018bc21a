#pragma once

// Stable stand-ins for remote sources. The media session hands listeners
// (the kit, renderers, statistics) a proxy per remote stream, never the
// source the current media connection made: when the session moves to a new
// connection pair it swaps the new connection's source for the same key into
// the proxy (set_instance), and listeners keep their object, their renderer
// and their video request. A proxy forwards to its current instance and
// re-emits the instance's signals with itself as the source; a swap emits a
// mute, croppable or downlink-pause signal only when that value really
// differs between the old and the new instance.
// Threading: signalling thread only (debug-checked); signals run
// synchronously there.
// Ownership: reference counted; a proxy holds a reference to its instance,
// the old instance loses it on a swap. Proxies are made with the Make*
// functions below.
// Errors: none at run time. An empty instance, swapping in the current
// instance or one with another key are programming errors (fatal checks):
// the session only swaps in a source it found under the proxy's own key.

#include <api/scoped_refptr.h>
#include <api/sequence_checker.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <string>

#include "communication/stennic/newapi/remote/remote_media_source.h"

namespace stennic {

template <class Interface>
class RemoteMediaSourceProxy : public Interface, public sigslot::has_slots<> {
 public:
  // MediaSourceInterface
  bool is_local() const override { return false; }
  bool muted() const override;
  std::string endpoint_id() const override;
  // The proxy itself: the kit keys its per-source state on it, so the key
  // must survive a swap.
  rtc::scoped_refptr<MediaSourceInterface> media_source() override;

  // RemoteMediaSourceInternalInterface. The key is fixed for the proxy's
  // life; the rest follows the current instance.
  const RemoteSourceKey& key() const override { return key_; }
  const std::string& source_id() const override { return key_.second; }
  const std::string& resource_id() const override { return instance_->resource_id(); }
  const cricket::StreamParams& stream_params() const override { return instance_->stream_params(); }
  void set_muted(bool muted) override;

  // Re-points the proxy at |new_instance|, which must be another object with
  // the same key. A mute signal follows only when the mute state differs.
  virtual void set_instance(const rtc::scoped_refptr<Interface>& new_instance);

  const rtc::scoped_refptr<Interface>& instance() const { return instance_; }

 protected:
  explicit RemoteMediaSourceProxy(const rtc::scoped_refptr<Interface>& instance);
  ~RemoteMediaSourceProxy() override;

  // The fatal checks of set_instance.
  void CheckSwap(const rtc::scoped_refptr<Interface>& new_instance) const;
  void OnMuteStateChanged(MediaSourceInterface* source, bool muted);
  void OnStreamParamsChanged(RemoteMediaSourceInternalInterface* source, const cricket::StreamParams& old_params,
                             const cricket::StreamParams& new_params);

  RTC_NO_UNIQUE_ADDRESS webrtc::SequenceChecker thread_checker_;
  rtc::scoped_refptr<Interface> instance_;

 private:
  const RemoteSourceKey key_;
};

class RemoteVideoSourceProxy : public RemoteMediaSourceProxy<RemoteVideoSourceInternalInterface> {
 public:
  using Interface = RemoteVideoSourceInternalInterface;

  // MediaSourceInterface
  MediaType media_type() const override { return MediaType::kVideo; }
  // VideoSourceInterface
  bool is_croppable() const override;
  // RemoteVideoSourceInterface
  std::string participant_id() const override { return instance_->participant_id(); }
  // RemoteVideoSourceInternalInterface
  platform::dispatch::WallTime timestamp() const override { return instance_->timestamp(); }
  void set_timestamp(platform::dispatch::WallTime timestamp) override { instance_->set_timestamp(timestamp); }
  void set_croppable(bool croppable) override { instance_->set_croppable(croppable); }
  void SetRenderer(rtc::scoped_refptr<RefCountedRenderer> renderer) override;
  const rtc::scoped_refptr<RefCountedRenderer>& renderer() const override { return instance_->renderer(); }
  void SetVideoRequest(const streams::StreamRequest& request) override;
  const streams::StreamRequest& video_request() const override { return instance_->video_request(); }
  void set_downlink_paused(bool paused) override { instance_->set_downlink_paused(paused); }
  bool downlink_paused() const override;

  // Moves the renderer, the video request and the timestamp to
  // |new_instance| and leaves the old instance with neither renderer nor
  // request. Listeners hear at most one mute, one croppable and one
  // downlink-pause signal, each only for a real change.
  void set_instance(const rtc::scoped_refptr<Interface>& new_instance) override;

  // "[video:<endpoint id>/<source id>]"
  std::string ToString() const;

 protected:
  explicit RemoteVideoSourceProxy(const rtc::scoped_refptr<Interface>& instance);
  ~RemoteVideoSourceProxy() override = default;

 private:
  void ConnectVideoSignals();
  void DisconnectVideoSignals();
  void OnCroppableChanged(VideoSourceInterface* source, bool croppable);
  void OnDownlinkPausedChanged(RemoteVideoSourceInternalInterface* source, bool paused);
  void OnRendererChanged(RemoteVideoSourceInternalInterface* source,
                         const rtc::scoped_refptr<RefCountedRenderer>& renderer);
  void OnVideoRequestChanged(RemoteVideoSourceInternalInterface* source, const streams::StreamRequest& old_request,
                             const streams::StreamRequest& new_request);
};

class RemoteAudioSourceProxy : public RemoteMediaSourceProxy<RemoteAudioSourceInternalInterface> {
 public:
  using Interface = RemoteAudioSourceInternalInterface;

  // MediaSourceInterface
  MediaType media_type() const override { return MediaType::kAudio; }
  // The level is the proxy's own (the session's level polling writes it):
  // it is not forwarded and survives a swap.
  float audio_level() const override;
  void set_audio_level(float level) override;

  // "[audio:<endpoint id>/<source id>]"
  std::string ToString() const;

 protected:
  explicit RemoteAudioSourceProxy(const rtc::scoped_refptr<Interface>& instance);
  ~RemoteAudioSourceProxy() override = default;

 private:
  float audio_level_ = 0.0f;
};

// Each returns the first reference to a new proxy over |instance| (not null).
rtc::scoped_refptr<RemoteVideoSourceProxy> MakeRemoteVideoSourceProxy(
    const rtc::scoped_refptr<RemoteVideoSourceInternalInterface>& instance);
rtc::scoped_refptr<RemoteAudioSourceProxy> MakeRemoteAudioSourceProxy(
    const rtc::scoped_refptr<RemoteAudioSourceInternalInterface>& instance);

extern template class RemoteMediaSourceProxy<RemoteVideoSourceInternalInterface>;
extern template class RemoteMediaSourceProxy<RemoteAudioSourceInternalInterface>;

}  // namespace stennic
