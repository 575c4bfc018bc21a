#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>

// A role a participant holds at a moment; the layouts decide from the set of
// roles alone. The declaration order is the order of every listing.
enum class ParticipantRole {
  presenting,
  pinned,
  loudest,
  local,
  handRaised,
  away,
  video,
  uncroppable,
  fullScreen,
  companion,
  minimized,
  passiveViewer,
  localPairedRoom,
  pairable,
  dontWatch,
};

inline constexpr std::array<ParticipantRole, 15> kAllParticipantRoles = {
    ParticipantRole::presenting,  ParticipantRole::pinned,        ParticipantRole::loudest,
    ParticipantRole::local,       ParticipantRole::handRaised,    ParticipantRole::away,
    ParticipantRole::video,       ParticipantRole::uncroppable,   ParticipantRole::fullScreen,
    ParticipantRole::companion,   ParticipantRole::minimized,     ParticipantRole::passiveViewer,
    ParticipantRole::localPairedRoom, ParticipantRole::pairable,  ParticipantRole::dontWatch,
};

// Ordered by declaration order, so texts built from a set are stable.
using ParticipantRoleSet = std::set<ParticipantRole>;

// The case name ("handRaised"); also the role's debug text.
std::string_view ParticipantRoleCaseName(ParticipantRole role);

// "[local, video]"; "[]" for the empty set.
std::string ParticipantRoleSetDescription(const ParticipantRoleSet& roles);
