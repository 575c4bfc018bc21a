#pragma once

// Owns the "logs" data channel of a large-audience viewer and uploads the
// media session's log requests over it as data-channel RPCs: one try, 50 s
// to answer. The outcome reaches the log RPC's SignalComplete: success when
// the answer carries an OK status; a time-out or an error status is a
// failure with the client status mapped from the canonical code.
// Threading: signalling thread only; signals fire there.
// Ownership: owns the channel (must not be null) and its sender; destroying
// it drops pending uploads without completing them.
// Errors: an unparsable answer is logged and dropped (its upload then times
// out); Upload while not ready is a fatal programming error.

#include <absl/time/time.h>
#include <rtc_base/copy_on_write_buffer.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <memory>

#include "communication/stennic/dcrpc/data_channel_interface.h"
#include "communication/stennic/kvoz/kvoz_rpc.h"
#include "communication/stennic/newapi/session_helpers/thread_checker.h"
#include "communication/stennic/newapi/signaling/log_data_processor_interface.h"
#include "communication/stennic/viewer/dcrpc_sender.h"
#include "protos/wire/chat/frontend/tolvanes/logs_channel.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {

inline constexpr absl::Duration kLogUploadTimeout = absl::Seconds(50);

// The client response status a log upload reports for a canonical code.
chat::frontend::ClientResponseStatus LogUploadResponseStatus(int32_t canonical_code);

class LogDataProcessor : public LogDataProcessorInterface, public sigslot::has_slots<> {
 public:
  using VideoCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

  LogDataProcessor(std::unique_ptr<DataChannelInterface> data_channel, const VideoCallOptions& options);
  ~LogDataProcessor() override;
  LogDataProcessor(const LogDataProcessor&) = delete;
  LogDataProcessor& operator=(const LogDataProcessor&) = delete;

  bool IsReady() const override { return ready_; }
  // |rpc| carries a MediaSessionLogRequest; any other request fails at once.
  void Upload(std::unique_ptr<KvozRpcInterface> rpc) override;

  size_t pending_upload_count() const { return sender_->pending_count(); }

  // Every parsed answer.
  sigslot::signal1<const chat::frontend::tolvanes::LogsChannelToClient&> SignalResponse;
  // Every upload, once handed to the sender (its id set).
  sigslot::signal1<const chat::frontend::tolvanes::LogsChannelFromClient*> SignalSent;

 private:
  using Sender =
      DcRpcSender<chat::frontend::tolvanes::LogsChannelFromClient, chat::frontend::tolvanes::LogsChannelToClient>;

  void OnChannelOpened() { ready_ = true; }
  void OnChannelClosed(const webrtc::RTCError&) { ready_ = false; }
  void OnMessage(const rtc::CopyOnWriteBuffer& data);

  ThreadChecker thread_checker_;
  std::unique_ptr<DataChannelInterface> data_channel_;
  const bool viewer_mode_;
  bool ready_ = false;
  std::unique_ptr<Sender> sender_;
};

}  // namespace stennic
