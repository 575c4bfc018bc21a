#pragma once

// Values shared by the .cc files of WDFMeetingImpl (not part of its API).

#include <cstdint>

#include "app/Logging/FrontEnd/Logger.h"

namespace wdf_meeting {

// Join-latency marks.
inline constexpr int32_t kMarkCreateSpaceStarted = 600;
inline constexpr int32_t kMarkCreateSpaceDone = 601;
inline constexpr int32_t kMarkCreateSpaceFailed = 602;
inline constexpr int32_t kMarkResolveSpaceStarted = 603;
inline constexpr int32_t kMarkResolveSpaceDone = 604;
inline constexpr int32_t kMarkResolveSpaceFailed = 605;
inline constexpr int32_t kMarkCreateDeviceStarted = 606;
inline constexpr int32_t kMarkCreateDeviceDone = 607;
inline constexpr int32_t kMarkCreateDeviceFailed = 608;
inline constexpr int32_t kMarkJoinStarted = 609;
inline constexpr int32_t kMarkJoinDone = 610;
inline constexpr int32_t kMarkJoinFailed = 611;
inline constexpr int32_t kMarkKnockingWaitStart = 1745;
inline constexpr int32_t kMarkKnockingWaitEnd = 1746;
inline constexpr int32_t kMarkModeratorWaitStart = 1773;
inline constexpr int32_t kMarkModeratorWaitEnd = 1774;

// Impressions.
inline constexpr int32_t kImpressionTokenUpdated = 4362;
inline constexpr int32_t kImpressionJoinGreenroomRequested = 6140;
inline constexpr int32_t kImpressionJoinRequested = 6141;
inline constexpr int32_t kImpressionTerminatedFromFailedSync = 7501;
inline constexpr int32_t kImpressionWaitingForHost = 8173;
inline constexpr int32_t kImpressionJoinedAfterWaiting = 8174;

// Tracer sections and join paths.
inline constexpr int32_t kSectionKnockingWait = 3;
inline constexpr int32_t kSectionModeratorWait = 4;
inline constexpr int32_t kSectionCreateSpace = 10;
inline constexpr int32_t kSectionResolveSpace = 11;
inline constexpr int32_t kSectionCreateDevice = 12;
inline constexpr int32_t kSectionUpdateDevice = 13;
inline constexpr int32_t kJoinPathGreenroomHidden = 1;
inline constexpr int32_t kJoinPathGreenroomLobby = 2;
inline constexpr int32_t kJoinPathNewMeeting = 3;

// Seconds between progress checks while knocking or waiting.
inline constexpr double kProgressCheckIntervalSeconds = 3.0;

// The meeting's log lines that carry user data (codes, links, names).
inline const Logger& meetingLogger() {
  static const Logger logger(LogMetadata::withComponent("VoskKit"));
  return logger;
}

}  // namespace wdf_meeting
