#pragma once

// Runs the media-stream RPCs (add, search, modify) of a media session over
// the "dcrpc" data channel: each request goes out in a DataChannelRpcRequest
// frame under a fresh id, the DataChannelRpcResponse with that id completes
// it. Time-outs and retriable server errors are retried by the Kvoz rule;
// the Kvoz RPC's own SignalComplete reports the outcome, as over REST.
// Threading: made and used on the signalling thread; time-outs and retries
// are posted to the task queue current at construction.

#include <api/task_queue/pending_task_safety_flag.h>
#include <api/task_queue/task_queue_base.h>
#include <api/units/time_delta.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "communication/stennic/api/analytics_logger.h"
#include "communication/stennic/api/kvoz_client_info.h"
#include "communication/stennic/dcrpc/data_channel_interface.h"
#include "communication/stennic/kvoz/kvoz_rpc.h"
#include "protos/wire/chat/frontend/tolvanes/data_channel_rpc.pb.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {

// One RPC in flight: its id, the wrapped Kvoz RPC and the outcome once known.
class DataChannelRpcInterface {
 public:
  virtual ~DataChannelRpcInterface() = default;
  virtual int64_t request_id() const = 0;
  virtual KvozRpcInterface* rpc() = 0;
  virtual void HandleResponse(const chat::frontend::tolvanes::DataChannelRpcResponse& response) = 0;
  virtual std::unique_ptr<chat::frontend::tolvanes::DataChannelRpcRequest> BuildRequest() const = 0;
  const std::optional<zintra::rpc::Status>& status() const { return status_; }
  void set_status(const zintra::rpc::Status& status) { status_ = status; }

 private:
  std::optional<zintra::rpc::Status> status_;
};

class DataChannelRpcProcessor : public sigslot::has_slots<> {
 public:
  // Answers the session's current media_session_id for analytics.
  using SessionIdSource = std::function<std::string()>;
  using VideoCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;
  // What the processor runs; a KvozCookieRpc of these types fits as well.
  using ModifyRpc =
      KvozRpc<chat::frontend::tolvanes::MediaStreamModifyRequest, chat::frontend::tolvanes::MediaStreamModifyResponse>;
  using SearchRpc =
      KvozRpc<chat::frontend::tolvanes::MediaStreamSearchRequest, chat::frontend::tolvanes::MediaStreamSearchResponse>;
  using AddRpc =
      KvozRpc<chat::frontend::tolvanes::MediaStreamAddRequest, chat::frontend::tolvanes::MediaStreamAddResponse>;

  // Largest response frame parsed; bigger ones are dropped.
  static constexpr size_t kMaxResponseBytes = 16 * 1024 * 1024;

  // |channel| must not be null.
  DataChannelRpcProcessor(std::unique_ptr<DataChannelInterface> channel, SessionIdSource session_id,
                          std::unique_ptr<AnalyticsLogger> analytics, const KvozClientInfo& client_info,
                          const VideoCallOptions& options);
  ~DataChannelRpcProcessor() override;

  // Each fills the request header, numbers the first attempt 0 and completes
  // |rpc| through its SignalComplete, never inside the call.
  void IssueMediaStreamModify(std::unique_ptr<ModifyRpc> rpc);
  void IssueMediaStreamSearch(std::unique_ptr<SearchRpc> rpc);
  void IssueMediaStreamAdd(std::unique_ptr<AddRpc> rpc);
  // After it the channel's messages, openings and closings go unheard.
  void DisconnectAll();

  int64_t last_request_id() const { return last_request_id_; }

  // A response arrived whose id is newer than any issued.
  sigslot::signal0<> SignalJunkResponse;

 private:
  void IssueDataChannelRpc(std::unique_ptr<DataChannelRpcInterface> rpc);
  void OnMessage(const rtc::CopyOnWriteBuffer& data);
  void OnChannelOpen();
  void OnChannelClosed(const webrtc::RTCError& error);
  void OnTimeout(int64_t request_id);
  void CompleteKvozRpcResult(std::unique_ptr<DataChannelRpcInterface> rpc);
  void HandleFailure(std::unique_ptr<DataChannelRpcInterface> rpc);
  void PostTimeout(int64_t request_id);
  void LogEvent(int32_t code, const std::string& text = std::string());
  int64_t NextRequestId();

  int64_t last_request_id_ = 17;
  std::unordered_map<int64_t, std::unique_ptr<DataChannelRpcInterface>> pending_;
  std::deque<std::unique_ptr<DataChannelRpcInterface>> waiting_;
  std::unique_ptr<DataChannelInterface> rpc_channel_;
  SessionIdSource session_id_;
  std::unique_ptr<AnalyticsLogger> analytics_;
  KvozClientInfo client_info_;
  webrtc::TimeDelta rpc_timeout_;
  int32_t default_max_attempts_;
  webrtc::TaskQueueBase* task_queue_;
  rtc::scoped_refptr<webrtc::PendingTaskSafetyFlag> alive_;
};

}  // namespace stennic
