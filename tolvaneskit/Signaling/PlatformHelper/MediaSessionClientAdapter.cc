#include "tolvaneskit/Signaling/PlatformHelper/MediaSessionClientAdapter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "protos/wire/zintra/rtc/largeaudience/v1/broadcast_view_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_resource.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_service.pb.h"
#include "tolvaneskit/Call/BOJTolvaneCallInfo.h"
#include "tolvaneskit/Signaling/MediaSession/BOJRestCompletion.h"

namespace {

// No client to carry the call: it fails on the signalling thread, as an
// answer would.
template <class Call>
void sessionAdapterUnavailable(std::shared_ptr<Call> call, BOJSharedSignalingThread& thread) {
  thread.execute([call] {
    if (call->on_complete) call->on_complete(call, absl::UnavailableError("No client for this request."));
  });
}

}  // namespace

MediaSessionClientAdapter::MediaSessionClientAdapter(std::shared_ptr<BOJSessionClient> sessionClient,
                                                     std::shared_ptr<BOJLASClient> viewerClient,
                                                     BOJSharedSignalingThread& thread)
    : sessionClient_(std::move(sessionClient)), viewerClient_(std::move(viewerClient)), thread_(thread) {}

MediaSessionClientAdapter::~MediaSessionClientAdapter() = default;

int64_t MediaSessionClientAdapter::wholeSeconds(double seconds) {
  if (std::isnan(seconds)) return 0;
  constexpr double kMax = static_cast<double>(std::numeric_limits<int32_t>::max());
  return static_cast<int64_t>(std::trunc(std::clamp(seconds, -kMax, kMax)));
}

void MediaSessionClientAdapter::CreateMediaSession(std::shared_ptr<stennic::CreateMediaSessionCall> call) {
  if (!sessionClient_) return sessionAdapterUnavailable(std::move(call), thread_);
  const auto request = call->request;
  const std::map<std::string, std::string> headers = call->request_headers;
  const int64_t seconds = wholeSeconds(call->timeout_seconds);
  sessionClient_->createMediaSession(
      request, headers, seconds, BOJMakeRestCompletion<zintra::rtc::meetings::v1::MediaSession>(std::move(call), thread_));
}

void MediaSessionClientAdapter::UpdateMediaSession(std::shared_ptr<stennic::UpdateMediaSessionCall> call) {
  if (!sessionClient_) return sessionAdapterUnavailable(std::move(call), thread_);
  const auto request = call->request;
  const std::map<std::string, std::string> headers = call->request_headers;
  const int64_t seconds = wholeSeconds(call->timeout_seconds);
  sessionClient_->updateMediaSession(
      request, headers, seconds, BOJMakeRestCompletion<zintra::rtc::meetings::v1::MediaSession>(std::move(call), thread_));
}

void MediaSessionClientAdapter::GetMediaSession(std::shared_ptr<stennic::GetMediaSessionCall> call) {
  if (!sessionClient_) return sessionAdapterUnavailable(std::move(call), thread_);
  const auto request = call->request;
  const std::map<std::string, std::string> headers = call->request_headers;
  const int64_t seconds = wholeSeconds(call->timeout_seconds);
  sessionClient_->getMediaSession(
      request, headers, seconds, BOJMakeRestCompletion<zintra::rtc::meetings::v1::MediaSession>(std::move(call), thread_));
}

void MediaSessionClientAdapter::JoinViewer(std::shared_ptr<stennic::JoinViewerCall> call) {
  if (!viewerClient_) return sessionAdapterUnavailable(std::move(call), thread_);
  const auto request = call->request;
  const int64_t seconds = wholeSeconds(call->timeout_seconds);
  viewerClient_->joinViewer(
      request, seconds,
      BOJMakeRestCompletion<zintra::rtc::largeaudience::v1::JoinViewerResponse>(std::move(call), thread_));
}
