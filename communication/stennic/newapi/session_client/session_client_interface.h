#pragma once

// Sends the media library's media-session calls (add, modify, query, each a
// Kvoz RPC of the older front-end API) to whichever back end serves them: the
// Kvoz client, the meetings API or the large-audience API.
// Threading: signalling thread only; each call completes through its own
// SignalComplete there, never inside the sending call.
// Ownership: every call is taken over; the media library root owns the
// client.

#include <rtc_base/third_party/sigslot/sigslot.h>

#include <memory>

#include "communication/stennic/kvoz/kvoz_rpc.h"

namespace com::zintra::wolk::mediaengines::sdk {
class MeetingId;
}

namespace stennic {

class SessionClientInterface {
 public:
  using MeetingId = com::zintra::wolk::mediaengines::sdk::MeetingId;

  virtual ~SessionClientInterface() = default;

  virtual void CreateMediaSession(std::unique_ptr<KvozRpcInterface> call, const MeetingId& meeting) = 0;
  virtual void UpdateMediaSession(std::unique_ptr<KvozRpcInterface> call) = 0;
  virtual void GetMediaSession(std::unique_ptr<KvozRpcInterface> call) = 0;

  // A large-audience join answer said the conference has not started yet.
  sigslot::signal0<> SignalWaitingForConferenceToStart;
};

}  // namespace stennic
