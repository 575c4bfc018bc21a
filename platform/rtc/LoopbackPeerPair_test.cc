#include "platform/rtc/LoopbackPeerPair.h"

#include <api/data_channel_interface.h>
#include <gtest/gtest.h>
#include <rtc_base/thread.h>

#include <future>
#include <memory>
#include <string>

#include "platform/rtc/LoopbackEndpoint.h"

namespace platform::rtc {
namespace {

constexpr auto kPairWait = std::chrono::seconds(20);

// Sees one side: counts its own candidates, notes the end of gathering and
// the first message on the negotiated channel.
class PairTestPeer : public webrtc::PeerConnectionObserver, public webrtc::DataChannelObserver {
 public:
  int gathered = 0;  // signalling thread
  std::promise<void> gatheringDone;
  std::promise<std::string> received;
  ::rtc::scoped_refptr<webrtc::DataChannelInterface> channel;

  void OnSignalingChange(webrtc::PeerConnectionInterface::SignalingState) override {}
  void OnDataChannel(::rtc::scoped_refptr<webrtc::DataChannelInterface>) override {}
  void OnIceCandidate(const webrtc::IceCandidateInterface*) override { ++gathered; }
  void OnIceGatheringChange(webrtc::PeerConnectionInterface::IceGatheringState state) override {
    if (state == webrtc::PeerConnectionInterface::kIceGatheringComplete && !gatheringSignalled_) {
      gatheringSignalled_ = true;
      gatheringDone.set_value();
    }
  }
  void OnStateChange() override {}
  void OnMessage(const webrtc::DataBuffer& buffer) override {
    if (receivedSet_) return;
    receivedSet_ = true;
    received.set_value(std::string(buffer.data.cdata<char>(), buffer.data.size()));
  }

  bool open(webrtc::PeerConnectionInterface& pc) {
    webrtc::DataChannelInit init;
    init.negotiated = true;
    init.id = 1;
    auto created = pc.CreateDataChannelOrError("pair", &init);
    if (!created.ok()) return false;
    channel = created.MoveValue();
    channel->RegisterObserver(this);
    return true;
  }
  void close() {
    if (channel) channel->UnregisterObserver();
    channel = nullptr;
  }

 private:
  bool gatheringSignalled_ = false;
  bool receivedSet_ = false;
};

template <typename T>
bool ready(std::future<T>& future) {
  return future.wait_for(kPairWait) == std::future_status::ready;
}

// Sends until the other side got a message (the channel opens on its own time).
std::string sendUntilReceived(LoopbackEndpoint& sender, PairTestPeer& from, PairTestPeer& to, const std::string& text) {
  auto future = to.received.get_future();
  for (int i = 0; i < 400; ++i) {
    sender.onSignaling([&] {
      if (from.channel->state() == webrtc::DataChannelInterface::kOpen) from.channel->Send(webrtc::DataBuffer(text));
    });
    if (future.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready) return future.get();
  }
  return "<nothing>";
}

struct PairCase {
  const char* name;
  bool oneEndpoint;
  webrtc::SdpSemantics semantics;
};

// A message crosses on one shared endpoint and on two, in both SDP flavours.
TEST(LoopbackPeerPairTest, AMessageCrossesANegotiatedChannel) {
  const PairCase cases[] = {{"two endpoints, Plan B", false, webrtc::SdpSemantics::kPlanB_DEPRECATED},
                            {"one endpoint, Unified Plan", true, webrtc::SdpSemantics::kUnifiedPlan}};
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto first = LoopbackEndpoint::start("Pair A");
    ASSERT_TRUE(first);
    std::unique_ptr<LoopbackEndpoint> own;
    if (!c.oneEndpoint) own = LoopbackEndpoint::start("Pair B");
    LoopbackEndpoint& second = c.oneEndpoint ? *first : *own;

    PairTestPeer a, b;
    LoopbackPeerPair::Options options;
    options.config.sdp_semantics = c.semantics;
    options.firstObserver = &a;
    options.secondObserver = &b;
    std::string error;
    auto pair = LoopbackPeerPair::create(*first, second, options, &error);
    ASSERT_TRUE(pair) << error;
    ASSERT_TRUE(first->onSignaling([&] { return a.open(pair->first()); }));
    ASSERT_TRUE(second.onSignaling([&] { return b.open(pair->second()); }));
    ASSERT_TRUE(pair->negotiate({}, &error)) << error;

    EXPECT_EQ(sendUntilReceived(*first, a, b, "over loopback"), "over loopback");
    EXPECT_EQ(pair->candidates(0).refused + pair->candidates(1).refused, 0u);

    first->onSignaling([&] { a.close(); });
    second.onSignaling([&] { b.close(); });
  }
}

// The offerer gathers everything before the answerer sees the offer: every
// one of its candidates arrives early, waits, and is added once the
// description is there; none is refused or lost.
TEST(LoopbackPeerPairTest, CandidatesGatheredBeforeTheRemoteDescriptionAreDelivered) {
  auto first = LoopbackEndpoint::start("Early A");
  auto second = LoopbackEndpoint::start("Early B");
  ASSERT_TRUE(first && second);
  PairTestPeer a, b;
  LoopbackPeerPair::Options options;
  options.firstObserver = &a;
  options.secondObserver = &b;
  std::string error;
  auto pair = LoopbackPeerPair::create(*first, *second, options, &error);
  ASSERT_TRUE(pair) << error;
  ASSERT_TRUE(first->onSignaling([&] { return a.open(pair->first()); }));
  ASSERT_TRUE(second->onSignaling([&] { return b.open(pair->second()); }));

  ASSERT_TRUE(pair->applyOffer({}, &error)) << error;
  auto gathered = a.gatheringDone.get_future();
  ASSERT_TRUE(ready(gathered));
  const int offered = first->onSignaling([&] { return a.gathered; });
  ASSERT_GT(offered, 0);
  // The relayed candidates are queued on the second's thread; let them land.
  second->onSignaling([] {});
  EXPECT_EQ(pair->candidates(1).held, static_cast<size_t>(offered));
  EXPECT_EQ(pair->candidates(1).added, 0u);

  ASSERT_TRUE(pair->applyAnswer(nullptr, &error)) << error;
  const LoopbackCandidateCounts atSecond = pair->candidates(1);
  EXPECT_EQ(atSecond.added, static_cast<size_t>(offered));
  EXPECT_EQ(atSecond.refused, 0u);
  // The connection itself knows them all (the offer carried none).
  EXPECT_EQ(second->onSignaling([&] { return pair->second().remote_description()->candidates(0)->count(); }),
            static_cast<size_t>(offered));
  EXPECT_EQ(sendUntilReceived(*first, a, b, "early"), "early");

  first->onSignaling([&] { a.close(); });
  second->onSignaling([&] { b.close(); });
}

TEST(LoopbackPeerPairTest, AnAnswerWithoutAnOfferIsAnError) {
  auto endpoint = LoopbackEndpoint::start("No Offer");
  ASSERT_TRUE(endpoint);
  auto pair = LoopbackPeerPair::create(*endpoint, *endpoint, LoopbackPeerPair::Options());
  ASSERT_TRUE(pair);
  std::string error;
  EXPECT_FALSE(pair->applyAnswer(nullptr, &error));
  EXPECT_EQ(error, "no offer applied");
}

}  // namespace
}  // namespace platform::rtc
