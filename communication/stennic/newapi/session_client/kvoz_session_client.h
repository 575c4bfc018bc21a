#pragma once

// The media-session RPC client of sessions that use neither the meetings nor
// the large-audience API: it hands every call unchanged to a Kvoz RPC
// executor (the Kvoz client's). The meeting identifier travels in the add
// call's own header, so it is not used here.
// Threading: signalling thread only.
// Ownership: the executor is borrowed and outlives the client.

#include <memory>

#include "communication/stennic/newapi/session_client/session_client_interface.h"

namespace stennic {

class KvozRpcExecutor;

class KvozSessionClient : public SessionClientInterface {
 public:
  explicit KvozSessionClient(KvozRpcExecutor* executor);

  void CreateMediaSession(std::unique_ptr<KvozRpcInterface> call, const MeetingId& meeting) override;
  void UpdateMediaSession(std::unique_ptr<KvozRpcInterface> call) override;
  void GetMediaSession(std::unique_ptr<KvozRpcInterface> call) override;

 private:
  KvozRpcExecutor* const executor_;
};

}  // namespace stennic
