#include "communication/stennic/newapi/session_client/kvoz_session_client.h"

#include <utility>

#include "communication/stennic/kvoz/kvoz_rpc_executor.h"

namespace stennic {

KvozSessionClient::KvozSessionClient(KvozRpcExecutor* executor) : executor_(executor) {}

void KvozSessionClient::CreateMediaSession(std::unique_ptr<KvozRpcInterface> call, const MeetingId& /*meeting*/) {
  executor_->Execute(std::move(call));
}

void KvozSessionClient::UpdateMediaSession(std::unique_ptr<KvozRpcInterface> call) {
  executor_->Execute(std::move(call));
}

void KvozSessionClient::GetMediaSession(std::unique_ptr<KvozRpcInterface> call) {
  executor_->Execute(std::move(call));
}

}  // namespace stennic
