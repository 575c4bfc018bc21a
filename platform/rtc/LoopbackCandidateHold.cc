#include "platform/rtc/LoopbackCandidateHold.h"

#include <api/peer_connection_interface.h>

#include <utility>

namespace platform::rtc {

namespace {

std::unique_ptr<webrtc::IceCandidateInterface> copyCandidate(const webrtc::IceCandidateInterface& candidate) {
  return webrtc::CreateIceCandidate(candidate.sdp_mid(), candidate.sdp_mline_index(), candidate.candidate());
}

}  // namespace

LoopbackCandidateHold::LoopbackCandidateHold(Deliver deliver) : deliver_(std::move(deliver)) {}

void LoopbackCandidateHold::add(const webrtc::IceCandidateInterface& candidate) {
  if (!open_) {
    ++heldTotal_;
    pending_.push_back(copyCandidate(candidate));
    return;
  }
  Batch one;
  one.push_back(copyCandidate(candidate));
  deliver_(std::move(one));
}

void LoopbackCandidateHold::open() {
  if (open_) return;
  open_ = true;
  if (pending_.empty()) return;
  deliver_(std::exchange(pending_, {}));
}

LoopbackCandidateHold::Deliver LoopbackCandidateHold::addTo(webrtc::PeerConnectionInterface* pc,
                                                            std::function<void(bool)> outcome) {
  return [pc, outcome = std::move(outcome)](Batch batch) {
    for (const auto& candidate : batch) {
      const bool added = pc->AddIceCandidate(candidate.get());
      if (outcome) outcome(added);
    }
  };
}

}  // namespace platform::rtc
