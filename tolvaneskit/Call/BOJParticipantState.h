#pragma once

// One remote participant's mute and croppable flags as the signalling side
// keeps them per endpoint. A plain value: copies are independent.

struct BOJParticipantState {
  bool audioMuted = false;
  bool videoMuted = false;
  bool croppable = false;

  bool isAudioMuted() const { return audioMuted; }
  bool isVideoMuted() const { return videoMuted; }
  bool isCroppable() const { return croppable; }

  // What a participant with no entry reads as: muted both ways, croppable.
  static BOJParticipantState defaultState() { return {true, true, true}; }

  bool operator==(const BOJParticipantState&) const = default;
};
