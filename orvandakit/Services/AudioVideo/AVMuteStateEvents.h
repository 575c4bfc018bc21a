#pragma once

#include "app/PubSub/PSEvent.h"
#include "orvandakit/Services/AudioVideo/VideoState.h"

// Events the AV mute state service publishes with itself as publisher.

// After every change of isAudioEnabled; true when the microphone is on.
class AudioStateChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(AudioStateChangedEvent, PSEvent)
 public:
  explicit AudioStateChangedEvent(bool isAudioEnabled) : isAudioEnabled_(isAudioEnabled) {}
  bool isAudioEnabled() const { return isAudioEnabled_; }

 private:
  const bool isAudioEnabled_;
};

// After every change of videoState.
class VideoStateChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(VideoStateChangedEvent, PSEvent)
 public:
  explicit VideoStateChangedEvent(VideoState videoState) : videoState_(videoState) {}
  const VideoState& videoState() const { return videoState_; }

 private:
  const VideoState videoState_;
};

// The platform interrupted the camera because several apps are in the
// foreground, less than 0.25 s after the user enabled video.
class CameraInterruptedDueToMultipleForegroundAppsAfterEnablingEvent final : public PSEvent {
  PS_EVENT_CLASS(CameraInterruptedDueToMultipleForegroundAppsAfterEnablingEvent, PSEvent)
 public:
  CameraInterruptedDueToMultipleForegroundAppsAfterEnablingEvent() = default;
};
