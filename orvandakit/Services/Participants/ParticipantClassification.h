#pragma once

#include <array>

// What kind of client a participant joined from.
enum class ParticipantClientType {
  unspecified,
  other,
  web,
  mobile,
  pstn,
  vcEquipment,
  testBot,
  interopGateway,
};

// The participant's role in the meeting as the meeting's access rules see it.
enum class MeetingRole {
  host,
  cohost,
  contributor,
  viewer,
  unspecified,
  unrecognized,
};

inline constexpr std::array<MeetingRole, 6> kAllMeetingRoles = {
    MeetingRole::host,   MeetingRole::cohost,      MeetingRole::contributor,
    MeetingRole::viewer, MeetingRole::unspecified, MeetingRole::unrecognized,
};
