#include "orvandakit/Services/Participants/ParticipantRole.h"

std::string_view ParticipantRoleCaseName(ParticipantRole role) {
  switch (role) {
    case ParticipantRole::presenting: return "presenting";
    case ParticipantRole::pinned: return "pinned";
    case ParticipantRole::loudest: return "loudest";
    case ParticipantRole::local: return "local";
    case ParticipantRole::handRaised: return "handRaised";
    case ParticipantRole::away: return "away";
    case ParticipantRole::video: return "video";
    case ParticipantRole::uncroppable: return "uncroppable";
    case ParticipantRole::fullScreen: return "fullScreen";
    case ParticipantRole::companion: return "companion";
    case ParticipantRole::minimized: return "minimized";
    case ParticipantRole::passiveViewer: return "passiveViewer";
    case ParticipantRole::localPairedRoom: return "localPairedRoom";
    case ParticipantRole::pairable: return "pairable";
    case ParticipantRole::dontWatch: return "dontWatch";
  }
  return "unknown";
}

std::string ParticipantRoleSetDescription(const ParticipantRoleSet& roles) {
  std::string text = "[";
  bool first = true;
  for (ParticipantRole role : roles) {
    if (!first) text += ", ";
    first = false;
    text += ParticipantRoleCaseName(role);
  }
  text += "]";
  return text;
}
