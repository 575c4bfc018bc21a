#pragma once

#include <memory>

#include "app/Events/Event.h"
#include "app/PubSub/PSEvent.h"

// After every change of the AV mute state service's audio privilege.
class AudioPrivilegeChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(AudioPrivilegeChangedEvent, PSEvent)
 public:
  explicit AudioPrivilegeChangedEvent(bool hasPrivilege) : hasPrivilege_(hasPrivilege) {}
  bool hasPrivilege() const { return hasPrivilege_; }

 private:
  const bool hasPrivilege_;
};

// After every change of the AV mute state service's video privilege.
class VideoPrivilegeChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(VideoPrivilegeChangedEvent, PSEvent)
 public:
  explicit VideoPrivilegeChangedEvent(bool hasPrivilege) : hasPrivilege_(hasPrivilege) {}
  bool hasPrivilege() const { return hasPrivilege_; }

 private:
  const bool hasPrivilege_;
};

// App-layer events about audio and video privileges, one per process each,
// made on first use; tests and the app may replace them. Thread-safe.
struct AVPrivilegeChangeNotificationReceivedEvent {
  using PrivilegeEvent = orvanda::events::Event<vantrel::Unit>;
  using PrivilegeEventPtr = std::shared_ptr<PrivilegeEvent>;

  // A grant- or revoke-audio-privilege notification was received.
  static PrivilegeEventPtr audioPrivilegeNotificationReceived();
  static void setAudioPrivilegeNotificationReceived(PrivilegeEventPtr event);
  // A grant- or revoke-video-privilege notification was received.
  static PrivilegeEventPtr videoPrivilegeNotificationReceived();
  static void setVideoPrivilegeNotificationReceived(PrivilegeEventPtr event);
  // The user toggled the microphone without the audio privilege (the toggle
  // is not applied).
  static PrivilegeEventPtr audioToggledWithoutPrivilege();
  static void setAudioToggledWithoutPrivilege(PrivilegeEventPtr event);
  // The same for the camera and the video privilege.
  static PrivilegeEventPtr videoToggledWithoutPrivilege();
  static void setVideoToggledWithoutPrivilege(PrivilegeEventPtr event);
};
