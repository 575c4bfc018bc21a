#pragma once

// Least declarations of what the screen capture manager and the frame
// receiver need of their neighbours (the screen-sharing service, the call's
// captures and mute state) beyond what those already declare, until the
// owning subsystems provide them.

#include <cstdint>
#include <string>
#include <vector>

#include "app/PubSub/PSEvent.h"
#include "app/PubSub/PSPublisher.h"
#include "orvandakit/Common/PixelBufferConverter/PixelBuffer.h"
#include "orvandakit/Services/NeighbouringCallFeatures/ScreenSharingManager.h"

namespace screen_capture_deps {

enum class ScreenSharingDeviceMemoryClass { low, medium, high };

// The shared sharing state changed (published by the screen-sharing service).
class ScreenSharingStateChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(ScreenSharingStateChangedEvent, PSEvent)
 public:
  ScreenSharingStateChangedEvent() = default;
  ScreenSharingStateChangedEvent(ScreenSharingState oldValue, ScreenSharingState newValue)
      : oldValue_(oldValue), newValue_(newValue) {}
  ScreenSharingState oldValue() const { return oldValue_; }
  ScreenSharingState newValue() const { return newValue_; }

 private:
  ScreenSharingState oldValue_ = ScreenSharingState::inactive;
  ScreenSharingState newValue_ = ScreenSharingState::inactive;
};

// The application-wide screen-sharing service as the capture side uses it;
// it publishes ScreenSharingStateChangedEvent with itself as publisher.
class ScreenSharingService : public ScreenSharingManager, public virtual PSPublisher {
 public:
  // Shared defaults "ipcPortName", "IPCBroadcastPortName" when unset.
  virtual std::string ipcPortName() const = 0;
  virtual std::string appGroupName() const = 0;
  virtual bool isExtensionHeartbeatRecent() const = 0;
  virtual double heartbeatCheckInterval() const = 0;
  // Written to the shared defaults key "audioTargetSampleRate".
  virtual void setAudioTargetSampleRate(double rate) = 0;
  virtual ScreenSharingDeviceMemoryClass deviceMemoryClass() const = 0;
};

// The call's audio/video mute state, as far as sharing changes it.
class ScreenSharingMuteState {
 public:
  virtual ~ScreenSharingMuteState() = default;
  virtual void setIsSharingScreen(bool sharing) = 0;
};

// What a video capture offers to take frames from outside the camera
// (found on the meeting's capture with dynamic_cast).
class FrameInputVideoCapture {
 public:
  virtual ~FrameInputVideoCapture() = default;
  virtual bool isRunning() const = 0;
  virtual void provideImageBufferFrame(const PixelBufferRef& buffer) = 0;
};

// What an audio capture offers to mix in the shared screen's audio. It
// publishes BOJAudioCaptureScreenshareSampleRateChangedEvent with itself as
// publisher when it also is a PSPublisher.
class ScreenshareAudioInput {
 public:
  virtual ~ScreenshareAudioInput() = default;
  virtual void setScreenshareAudioEnabled(bool enabled) = 0;
  virtual void provideScreenshareAudio(uint64_t numChannels, uint64_t numSamples, double sampleRate,
                                       double timestamp, const std::vector<uint8_t>& int16Data) = 0;
};

}  // namespace screen_capture_deps
