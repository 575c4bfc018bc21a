#pragma once

// How a cloud signalling connection registers its media streams and modifies
// them, whichever transport (REST bulk call or the "dcrpc" data channel)
// carries the RPCs.
// Threading: signalling thread only.
// Ownership: the client takes each RPC and frees it after its SignalComplete.
// Errors: an RPC's outcome comes as its KvozRpcResult and response status.

#include <rtc_base/third_party/sigslot/sigslot.h>

#include <memory>

#include "communication/stennic/kvoz/kvoz_rpc.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/stream_registration.pb.h"

namespace stennic {

// Adds the local streams and searches the remote ones in one step.
using StreamRegistrationRpc = KvozRpc<com::zintra::wolk::mediaengines::sdk::StreamCollectionsRegisterRequest,
                                      com::zintra::wolk::mediaengines::sdk::StreamCollectionsRegisterResponse>;
using MediaStreamModifyRpc =
    KvozRpc<chat::frontend::tolvanes::MediaStreamModifyRequest, chat::frontend::tolvanes::MediaStreamModifyResponse>;

class StreamClientInterface {
 public:
  virtual ~StreamClientInterface() = default;

  // Runs |rpc| and completes it through its SignalComplete.
  virtual void Register(std::unique_ptr<StreamRegistrationRpc> rpc) = 0;
  // The caller has already connected to |rpc|'s SignalComplete.
  virtual void Modify(std::unique_ptr<MediaStreamModifyRpc> rpc) = 0;
  // The connection is going away.
  virtual void Close() = 0;

  // The transport broke in a way only a reconnect mends.
  sigslot::signal0<> SignalStreamClientError;
};

}  // namespace stennic
