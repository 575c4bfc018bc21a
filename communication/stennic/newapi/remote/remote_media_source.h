#pragma once

// The media library's view of a remote participant's audio or video stream:
// what the signalling connections, the connection pair and the media session
// need beyond the kit-facing interfaces of api/media_sources.h. A remote
// source is identified by its key (endpoint id, source id); sets of them
// hash and compare by key, so one set never holds two sources for one
// stream.
// Threading: signalling thread only; signals run synchronously there.
// Ownership: reference counted, shared by the connection that made them, the
// media session and the connection pair.

#include <api/scoped_refptr.h>
#include <api/video/video_frame.h>
#include <api/video/video_sink_interface.h>
#include <media/base/stream_params.h>
#include <rtc_base/ref_count.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstddef>
#include <string>
#include <utility>

#include "absl/container/flat_hash_set.h"
#include "absl/hash/hash.h"
#include "communication/stennic/api/media_sources.h"
#include "communication/stennic/streams/stream_request.h"
#include "platform/dispatch/Clock.h"

namespace stennic {

// (endpoint id, source id). For cloud streams: (participant_id, stream_id).
using RemoteSourceKey = std::pair<std::string, std::string>;

// Where decoded frames of a remote video source go.
class RefCountedRenderer : public rtc::RefCountInterface, public rtc::VideoSinkInterface<webrtc::VideoFrame> {
 protected:
  ~RefCountedRenderer() override = default;
};

class RemoteMediaSourceInternalInterface : public virtual MediaSourceInterface {
 public:
  virtual const RemoteSourceKey& key() const = 0;
  virtual const std::string& source_id() const = 0;
  // Id of the stream in the downstream collection ("<session>/<stream>"); the
  // endpoint id for sources of a viewer tile.
  virtual const std::string& resource_id() const = 0;
  // SSRCs and SSRC groups; empty for viewer tiles.
  virtual const cricket::StreamParams& stream_params() const = 0;
  virtual void set_muted(bool muted) = 0;

  // (source, old params, new params). The Kvoz sources never fire it: a
  // stream whose first SSRC changes gets a new source.
  sigslot::signal3<RemoteMediaSourceInternalInterface*, const cricket::StreamParams&, const cricket::StreamParams&>
      SignalStreamParamsChanged;

 protected:
  ~RemoteMediaSourceInternalInterface() override = default;
};

class RemoteVideoSourceInternalInterface : public virtual RemoteVideoSourceInterface,
                                           public virtual RemoteMediaSourceInternalInterface {
 public:
  virtual platform::dispatch::WallTime timestamp() const = 0;
  virtual void set_timestamp(platform::dispatch::WallTime timestamp) = 0;

  virtual void set_croppable(bool croppable) = 0;

  // Null clears the renderer.
  virtual void SetRenderer(rtc::scoped_refptr<RefCountedRenderer> renderer) = 0;
  virtual const rtc::scoped_refptr<RefCountedRenderer>& renderer() const = 0;

  // What the local side wants of this stream.
  virtual void SetVideoRequest(const streams::StreamRequest& request) = 0;
  virtual const streams::StreamRequest& video_request() const = 0;

  // The back end paused sending this stream to this client.
  virtual void set_downlink_paused(bool paused) = 0;
  virtual bool downlink_paused() const = 0;

  // Each fires only on a change. (source, new renderer or null)
  sigslot::signal2<RemoteVideoSourceInternalInterface*, const rtc::scoped_refptr<RefCountedRenderer>&>
      SignalRendererChanged;
  // (source, old request, new request)
  sigslot::signal3<RemoteVideoSourceInternalInterface*, const streams::StreamRequest&, const streams::StreamRequest&>
      SignalVideoRequestChanged;
  // (source, paused)
  sigslot::signal2<RemoteVideoSourceInternalInterface*, bool> SignalDownlinkPausedChanged;

 protected:
  ~RemoteVideoSourceInternalInterface() override = default;
};

class RemoteAudioSourceInternalInterface : public virtual RemoteAudioSourceInterface,
                                           public virtual RemoteMediaSourceInternalInterface {
 public:
  // Stored for the kit; the session keeps it current.
  virtual void set_audio_level(float level) = 0;

 protected:
  ~RemoteAudioSourceInternalInterface() override = default;
};

// The key of |source|; an empty key for null.
inline const RemoteSourceKey& RemoteSourceKeyOf(const RemoteSourceKey& key) { return key; }
inline const RemoteSourceKey& RemoteSourceKeyOf(const RemoteMediaSourceInternalInterface* source) {
  static const RemoteSourceKey* const kNoKey = new RemoteSourceKey();
  return source ? source->key() : *kNoKey;
}
template <class T>
const RemoteSourceKey& RemoteSourceKeyOf(const rtc::scoped_refptr<T>& source) {
  return RemoteSourceKeyOf(static_cast<const RemoteMediaSourceInternalInterface*>(source.get()));
}

// Hash and equality of remote sources (and keys) by key.
struct RemoteSourceHash {
  using is_transparent = void;
  template <class T>
  size_t operator()(const T& source_or_key) const {
    return absl::Hash<RemoteSourceKey>()(RemoteSourceKeyOf(source_or_key));
  }
};

struct RemoteSourceEq {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return RemoteSourceKeyOf(a) == RemoteSourceKeyOf(b);
  }
};

// A set of remote sources with one entry per key; find() also takes a key.
template <class T>
using RemoteSourceSet = absl::flat_hash_set<rtc::scoped_refptr<T>, RemoteSourceHash, RemoteSourceEq>;

using RemoteVideoSourceSet = RemoteSourceSet<RemoteVideoSourceInternalInterface>;
using RemoteAudioSourceSet = RemoteSourceSet<RemoteAudioSourceInternalInterface>;

}  // namespace stennic
