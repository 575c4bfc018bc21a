#pragma once

// Stream client over the "dcrpc" data channel: registration (as a stream add
// plus a stream search) and modifications go through the data-channel RPC
// processor when their option is on, else through the REST fallback client.
// Threading: signalling thread (current at construction) only.
// Ownership: owns the processor and the fallback client. A data-channel
// registration is shared by its add and search RPCs and freed with the last;
// it completes only once both have, so never when the processor dies first.
// Errors: a registration reports the add's outcome, unless the add succeeded
// or the search failed otherwise: then the search's ((kSuccess, Ok) when both
// succeeded). A junk response on the channel fires SignalStreamClientError.

#include <api/sequence_checker.h>
#include <rtc_base/system/no_unique_address.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <memory>

#include "communication/stennic/dcrpc/data_channel_rpc_processor.h"
#include "communication/stennic/kvoz/kvoz_rpc.h"
#include "communication/stennic/kvoz/kvoz_rpc_executor.h"
#include "communication/stennic/newapi/stream_client/kvoz_stream_client.h"
#include "communication/stennic/newapi/stream_client/stream_client_interface.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {

using MediaStreamAddRpc =
    KvozCookieRpc<chat::frontend::tolvanes::MediaStreamAddRequest, chat::frontend::tolvanes::MediaStreamAddResponse>;
using MediaStreamSearchRpc = KvozCookieRpc<chat::frontend::tolvanes::MediaStreamSearchRequest,
                                           chat::frontend::tolvanes::MediaStreamSearchResponse>;

class DcrpcStreamClient : public StreamClientInterface, public sigslot::has_slots<> {
 public:
  using VideoCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

  static constexpr char kAddPath[] = "media_streams/add?alt=proto";
  static constexpr char kSearchPath[] = "media_streams/search?alt=proto";

  // |processor| and |fallback| must not be null.
  DcrpcStreamClient(std::unique_ptr<DataChannelRpcProcessor> processor, std::unique_ptr<KvozStreamClient> fallback,
                    const VideoCallOptions& options);
  ~DcrpcStreamClient() override;

  void Register(std::unique_ptr<StreamRegistrationRpc> rpc) override;
  void Modify(std::unique_ptr<MediaStreamModifyRpc> rpc) override;
  // Stops listening to the data channel; RPCs in flight end by their time-out.
  void Close() override;

  // Runs stream searches over the data channel, for the stream collections.
  // Takes MediaStreamSearchRequest/Response RPCs only; others fail.
  KvozRpcExecutor* search_executor() { return &search_executor_; }

 private:
  class SearchExecutor : public KvozRpcExecutor {
   public:
    explicit SearchExecutor(DataChannelRpcProcessor* processor) : processor_(processor) {}
    void Execute(std::unique_ptr<KvozRpcInterface> rpc) override;

   private:
    DataChannelRpcProcessor* processor_;
  };

  void RegisterOverDataChannel(std::unique_ptr<StreamRegistrationRpc> rpc);
  void OnAddComplete(KvozRpcInterface* rpc, KvozRpcResult result, chat::frontend::ClientResponseStatus status);
  void OnSearchComplete(KvozRpcInterface* rpc, KvozRpcResult result, chat::frontend::ClientResponseStatus status);
  void OnJunkResponse();

  RTC_NO_UNIQUE_ADDRESS webrtc::SequenceChecker sequence_checker_;
  std::unique_ptr<DataChannelRpcProcessor> processor_;
  std::unique_ptr<KvozStreamClient> fallback_;
  VideoCallOptions options_;
  SearchExecutor search_executor_;
};

}  // namespace stennic
