#pragma once

// Owns the "viewer" data channel of a large-audience viewer. When the channel
// opens it subscribes to every kind of server resource; each message from the
// server is parsed, its resources acknowledged, the message announced on
// SignalViewerChannelToClient and its RPC answer matched to the request.
// RPCs (the subscription, the session's own leave request) go out through a
// DcRpcSender with the viewer options' retry policy.
// Threading: signalling thread only; signals fire there.
// Ownership: owns the channel (which must not be null) and the sender;
// destroying it drops pending RPCs without completing them.
// Errors: an unparsable message is logged and dropped; a refused
// acknowledgment is logged and not retried.

#include <absl/functional/any_invocable.h>
#include <absl/status/status.h>
#include <absl/time/time.h>
#include <rtc_base/copy_on_write_buffer.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "communication/stennic/dcrpc/data_channel_interface.h"
#include "communication/stennic/newapi/session_helpers/thread_checker.h"
#include "communication/stennic/viewer/dcrpc_sender.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"

namespace stennic {

// Tries and per-try time-out of one viewer RPC.
struct ViewerRpcRetry {
  int32_t max_tries = 3;
  absl::Duration timeout_per_try = absl::Milliseconds(50000);
};

// Retry policies from the server are bounded so that a hostile value can
// neither stall an RPC for days nor post an over-long delayed task.
inline constexpr int32_t kViewerRpcMaxTriesLimit = 10;
inline constexpr absl::Duration kViewerRpcTimeoutLimit = absl::Minutes(10);
// |retry| within [1, kViewerRpcMaxTriesLimit] tries and
// [0, kViewerRpcTimeoutLimit] per try.
ViewerRpcRetry BoundedViewerRpcRetry(ViewerRpcRetry retry);

// Same code and message; codes outside the canonical range become UNKNOWN.
absl::Status ViewerRpcStatusToAbsl(const zintra::rpc::Status& status);

class ViewerRpcSenderInterface {
 public:
  using Callback = absl::AnyInvocable<void(absl::Status)>;
  virtual ~ViewerRpcSenderInterface() = default;
  // |request| holds an rpc_request. Without |retry| the viewer options'
  // policy applies. |name| names the RPC in the failure log. |callback| runs
  // once with the outcome, unless the sender goes first.
  virtual void SendRpc(std::unique_ptr<communication::media::viewer::ViewerChannelFromClient> request,
                       std::optional<ViewerRpcRetry> retry, const std::string& name, Callback callback) = 0;
};

class ViewerProcessor : public ViewerRpcSenderInterface, public sigslot::has_slots<> {
 public:
  using VideoCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

  ViewerProcessor(std::unique_ptr<DataChannelInterface> data_channel, const VideoCallOptions& options);
  ~ViewerProcessor() override;
  ViewerProcessor(const ViewerProcessor&) = delete;
  ViewerProcessor& operator=(const ViewerProcessor&) = delete;

  void SendRpc(std::unique_ptr<communication::media::viewer::ViewerChannelFromClient> request,
               std::optional<ViewerRpcRetry> retry, const std::string& name, Callback callback) override;

  DataChannelInterface* data_channel() const { return data_channel_.get(); }
  size_t pending_rpc_count() const { return sender_->pending_count(); }

  // Every parsed message from the server.
  sigslot::signal1<const communication::media::viewer::ViewerChannelToClient&> SignalViewerChannelToClient;
  // Every RPC as first sent (id set) and every acknowledgment.
  sigslot::signal1<const communication::media::viewer::ViewerChannelFromClient&> SignalViewerChannelFromClient;

 private:
  using Sender = DcRpcSender<communication::media::viewer::ViewerChannelFromClient,
                             communication::media::viewer::ViewerRpcResponse>;

  void OnChannelOpened();
  void OnMessage(const rtc::CopyOnWriteBuffer& data);
  void Acknowledge(const communication::media::viewer::ViewerChannelToClient& message);

  ThreadChecker thread_checker_;
  std::unique_ptr<DataChannelInterface> data_channel_;
  const ViewerRpcRetry default_retry_;
  std::unique_ptr<Sender> sender_;
};

}  // namespace stennic
