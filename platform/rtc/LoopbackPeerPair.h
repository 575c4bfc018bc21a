#pragma once

// Two peer connections on 127.0.0.1 that reach each other: the first offers,
// the second answers, and each one's candidates go to the other through a
// LoopbackCandidateHold, so none is lost by arriving before the remote
// description. The connections may come from one endpoint or from two.
// Offer and answer are copied without candidates: every candidate trickles.
// Threading: made, driven and destroyed from any thread but the endpoints'
// own (the blocking steps wait there); each connection and its hold live on
// its endpoint's signalling thread, and the observers are called there.

#include <api/peer_connection_interface.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace cricket {
class SessionDescription;
}

namespace platform::rtc {

class LoopbackEndpoint;

// The other side's candidates as one connection saw them.
struct LoopbackCandidateCounts {
  size_t held = 0;     // came before the remote description and waited
  size_t added = 0;    // accepted by the connection
  size_t refused = 0;  // refused by it
};

class LoopbackPeerPair {
 public:
  struct Options {
    Options();
    webrtc::PeerConnectionInterface::RTCConfiguration config;  // Unified Plan unless set
    // Told of every event of the first/second connection (candidates too);
    // they must outlive the pair. Either may be null.
    webrtc::PeerConnectionObserver* firstObserver = nullptr;
    webrtc::PeerConnectionObserver* secondObserver = nullptr;
    std::chrono::milliseconds timeout{std::chrono::seconds(20)};  // per blocking step
  };

  // Null (and |error|) when a connection could not be made. The endpoints
  // must outlive the pair.
  static std::unique_ptr<LoopbackPeerPair> create(LoopbackEndpoint& first, LoopbackEndpoint& second,
                                                  const Options& options, std::string* error = nullptr);
  // Closes both connections.
  ~LoopbackPeerPair();
  LoopbackPeerPair(const LoopbackPeerPair&) = delete;
  LoopbackPeerPair& operator=(const LoopbackPeerPair&) = delete;

  // Use on the own endpoint's signalling thread (libwebrtc's proxies
  // forward other threads' calls there, blocking).
  webrtc::PeerConnectionInterface& first() const;
  webrtc::PeerConnectionInterface& second() const;

  // The first creates its offer (with |options|) and applies it. Blocks
  // until applied; false (and |error|) when refused or out of time.
  bool applyOffer(const webrtc::PeerConnectionInterface::RTCOfferAnswerOptions& options = {},
                  std::string* error = nullptr);
  // The second applies the offer and answers; the first applies the
  // answer, edited by |edit| first when given. Blocks until both applied.
  bool applyAnswer(const std::function<void(cricket::SessionDescription&)>& edit = nullptr,
                   std::string* error = nullptr);
  // Both steps.
  bool negotiate(const webrtc::PeerConnectionInterface::RTCOfferAnswerOptions& options = {},
                 std::string* error = nullptr);

  // The remote candidates that reached the first (0) or second (1).
  LoopbackCandidateCounts candidates(int side) const;

  struct State;

 private:
  explicit LoopbackPeerPair(std::shared_ptr<State> state);

  std::shared_ptr<State> state_;
};

}  // namespace platform::rtc
