#include "communication/stennic/dcrpc/data_channel_rpc_processor.h"

#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <algorithm>
#include <utility>

#include "communication/stennic/kvoz/kvoz_client.h"
#include "protos/wire/chat/logging/log_entry.pb.h"

namespace stennic {
namespace {

namespace tolvanes = chat::frontend::tolvanes;

// Impressions of the processor.
constexpr int32_t kDcrpcEventCreated = 6554;
constexpr int32_t kDcrpcEventTimedOut = 6555;
constexpr int32_t kDcrpcEventFailed = 6556;
constexpr int32_t kDcrpcEventRetrying = 6557;
constexpr int32_t kDcrpcEventSctpFailure = 7025;
constexpr int32_t kDcrpcEventUnparsable = 7180;
constexpr int32_t kDcrpcEventUnknownId = 7181;
constexpr int32_t kDcrpcEventOpen = 7609;
constexpr int32_t kDcrpcEventClosed = 7610;

constexpr int32_t kDcrpcDeadlineExceeded = 4;
constexpr int32_t kDcrpcUnavailable = 14;

// Per kind: which one-of members carry it and its timing-log type.
struct DcrpcModifyKind {
  using Call = DataChannelRpcProcessor::ModifyRpc;
  static constexpr int kTimingLogType = 83;
  static void Put(const Call& call, tolvanes::DataChannelRpcRequest* frame) {
    auto* request = frame->mutable_media_stream_modify_request();
    *request = call.request();
    for (auto& stream : *request->mutable_resource()) stream.clear_session_id();
  }
  static void Take(const tolvanes::DataChannelRpcResponse& frame, Call* call) {
    *call->mutable_response() = frame.has_media_stream_modify_response() ? frame.media_stream_modify_response()
                                                                          : tolvanes::MediaStreamModifyResponse();
  }
};

struct DcrpcSearchKind {
  using Call = DataChannelRpcProcessor::SearchRpc;
  static constexpr int kTimingLogType = 85;
  static void Put(const Call& call, tolvanes::DataChannelRpcRequest* frame) {
    auto* request = frame->mutable_media_stream_search_request();
    *request = call.request();
    request->clear_session_id();
  }
  static void Take(const tolvanes::DataChannelRpcResponse& frame, Call* call) {
    *call->mutable_response() = frame.has_media_stream_search_response() ? frame.media_stream_search_response()
                                                                          : tolvanes::MediaStreamSearchResponse();
  }
};

struct DcrpcAddKind {
  using Call = DataChannelRpcProcessor::AddRpc;
  static constexpr int kTimingLogType = 82;
  static void Put(const Call& call, tolvanes::DataChannelRpcRequest* frame) {
    auto* request = frame->mutable_media_stream_add_request();
    *request = call.request();
    for (auto& stream : *request->mutable_resource()) stream.clear_session_id();
  }
  static void Take(const tolvanes::DataChannelRpcResponse& frame, Call* call) {
    *call->mutable_response() = frame.has_media_stream_add_response() ? frame.media_stream_add_response()
                                                                       : tolvanes::MediaStreamAddResponse();
  }
};

template <class Kind>
class DcrpcTypedRpc : public DataChannelRpcInterface {
 public:
  DcrpcTypedRpc(int64_t request_id, std::unique_ptr<typename Kind::Call> call)
      : request_id_(request_id), call_(std::move(call)) {
    // Attempts count from 0, as over REST: at most dcrpc_max_attempts sends.
    call_->set_retry_attempt(0);
    call_->set_timing_log_type(Kind::kTimingLogType);
  }
  int64_t request_id() const override { return request_id_; }
  KvozRpcInterface* rpc() override { return call_.get(); }
  void HandleResponse(const tolvanes::DataChannelRpcResponse& response) override { Kind::Take(response, call_.get()); }
  std::unique_ptr<tolvanes::DataChannelRpcRequest> BuildRequest() const override {
    auto frame = std::make_unique<tolvanes::DataChannelRpcRequest>();
    frame->set_request_id(request_id_);
    Kind::Put(*call_, frame.get());
    return frame;
  }

 private:
  int64_t request_id_;
  std::unique_ptr<typename Kind::Call> call_;
};

// The option comes from the server: 0 or less would time every RPC out at
// once, and libwebrtc aborts on delayed tasks of weeks.
webrtc::TimeDelta DcrpcTimeout(const DataChannelRpcProcessor::VideoCallOptions& options) {
  const int32_t seconds = options.dcrpc_timeout_seconds();
  if (seconds <= 0) {
    const int32_t fallback = DataChannelRpcProcessor::VideoCallOptions::default_instance().dcrpc_timeout_seconds();
    RTC_LOG(LS_WARNING) << "Invalid dcrpc_timeout_seconds " << seconds << "; using " << fallback << " s.";
    return webrtc::TimeDelta::Seconds(fallback);
  }
  return webrtc::TimeDelta::Seconds(std::min(seconds, kKvozMaxRpcTimeoutSeconds));
}

}  // namespace

DataChannelRpcProcessor::DataChannelRpcProcessor(std::unique_ptr<DataChannelInterface> channel,
                                                 SessionIdSource session_id,
                                                 std::unique_ptr<AnalyticsLogger> analytics,
                                                 const KvozClientInfo& client_info, const VideoCallOptions& options)
    : rpc_channel_(std::move(channel)),
      session_id_(std::move(session_id)),
      analytics_(std::move(analytics)),
      client_info_(client_info),
      rpc_timeout_(DcrpcTimeout(options)),
      default_max_attempts_(options.dcrpc_max_attempts()),
      task_queue_(webrtc::TaskQueueBase::Current()),
      alive_(webrtc::PendingTaskSafetyFlag::Create()) {
  RTC_CHECK(rpc_channel_) << "rpc_channel_";
  RTC_CHECK(task_queue_);
  rpc_channel_->SignalMessage.connect(this, &DataChannelRpcProcessor::OnMessage);
  rpc_channel_->SignalOpened.connect(this, &DataChannelRpcProcessor::OnChannelOpen);
  rpc_channel_->SignalClosed.connect(this, &DataChannelRpcProcessor::OnChannelClosed);
  RTC_LOG(LS_INFO) << "Signaling set up with dcrpc-channel.";
  LogEvent(kDcrpcEventCreated);
  if (rpc_channel_->IsOpen()) LogEvent(kDcrpcEventOpen);
}

DataChannelRpcProcessor::~DataChannelRpcProcessor() { alive_->SetNotAlive(); }

int64_t DataChannelRpcProcessor::NextRequestId() { return ++last_request_id_; }

void DataChannelRpcProcessor::IssueMediaStreamModify(std::unique_ptr<ModifyRpc> rpc) {
  rpc->FillRequestHeader(client_info_);
  IssueDataChannelRpc(std::make_unique<DcrpcTypedRpc<DcrpcModifyKind>>(NextRequestId(), std::move(rpc)));
}

void DataChannelRpcProcessor::IssueMediaStreamSearch(std::unique_ptr<SearchRpc> rpc) {
  rpc->FillRequestHeader(client_info_);
  IssueDataChannelRpc(std::make_unique<DcrpcTypedRpc<DcrpcSearchKind>>(NextRequestId(), std::move(rpc)));
}

void DataChannelRpcProcessor::IssueMediaStreamAdd(std::unique_ptr<AddRpc> rpc) {
  rpc->FillRequestHeader(client_info_);
  IssueDataChannelRpc(std::make_unique<DcrpcTypedRpc<DcrpcAddKind>>(NextRequestId(), std::move(rpc)));
}

void DataChannelRpcProcessor::DisconnectAll() { disconnect_all(); }

void DataChannelRpcProcessor::IssueDataChannelRpc(std::unique_ptr<DataChannelRpcInterface> rpc) {
  RTC_DCHECK(task_queue_->IsCurrent());
  const int64_t id = rpc->request_id();
  if (!rpc_channel_->IsOpen()) {
    // A closed channel may never open again: the wait is timed like a send.
    waiting_.push_back(std::move(rpc));
    PostTimeout(id);
    return;
  }
  const std::unique_ptr<tolvanes::DataChannelRpcRequest> frame = rpc->BuildRequest();
  pending_[id] = std::move(rpc);
  rtc::CopyOnWriteBuffer buffer(frame->ByteSizeLong());
  frame->SerializeWithCachedSizesToArray(buffer.MutableData());
  if (!rpc_channel_->Send(buffer)) RTC_LOG(LS_WARNING) << "dcrpc-channel refused request " << id << ".";
  PostTimeout(id);
}

void DataChannelRpcProcessor::PostTimeout(int64_t request_id) {
  task_queue_->PostDelayedTask(webrtc::SafeTask(alive_, [this, request_id] { OnTimeout(request_id); }),
                               rpc_timeout_);
}

void DataChannelRpcProcessor::OnChannelOpen() {
  LogEvent(kDcrpcEventOpen);
  while (!waiting_.empty() && rpc_channel_->IsOpen()) {
    std::unique_ptr<DataChannelRpcInterface> rpc = std::move(waiting_.front());
    waiting_.pop_front();
    IssueDataChannelRpc(std::move(rpc));
  }
}

void DataChannelRpcProcessor::OnChannelClosed(const webrtc::RTCError& error) {
  LogEvent(kDcrpcEventClosed);
  if (error.type() != webrtc::RTCErrorType::NONE && error.error_detail() == webrtc::RTCErrorDetailType::SCTP_FAILURE) {
    chat::logging::ImpressionEntry_ImpressionData data;
    if (error.sctp_cause_code()) data.set_num_value(*error.sctp_cause_code());
    analytics_->LogImpression(session_id_(), kDcrpcEventSctpFailure, data);
  }
}

void DataChannelRpcProcessor::OnMessage(const rtc::CopyOnWriteBuffer& data) {
  tolvanes::DataChannelRpcResponse response;
  if (data.size() > kMaxResponseBytes || !response.ParseFromArray(data.data(), static_cast<int>(data.size()))) {
    LogEvent(kDcrpcEventUnparsable);
    RTC_LOG(LS_ERROR) << "Unable to parse response!";
    return;
  }
  const int64_t id = response.request_id();
  auto it = pending_.find(id);
  if (it != pending_.end()) {
    std::unique_ptr<DataChannelRpcInterface> rpc = std::move(it->second);
    pending_.erase(it);
    rpc->HandleResponse(response);
    rpc->set_status(response.status());
    CompleteKvozRpcResult(std::move(rpc));
    return;
  }
  LogEvent(kDcrpcEventUnknownId, "unknown req_id: " + std::to_string(id));
  if (id < last_request_id_) {
    RTC_LOG(LS_WARNING) << "Ignoring unknown datachannel-RPC response with unknown request_id: " << id;
  } else if (id > last_request_id_) {
    RTC_LOG(LS_ERROR) << "Received out-of-band/junk response over data channel with request_id: " << id;
    SignalJunkResponse();
  }
}

void DataChannelRpcProcessor::OnTimeout(int64_t request_id) {
  std::unique_ptr<DataChannelRpcInterface> rpc;
  if (auto it = pending_.find(request_id); it != pending_.end()) {
    rpc = std::move(it->second);
    pending_.erase(it);
  } else {
    for (auto wit = waiting_.begin(); wit != waiting_.end(); ++wit) {
      if ((*wit)->request_id() == request_id) {
        rpc = std::move(*wit);
        waiting_.erase(wit);
        break;
      }
    }
  }
  if (!rpc) return;
  LogEvent(kDcrpcEventTimedOut, "timed-out req_id: " + std::to_string(request_id));
  zintra::rpc::Status status;
  status.set_code(kDcrpcDeadlineExceeded);
  status.set_message("RPC timed out");
  rpc->set_status(status);
  CompleteKvozRpcResult(std::move(rpc));
}

void DataChannelRpcProcessor::CompleteKvozRpcResult(std::unique_ptr<DataChannelRpcInterface> rpc) {
  RTC_DCHECK(task_queue_->IsCurrent());
  KvozRpcInterface* call = rpc->rpc();
  RTC_LOG(LS_INFO) << "Handling datachannel-RPC response, path: " << call->path()
                   << ", response: " << call->ResponseDebugText();
  if (rpc->status() && rpc->status()->code() != 0) {
    HandleFailure(std::move(rpc));
    return;
  }
  call->SignalComplete(call, KvozRpcResult::kSuccess, chat::frontend::OK);
}

void DataChannelRpcProcessor::HandleFailure(std::unique_ptr<DataChannelRpcInterface> rpc) {
  KvozRpcInterface* call = rpc->rpc();
  const int64_t id = rpc->request_id();
  const int32_t code = rpc->status()->code();
  if (code != kDcrpcDeadlineExceeded && code != kDcrpcUnavailable) {
    LogEvent(kDcrpcEventFailed, "non-retriable req_id: " + std::to_string(id));
    call->SignalComplete(call, KvozRpcResult::kRpcFailed, call->response_status());
    return;
  }
  const std::optional<webrtc::TimeDelta> delay = call->GetNextRetryDelay(default_max_attempts_);
  if (!delay) {
    LogEvent(kDcrpcEventFailed, "max-attempts-reached req_id: " + std::to_string(id));
    call->SignalComplete(call, KvozRpcResult::kMaxRetriesReached, chat::frontend::ERROR_RETRY_LIMIT);
    return;
  }
  task_queue_->PostDelayedTask(webrtc::SafeTask(alive_,
                                                [this, id, rpc = std::move(rpc)]() mutable {
                                                  LogEvent(kDcrpcEventRetrying,
                                                           "retriable-failure req_id: " + std::to_string(id));
                                                  RTC_LOG(LS_INFO) << "Retrying request " << id << ".";
                                                  IssueDataChannelRpc(std::move(rpc));
                                                }),
                               *delay);
}

void DataChannelRpcProcessor::LogEvent(int32_t code, const std::string& text) {
  if (text.empty()) {
    analytics_->LogImpression(session_id_(), code);
    return;
  }
  chat::logging::ImpressionEntry_ImpressionData data;
  data.set_str_value(text);
  analytics_->LogImpression(session_id_(), code, data);
}

}  // namespace stennic
