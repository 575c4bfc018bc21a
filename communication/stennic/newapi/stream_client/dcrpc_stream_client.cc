#include "communication/stennic/newapi/stream_client/dcrpc_stream_client.h"

#include <api/task_queue/task_queue_base.h>
#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <optional>
#include <utility>

namespace stennic {
namespace {

namespace tolvanes = chat::frontend::tolvanes;

struct StreamClientOutcome {
  KvozRpcResult result;
  chat::frontend::ClientResponseStatus status;
};

// One data-channel registration, shared by its add and search RPCs and freed
// with the last of them.
struct StreamClientRegistrationState {
  std::unique_ptr<StreamRegistrationRpc> rpc;
  std::optional<StreamClientOutcome> add;
  std::optional<StreamClientOutcome> search;
};

class StreamClientRegistrationContext : public KvozRpcContext {
 public:
  explicit StreamClientRegistrationContext(std::shared_ptr<StreamClientRegistrationState> state)
      : state_(std::move(state)) {}
  const std::shared_ptr<StreamClientRegistrationState>& state() const { return state_; }

 private:
  std::shared_ptr<StreamClientRegistrationState> state_;
};

std::shared_ptr<StreamClientRegistrationState> StreamClientStateOf(KvozRpcInterface* rpc) {
  auto* context = dynamic_cast<StreamClientRegistrationContext*>(rpc->context());
  return context ? context->state() : nullptr;
}

void StreamClientMaybeFinishRegister(StreamClientRegistrationState& state) {
  if (!state.add || !state.search || !state.rpc) return;
  const StreamClientOutcome add = *state.add;
  const StreamClientOutcome search = *state.search;
  StreamClientOutcome outcome = search;
  if (add.result == KvozRpcResult::kSuccess) {
    if (search.result == KvozRpcResult::kSuccess) outcome = {KvozRpcResult::kSuccess, chat::frontend::OK};
  } else if (search.result == KvozRpcResult::kSuccess || (add.result == search.result && add.status == search.status)) {
    outcome = add;
  } else {
    RTC_LOG(LS_WARNING) << "[DCRPC Register] Possibly hiding add result (" << static_cast<int>(add.result)
                        << ")/status (" << static_cast<int>(add.status) << ") due to Search error.";
  }
  // Fired once; the RPC itself dies with the state.
  StreamRegistrationRpc* rpc = state.rpc.get();
  rpc->SignalComplete(rpc, outcome.result, outcome.status);
}

}  // namespace

DcrpcStreamClient::DcrpcStreamClient(std::unique_ptr<DataChannelRpcProcessor> processor,
                                     std::unique_ptr<KvozStreamClient> fallback, const VideoCallOptions& options)
    : processor_(std::move(processor)),
      fallback_(std::move(fallback)),
      options_(options),
      search_executor_(processor_.get()) {
  RTC_CHECK(processor_) << "processor";
  RTC_CHECK(fallback_) << "fallback";
  processor_->SignalJunkResponse.connect(this, &DcrpcStreamClient::OnJunkResponse);
}

DcrpcStreamClient::~DcrpcStreamClient() = default;

void DcrpcStreamClient::Register(std::unique_ptr<StreamRegistrationRpc> rpc) {
  RTC_DCHECK_RUN_ON(&sequence_checker_);
  if (options_.enable_media_stream_register_over_datachannel()) {
    RegisterOverDataChannel(std::move(rpc));
    return;
  }
  fallback_->Register(std::move(rpc));
}

void DcrpcStreamClient::Modify(std::unique_ptr<MediaStreamModifyRpc> rpc) {
  RTC_DCHECK_RUN_ON(&sequence_checker_);
  if (options_.enable_media_stream_modify_rpcs_over_datachannel()) {
    processor_->IssueMediaStreamModify(std::move(rpc));
    return;
  }
  fallback_->Modify(std::move(rpc));
}

void DcrpcStreamClient::Close() {
  RTC_DCHECK_RUN_ON(&sequence_checker_);
  processor_->DisconnectAll();
}

void DcrpcStreamClient::RegisterOverDataChannel(std::unique_ptr<StreamRegistrationRpc> rpc) {
  RTC_DCHECK_RUN_ON(&sequence_checker_);
  auto state = std::make_shared<StreamClientRegistrationState>();
  state->rpc = std::move(rpc);
  const auto& request = state->rpc->request();

  auto add = std::make_unique<MediaStreamAddRpc>(kAddPath);
  add->set_context(std::make_unique<StreamClientRegistrationContext>(state));
  *add->mutable_request() = request.media_stream_add_request();
  add->SignalComplete.connect(this, &DcrpcStreamClient::OnAddComplete);

  auto search = std::make_unique<MediaStreamSearchRpc>(kSearchPath);
  search->set_context(std::make_unique<StreamClientRegistrationContext>(state));
  *search->mutable_request() = request.media_stream_search_request();
  search->SignalComplete.connect(this, &DcrpcStreamClient::OnSearchComplete);

  // The add goes first, so the search already sees the new streams.
  processor_->IssueMediaStreamAdd(std::move(add));
  processor_->IssueMediaStreamSearch(std::move(search));
}

void DcrpcStreamClient::OnAddComplete(KvozRpcInterface* rpc, KvozRpcResult result,
                                      chat::frontend::ClientResponseStatus status) {
  RTC_DCHECK_RUN_ON(&sequence_checker_);
  const std::shared_ptr<StreamClientRegistrationState> state = StreamClientStateOf(rpc);
  auto* add = dynamic_cast<KvozRpc<tolvanes::MediaStreamAddRequest, tolvanes::MediaStreamAddResponse>*>(rpc);
  if (!state || !state->rpc || add == nullptr) return;
  *state->rpc->mutable_response()->mutable_media_stream_add_response() = add->response();
  state->add = StreamClientOutcome{result, status};
  StreamClientMaybeFinishRegister(*state);
}

void DcrpcStreamClient::OnSearchComplete(KvozRpcInterface* rpc, KvozRpcResult result,
                                         chat::frontend::ClientResponseStatus status) {
  RTC_DCHECK_RUN_ON(&sequence_checker_);
  const std::shared_ptr<StreamClientRegistrationState> state = StreamClientStateOf(rpc);
  auto* search =
      dynamic_cast<KvozRpc<tolvanes::MediaStreamSearchRequest, tolvanes::MediaStreamSearchResponse>*>(rpc);
  if (!state || !state->rpc || search == nullptr) return;
  *state->rpc->mutable_response()->mutable_media_stream_search_response() = search->response();
  state->search = StreamClientOutcome{result, status};
  StreamClientMaybeFinishRegister(*state);
}

void DcrpcStreamClient::OnJunkResponse() {
  RTC_DCHECK_RUN_ON(&sequence_checker_);
  SignalStreamClientError();
}

void DcrpcStreamClient::SearchExecutor::Execute(std::unique_ptr<KvozRpcInterface> rpc) {
  using SearchRpc = DataChannelRpcProcessor::SearchRpc;
  if (rpc == nullptr) return;
  if (dynamic_cast<SearchRpc*>(rpc.get()) == nullptr) {
    RTC_LOG(LS_ERROR) << "Only stream searches run over the data channel; refused " << rpc->path();
    // Completed from a fresh task, as any executor would, never in the caller's frame.
    webrtc::TaskQueueBase::Current()->PostTask([rpc = std::move(rpc)] {
      rpc->SignalComplete(rpc.get(), KvozRpcResult::kRpcFailed, chat::frontend::UNKNOWN);
    });
    return;
  }
  std::unique_ptr<SearchRpc> search(static_cast<SearchRpc*>(rpc.release()));
  processor_->IssueMediaStreamSearch(std::move(search));
}

}  // namespace stennic
