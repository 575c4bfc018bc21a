#include "communication/stennic/newapi/session_client/mas_session_client.h"

#include <google/protobuf/field_mask.pb.h>

#include <map>
#include <optional>
#include <utility>

#include "communication/stennic/meetings_conversion/session_proto_converter.h"
#include "communication/stennic/newapi/session_client/session_status.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_resource.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_service.pb.h"

namespace stennic {
namespace {

namespace mas_legacy = chat::frontend::tolvanes;

constexpr char kMasSessionPrefix[] = "mediasessions/";

const mas_legacy::MediaSession& MasFirstResource(const google::protobuf::RepeatedPtrField<mas_legacy::MediaSession>& list) {
  return list.empty() ? mas_legacy::MediaSession::default_instance() : list.Get(0);
}

// Writes the answer into whichever older response |response| is: one more
// resource of an add or modify response, the session of a query response.
void MasApplyAnswer(const zintra::rtc::meetings::v1::MediaSession& session, std::optional<int64_t> version,
                    google::protobuf::Message* response) {
  if (auto* add = dynamic_cast<mas_legacy::MediaSessionAddResponse*>(response)) {
    ConvertToLegacyMediaSession(session, add->add_resource());
    if (version) add->mutable_sync_metadata()->set_version(*version);
  } else if (auto* modify = dynamic_cast<mas_legacy::MediaSessionModifyResponse*>(response)) {
    ConvertToLegacyMediaSession(session, modify->add_resource());
    if (version) modify->mutable_sync_metadata()->set_version(*version);
  } else if (auto* query = dynamic_cast<mas_legacy::MediaSessionQueryResponse*>(response)) {
    ConvertToLegacyMediaSession(session, query->mutable_session());
    if (version) query->mutable_sync_metadata()->set_version(*version);
  } else {
    RTC_LOG(LS_ERROR) << "MAS answer for an unexpected response type "
                      << (response ? response->GetTypeName() : std::string("<none>"));
  }
}

}  // namespace

MasSessionClient::MasSessionClient(std::unique_ptr<SessionClientTransportInterface> platform_client,
                                   const VideoCallOptions& options)
    : MeetingsRpcClientBase(std::move(platform_client), options, "MAS") {}

MasSessionClient::~MasSessionClient() = default;

void MasSessionClient::CreateMediaSession(std::unique_ptr<KvozRpcInterface> call, const MeetingId& /*meeting*/) {
  call->set_retry_attempt(0);
  auto record = std::make_shared<CreateMediaSessionCall>();
  if (const auto* add = dynamic_cast<const mas_legacy::MediaSessionAddRequest*>(&call->request())) {
    ConvertToMediaSession(MasFirstResource(add->resource()), record->request.mutable_media_session(), nullptr);
  } else {
    RTC_LOG(LS_ERROR) << "CreateMediaSession with a " << call->request().GetTypeName() << "; sending it empty.";
  }
  Send("CreateMediaSession", std::move(record), std::move(call));
}

void MasSessionClient::UpdateMediaSession(std::unique_ptr<KvozRpcInterface> call) {
  call->set_retry_attempt(0);
  auto record = std::make_shared<UpdateMediaSessionCall>();
  if (const auto* modify = dynamic_cast<const mas_legacy::MediaSessionModifyRequest*>(&call->request())) {
    ConvertToMediaSession(MasFirstResource(modify->resource()), record->request.mutable_media_session(),
                          record->request.mutable_update_mask());
  } else {
    RTC_LOG(LS_ERROR) << "UpdateMediaSession with a " << call->request().GetTypeName() << "; sending it empty.";
  }
  Send("UpdateMediaSession", std::move(record), std::move(call));
}

void MasSessionClient::GetMediaSession(std::unique_ptr<KvozRpcInterface> call) {
  call->set_retry_attempt(0);
  auto record = std::make_shared<GetMediaSessionCall>();
  if (const auto* query = dynamic_cast<const mas_legacy::MediaSessionQueryRequest*>(&call->request())) {
    record->request.set_name(kMasSessionPrefix + query->session_id());
    record->request.set_version(query->sync_metadata().version());
  } else {
    RTC_LOG(LS_ERROR) << "GetMediaSession with a " << call->request().GetTypeName() << "; sending it empty.";
  }
  Send("GetMediaSession", std::move(record), std::move(call));
}

template <class Call>
void MasSessionClient::Send(const std::string& name, std::shared_ptr<Call> record,
                            std::unique_ptr<KvozRpcInterface> call) {
  RTC_LOG(LS_INFO) << "Making MAS RPC, name: " << name << ", request: " << KvozDebugText(&record->request);
  auto header = call->request_headers().find(kMasMeetingIdentifierHeader);
  if (header != call->request_headers().end()) record->request_headers.insert(*header);
  auto context = std::make_shared<MeetingsRpcContext>();
  context->call = std::move(call);
  Dispatch<Call>(std::move(record), std::move(context),
                 [this, name](std::shared_ptr<Call> done, const absl::Status& status,
                              std::shared_ptr<MeetingsRpcContext> ctx) {
                   OnAnswer(name, std::move(done), status, std::move(ctx));
                 });
}

template <class Call>
void MasSessionClient::OnAnswer(const std::string& name, std::shared_ptr<Call> record, const absl::Status& status,
                                std::shared_ptr<MeetingsRpcContext> context) {
  CheckAnswerThread("MAS callback not received on signaling thread!!");
  KvozRpcInterface* call = context->call.get();
  if (record->response) {
    MasApplyAnswer(*record->response, MeetingsRpcEtagVersion(record->response_headers), call->mutable_response());
  }
  RTC_LOG(LS_INFO) << "Handling MAS RPC response, name: " << name
                   << " response: " << KvozDebugText(record->response.get());
  const bool retryable = IsRetryableStatus(status);
  std::optional<webrtc::TimeDelta> delay;
  if (retryable) delay = call->GetNextRetryDelay(options_.rpc_max_attempts());
  if (!status.ok()) {
    RTC_LOG(LS_WARNING) << "RPC was not successful with status: " << status.ToString()
                        << ". RPC is retryable: " << (retryable ? "yes" : "no");
  }
  if (delay) {
    RetryRpc<Call>(*record, name, *delay, std::move(context),
                   [this, name](std::shared_ptr<Call> done, const absl::Status& next_status,
                                std::shared_ptr<MeetingsRpcContext> ctx) {
                     OnAnswer(name, std::move(done), next_status, std::move(ctx));
                   });
    return;
  }
  const KvozRpcResult result = status.ok()  ? KvozRpcResult::kSuccess
                               : retryable ? KvozRpcResult::kMaxRetriesReached
                                           : KvozRpcResult::kRpcFailed;
  call->SignalComplete(call, result, StatusToClientResponseStatus(status));
}

}  // namespace stennic
