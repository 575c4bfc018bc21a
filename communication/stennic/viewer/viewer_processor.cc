#include "communication/stennic/viewer/viewer_processor.h"

#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <algorithm>
#include <utility>

namespace stennic {
namespace {

namespace viewer = ::communication::media::viewer;

ViewerRpcRetry ViewerProcessorDefaultRetry(const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options) {
  const auto& config = options.viewer_config();
  ViewerRpcRetry retry;
  retry.max_tries = config.viewer_rpc_max_tries();
  retry.timeout_per_try = absl::Milliseconds(config.viewer_rpc_timeout_per_try_millis());
  return BoundedViewerRpcRetry(retry);
}

}  // namespace

absl::Status ViewerRpcStatusToAbsl(const zintra::rpc::Status& status) {
  // A code outside the canonical range says nothing more than UNKNOWN.
  const int32_t code = status.code();
  const absl::StatusCode canonical =
      code >= 0 && code <= static_cast<int32_t>(absl::StatusCode::kUnauthenticated) ? static_cast<absl::StatusCode>(code)
                                                                                    : absl::StatusCode::kUnknown;
  return absl::Status(canonical, status.message());
}

ViewerRpcRetry BoundedViewerRpcRetry(ViewerRpcRetry retry) {
  retry.max_tries = std::clamp(retry.max_tries, 1, kViewerRpcMaxTriesLimit);
  retry.timeout_per_try = std::clamp(retry.timeout_per_try, absl::ZeroDuration(), kViewerRpcTimeoutLimit);
  return retry;
}

ViewerProcessor::ViewerProcessor(std::unique_ptr<DataChannelInterface> data_channel, const VideoCallOptions& options)
    : data_channel_(std::move(data_channel)), default_retry_(ViewerProcessorDefaultRetry(options)) {
  RTC_LOG(LS_INFO) << "Starting ViewerProcessor";
  RTC_CHECK(data_channel_) << "data_channel_";
  data_channel_->SignalOpened.connect(this, &ViewerProcessor::OnChannelOpened);
  data_channel_->SignalMessage.connect(this, &ViewerProcessor::OnMessage);
  sender_ = std::make_unique<Sender>(
      data_channel_.get(),
      [](viewer::ViewerChannelFromClient& request, int64_t id) { request.mutable_rpc_request()->set_request_id(id); },
      [](const viewer::ViewerRpcResponse& response) { return response.request_id(); },
      [](const viewer::ViewerRpcResponse& response) { return response.status(); });
}

ViewerProcessor::~ViewerProcessor() {
  RTC_LOG(LS_VERBOSE) << "Stopping ViewerProcessor";
  data_channel_->SignalOpened.disconnect(this);
  data_channel_->SignalMessage.disconnect(this);
  sender_.reset();
  data_channel_.reset();
}

void ViewerProcessor::SendRpc(std::unique_ptr<viewer::ViewerChannelFromClient> request,
                              std::optional<ViewerRpcRetry> retry, const std::string& name, Callback callback) {
  RTC_CHECK(thread_checker_.IsCurrent()) << "Function is NOT invoked on the signaling thread!";
  const ViewerRpcRetry policy = retry ? BoundedViewerRpcRetry(*retry) : default_retry_;
  viewer::ViewerChannelFromClient* sent = request.get();
  auto rpc = std::make_unique<DcRpc<viewer::ViewerChannelFromClient>>(
      std::move(request), policy.max_tries, policy.timeout_per_try,
      [name, callback = std::move(callback)](const zintra::rpc::Status& status) mutable {
        if (status.code() != 0) RTC_LOG(LS_ERROR) << "Failed to send " << name;
        if (callback) {
          callback(ViewerRpcStatusToAbsl(status));
        }
      });
  sender_->Send(std::move(rpc));
  // Still owned by the pending RPC: Send never completes inside the call.
  SignalViewerChannelFromClient(*sent);
}

void ViewerProcessor::OnChannelOpened() {
  auto request = std::make_unique<viewer::ViewerChannelFromClient>();
  viewer::SubscribeToResourceUpdatesRequest* subscribe =
      request->mutable_rpc_request()->mutable_subscribe_to_resource_updates();
  subscribe->set_participants(true);
  subscribe->set_display_info(true);
  subscribe->set_video_assignment(true);
  subscribe->set_viewer_session_status(true);
  subscribe->set_settings(true);
  SendRpc(std::move(request), std::nullopt, "Subscribe resources rpc", [](absl::Status status) {
    if (status.ok()) {
      RTC_LOG(LS_INFO) << "Subscribe resources rpc succeeded.";
    } else {
      RTC_LOG(LS_ERROR) << "Subscribe resources rpc failed.";
    }
  });
}

void ViewerProcessor::OnMessage(const rtc::CopyOnWriteBuffer& data) {
  viewer::ViewerChannelToClient message;
  if (!message.ParseFromArray(data.cdata(), static_cast<int>(data.size()))) {
    RTC_LOG(LS_ERROR) << "Unable to parse ViewerChannelToClient!";
    return;
  }
  Acknowledge(message);
  SignalViewerChannelToClient(message);
  if (message.has_rpc_response()) sender_->OnResponseReceived(message.rpc_response());
}

void ViewerProcessor::Acknowledge(const viewer::ViewerChannelToClient& message) {
  if (message.resources().empty()) return;
  viewer::ViewerChannelFromClient ack;
  for (const viewer::ServerResourceSnapshot& resource : message.resources()) {
    viewer::ServerResourceAck* entry = ack.add_resource_acks();
    entry->set_id(resource.id());
    entry->set_version(resource.version());
    switch (resource.resource_case()) {
      case viewer::ServerResourceSnapshot::kParticipants:
        entry->set_participants(true);
        break;
      case viewer::ServerResourceSnapshot::kDisplayInfo:
        entry->set_display_info(true);
        break;
      case viewer::ServerResourceSnapshot::kVideoAssignment:
        entry->set_video_assignment(true);
        break;
      default:
        // Session status and settings are acknowledged by id and version.
        break;
    }
  }
  const std::string bytes = ack.SerializeAsString();
  if (!data_channel_->Send(rtc::CopyOnWriteBuffer(bytes.data(), bytes.size()))) {
    RTC_LOG(LS_ERROR) << "Failed to send InboundResourceAck";
  }
  SignalViewerChannelFromClient(ack);
}

}  // namespace stennic
