#include "communication/stennic/viewer/log_routing_executor.h"

#include <google/protobuf/generated_message_util.h>
#include <rtc_base/checks.h>

#include <utility>

#include "communication/stennic/newapi/signaling/log_data_processor_interface.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"

namespace stennic {
namespace {

// Start-up logs and the closing performance log keep their ordinary route.
bool LogRoutingMustUseRest(const chat::frontend::tolvanes::LogData& log_data) {
  if (log_data.has_call_startup_entry() || log_data.has_experimental_call_startup_entry()) return true;
  return log_data.has_call_perf_log_entry() && log_data.call_perf_log_entry().has_terminate_code();
}

}  // namespace

LogRoutingExecutor::LogRoutingExecutor(LogRoutingSessionInterface* session, ExclusionPredicate exclude,
                                       std::unique_ptr<KvozRpcExecutor> rest)
    : session_(session), exclude_(std::move(exclude)), rest_(std::move(rest)) {
  RTC_CHECK(session_) << "session";
  RTC_CHECK(rest_) << "rest";
}

bool LogRoutingExecutor::GoesOverDataChannel(const KvozRpcInterface& rpc) const {
  if (exclude_ && exclude_(rpc)) return false;
  const auto* request = google::protobuf::DynamicCastToGenerated<chat::frontend::tolvanes::MediaSessionLogRequest>(
      &rpc.request());
  if (!request) return false;
  const std::optional<std::string> session_id = session_->media_connection_session_id();
  if (!session_id || *session_id != request->session_id()) return false;
  // A connection without a "logs" processor is never ready for it.
  LogDataProcessorInterface* processor = session_->log_data_processor();
  if (!processor || !processor->IsReady()) return false;
  return !LogRoutingMustUseRest(request->log_data());
}

void LogRoutingExecutor::Execute(std::unique_ptr<KvozRpcInterface> rpc) {
  if (!GoesOverDataChannel(*rpc)) {
    rest_->Execute(std::move(rpc));
    return;
  }
  session_->log_data_processor()->Upload(std::move(rpc));
}

}  // namespace stennic
