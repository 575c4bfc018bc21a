#pragma once

// Events the kit's audio capture publishes from itself: its running state
// changed, or the sample rate of screen-share audio changed. The event
// holds the capture weakly, so an event may outlive it.
// Threading: made and filled by the publisher, then shared read-only.

#include <cstdint>
#include <memory>

#include "app/PubSub/PSEvent.h"
#include "tolvaneskit/Call/BOJCaptures.h"

class BOJAudioCaptureEvent : public PSEvent {
  PS_EVENT_CLASS(BOJAudioCaptureEvent, PSEvent)
 public:
  // A new event of class E about |capture|; the publisher sets the rest.
  template <class E = BOJAudioCaptureEvent>
  static std::shared_ptr<E> eventWithAudioCapture(const std::shared_ptr<BOJAudioCapture>& capture) {
    std::shared_ptr<E> event = E::template event<E>();
    event->setAudioCapture(capture);
    return event;
  }

  // Null once the capture is gone.
  std::shared_ptr<BOJAudioCapture> audioCapture() const { return audioCapture_.lock(); }
  void setAudioCapture(const std::shared_ptr<BOJAudioCapture>& capture) { audioCapture_ = capture; }

 private:
  std::weak_ptr<BOJAudioCapture> audioCapture_;
};

class BOJAudioCaptureStateChangedEvent : public BOJAudioCaptureEvent {
  PS_EVENT_CLASS(BOJAudioCaptureStateChangedEvent, BOJAudioCaptureEvent)
 public:
  bool isRunning() const { return running_; }
  void setRunning(bool running) { running_ = running; }

 private:
  bool running_ = false;
};

class BOJAudioCaptureScreenshareSampleRateChangedEvent : public BOJAudioCaptureEvent {
  PS_EVENT_CLASS(BOJAudioCaptureScreenshareSampleRateChangedEvent, BOJAudioCaptureEvent)
 public:
  // Hertz.
  uint64_t sampleRate() const { return sampleRate_; }
  void setSampleRate(uint64_t sampleRate) { sampleRate_ = sampleRate; }

 private:
  uint64_t sampleRate_ = 0;
};
