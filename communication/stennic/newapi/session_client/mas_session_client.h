#pragma once

// The media-session RPC client over the meetings API: the older add, modify
// and query calls go out as CreateMediaSession, UpdateMediaSession and
// GetMediaSession, their answers come back as the older responses (the
// "etag" header as the version). DEADLINE_EXCEEDED and UNAVAILABLE are
// retried at the Kvoz delays up to rpc_max_attempts; any other failure
// completes the older call at once.
// Threading, ownership: see MeetingsRpcClientBase.

#include <memory>
#include <string>

#include "communication/stennic/newapi/session_client/meetings_rpc.h"
#include "communication/stennic/newapi/session_client/session_client_interface.h"

namespace stennic {

class MasSessionClient : public SessionClientInterface, private MeetingsRpcClientBase {
 public:
  MasSessionClient(std::unique_ptr<SessionClientTransportInterface> platform_client, const VideoCallOptions& options);
  ~MasSessionClient() override;

  // The meeting travels in |call|'s "X-Qalv-Meeting-Identifier" header.
  void CreateMediaSession(std::unique_ptr<KvozRpcInterface> call, const MeetingId& meeting) override;
  void UpdateMediaSession(std::unique_ptr<KvozRpcInterface> call) override;
  void GetMediaSession(std::unique_ptr<KvozRpcInterface> call) override;

 private:
  template <class Call>
  void Send(const std::string& name, std::shared_ptr<Call> record, std::unique_ptr<KvozRpcInterface> call);
  template <class Call>
  void OnAnswer(const std::string& name, std::shared_ptr<Call> record, const absl::Status& status,
                std::shared_ptr<MeetingsRpcContext> context);
};

}  // namespace stennic
