#pragma once

// Stream client over REST: registration travels as one "tolvanes/bulk" call
// (stream add + stream search), modifications as plain Kvoz RPCs.
// Threading: signalling thread (current at construction) only.
// Ownership: the Kvoz client is borrowed; the bulk RPC carries the
// registration RPC until its answer.
// Errors: a bulk failure passes through; a bulk answer that is not exactly
// (add, search) fails the registration with kRpcFailed.

#include <api/sequence_checker.h>
#include <rtc_base/system/no_unique_address.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <memory>

#include "communication/stennic/kvoz/kvoz_rpc.h"
#include "communication/stennic/newapi/stream_client/stream_client_interface.h"
#include "protos/wire/chat/frontend/tolvanes/bulk.pb.h"

namespace stennic {

class KvozClient;

using TolvaneBulkRpc =
    KvozCookieRpc<chat::frontend::tolvanes::TolvaneBulkRequest, chat::frontend::tolvanes::TolvaneBulkResponse>;

class KvozStreamClient : public StreamClientInterface, public sigslot::has_slots<> {
 public:
  static constexpr char kBulkPath[] = "tolvanes/bulk?alt=proto";
  // Timing-log actions of the two REST calls.
  static constexpr int32_t kTimingLogTolvanesBulk = 27;
  static constexpr int32_t kTimingLogMediaStreamsModify = 36;

  // |kvoz_client| runs the REST RPCs and must outlive this client.
  explicit KvozStreamClient(KvozClient* kvoz_client);
  ~KvozStreamClient() override;

  void Register(std::unique_ptr<StreamRegistrationRpc> rpc) override;
  void Modify(std::unique_ptr<MediaStreamModifyRpc> rpc) override;
  void Close() override;

 private:
  void OnBulkComplete(KvozRpcInterface* rpc, KvozRpcResult result, chat::frontend::ClientResponseStatus status);

  RTC_NO_UNIQUE_ADDRESS webrtc::SequenceChecker sequence_checker_;
  KvozClient* kvoz_client_;
};

}  // namespace stennic
