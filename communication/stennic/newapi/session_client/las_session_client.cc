#include "communication/stennic/newapi/session_client/las_session_client.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "communication/stennic/meetings_conversion/session_proto_converter.h"
#include "communication/stennic/newapi/session_client/session_status.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/meeting_id.pb.h"
#include "protos/wire/zintra/rtc/largeaudience/v1/broadcast_view_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_resource.pb.h"

namespace stennic {
namespace {

namespace las_legacy = chat::frontend::tolvanes;

constexpr char kLasJoinViewerName[] = "JoinViewer";
// A waiting answer is polled again no sooner than this, whatever the server
// says (a missing interval would otherwise spin), and no later than this.
constexpr int64_t kLasMinPollingSeconds = 1;
constexpr int64_t kLasMaxPollingSeconds = 60 * 60;

}  // namespace

LasSessionClient::LasSessionClient(std::unique_ptr<SessionClientTransportInterface> platform_client,
                                   const VideoCallOptions& options)
    : MeetingsRpcClientBase(std::move(platform_client), options, "LAS") {}

LasSessionClient::~LasSessionClient() = default;

void LasSessionClient::CreateMediaSession(std::unique_ptr<KvozRpcInterface> call, const MeetingId& meeting) {
  // Viewer mode is the server's choice; a meeting joined by another kind of
  // id fails the join instead of the process.
  if (!meeting.has_livestream_id()) {
    RTC_LOG(LS_ERROR) << "JoinViewer needs a livestream id (meeting_id.has_livestream_id()); failing the call.";
    CompleteLater(std::move(call), KvozRpcResult::kRpcFailed, chat::frontend::ERROR_INVALID_REQUEST);
    return;
  }
  RTC_LOG(LS_INFO) << "request conversion invoked";
  auto record = std::make_shared<JoinViewerCall>();
  if (const auto* add = dynamic_cast<const las_legacy::MediaSessionAddRequest*>(&call->request());
      add != nullptr && add->resource_size() > 0) {
    ConvertToMediaSession(add->resource(0), record->request.mutable_media_session(), nullptr);
  } else {
    ConvertToMediaSession(las_legacy::MediaSession::default_instance(), record->request.mutable_media_session(),
                          nullptr);
  }
  record->request.set_name(meeting.livestream_id());
  RTC_LOG(LS_INFO) << "Making LAS RPC, name: " << kLasJoinViewerName
                   << ", request: " << KvozDebugText(&record->request);
  auto context = std::make_shared<MeetingsRpcContext>();
  context->call = std::move(call);
  Dispatch<JoinViewerCall>(std::move(record), std::move(context),
                           [this](std::shared_ptr<JoinViewerCall> done, const absl::Status& status,
                                  std::shared_ptr<MeetingsRpcContext> ctx) {
                             OnAnswer(kLasJoinViewerName, std::move(done), status, std::move(ctx));
                           });
}

void LasSessionClient::UpdateMediaSession(std::unique_ptr<KvozRpcInterface> call) {
  RTC_LOG(LS_ERROR) << "Modify MediaSession is NOT supported by LAS.";
  CompleteLater(std::move(call), KvozRpcResult::kRpcFailed, chat::frontend::ERROR_INVALID_REQUEST);
}

void LasSessionClient::GetMediaSession(std::unique_ptr<KvozRpcInterface> call) {
  RTC_LOG(LS_ERROR) << "Search MediaSession is NOT supported by LAS.";
  CompleteLater(std::move(call), KvozRpcResult::kRpcFailed, chat::frontend::ERROR_INVALID_REQUEST);
}

void LasSessionClient::OnAnswer(const std::string& name, std::shared_ptr<JoinViewerCall> record,
                                const absl::Status& status, std::shared_ptr<MeetingsRpcContext> context) {
  CheckAnswerThread("LAS callback not received on signaling thread!!");
  KvozRpcInterface* call = context->call.get();
  const int code = static_cast<int>(status.code());
  RTC_LOG(LS_INFO) << "Handling LAS RPC response, name: " << name
                   << " response: " << KvozDebugText(record->response.get()) << " status: " << code;
  const bool started = status.ok() && record->response && record->response->has_media_session();
  if (started) {
    RTC_LOG(LS_INFO) << "Handling LAS RPC response, JoinViewerResponse: " << KvozDebugText(record->response.get());
    if (auto* add = dynamic_cast<las_legacy::MediaSessionAddResponse*>(call->mutable_response())) {
      ConvertToLegacyMediaSession(record->response->media_session(), add->add_resource());
      if (std::optional<int64_t> version = MeetingsRpcEtagVersion(record->response_headers)) {
        add->mutable_sync_metadata()->set_version(*version);
      }
    } else {
      RTC_LOG(LS_ERROR) << "JoinViewer answer for a " << call->mutable_response()->GetTypeName();
    }
  }

  auto retry = [&](webrtc::TimeDelta delay, bool waiting) {
    RTC_LOG(LS_INFO) << "Retrying RPC:" << name << " waiting_for_conference_to_start: " << (waiting ? 1 : 0)
                     << " RPC status: " << code;
    RetryRpc<JoinViewerCall>(*record, name, delay, std::move(context),
                             [this, name](std::shared_ptr<JoinViewerCall> done, const absl::Status& next_status,
                                          std::shared_ptr<MeetingsRpcContext> ctx) {
                               OnAnswer(name, std::move(done), next_status, std::move(ctx));
                             });
  };

  if (!status.ok() || !record->response || started) {
    KvozRpcResult result = KvozRpcResult::kRpcFailed;
    if (IsRetryableStatus(status)) {
      if (std::optional<webrtc::TimeDelta> delay = call->GetNextRetryDelay(options_.rpc_max_attempts())) {
        retry(*delay, /*waiting=*/false);
        return;
      }
      result = KvozRpcResult::kMaxRetriesReached;
    }
    RTC_LOG(LS_INFO) << "Completing RPC.";
    if (status.ok()) {
      result = KvozRpcResult::kSuccess;
    } else if (status.code() == absl::StatusCode::kPermissionDenied) {
      result = KvozRpcResult::kViewerPermissionDenied;
    }
    // The root reads the server's debug id from these.
    for (const auto& [header, value] : record->response_headers) call->SetResponseHeader(header, value);
    call->SignalComplete(call, result, StatusToClientResponseStatus(status));
    return;
  }

  // The conference has not started: ask again later, counting no attempt.
  std::weak_ptr<void> weak = alive();
  SignalWaitingForConferenceToStart();
  if (weak.expired()) return;  // A listener let the client go.
  const int64_t seconds = record->response->polling_interval().seconds();
  retry(webrtc::TimeDelta::Seconds(std::clamp(seconds, kLasMinPollingSeconds, kLasMaxPollingSeconds)),
        /*waiting=*/true);
}

}  // namespace stennic
