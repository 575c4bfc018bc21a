#pragma once

#include <string>

#include "app/PubSub/PSEvent.h"

// Events the audio manager publishes with itself as publisher.

// The current audio device changed after the initial setup.
class AudioDeviceChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(AudioDeviceChangedEvent, PSEvent)
 public:
  AudioDeviceChangedEvent() = default;
};

// The first change of the current audio device: the initial setup is
// complete. That change is announced by this event only.
class AudioSessionSetupCompleteEvent final : public PSEvent {
  PS_EVENT_CLASS(AudioSessionSetupCompleteEvent, PSEvent)
 public:
  AudioSessionSetupCompleteEvent() = default;
};

// After every change of whether incoming audio playout is muted.
class IncomingAudioPlayoutMutedStateChanged final : public PSEvent {
  PS_EVENT_CLASS(IncomingAudioPlayoutMutedStateChanged, PSEvent)
 public:
  explicit IncomingAudioPlayoutMutedStateChanged(bool isAudioMuted) : isAudioMuted_(isAudioMuted) {}
  bool isAudioMuted() const { return isAudioMuted_; }

 private:
  const bool isAudioMuted_;
};

class BluetoothDeviceBecameUnavailable final : public PSEvent {
  PS_EVENT_CLASS(BluetoothDeviceBecameUnavailable, PSEvent)
 public:
  explicit BluetoothDeviceBecameUnavailable(std::string deviceName) : deviceName_(std::move(deviceName)) {}
  const std::string& deviceName() const { return deviceName_; }

 private:
  const std::string deviceName_;
};

// The audio session reported an interruption that must end the calls.
class AudioSessionInterruptionShouldEndCallsEvent final : public PSEvent {
  PS_EVENT_CLASS(AudioSessionInterruptionShouldEndCallsEvent, PSEvent)
 public:
  AudioSessionInterruptionShouldEndCallsEvent() = default;
};
