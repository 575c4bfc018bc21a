#pragma once

// The media session's sources as the call kit sees them: remote audio and
// video sources of other participants, and the local audio and video sources
// the app feeds. Sources are reference counted and shared between the
// session and the kit.
// Threading: every call and every signal happens on the signalling thread.

#include <api/scoped_refptr.h>
#include <rtc_base/ref_count.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstddef>
#include <functional>
#include <string>

#include "absl/container/flat_hash_set.h"

namespace webrtc {
class VideoTrackSourceInterface;
}

namespace stennic {

enum class MediaType : int { kAudio = 0, kVideo = 1 };

// What a remote participant asks of a local video source.
struct StreamRequest {
  bool send = false;
  int width = 0;
  int height = 0;
  int frame_rate = 0;
  bool operator==(const StreamRequest&) const = default;
};

// The part every source shares: identity and mute state.
class MediaSourceInterface : public rtc::RefCountInterface {
 public:
  virtual bool is_local() const = 0;
  virtual MediaType media_type() const = 0;
  virtual bool muted() const = 0;
  // The participant endpoint the source belongs to (empty for local ones).
  virtual std::string endpoint_id() const = 0;
  // The counted reference of the source object the kit keys its state on.
  virtual rtc::scoped_refptr<MediaSourceInterface> media_source() = 0;

  // (source, muted)
  sigslot::signal2<MediaSourceInterface*, bool> SignalMuteStateChanged;

 protected:
  ~MediaSourceInterface() override = default;
};

class VideoSourceInterface : public virtual MediaSourceInterface {
 public:
  virtual bool is_croppable() const = 0;

  // (source, croppable)
  sigslot::signal2<VideoSourceInterface*, bool> SignalIsCroppableChanged;

 protected:
  ~VideoSourceInterface() override = default;
};

class RemoteAudioSourceInterface : public virtual MediaSourceInterface {
 public:
  virtual float audio_level() const = 0;

 protected:
  ~RemoteAudioSourceInterface() override = default;
};

class RemoteVideoSourceInterface : public virtual VideoSourceInterface {
 public:
  // The participant the video shows.
  virtual std::string participant_id() const = 0;

 protected:
  ~RemoteVideoSourceInterface() override = default;
};

class LocalAudioSourceInterface : public virtual MediaSourceInterface {
 public:
  virtual void set_muted(bool muted) = 0;
  virtual float audio_level() const = 0;

 protected:
  ~LocalAudioSourceInterface() override = default;
};

class LocalVideoSourceInterface : public virtual VideoSourceInterface {
 public:
  virtual void set_muted(bool muted) = 0;
  // Not owned; null detaches the capturer.
  virtual void set_video_track_source(webrtc::VideoTrackSourceInterface* source) = 0;
  // Called after the track source's screen-cast flag changed.
  virtual void UpdateScreencastState() = 0;

  sigslot::signal2<const rtc::scoped_refptr<LocalVideoSourceInterface>&, const StreamRequest&>
      SignalStreamRequestChanged;

 protected:
  ~LocalVideoSourceInterface() override = default;
};

// Hash of a counted reference by address, for the source sets.
template <class T>
struct RefPtrHash {
  size_t operator()(const rtc::scoped_refptr<T>& p) const { return std::hash<const T*>()(p.get()); }
};

template <class T>
using SourceSet = absl::flat_hash_set<rtc::scoped_refptr<T>, RefPtrHash<T>>;

// Which remote sources came and went in one change.
template <class T>
struct SourceChangeHint {
  SourceSet<T> added;
  SourceSet<T> removed;
};

}  // namespace stennic
