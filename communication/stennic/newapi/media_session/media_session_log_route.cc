#include "communication/stennic/newapi/media_session/media_session_log_route.h"

#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <utility>

#include "communication/stennic/newapi/stats/stats_uploader.h"
#include "communication/stennic/viewer/log_routing_executor.h"

namespace stennic {

MediaSessionLogRoute::MediaSessionLogRoute(std::shared_ptr<StatsUploader> uploader,
                                           LogRoutingSessionInterface* session, RestFactory make_rest)
    : uploader_(std::move(uploader)), make_rest_(std::move(make_rest)) {
  RTC_CHECK(uploader_) << "uploader";
  RTC_CHECK(session) << "session";
  RTC_CHECK(make_rest_) << "make_rest";
  auto route = std::make_unique<LogRoutingExecutor>(session, nullptr, make_rest_());
  route_ = route.get();
  uploader_->SetUploader(std::move(route));
  RTC_LOG(LS_INFO) << "Session logs go over the logs data channel when it is ready.";
}

MediaSessionLogRoute::~MediaSessionLogRoute() {
  // A later session's route stays; ours must not outlive its session.
  if (uploader_->uploader() == route_) uploader_->SetUploader(make_rest_());
}

}  // namespace stennic
