#include "communication/stennic/peerconnection/peer_connection_wrapper.h"

#include <api/jsep.h>
#include <api/peer_connection_interface.h>
#include <api/set_local_description_observer_interface.h>
#include <api/set_remote_description_observer_interface.h>
#include <api/stats/rtc_stats_collector_callback.h>
#include <api/stats/rtc_stats_report.h>
#include <gtest/gtest.h>
#include <pc/session_description.h>
#include <rtc_base/thread.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "communication/stennic/peerconnection/peerconnection_stats.h"
#include "platform/rtc/LoopbackCandidateHold.h"
#include "platform/rtc/LoopbackEndpoint.h"
#include "platform/rtc/testing/LogCapture.h"

namespace stennic {
namespace {

constexpr auto kPcWrapperTimeout = std::chrono::seconds(20);

// Counts the wrapper's signals (and runs a hook on them).
class PcWrapperSignals : public sigslot::has_slots<> {
 public:
  explicit PcWrapperSignals(PeerConnectionWrapper& wrapper) {
    wrapper.SignalLocalDescriptionSet.connect(this, &PcWrapperSignals::OnLocalSet);
    wrapper.SignalSessionError.connect(this, &PcWrapperSignals::OnError);
  }
  void OnLocalSet() {
    ++local_set;
    if (on_local_set) on_local_set();
  }
  void OnError() {
    ++errors;
    if (on_error) on_error();
  }
  int local_set = 0;
  int errors = 0;
  std::function<void()> on_local_set;
  std::function<void()> on_error;
};

class PcWrapperObserver : public webrtc::PeerConnectionObserver {
 public:
  std::function<void(const webrtc::IceCandidateInterface*)> on_candidate;
  std::function<void(rtc::scoped_refptr<webrtc::DataChannelInterface>)> on_data_channel;
  void OnSignalingChange(webrtc::PeerConnectionInterface::SignalingState) override {}
  void OnDataChannel(rtc::scoped_refptr<webrtc::DataChannelInterface> channel) override {
    if (on_data_channel) on_data_channel(channel);
  }
  void OnIceGatheringChange(webrtc::PeerConnectionInterface::IceGatheringState) override {}
  void OnIceCandidate(const webrtc::IceCandidateInterface* candidate) override {
    if (on_candidate) on_candidate(candidate);
  }
};

class PcWrapperChannelObserver : public webrtc::DataChannelObserver {
 public:
  explicit PcWrapperChannelObserver(std::function<void()> on_open) : on_open_(std::move(on_open)) {}
  ~PcWrapperChannelObserver() override { Unwatch(); }
  void Watch(rtc::scoped_refptr<webrtc::DataChannelInterface> channel) {
    channel_ = channel;
    channel_->RegisterObserver(this);
    OnStateChange();
  }
  void Unwatch() {
    if (channel_) channel_->UnregisterObserver();
    channel_ = nullptr;
  }
  void OnStateChange() override {
    if (channel_ && channel_->state() == webrtc::DataChannelInterface::kOpen && on_open_) std::exchange(on_open_, {})();
  }
  void OnMessage(const webrtc::DataBuffer&) override {}

 private:
  std::function<void()> on_open_;
  rtc::scoped_refptr<webrtc::DataChannelInterface> channel_;
};

class PcWrapperCreateObserver : public webrtc::CreateSessionDescriptionObserver {
 public:
  explicit PcWrapperCreateObserver(std::function<void(std::unique_ptr<webrtc::SessionDescriptionInterface>)> done)
      : done_(std::move(done)) {}
  void OnSuccess(webrtc::SessionDescriptionInterface* description) override { done_(absl::WrapUnique(description)); }
  void OnFailure(webrtc::RTCError error) override { done_(nullptr); }

 private:
  std::function<void(std::unique_ptr<webrtc::SessionDescriptionInterface>)> done_;
};

class PcWrapperSetLocal : public webrtc::SetLocalDescriptionObserverInterface {
 public:
  explicit PcWrapperSetLocal(std::function<void(webrtc::RTCError)> done) : done_(std::move(done)) {}
  void OnSetLocalDescriptionComplete(webrtc::RTCError error) override { done_(std::move(error)); }

 private:
  std::function<void(webrtc::RTCError)> done_;
};

class PcWrapperSetRemote : public webrtc::SetRemoteDescriptionObserverInterface {
 public:
  explicit PcWrapperSetRemote(std::function<void(webrtc::RTCError)> done) : done_(std::move(done)) {}
  void OnSetRemoteDescriptionComplete(webrtc::RTCError error) override { done_(std::move(error)); }

 private:
  std::function<void(webrtc::RTCError)> done_;
};

class PcWrapperLegacyStats : public webrtc::StatsObserver {
 public:
  explicit PcWrapperLegacyStats(std::function<void(const webrtc::StatsReports&)> done) : done_(std::move(done)) {}
  void OnComplete(const webrtc::StatsReports& reports) override { done_(reports); }

 private:
  std::function<void(const webrtc::StatsReports&)> done_;
};

class PcWrapperStandardStats : public webrtc::RTCStatsCollectorCallback {
 public:
  explicit PcWrapperStandardStats(std::function<void(const rtc::scoped_refptr<const webrtc::RTCStatsReport>&)> done)
      : done_(std::move(done)) {}
  void OnStatsDelivered(const rtc::scoped_refptr<const webrtc::RTCStatsReport>& report) override { done_(report); }

 private:
  std::function<void(const rtc::scoped_refptr<const webrtc::RTCStatsReport>&)> done_;
};

std::unique_ptr<webrtc::SessionDescriptionInterface> PcWrapperCopy(const webrtc::SessionDescriptionInterface* d) {
  std::string sdp;
  d->ToString(&sdp);
  return webrtc::CreateSessionDescription(d->GetType(), sdp);
}

// A loopback endpoint and two peer connections made by it: |pc_| is the
// one the wrapper drives, |peer_| the far end.
class PeerConnectionWrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    endpoint_ = platform::rtc::LoopbackEndpoint::start("Wrapper Test");
    ASSERT_TRUE(endpoint_);
    OnSignaling([&] {
      pc_ = MakePeer(&pc_observer_);
      peer_ = MakePeer(&peer_observer_);
      wrapper_ = std::make_unique<PeerConnectionWrapper>(pc_);
      signals_ = std::make_unique<PcWrapperSignals>(*wrapper_);
    });
  }

  void TearDown() override {
    if (!endpoint_) return;
    OnSignaling([&] {
      signals_.reset();
      wrapper_.reset();
      for (auto* pc : {&pc_, &peer_}) {
        if (*pc) (*pc)->Close();
        *pc = nullptr;
      }
    });
  }

  void OnSignaling(std::function<void()> task) { endpoint_->onSignaling(task); }

  rtc::scoped_refptr<webrtc::PeerConnectionInterface> MakePeer(webrtc::PeerConnectionObserver* observer) {
    webrtc::PeerConnectionInterface::RTCConfiguration config;
    config.sdp_semantics = webrtc::SdpSemantics::kUnifiedPlan;
    auto created = endpoint_->createPeerConnection(config, observer);
    EXPECT_TRUE(created.ok()) << created.error().message();
    return created.ok() ? created.MoveValue() : nullptr;
  }

  template <typename T>
  static bool Ready(std::future<T>& future) {
    return future.wait_for(kPcWrapperTimeout) == std::future_status::ready;
  }

  // Ends the peers' activity before a test's locals that their callbacks
  // use go away, also when the test stops early.
  struct PcWrapperQuiesce {
    PeerConnectionWrapperTest* test;
    ~PcWrapperQuiesce() {
      test->OnSignaling([t = test] {
        t->pc_observer_.on_candidate = nullptr;
        t->peer_observer_.on_candidate = nullptr;
        t->signals_->on_local_set = nullptr;
        t->signals_->on_error = nullptr;
        t->pc_->Close();
        t->peer_->Close();
      });
    }
  };

  std::unique_ptr<platform::rtc::LoopbackEndpoint> endpoint_;
  PcWrapperObserver pc_observer_, peer_observer_;
  rtc::scoped_refptr<webrtc::PeerConnectionInterface> pc_, peer_;
  std::unique_ptr<PeerConnectionWrapper> wrapper_;
  std::unique_ptr<PcWrapperSignals> signals_;
};

TEST(PeerConnectionWrapperVersionTest, EveryDescriptionTakesTheNextSessionVersion) {
  PeerConnectionWrapper wrapper(nullptr);
  const struct {
    bool with_description;
    const char* type;
    const char* want_version;  // null: no description
  } cases[] = {{true, "offer", "2"}, {true, "answer", "3"}, {false, "offer", nullptr}, {true, "answer", "5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want_version ? c.want_version : "null");
    auto session = wrapper.CreateSessionDescription(
        c.with_description ? std::make_unique<cricket::SessionDescription>() : nullptr, c.type);
    if (!c.want_version) {
      EXPECT_EQ(session, nullptr);
      continue;
    }
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->type(), c.type);
    EXPECT_EQ(session->session_version(), c.want_version);
    EXPECT_EQ(session->session_id(), "");
  }
}

// Offer through the wrapper, answer from the far end, candidates both ways:
// the two connect (a data channel opens) and both statistics requests answer.
TEST_F(PeerConnectionWrapperTest, NegotiatesConnectsAndReadsStatistics) {
  std::promise<void> opened;
  PcWrapperChannelObserver local_channel([&] { opened.set_value(); });
  // Each side's candidates wait until the other has its remote description;
  // the wrapper takes its own as batches.
  platform::rtc::LoopbackCandidateHold for_wrapper([&](platform::rtc::LoopbackCandidateHold::Batch batch) {
    std::vector<cricket::Candidate> candidates;
    for (const auto& c : batch) candidates.push_back(c->candidate());
    EXPECT_TRUE(wrapper_->AddRemoteCandidates(candidates));
  });
  platform::rtc::LoopbackCandidateHold for_peer(platform::rtc::LoopbackCandidateHold::addTo(
      peer_.get(), [](bool added) { EXPECT_TRUE(added); }));
  std::promise<bool> answered;
  std::promise<void> legacy_done, standard_done;
  PcWrapperQuiesce quiesce{this};

  OnSignaling([&] {
    peer_observer_.on_candidate = [&](const webrtc::IceCandidateInterface* c) { for_wrapper.add(*c); };
    pc_observer_.on_candidate = [&](const webrtc::IceCandidateInterface* c) { for_peer.add(*c); };
    webrtc::PeerConnectionFactoryInterface& factory = endpoint_->factory();
    auto track = factory.CreateAudioTrack("mic", factory.CreateAudioSource(cricket::AudioOptions()).get());
    ASSERT_TRUE(pc_->AddTrack(track, {"stream"}).ok());
    auto channel = pc_->CreateDataChannelOrError("wrapper", nullptr);
    ASSERT_TRUE(channel.ok());
    local_channel.Watch(channel.MoveValue());

    EXPECT_FALSE(wrapper_->AddRemoteCandidates({})) << "no local description yet";
    signals_->on_local_set = [&] {
      EXPECT_TRUE(wrapper_->AddRemoteCandidates({}));
      peer_->SetRemoteDescription(
          PcWrapperCopy(pc_->local_description()), rtc::make_ref_counted<PcWrapperSetRemote>([&](webrtc::RTCError e) {
            ASSERT_TRUE(e.ok()) << e.message();
            for_peer.open();
            peer_->SetLocalDescription(rtc::make_ref_counted<PcWrapperSetLocal>([&](webrtc::RTCError e) {
              ASSERT_TRUE(e.ok()) << e.message();
              answered.set_value(
                  wrapper_->SetRemoteDescription(peer_->local_description()->description()->Clone(), false));
              for_wrapper.open();
            }));
          }));
    };
    pc_->CreateOffer(rtc::make_ref_counted<PcWrapperCreateObserver>(
                         [&](std::unique_ptr<webrtc::SessionDescriptionInterface> offer) {
                           ASSERT_NE(offer, nullptr);
                           EXPECT_TRUE(wrapper_->SetLocalDescription(offer->description()->Clone(), true));
                         })
                         .get(),
                     webrtc::PeerConnectionInterface::RTCOfferAnswerOptions());
  });

  auto answer_future = answered.get_future();
  ASSERT_TRUE(Ready(answer_future));
  EXPECT_TRUE(answer_future.get());
  auto open_future = opened.get_future();
  ASSERT_TRUE(Ready(open_future)) << "the data channel opens";

  OnSignaling([&] {
    EXPECT_EQ(signals_->local_set, 1);
    EXPECT_EQ(signals_->errors, 0);
    ASSERT_NE(wrapper_->local_session_description(), nullptr);
    EXPECT_EQ(wrapper_->local_session_description(), pc_->local_description()->description());
    EXPECT_EQ(wrapper_->remote_session_description(), pc_->remote_description()->description());
    EXPECT_EQ(pc_->local_description()->session_version(), "2");
    EXPECT_EQ(pc_->remote_description()->session_version(), "3");
    EXPECT_TRUE(wrapper_->GetStats(rtc::make_ref_counted<PcWrapperLegacyStats>([&](const webrtc::StatsReports& r) {
                                     // The statistics readers take a real batch.
                                     int audio_ssrc_reports = 0;
                                     for (const webrtc::StatsReport* report : r) {
                                       if (report->type() == webrtc::StatsReport::kStatsReportTypeSsrc) {
                                         audio_ssrc_reports += IsAudioReport(*report);
                                       }
                                     }
                                     EXPECT_EQ(audio_ssrc_reports, 1) << "the sent audio track";
                                     AudioInfo info;
                                     ExtractAudioInfo(r, info);
                                     VideoStatsContainer video;
                                     ConvertVideoStats(r, video);
                                     EXPECT_TRUE(video.senders.empty());
                                     legacy_done.set_value();
                                   }).get()));
    wrapper_->GetStats(rtc::make_ref_counted<PcWrapperStandardStats>(
                           [&](const rtc::scoped_refptr<const webrtc::RTCStatsReport>& report) {
                             EXPECT_NE(report, nullptr);
                             EXPECT_GT(report->size(), 0u);
                             standard_done.set_value();
                           })
                           .get());
  });
  auto legacy_future = legacy_done.get_future();
  auto standard_future = standard_done.get_future();
  EXPECT_TRUE(Ready(legacy_future));
  EXPECT_TRUE(Ready(standard_future));
}

// A remote description WebRTC refuses (an answer without an offer): the set
// call hands it over, logs at once, and signals only after its task ended.
TEST_F(PeerConnectionWrapperTest, ARefusedRemoteDescriptionIsSignalledAfterTheCallerReturns) {
  for (bool destroy_wrapper : {false, true}) {
    SCOPED_TRACE(destroy_wrapper ? "wrapper destroyed in the same task" : "wrapper kept");
    platform::rtc::LogCapture log(rtc::LS_ERROR);
    PcWrapperSignals* signals = nullptr;
    std::unique_ptr<PeerConnectionWrapper> wrapper;
    OnSignaling([&] {
      wrapper = std::make_unique<PeerConnectionWrapper>(pc_);
      signals = new PcWrapperSignals(*wrapper);
      EXPECT_TRUE(wrapper->SetRemoteDescription(std::make_unique<cricket::SessionDescription>(), false));
      EXPECT_TRUE(log.Contains("SetRemoteDescription failed: ")) << log.text();
      EXPECT_EQ(signals->errors, 0) << "not inside the call";
      if (destroy_wrapper) wrapper.reset();
    });
    OnSignaling([&] {
      EXPECT_EQ(signals->errors, destroy_wrapper ? 0 : 1);
      wrapper.reset();
      delete signals;
    });
  }
}

// A local description WebRTC refuses is signalled from its observer; once
// the wrapper is gone, the outcome is dropped.
TEST_F(PeerConnectionWrapperTest, ARefusedLocalDescriptionIsSignalledUnlessTheWrapperIsGone) {
  for (bool destroy_wrapper : {false, true}) {
    SCOPED_TRACE(destroy_wrapper ? "wrapper destroyed before the outcome" : "wrapper kept");
    platform::rtc::LogCapture log(rtc::LS_ERROR);
    std::unique_ptr<PeerConnectionWrapper> wrapper;
    std::unique_ptr<PcWrapperSignals> signals;
    std::promise<void> later_done;
    OnSignaling([&] {
      wrapper = std::make_unique<PeerConnectionWrapper>(pc_);
      signals = std::make_unique<PcWrapperSignals>(*wrapper);
      EXPECT_TRUE(wrapper->SetLocalDescription(std::make_unique<cricket::SessionDescription>(), false));
      if (destroy_wrapper) wrapper.reset();
      // Operations complete in order: once this one has, the first one's
      // outcome was delivered (or dropped).
      pc_->SetLocalDescription(rtc::make_ref_counted<PcWrapperSetLocal>([&](webrtc::RTCError) {
        later_done.set_value();
      }));
    });
    auto later = later_done.get_future();
    ASSERT_TRUE(Ready(later));
    OnSignaling([&] {
      EXPECT_EQ(signals->errors, destroy_wrapper ? 0 : 1);
      EXPECT_EQ(signals->local_set, 0);
      EXPECT_EQ(log.Contains("SetLocalDescription failed with error: "), !destroy_wrapper) << log.text();
      signals.reset();
      wrapper.reset();
    });
  }
}

// Without a remote description WebRTC refuses every candidate: the first
// refusal ends the batch.
TEST_F(PeerConnectionWrapperTest, TheFirstRefusedCandidateEndsTheBatch) {
  std::promise<void> local_set;
  PcWrapperQuiesce quiesce{this};
  cricket::Candidate candidate;
  candidate.set_component(1);
  candidate.set_protocol("udp");
  candidate.set_address(rtc::SocketAddress("127.0.0.1", 5000));
  OnSignaling([&] {
    platform::rtc::LogCapture log(rtc::LS_ERROR);
    EXPECT_FALSE(wrapper_->AddRemoteCandidates({candidate})) << "no local description yet";
    EXPECT_EQ(log.text(), "") << "refused without a word";
    ASSERT_TRUE(pc_->CreateDataChannelOrError("wrapper", nullptr).ok());
    signals_->on_local_set = [&] { local_set.set_value(); };
    pc_->CreateOffer(rtc::make_ref_counted<PcWrapperCreateObserver>(
                         [&](std::unique_ptr<webrtc::SessionDescriptionInterface> offer) {
                           ASSERT_NE(offer, nullptr);
                           EXPECT_TRUE(wrapper_->SetLocalDescription(offer->description()->Clone(), true));
                         })
                         .get(),
                     webrtc::PeerConnectionInterface::RTCOfferAnswerOptions());
  });
  auto future = local_set.get_future();
  ASSERT_TRUE(Ready(future));
  OnSignaling([&] {
    platform::rtc::LogCapture log(rtc::LS_ERROR);
    EXPECT_FALSE(wrapper_->AddRemoteCandidates({candidate, candidate, candidate}));
    EXPECT_EQ(log.Count("Failed to convert from cricket to jsep candidate."), 1) << log.text();
  });
}

}  // namespace
}  // namespace stennic
