#include "communication/stennic/viewer/log_data_processor.h"

#include <google/protobuf/generated_message_util.h>
#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <utility>

#include "protos/wire/chat/frontend/tolvanes/media.pb.h"

namespace stennic {
namespace {

namespace tolvanes = ::chat::frontend::tolvanes;

// Viewers report only what they receive.
void KeepOnlyReceiverMedia(tolvanes::LogData& log_data) {
  if (!log_data.has_call_perf_log_entry()) return;
  for (auto& point : *log_data.mutable_call_perf_log_entry()->mutable_datapoint()) {
    auto* media = point.mutable_media();
    int kept = 0;
    for (int i = 0; i < media->size(); ++i) {
      if (media->Get(i).direction() != CallPerfLogEntry::DataPoint::Media::TYPE_RECEIVER) continue;
      if (kept != i) media->SwapElements(kept, i);
      ++kept;
    }
    while (media->size() > kept) media->RemoveLast();
  }
}

void CompleteLogUpload(KvozRpcInterface* rpc, const zintra::rpc::Status& status) {
  if (status.code() == 0) {
    rpc->SignalComplete(rpc, KvozRpcResult::kSuccess, chat::frontend::OK);
  } else {
    rpc->SignalComplete(rpc, KvozRpcResult::kRpcFailed, LogUploadResponseStatus(status.code()));
  }
}

}  // namespace

chat::frontend::ClientResponseStatus LogUploadResponseStatus(int32_t canonical_code) {
  switch (canonical_code) {
    case 0:
      return chat::frontend::OK;
    case 3:
      return chat::frontend::ERROR_INVALID_REQUEST;
    case 4:
      return chat::frontend::ERROR_UNEXPECTED;
    case 5:
      return chat::frontend::ERROR_NOT_FOUND;
    case 7:
      return chat::frontend::ERROR_ACCESS_CHECK_FAILED;
    case 8:
      return chat::frontend::ERROR_QUOTA_EXCEEDED;
    case 14:
      return chat::frontend::ERROR_BUSY;
    default:
      return chat::frontend::UNKNOWN;
  }
}

LogDataProcessor::LogDataProcessor(std::unique_ptr<DataChannelInterface> data_channel, const VideoCallOptions& options)
    : data_channel_(std::move(data_channel)),
      viewer_mode_(options.viewer_config().enable_viewer_mode() || options.viewer_config().enable_viewer_mode_bots()) {
  RTC_LOG(LS_INFO) << "Starting LogDataProcessor";
  RTC_CHECK(data_channel_) << "data_channel_";
  // A channel handed over already open fires no opening.
  ready_ = data_channel_->IsOpen();
  data_channel_->SignalOpened.connect(this, &LogDataProcessor::OnChannelOpened);
  data_channel_->SignalClosed.connect(this, &LogDataProcessor::OnChannelClosed);
  data_channel_->SignalMessage.connect(this, &LogDataProcessor::OnMessage);
  sender_ = std::make_unique<Sender>(
      data_channel_.get(),
      [](tolvanes::LogsChannelFromClient& request, int64_t id) {
        RTC_LOG(LS_INFO) << "Log data request id: " << id;
        request.mutable_log_upload_request()->set_request_id(id);
      },
      [](const tolvanes::LogsChannelToClient& response) {
        const int64_t id = response.log_upload_response().request_id();
        RTC_LOG(LS_INFO) << "Log data response id: " << id;
        return id;
      },
      [](const tolvanes::LogsChannelToClient& response) { return response.log_upload_response().status(); });
}

LogDataProcessor::~LogDataProcessor() {
  RTC_LOG(LS_VERBOSE) << "Stopping LogDataProcessor";
  data_channel_->SignalOpened.disconnect(this);
  data_channel_->SignalClosed.disconnect(this);
  data_channel_->SignalMessage.disconnect(this);
  sender_.reset();
  data_channel_.reset();
}

void LogDataProcessor::Upload(std::unique_ptr<KvozRpcInterface> rpc) {
  RTC_CHECK(thread_checker_.IsCurrent()) << "Function is NOT invoked on the signaling thread!";
  RTC_CHECK(IsReady()) << "IsReady() should be checked before invoking this function.";
  auto* request = google::protobuf::DynamicCastToGenerated<tolvanes::MediaSessionLogRequest>(rpc->mutable_request());
  if (!request) {
    RTC_LOG(LS_ERROR) << "Log data upload of a request that is not a MediaSessionLogRequest; failing it.";
    KvozRpcInterface* call = rpc.get();
    call->SignalComplete(call, KvozRpcResult::kRpcFailed, chat::frontend::ERROR_INVALID_REQUEST);
    return;
  }
  if (viewer_mode_) KeepOnlyReceiverMedia(*request->mutable_log_data());
  auto message = std::make_unique<tolvanes::LogsChannelFromClient>();
  *message->mutable_log_upload_request()->mutable_log_data() = request->log_data();
  const tolvanes::LogsChannelFromClient* sent = message.get();
  sender_->Send(std::make_unique<DcRpc<tolvanes::LogsChannelFromClient>>(
      std::move(message), /*max_attempts=*/1, kLogUploadTimeout,
      [rpc = std::move(rpc)](const zintra::rpc::Status& status) { CompleteLogUpload(rpc.get(), status); }));
  // Still owned by the pending upload: Send never completes inside the call.
  SignalSent(sent);
}

void LogDataProcessor::OnMessage(const rtc::CopyOnWriteBuffer& data) {
  tolvanes::LogsChannelToClient message;
  if (!message.ParseFromArray(data.cdata(), static_cast<int>(data.size()))) {
    RTC_LOG(LS_ERROR) << "Unable to parse LogUploadResponse!";
    return;
  }
  RTC_LOG(LS_INFO) << "Log data channel message successfully received";
  sender_->OnResponseReceived(message);
  SignalResponse(message);
}

}  // namespace stennic
