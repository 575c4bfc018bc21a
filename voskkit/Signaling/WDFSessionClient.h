#pragma once

// The call's media-session and support-data clients over the meeting's
// request sender: one attempt per operation (no retries), completion with
// the response, the request's response headers and the error. Media-session
// requests carry the routing destination; support-data uploads do not.
// Threading: main queue; completions on the main queue.

#include <memory>

#include "tolvaneskit/Call/BOJTolvaneCallInfo.h"
#include "voskkit/Signaling/WDFGRPCClient.h"
#include "voskkit/Signaling/WDFGRPCRequestSender.h"

inline constexpr char kWDFCreateMediaSessionPath[] = "/zintra.rtc.meetings.v1.MediaSessionService/CreateMediaSession";
inline constexpr char kWDFUpdateMediaSessionPath[] = "/zintra.rtc.meetings.v1.MediaSessionService/UpdateMediaSession";
inline constexpr char kWDFGetMediaSessionPath[] = "/zintra.rtc.meetings.v1.MediaSessionService/GetMediaSession";
inline constexpr char kWDFWriteConferenceSessionLogPath[] =
    "/communication.rtctools.proto.ExternalSupportDataWriterService/WriteConferenceSessionLog";

class WDFSessionClient : public BOJSessionClient {
 public:
  WDFSessionClient(std::shared_ptr<WDFGRPCClient> client, std::shared_ptr<WDFGRPCRequestSender> requestSender);

  void createMediaSession(const zintra::rtc::meetings::v1::CreateMediaSessionRequest& request,
                          const std::map<std::string, std::string>& requestHeaders, int64_t timeoutSeconds,
                          MediaSessionCompletion completion) override;
  void updateMediaSession(const zintra::rtc::meetings::v1::UpdateMediaSessionRequest& request,
                          const std::map<std::string, std::string>& requestHeaders, int64_t timeoutSeconds,
                          MediaSessionCompletion completion) override;
  void getMediaSession(const zintra::rtc::meetings::v1::GetMediaSessionRequest& request,
                       const std::map<std::string, std::string>& requestHeaders, int64_t timeoutSeconds,
                       MediaSessionCompletion completion) override;

 private:
  void invoke(const char* path, std::string request, const std::map<std::string, std::string>& requestHeaders,
              int64_t timeoutSeconds, MediaSessionCompletion completion);

  std::shared_ptr<WDFGRPCClient> client_;
  std::shared_ptr<WDFGRPCRequestSender> requestSender_;
};

class WDFRTCSupportClient : public BOJRTCSupportClient {
 public:
  WDFRTCSupportClient(std::shared_ptr<WDFGRPCClient> client, std::shared_ptr<WDFGRPCRequestSender> requestSender);

  void writeSessionLog(const communication::rtctools::proto::WriteConferenceSessionLogRequest& request,
                       int64_t timeoutSeconds, SessionLogCompletion completion) override;

 private:
  std::shared_ptr<WDFGRPCClient> client_;
  std::shared_ptr<WDFGRPCRequestSender> requestSender_;
};
