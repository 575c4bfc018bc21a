#pragma once

// The other side's ICE candidates for one peer connection, held until that
// connection has its remote description. libwebrtc refuses a candidate that
// comes before the remote description, and the caller's copy is then lost;
// with trickled candidates on 127.0.0.1 that happens often, since gathering
// is quicker than the offer/answer round trip.
// Threading: the connection's signalling thread only.

#include <api/jsep.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace webrtc {
class PeerConnectionInterface;
}

namespace platform::rtc {

class LoopbackCandidateHold {
 public:
  using Batch = std::vector<std::unique_ptr<webrtc::IceCandidateInterface>>;
  // Hands candidates on, in the order they came; one call per batch.
  using Deliver = std::function<void(Batch)>;

  explicit LoopbackCandidateHold(Deliver deliver);

  // Delivers a copy of |candidate| at once when open, else keeps it.
  void add(const webrtc::IceCandidateInterface& candidate);
  // The remote description is applied: what was held goes out as one batch;
  // later candidates pass straight through. Again-calls change nothing.
  void open();
  bool isOpen() const { return open_; }
  size_t pending() const { return pending_.size(); }
  // How many candidates ever had to wait.
  size_t heldTotal() const { return heldTotal_; }

  // A Deliver that adds each candidate to |pc| (the caller keeps |pc| alive
  // as long as the hold), reporting each outcome to |outcome| when given.
  static Deliver addTo(webrtc::PeerConnectionInterface* pc, std::function<void(bool added)> outcome = nullptr);

 private:
  Deliver deliver_;
  bool open_ = false;
  size_t heldTotal_ = 0;
  Batch pending_;
};

}  // namespace platform::rtc
