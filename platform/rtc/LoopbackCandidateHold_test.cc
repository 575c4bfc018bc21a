#include "platform/rtc/LoopbackCandidateHold.h"

#include <api/candidate.h>
#include <gtest/gtest.h>
#include <rtc_base/socket_address.h>

#include <vector>

namespace platform::rtc {
namespace {

webrtc::IceCandidateInterface* candidateOnPort(int port) {
  cricket::Candidate candidate;
  candidate.set_component(1);
  candidate.set_protocol("udp");
  candidate.set_address(::rtc::SocketAddress("127.0.0.1", port));
  return webrtc::CreateIceCandidate("0", 0, candidate).release();
}

// Each delivered batch as its candidates' ports.
struct HoldRecorder {
  std::vector<std::vector<int>> batches;
  LoopbackCandidateHold::Deliver deliver() {
    return [this](LoopbackCandidateHold::Batch batch) {
      std::vector<int> ports;
      for (const auto& c : batch) ports.push_back(c->candidate().address().port());
      batches.push_back(ports);
    };
  }
};

TEST(LoopbackCandidateHoldTest, HoldsCandidatesUntilOpenThenPassesThemInOrder) {
  HoldRecorder recorder;
  LoopbackCandidateHold hold(recorder.deliver());
  for (int port : {5001, 5002, 5003}) {
    std::unique_ptr<webrtc::IceCandidateInterface> candidate(candidateOnPort(port));
    hold.add(*candidate);
  }
  EXPECT_TRUE(recorder.batches.empty()) << "nothing before the remote description";
  EXPECT_EQ(hold.pending(), 3u);

  hold.open();
  hold.open();
  std::unique_ptr<webrtc::IceCandidateInterface> later(candidateOnPort(5004));
  hold.add(*later);

  const std::vector<std::vector<int>> want = {{5001, 5002, 5003}, {5004}};
  EXPECT_EQ(recorder.batches, want);
  EXPECT_EQ(hold.pending(), 0u);
  EXPECT_EQ(hold.heldTotal(), 3u);
}

}  // namespace
}  // namespace platform::rtc
