#include "communication/stennic/newapi/stream_client/kvoz_stream_client.h"

#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <utility>

#include "communication/stennic/kvoz/kvoz_client.h"
#include "communication/stennic/timing/timing_log.h"  // kvoz_client.h deletes TimingLog inline

namespace stennic {
namespace {

// The registration RPC rides along with its bulk RPC until the answer.
class BulkRegistrationContext : public KvozRpcContext {
 public:
  explicit BulkRegistrationContext(std::unique_ptr<StreamRegistrationRpc> rpc) : rpc_(std::move(rpc)) {}
  std::unique_ptr<StreamRegistrationRpc> Take() { return std::move(rpc_); }

 private:
  std::unique_ptr<StreamRegistrationRpc> rpc_;
};

}  // namespace

KvozStreamClient::KvozStreamClient(KvozClient* kvoz_client) : kvoz_client_(kvoz_client) {
  RTC_CHECK(kvoz_client_) << "kvoz_client";
}

KvozStreamClient::~KvozStreamClient() = default;

void KvozStreamClient::Register(std::unique_ptr<StreamRegistrationRpc> rpc) {
  RTC_DCHECK_RUN_ON(&sequence_checker_);
  auto bulk = std::make_unique<TolvaneBulkRpc>(kBulkPath);
  bulk->set_timing_log_type(kTimingLogTolvanesBulk);
  chat::frontend::tolvanes::TolvaneBulkRequest* request = bulk->mutable_request();
  // Absent parts go out as empty messages: the answer must still hold both.
  *request->add_entry()->mutable_media_stream_add_request() = rpc->request().media_stream_add_request();
  *request->add_entry()->mutable_media_stream_search_request() = rpc->request().media_stream_search_request();
  bulk->SignalComplete.connect(this, &KvozStreamClient::OnBulkComplete);
  bulk->set_context(std::make_unique<BulkRegistrationContext>(std::move(rpc)));
  kvoz_client_->Execute(std::move(bulk));
}

void KvozStreamClient::Modify(std::unique_ptr<MediaStreamModifyRpc> rpc) {
  RTC_DCHECK_RUN_ON(&sequence_checker_);
  rpc->set_timing_log_type(kTimingLogMediaStreamsModify);
  kvoz_client_->Execute(std::move(rpc));
}

// REST calls in flight finish on their own.
void KvozStreamClient::Close() { RTC_DCHECK_RUN_ON(&sequence_checker_); }

void KvozStreamClient::OnBulkComplete(KvozRpcInterface* rpc, KvozRpcResult result,
                                      chat::frontend::ClientResponseStatus status) {
  RTC_DCHECK_RUN_ON(&sequence_checker_);
  auto* context = dynamic_cast<BulkRegistrationContext*>(rpc->context());
  auto* bulk = dynamic_cast<TolvaneBulkRpc*>(rpc);
  std::unique_ptr<StreamRegistrationRpc> registration = context ? context->Take() : nullptr;
  if (bulk == nullptr || registration == nullptr) {
    RTC_LOG(LS_ERROR) << "Bulk RPC completed without its stream registration.";
    return;
  }
  const chat::frontend::tolvanes::TolvaneBulkResponse& response = bulk->response();
  *registration->mutable_response()->mutable_response_header() = response.response_header();
  if (result != KvozRpcResult::kSuccess) {
    registration->SignalComplete(registration.get(), result, status);
    return;
  }
  // The entries answer the request's by position; anything else is a bad
  // answer, never an index to trust.
  const int count = response.entry_size();
  if (count == 2 && response.entry(0).has_media_stream_add_response() &&
      response.entry(1).has_media_stream_search_response()) {
    *registration->mutable_response()->mutable_media_stream_add_response() =
        response.entry(0).media_stream_add_response();
    *registration->mutable_response()->mutable_media_stream_search_response() =
        response.entry(1).media_stream_search_response();
    registration->SignalComplete(registration.get(), KvozRpcResult::kSuccess, status);
    return;
  }
  RTC_LOG(LS_ERROR) << "Unexpected BulkRPC response. Expected 2 entries: MediaStreamAddResponse, "
                       "MediaStreamSearchResponse. "
                    << "Got " << count << " entries" << (count == 2 ? " of incorrect types." : ".");
  registration->SignalComplete(registration.get(), KvozRpcResult::kRpcFailed, status);
}

}  // namespace stennic
