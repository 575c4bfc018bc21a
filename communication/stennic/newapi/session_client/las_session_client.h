#pragma once

// The media-session RPC client of a large-audience viewer: the older add
// call goes out as JoinViewer (named by the meeting's livestream id) and is
// sent again, after the answer's polling interval (1 s at least), for as
// long as the answer says the conference has not started
// (SignalWaitingForConferenceToStart each time). A refused viewer completes
// with kViewerPermissionDenied. Modify and query have no large-audience form
// and fail.
// Threading, ownership: see MeetingsRpcClientBase.

#include <memory>
#include <string>

#include "communication/stennic/newapi/session_client/meetings_rpc.h"
#include "communication/stennic/newapi/session_client/session_client_interface.h"

namespace stennic {

class LasSessionClient : public SessionClientInterface, private MeetingsRpcClientBase {
 public:
  LasSessionClient(std::unique_ptr<SessionClientTransportInterface> platform_client, const VideoCallOptions& options);
  ~LasSessionClient() override;

  // |meeting| must carry a livestream id; without one the call fails
  // (kRpcFailed, ErrorInvalidRequest).
  void CreateMediaSession(std::unique_ptr<KvozRpcInterface> call, const MeetingId& meeting) override;
  // Not served: fail with kRpcFailed, ErrorInvalidRequest.
  void UpdateMediaSession(std::unique_ptr<KvozRpcInterface> call) override;
  void GetMediaSession(std::unique_ptr<KvozRpcInterface> call) override;

 private:
  void OnAnswer(const std::string& name, std::shared_ptr<JoinViewerCall> record, const absl::Status& status,
                std::shared_ptr<MeetingsRpcContext> context);
};

}  // namespace stennic
