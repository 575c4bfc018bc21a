#pragma once

// What the meeting decides for its call: the call information made once at
// set-up (normally through BOJTolvaneCallInfoBuilder) and the resolve
// information known only when the meeting joins. The call rebuilds its call
// information once, at join, to add the resolve information.
// Plain values, safe to copy to any thread; messages are shared immutably
// and a built call information is never changed in place. Empty strings
// stand for absent ids unless a field is optional.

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

// The REST transport's base URL when the meeting names none.
extern const char kBOJDefaultLoksetBaseURL[];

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

  // Camera frames in NV12 full range instead of BGRA.
  bool useNV12Rendering = false;
  // Null until the join.
  std::shared_ptr<const BOJTolvaneCallResolveInfo> resolveInfo;
  // Follow the resolve information; absent without one.
  std::optional<std::string> tolvaneID;
  std::optional<int64_t> participantInvitationID;
  // Where the call came from; the builder never sets them.
  std::optional<std::string> roomName;
  std::optional<std::string> roomDomain;
  std::optional<std::string> calendarID;
  std::optional<std::string> eventID;
  std::optional<std::string> externalKeyName;
  std::optional<std::string> externalKeyID;
  std::optional<std::string> tolvaneUrl;

  // Builds with a configuration whose cellular permission is
  // |isCellularUsageAllowed| and whose network-thread and view-request
  // switches come from |videoCallOptions|.
  static BOJTolvaneCallInfo callInfoWithResolveInfo(
      std::shared_ptr<const BOJTolvaneCallResolveInfo> resolveInfo,
      std::shared_ptr<const com::zintra::wolk::mediaengines::sdk::VideoCallOptions> videoCallOptions,
      std::string participantLogID, std::string guestUserID, bool isCellularUsageAllowed, std::string loksetBaseURL,
      bool useNV12Rendering);
  // The call information of the join: built anew with |resolveInfo| and
  // |participantLogID|, keeping this one's options, ids, switches, sources
  // and clients. Origin identifiers are not kept (the builder has none).
  BOJTolvaneCallInfo rebuiltWithResolveInfo(std::shared_ptr<const BOJTolvaneCallResolveInfo> resolveInfo,
                                            std::string participantLogID) const;

  // The same without log ids, with the default base URL and cellular use allowed.
  static BOJTolvaneCallInfo callInfoWithResolveInfo(
      std::shared_ptr<const BOJTolvaneCallResolveInfo> resolveInfo,
      std::shared_ptr<const com::zintra::wolk::mediaengines::sdk::VideoCallOptions> videoCallOptions);
};

// Everything settable of the call information; build() derives the rest.
struct BOJTolvaneCallInfoBuilder {
  std::shared_ptr<const BOJTolvaneCallResolveInfo> resolveInfo;
  std::shared_ptr<const com::zintra::wolk::mediaengines::sdk::VideoCallOptions> videoCallOptions;
  std::string participantLogID;
  std::string guestUserID;
  // Empty means the default base URL.
  std::string loksetBaseURL;
  bool useNV12Rendering = false;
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

  // A new call information; the call id and invitation id come from the
  // resolve information (an empty call id counts as none). The builder is
  // left as it was.
  BOJTolvaneCallInfo build() const;

  // A copy of |options|, or a new empty message for null; never null.
  static std::shared_ptr<const com::zintra::wolk::mediaengines::sdk::VideoCallOptions> videoCallOptionsWithVideoCallOptions(
      const std::shared_ptr<const com::zintra::wolk::mediaengines::sdk::VideoCallOptions>& options);
};
