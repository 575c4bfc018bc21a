#include "platform/rtc/LoopbackPeerPair.h"

#include <api/jsep.h>
#include <api/set_local_description_observer_interface.h>
#include <api/set_remote_description_observer_interface.h>
#include <pc/session_description.h>
#include <rtc_base/thread.h>

#include <condition_variable>
#include <mutex>
#include <utility>

#include "platform/rtc/LoopbackCandidateHold.h"
#include "platform/rtc/LoopbackEndpoint.h"

namespace platform::rtc {

namespace {

// The outcome of one blocking step, shared with the callbacks that end it
// (which may come after the waiter gave up).
class LoopbackStep {
 public:
  void finish(std::string error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (done_) return;
    done_ = true;
    error_ = std::move(error);
    cv_.notify_all();
  }
  bool wait(std::chrono::milliseconds timeout, std::string* error) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!cv_.wait_for(lock, timeout, [&] { return done_; })) {
      done_ = true;
      error_ = "timed out";
    }
    if (error) *error = error_;
    return error_.empty();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  std::string error_;
};

class LoopbackPairCreated : public webrtc::CreateSessionDescriptionObserver {
 public:
  LoopbackPairCreated(std::function<void(webrtc::SessionDescriptionInterface*)> done,
                      std::function<void(std::string)> failed)
      : done_(std::move(done)), failed_(std::move(failed)) {}
  void OnSuccess(webrtc::SessionDescriptionInterface* description) override { done_(description); }
  void OnFailure(webrtc::RTCError error) override { failed_(error.message()); }

 private:
  std::function<void(webrtc::SessionDescriptionInterface*)> done_;
  std::function<void(std::string)> failed_;
};

class LoopbackPairSetLocal : public webrtc::SetLocalDescriptionObserverInterface {
 public:
  explicit LoopbackPairSetLocal(std::function<void(webrtc::RTCError)> done) : done_(std::move(done)) {}
  void OnSetLocalDescriptionComplete(webrtc::RTCError error) override { done_(std::move(error)); }

 private:
  std::function<void(webrtc::RTCError)> done_;
};

class LoopbackPairSetRemote : public webrtc::SetRemoteDescriptionObserverInterface {
 public:
  explicit LoopbackPairSetRemote(std::function<void(webrtc::RTCError)> done) : done_(std::move(done)) {}
  void OnSetRemoteDescriptionComplete(webrtc::RTCError error) override { done_(std::move(error)); }

 private:
  std::function<void(webrtc::RTCError)> done_;
};

std::string stepError(const char* step, const webrtc::RTCError& error) {
  return error.ok() ? std::string() : std::string(step) + ": " + error.message();
}

}  // namespace

struct LoopbackPeerPair::State : std::enable_shared_from_this<LoopbackPeerPair::State> {
  // One connection and what reaches it; its endpoint's signalling thread.
  struct Side : webrtc::PeerConnectionObserver {
    State* state = nullptr;
    int index = 0;
    LoopbackEndpoint* endpoint = nullptr;
    webrtc::PeerConnectionObserver* forward = nullptr;
    ::rtc::scoped_refptr<webrtc::PeerConnectionInterface> pc;
    std::unique_ptr<LoopbackCandidateHold> hold;
    LoopbackCandidateCounts counts;
    bool closed = false;

    void OnIceCandidate(const webrtc::IceCandidateInterface* candidate) override {
      if (forward) forward->OnIceCandidate(candidate);
      if (!closed) state->relay(index, *candidate);
    }
    void OnSignalingChange(webrtc::PeerConnectionInterface::SignalingState s) override {
      if (forward) forward->OnSignalingChange(s);
    }
    void OnAddStream(::rtc::scoped_refptr<webrtc::MediaStreamInterface> stream) override {
      if (forward) forward->OnAddStream(std::move(stream));
    }
    void OnRemoveStream(::rtc::scoped_refptr<webrtc::MediaStreamInterface> stream) override {
      if (forward) forward->OnRemoveStream(std::move(stream));
    }
    void OnDataChannel(::rtc::scoped_refptr<webrtc::DataChannelInterface> channel) override {
      if (forward) forward->OnDataChannel(std::move(channel));
    }
    void OnRenegotiationNeeded() override {
      if (forward) forward->OnRenegotiationNeeded();
    }
    void OnNegotiationNeededEvent(uint32_t id) override {
      if (forward) forward->OnNegotiationNeededEvent(id);
    }
    void OnIceConnectionChange(webrtc::PeerConnectionInterface::IceConnectionState s) override {
      if (forward) forward->OnIceConnectionChange(s);
    }
    void OnStandardizedIceConnectionChange(webrtc::PeerConnectionInterface::IceConnectionState s) override {
      if (forward) forward->OnStandardizedIceConnectionChange(s);
    }
    void OnConnectionChange(webrtc::PeerConnectionInterface::PeerConnectionState s) override {
      if (forward) forward->OnConnectionChange(s);
    }
    void OnIceGatheringChange(webrtc::PeerConnectionInterface::IceGatheringState s) override {
      if (forward) forward->OnIceGatheringChange(s);
    }
    void OnIceCandidateError(const std::string& address, int port, const std::string& url, int code,
                             const std::string& text) override {
      if (forward) forward->OnIceCandidateError(address, port, url, code, text);
    }
    void OnIceCandidatesRemoved(const std::vector<cricket::Candidate>& candidates) override {
      if (forward) forward->OnIceCandidatesRemoved(candidates);
    }
    void OnIceConnectionReceivingChange(bool receiving) override {
      if (forward) forward->OnIceConnectionReceivingChange(receiving);
    }
    void OnIceSelectedCandidatePairChanged(const cricket::CandidatePairChangeEvent& event) override {
      if (forward) forward->OnIceSelectedCandidatePairChanged(event);
    }
    void OnAddTrack(::rtc::scoped_refptr<webrtc::RtpReceiverInterface> receiver,
                    const std::vector<::rtc::scoped_refptr<webrtc::MediaStreamInterface>>& streams) override {
      if (forward) forward->OnAddTrack(std::move(receiver), streams);
    }
    void OnTrack(::rtc::scoped_refptr<webrtc::RtpTransceiverInterface> transceiver) override {
      if (forward) forward->OnTrack(std::move(transceiver));
    }
    void OnRemoveTrack(::rtc::scoped_refptr<webrtc::RtpReceiverInterface> receiver) override {
      if (forward) forward->OnRemoveTrack(std::move(receiver));
    }
    void OnInterestingUsage(int pattern) override {
      if (forward) forward->OnInterestingUsage(pattern);
    }
  };

  Side sides[2];
  std::chrono::milliseconds timeout{};

  // Hands a copy of |candidate| to the other side, on its thread.
  void relay(int from, const webrtc::IceCandidateInterface& candidate) {
    const int to = 1 - from;
    auto copy = webrtc::CreateIceCandidate(candidate.sdp_mid(), candidate.sdp_mline_index(), candidate.candidate());
    sides[to].endpoint->signaling().PostTask([self = shared_from_this(), to, copy = std::move(copy)] {
      Side& side = self->sides[to];
      if (side.closed || !side.hold) return;
      if (!side.hold->isOpen()) ++side.counts.held;
      side.hold->add(*copy);
    });
  }

  // Runs |task| on |side|'s signalling thread unless the side closed.
  template <class F>
  void post(int side, std::shared_ptr<LoopbackStep> step, F task) {
    auto run = [self = shared_from_this(), side, step, task = std::move(task)]() mutable {
      if (self->sides[side].closed) return step->finish("closed");
      task(self->sides[side]);
    };
    sides[side].endpoint->signaling().PostTask(std::move(run));
  }
};

LoopbackPeerPair::Options::Options() { config.sdp_semantics = webrtc::SdpSemantics::kUnifiedPlan; }

LoopbackPeerPair::LoopbackPeerPair(std::shared_ptr<State> state) : state_(std::move(state)) {}

std::unique_ptr<LoopbackPeerPair> LoopbackPeerPair::create(LoopbackEndpoint& first, LoopbackEndpoint& second,
                                                           const Options& options, std::string* error) {
  auto state = std::make_shared<State>();
  state->timeout = options.timeout;
  LoopbackEndpoint* endpoints[2] = {&first, &second};
  webrtc::PeerConnectionObserver* observers[2] = {options.firstObserver, options.secondObserver};
  std::unique_ptr<LoopbackPeerPair> pair(new LoopbackPeerPair(state));
  for (int i = 0; i < 2; ++i) {
    State::Side& side = state->sides[i];
    side.state = state.get();
    side.index = i;
    side.endpoint = endpoints[i];
    side.forward = observers[i];
    std::string failure = side.endpoint->onSignaling([&]() -> std::string {
      auto created = side.endpoint->createPeerConnection(options.config, &side);
      if (!created.ok()) return std::string("peer connection: ") + created.error().message();
      side.pc = created.MoveValue();
      side.hold = std::make_unique<LoopbackCandidateHold>(LoopbackCandidateHold::addTo(
          side.pc.get(), [&side](bool added) { ++(added ? side.counts.added : side.counts.refused); }));
      return {};
    });
    if (!failure.empty()) {
      if (error) *error = failure;
      return nullptr;
    }
  }
  return pair;
}

LoopbackPeerPair::~LoopbackPeerPair() {
  for (State::Side& side : state_->sides) {
    if (!side.endpoint) continue;
    side.endpoint->onSignaling([&] {
      side.closed = true;
      side.hold.reset();
      if (side.pc) side.pc->Close();
      side.pc = nullptr;
      side.forward = nullptr;
    });
  }
}

webrtc::PeerConnectionInterface& LoopbackPeerPair::first() const { return *state_->sides[0].pc; }
webrtc::PeerConnectionInterface& LoopbackPeerPair::second() const { return *state_->sides[1].pc; }

bool LoopbackPeerPair::applyOffer(const webrtc::PeerConnectionInterface::RTCOfferAnswerOptions& options,
                                  std::string* error) {
  auto step = std::make_shared<LoopbackStep>();
  state_->post(0, step, [step, options](State::Side& offerer) {
    State::Side* a = &offerer;
    a->pc->CreateOffer(::rtc::make_ref_counted<LoopbackPairCreated>(
                           [a, step](webrtc::SessionDescriptionInterface* created) {
                             std::unique_ptr<webrtc::SessionDescriptionInterface> offer(created);
                             if (a->closed) return step->finish("closed");
                             a->pc->SetLocalDescription(std::move(offer),
                                                        ::rtc::make_ref_counted<LoopbackPairSetLocal>(
                                                            [step](webrtc::RTCError e) {
                                                              step->finish(stepError("apply offer", e));
                                                            }));
                           },
                           [step](std::string why) { step->finish("create offer: " + why); })
                           .get(),
                       options);
  });
  return step->wait(state_->timeout, error);
}

bool LoopbackPeerPair::applyAnswer(const std::function<void(cricket::SessionDescription&)>& edit,
                                   std::string* error) {
  auto step = std::make_shared<LoopbackStep>();
  std::shared_ptr<State> state = state_;
  // Copies without candidates: they all trickle through the holds.
  std::unique_ptr<webrtc::SessionDescriptionInterface> offer = state->sides[0].endpoint->onSignaling(
      [&]() -> std::unique_ptr<webrtc::SessionDescriptionInterface> {
        const State::Side& a = state->sides[0];
        const webrtc::SessionDescriptionInterface* local = a.pc ? a.pc->local_description() : nullptr;
        if (!local || local->GetType() != webrtc::SdpType::kOffer) return nullptr;
        return webrtc::CreateSessionDescription(webrtc::SdpType::kOffer, local->session_id(),
                                                local->session_version(), local->description()->Clone());
      });
  if (!offer) {
    if (error) *error = "no offer applied";
    return false;
  }
  auto shared = std::make_shared<std::unique_ptr<webrtc::SessionDescriptionInterface>>(std::move(offer));
  state->post(1, step, [state, step, shared, edit](State::Side& answerer) {
    State::Side* b = &answerer;
    b->pc->SetRemoteDescription(
        std::move(*shared), ::rtc::make_ref_counted<LoopbackPairSetRemote>([state, step, b, edit](webrtc::RTCError e) {
          if (!e.ok()) return step->finish(stepError("apply offer on the second", e));
          if (b->closed) return step->finish("closed");
          b->hold->open();
          b->pc->SetLocalDescription(
              ::rtc::make_ref_counted<LoopbackPairSetLocal>([state, step, b, edit](webrtc::RTCError e) {
                if (!e.ok()) return step->finish(stepError("apply answer", e));
                if (b->closed) return step->finish("closed");
                const webrtc::SessionDescriptionInterface* local = b->pc->local_description();
                auto answer = std::shared_ptr<cricket::SessionDescription>(local->description()->Clone());
                std::string id = local->session_id(), version = local->session_version();
                state->post(0, step, [step, answer, id, version, edit](State::Side& offerer) {
                  State::Side* a = &offerer;
                  if (edit) edit(*answer);
                  a->pc->SetRemoteDescription(
                      webrtc::CreateSessionDescription(webrtc::SdpType::kAnswer, id, version, answer->Clone()),
                      ::rtc::make_ref_counted<LoopbackPairSetRemote>([step, a](webrtc::RTCError e) {
                        if (e.ok() && !a->closed) a->hold->open();
                        step->finish(stepError("apply answer on the first", e));
                      }));
                });
              }));
        }));
  });
  return step->wait(state->timeout, error);
}

bool LoopbackPeerPair::negotiate(const webrtc::PeerConnectionInterface::RTCOfferAnswerOptions& options,
                                 std::string* error) {
  return applyOffer(options, error) && applyAnswer(nullptr, error);
}

LoopbackCandidateCounts LoopbackPeerPair::candidates(int side) const {
  const State::Side& s = state_->sides[side == 0 ? 0 : 1];
  return s.endpoint->onSignaling([&] { return s.counts; });
}

}  // namespace platform::rtc
