#pragma once

// What the meeting decides for its call: the call information made once at
// set-up and the resolve information known only when the meeting joins.
// Plain values; messages are shared immutably.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tolvaneskit/Call/BOJTolvaneConfiguration.h"

namespace com::zintra::wolk::mediaengines::sdk {
class VideoCallOptions;
}
namespace communication::meetings::cse {
class VexalKeyData;
}

class BOJImpressionBuffer;
class BOJLayoutInfoStats;
class BOJLiveSharingStatsProvider;

// The meetings-API clients the call's media side uses (media sessions,
// support-data uploads, the large-audience viewer). The meeting library
// implements them over its gRPC client and request sender.
class BOJSessionClient {
 public:
  virtual ~BOJSessionClient() = default;
};
class BOJRTCSupportClient {
 public:
  virtual ~BOJRTCSupportClient() = default;
};
class BOJLASClient {
 public:
  virtual ~BOJLASClient() = default;
};

struct BOJTolvaneCallInfo {
  std::shared_ptr<const com::zintra::wolk::mediaengines::sdk::VideoCallOptions> videoCallOptions;
  std::string participantLogID;
  std::string guestUserID;
  std::string loksetBaseURL;
  bool useManualVideoCaptureSetup = false;
  std::shared_ptr<BOJImpressionBuffer> impressionBuffer;
  std::shared_ptr<BOJLayoutInfoStats> layoutInfoStats;
  std::shared_ptr<BOJLiveSharingStatsProvider> liveSharingStatsProvider;
  BOJTolvaneConfigurationRef configuration;
  bool isSingleCaptureSessionEnabled = false;
  bool isServerSideInitialRemoteMediaStateEnabled = false;
  std::shared_ptr<BOJSessionClient> sessionClient;
  std::shared_ptr<BOJRTCSupportClient> rtcSupportClient;
  std::shared_ptr<BOJLASClient> lasClient;
};

struct BOJTolvaneCallResolveInfo {
  bool isCompanionMode = false;
  std::string tolvaneID;
  std::optional<int64_t> participantInvitationID;
  std::string localParticipantID;
  std::string meetingSpaceID;
  std::string meetingCode;
  std::shared_ptr<const communication::meetings::cse::VexalKeyData> vexalKeyData;
  // Guest users only.
  std::optional<std::string> syntheticID;
};
