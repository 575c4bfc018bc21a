#pragma once

#include <cstdint>

// The audio-session set-up a call asks the audio-session manager for.
class TUOAudioSessionConfiguration {
 public:
  virtual ~TUOAudioSessionConfiguration() = default;

  // 0 the platform's default mode; 1 chat mode for video calls; 2 chat mode
  // for audio calls with the speaker as default route when the device has a
  // receiver; 3 the same chat mode without the speaker as default route.
  int64_t mode() const { return mode_; }
  void setMode(int64_t mode) { mode_ = mode; }

  // With mode 0: keep the speaker as default route when the route is
  // currently overridden to the speaker.
  bool keepSpeakerOverride() const { return keepSpeakerOverride_; }
  void setKeepSpeakerOverride(bool keep) { keepSpeakerOverride_ = keep; }

 private:
  int64_t mode_ = 0;
  bool keepSpeakerOverride_ = false;
};
