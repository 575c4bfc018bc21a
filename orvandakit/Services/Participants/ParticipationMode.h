#pragma once

#include <array>

// How a participant takes part in the call: with full audio and video, or as
// a companion device beside a room (no audio of its own).
enum class ParticipationMode {
  fullCall,
  companion,
};

// Every case, in declaration order.
inline constexpr std::array<ParticipationMode, 2> kAllParticipationModes = {
    ParticipationMode::fullCall,
    ParticipationMode::companion,
};
