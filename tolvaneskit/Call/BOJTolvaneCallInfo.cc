#include "tolvaneskit/Call/BOJTolvaneCallInfo.h"

#include <utility>

namespace {

Error callInfoNoServiceError() {
  Error::UserInfo info;
  info[kErrorLocalizedDescriptionKey] = std::string("No service.");
  return Error("io.grpc", 12, std::move(info));
}

}  // namespace

void BOJSessionClient::createMediaSession(const zintra::rtc::meetings::v1::CreateMediaSessionRequest&,
                                          const std::map<std::string, std::string>&, int64_t,
                                          MediaSessionCompletion completion) {
  if (completion) completion(nullptr, {}, callInfoNoServiceError());
}

void BOJSessionClient::updateMediaSession(const zintra::rtc::meetings::v1::UpdateMediaSessionRequest&,
                                          const std::map<std::string, std::string>&, int64_t,
                                          MediaSessionCompletion completion) {
  if (completion) completion(nullptr, {}, callInfoNoServiceError());
}

void BOJSessionClient::getMediaSession(const zintra::rtc::meetings::v1::GetMediaSessionRequest&,
                                       const std::map<std::string, std::string>&, int64_t,
                                       MediaSessionCompletion completion) {
  if (completion) completion(nullptr, {}, callInfoNoServiceError());
}

void BOJRTCSupportClient::writeSessionLog(const communication::rtctools::proto::WriteConferenceSessionLogRequest&,
                                          int64_t, SessionLogCompletion completion) {
  if (completion) completion(nullptr, {}, callInfoNoServiceError());
}

void BOJLASClient::getMeetingBroadcastView(const zintra::rtc::largeaudience::v1::GetMeetingBroadcastViewRequest&,
                                           int64_t,
                                           Completion<zintra::rtc::largeaudience::v1::MeetingBroadcastView> completion) {
  if (completion) completion(nullptr, {}, callInfoNoServiceError());
}

void BOJLASClient::reportViewerEvent(const zintra::rtc::largeaudience::v1::ReportViewerEventRequest&, int64_t,
                                     Completion<zintra::rtc::largeaudience::v1::ReportViewerEventResponse> completion) {
  if (completion) completion(nullptr, {}, callInfoNoServiceError());
}

void BOJLASClient::joinViewer(const zintra::rtc::largeaudience::v1::JoinViewerRequest&, int64_t,
                              Completion<zintra::rtc::largeaudience::v1::JoinViewerResponse> completion) {
  if (completion) completion(nullptr, {}, callInfoNoServiceError());
}
