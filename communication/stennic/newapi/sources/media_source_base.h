#pragma once

// The state every media source keeps behind the kit-facing interfaces of
// communication/stennic/api/media_sources.h: the mute flag and, for video,
// the croppable flag, each announced only when it really changes. Remote
// and local sources derive from these templates with their own interface.
// Threading: signalling thread only; signals run synchronously there.
// Ownership: sources are reference counted (made with rtc::make_ref_counted);
// a source holds a reference to itself while it fires, so a slot may drop
// the last outside reference without destroying it mid-signal.

#include <api/scoped_refptr.h>

#include "communication/stennic/api/media_sources.h"

namespace stennic {

template <class Interface>
class MediaSourceBase : public Interface {
 public:
  bool muted() const override { return muted_; }

 protected:
  explicit MediaSourceBase(bool muted) : muted_(muted) {}
  ~MediaSourceBase() override = default;

  // Stores |muted|; fires SignalMuteStateChanged only on a change. Returns
  // whether it changed.
  bool UpdateMuted(bool muted) {
    if (muted == muted_) return false;
    muted_ = muted;
    MediaSourceInterface* self = this;
    rtc::scoped_refptr<MediaSourceInterface> keep_alive(self);
    self->SignalMuteStateChanged(self, muted);
    return true;
  }

 private:
  bool muted_;
};

template <class Interface>
class VideoSourceBase : public MediaSourceBase<Interface> {
 public:
  bool is_croppable() const override { return croppable_; }

 protected:
  VideoSourceBase(bool muted, bool croppable) : MediaSourceBase<Interface>(muted), croppable_(croppable) {}
  ~VideoSourceBase() override = default;

  // Stores |croppable|; fires SignalIsCroppableChanged only on a change.
  bool UpdateCroppable(bool croppable) {
    if (croppable == croppable_) return false;
    croppable_ = croppable;
    VideoSourceInterface* self = this;
    rtc::scoped_refptr<MediaSourceInterface> keep_alive(static_cast<MediaSourceInterface*>(self));
    self->SignalIsCroppableChanged(self, croppable);
    return true;
  }

 private:
  bool croppable_;
};

}  // namespace stennic
