#pragma once

// What the in-call meeting provider hands the facade's meeting provider when
// it asks for a meeting. A plain value made with all fields at once; copies
// share the objects it refers to (it holds them strongly).
// meetingTokenFromLastMeeting is a credential: never log it.

#include <cstdint>
#include <memory>
#include <string>

namespace com::zintra::wolk::mediaengines::sdk {
class VideoCallOptions;
}
class BOJLoksetClientDelegate;
class WDFMeetingDelegate;
class BOJLayoutInfoStats;

struct MeetingInfo {
  // The account's authorisation for requests and usage logs.
  std::shared_ptr<BOJLoksetClientDelegate> authDelegate;
  // Built from flags; never changed after.
  std::shared_ptr<const com::zintra::wolk::mediaengines::sdk::VideoCallOptions> videoCallOptions;
  std::string participantLogID;
  std::shared_ptr<WDFMeetingDelegate> meetingDelegate;
  std::shared_ptr<BOJLayoutInfoStats> layoutInfoStats;
  // Usage-log source of the meeting.
  int32_t logSource = 0;
  bool allowVideoWhenAppIsInactive = false;
  bool areClientSidePronounsEnabled = false;
  bool useManualVideoCaptureSetup = false;
  // Debug switch that forces the video codec fallback.
  bool shouldTriggerFallbackForDebug = false;
  // Sent with the resolve request of the next meeting space.
  std::string meetingTokenFromLastMeeting;
  // A guest's identity.
  std::string uuidPerAppInstall;
};
