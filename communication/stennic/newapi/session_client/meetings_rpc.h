#pragma once

// What the meetings-API and large-audience session clients share: the record
// of one call of the newer API (MeetingsRpc, the transport's typed REST call),
// the older call it answers, and the send / answer / retry plumbing over the
// kit's SessionClientTransportInterface.
// Threading: signalling thread only (the one current at construction);
// answers must arrive there (fatal check otherwise), retries are delayed
// tasks on it.
// Ownership: the transport is owned; a record in flight is the transport's,
// the older call rides with it (or with a pending retry). Destroying the
// client drops every later answer and pending retry without completing the
// older call.

#include <api/task_queue/task_queue_base.h>
#include <api/units/time_delta.h>
#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "communication/stennic/api/platform_helper_interface.h"
#include "communication/stennic/kvoz/kvoz_rpc.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {

// The meeting a meetings-API call belongs to; the only request header that
// is passed on.
inline constexpr char kMasMeetingIdentifierHeader[] = "X-Qalv-Meeting-Identifier";
// The session version of an answer.
inline constexpr char kMeetingsRpcEtagHeader[] = "etag";

template <class Request, class Response>
using MeetingsRpc = SessionRestCall<Request, Response>;

// The older call a record answers.
struct MeetingsRpcContext {
  std::unique_ptr<KvozRpcInterface> call;
};

// The "etag" header (any case) as a base-10 64-bit number; none when absent
// or not a number.
std::optional<int64_t> MeetingsRpcEtagVersion(const std::map<std::string, std::string>& response_headers);

class MeetingsRpcClientBase {
 public:
  using VideoCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

 protected:
  // |log_prefix| is "MAS" or "LAS".
  MeetingsRpcClientBase(std::unique_ptr<SessionClientTransportInterface> platform_client,
                        const VideoCallOptions& options, const char* log_prefix);
  ~MeetingsRpcClientBase();

  template <class Call>
  using AnswerHandler =
      std::function<void(std::shared_ptr<Call> record, const absl::Status& status, std::shared_ptr<MeetingsRpcContext>)>;

  // Sets the time-out and the completion (dropped once the client is gone)
  // and hands |record| to the transport.
  template <class Call>
  void Dispatch(std::shared_ptr<Call> record, std::shared_ptr<MeetingsRpcContext> context, AnswerHandler<Call> on_answer);

  // Sends |old|'s request again after |delay|, with the same completion.
  // Only the meeting-identifier header goes along (the server routes the
  // call by it), and only when |old| carried it.
  template <class Call>
  void RetryRpc(Call& old, const std::string& name, webrtc::TimeDelta delay,
                std::shared_ptr<MeetingsRpcContext> context, AnswerHandler<Call> on_answer);

  // Fatal unless on the signalling thread: answers are ordered there.
  void CheckAnswerThread(const char* message) const;

  // Completes |call| with |result| from a fresh task (never inside the
  // caller's frame); dropped once the client is gone.
  void CompleteLater(std::unique_ptr<KvozRpcInterface> call, KvozRpcResult result,
                     chat::frontend::ClientResponseStatus status);

  const VideoCallOptions options_;
  double timeout_seconds() const;
  std::weak_ptr<void> alive() const { return alive_; }

 private:
  void Send(std::shared_ptr<CreateMediaSessionCall> record) { platform_client_->CreateMediaSession(std::move(record)); }
  void Send(std::shared_ptr<UpdateMediaSessionCall> record) { platform_client_->UpdateMediaSession(std::move(record)); }
  void Send(std::shared_ptr<GetMediaSessionCall> record) { platform_client_->GetMediaSession(std::move(record)); }
  void Send(std::shared_ptr<JoinViewerCall> record) { platform_client_->JoinViewer(std::move(record)); }

  const std::unique_ptr<SessionClientTransportInterface> platform_client_;
  webrtc::TaskQueueBase* const signaling_thread_;
  const char* const log_prefix_;
  std::shared_ptr<void> alive_;
};

template <class Call>
void MeetingsRpcClientBase::Dispatch(std::shared_ptr<Call> record, std::shared_ptr<MeetingsRpcContext> context,
                                     AnswerHandler<Call> on_answer) {
  record->timeout_seconds = timeout_seconds();
  std::weak_ptr<void> weak = alive_;
  record->on_complete = [weak, context = std::move(context), on_answer = std::move(on_answer)](
                            std::shared_ptr<Call> done, const absl::Status& status) {
    if (weak.expired()) return;
    on_answer(std::move(done), status, context);
  };
  Send(std::move(record));
}

template <class Call>
void MeetingsRpcClientBase::RetryRpc(Call& old, const std::string& name, webrtc::TimeDelta delay,
                                     std::shared_ptr<MeetingsRpcContext> context, AnswerHandler<Call> on_answer) {
  auto next = std::make_shared<Call>();
  next->request = std::move(old.request);
  next->timeout_seconds = 1;
  auto header = old.request_headers.find(kMasMeetingIdentifierHeader);
  if (header != old.request_headers.end()) next->request_headers.insert(*header);
  std::weak_ptr<void> weak = alive_;
  webrtc::TaskQueueBase::Current()->PostDelayedTask(
      [this, weak, name, next = std::move(next), context = std::move(context),
       on_answer = std::move(on_answer)]() mutable {
        if (weak.expired()) return;
        RTC_LOG(LS_INFO) << "Retrying " << log_prefix_ << " RPC, name: " << name
                         << ", request: " << KvozDebugText(&next->request);
        Dispatch(std::move(next), std::move(context), std::move(on_answer));
      },
      delay);
}

}  // namespace stennic
