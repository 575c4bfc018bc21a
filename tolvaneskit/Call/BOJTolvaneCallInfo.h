#pragma once

// What the meeting decides for its call: the call information made once at
// set-up and the resolve information known only when the meeting joins.
// Plain values; messages are shared immutably.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/Async/Error.h"

#include "tolvaneskit/Call/BOJTolvaneConfiguration.h"

namespace com::zintra::wolk::mediaengines::sdk {
class VideoCallOptions;
}
namespace communication::meetings::cse {
class VexalKeyData;
}
namespace communication::rtctools::proto {
class WriteConferenceSessionLogRequest;
class WriteConferenceSessionLogResponse;
}  // namespace communication::rtctools::proto
namespace zintra::rtc::largeaudience::v1 {
class GetMeetingBroadcastViewRequest;
class JoinViewerRequest;
class JoinViewerResponse;
class MeetingBroadcastView;
class ReportViewerEventRequest;
class ReportViewerEventResponse;
}  // namespace zintra::rtc::largeaudience::v1
namespace zintra::rtc::meetings::v1 {
class CreateMediaSessionRequest;
class GetMediaSessionRequest;
class MediaSession;
class UpdateMediaSessionRequest;
}  // namespace zintra::rtc::meetings::v1

class BOJImpressionBuffer;
class BOJLayoutInfoStats;
class BOJLiveSharingStatsProvider;

// The meetings-API clients the call's media side uses (media sessions,
// support-data uploads, the large-audience viewer). The meeting library
// implements them over its gRPC client and request sender.
//
// Each operation sends one request, never retried, and completes once on
// the main queue with (response or null, the request's response headers,
// error or nullopt). The defaults complete at once with an "io.grpc" error
// of code 12 (no service).
class BOJSessionClient {
 public:
  using Headers = std::multimap<std::string, std::string>;
  using MediaSessionCompletion =
      std::function<void(std::shared_ptr<const zintra::rtc::meetings::v1::MediaSession> response,
                         Headers responseHeaders, std::optional<Error> error)>;

  virtual ~BOJSessionClient() = default;
  // |requestHeaders| replace entries of the same name; |timeoutSeconds| of 0
  // or less means the request's default.
  virtual void createMediaSession(const zintra::rtc::meetings::v1::CreateMediaSessionRequest& request,
                                  const std::map<std::string, std::string>& requestHeaders, int64_t timeoutSeconds,
                                  MediaSessionCompletion completion);
  virtual void updateMediaSession(const zintra::rtc::meetings::v1::UpdateMediaSessionRequest& request,
                                  const std::map<std::string, std::string>& requestHeaders, int64_t timeoutSeconds,
                                  MediaSessionCompletion completion);
  virtual void getMediaSession(const zintra::rtc::meetings::v1::GetMediaSessionRequest& request,
                               const std::map<std::string, std::string>& requestHeaders, int64_t timeoutSeconds,
                               MediaSessionCompletion completion);
};
class BOJRTCSupportClient {
 public:
  using Headers = std::multimap<std::string, std::string>;
  using SessionLogCompletion = std::function<void(
      std::shared_ptr<const communication::rtctools::proto::WriteConferenceSessionLogResponse> response,
      Headers responseHeaders, std::optional<Error> error)>;

  virtual ~BOJRTCSupportClient() = default;
  virtual void writeSessionLog(const communication::rtctools::proto::WriteConferenceSessionLogRequest& request,
                               int64_t timeoutSeconds, SessionLogCompletion completion);
};
class BOJLASClient {
 public:
  using Headers = std::multimap<std::string, std::string>;
  template <class Response>
  using Completion = std::function<void(std::shared_ptr<const Response> response, Headers responseHeaders,
                                        std::optional<Error> error)>;

  virtual ~BOJLASClient() = default;
  virtual void getMeetingBroadcastView(const zintra::rtc::largeaudience::v1::GetMeetingBroadcastViewRequest& request,
                                       int64_t timeoutSeconds,
                                       Completion<zintra::rtc::largeaudience::v1::MeetingBroadcastView> completion);
  virtual void reportViewerEvent(const zintra::rtc::largeaudience::v1::ReportViewerEventRequest& request,
                                 int64_t timeoutSeconds,
                                 Completion<zintra::rtc::largeaudience::v1::ReportViewerEventResponse> completion);
  virtual void joinViewer(const zintra::rtc::largeaudience::v1::JoinViewerRequest& request, int64_t timeoutSeconds,
                          Completion<zintra::rtc::largeaudience::v1::JoinViewerResponse> completion);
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
