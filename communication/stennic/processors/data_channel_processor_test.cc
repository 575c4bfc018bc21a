#include "communication/stennic/processors/data_channel_processor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "communication/stennic/newapi/connection/fake_media_connection.h"
#include "platform/rtc/testing/LogCapture.h"

namespace stennic {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class DcpRecordingObserver : public DataChannelProcessor::Observer {
 public:
  std::vector<std::string> events;
  std::function<void()> on_connected;
  void OnConnected() override {
    events.push_back("connected");
    if (on_connected) on_connected();
  }
  void OnConnectionFailed() override { events.push_back("failed"); }
  void OnDisconnected(const webrtc::RTCError& last_error) override {
    events.push_back(std::string("disconnected:") + webrtc::ToString(last_error.type()));
  }
  void OnMessage(const char* data, size_t size) override { events.push_back("message:" + std::string(data, size)); }
};

std::vector<std::string> DcpSentTexts(const FakeDataChannel& channel) {
  std::vector<std::string> texts;
  for (const rtc::CopyOnWriteBuffer& b : channel.sent()) texts.emplace_back(b.cdata<char>(), b.size());
  return texts;
}

class DataChannelProcessorTest : public testing::Test {
 protected:
  DataChannelProcessorTest() { processor_.SetObserver(&observer_); }

  // Hands the processor a fresh channel and keeps a view of it.
  FakeDataChannel* Give(bool open = false) {
    auto channel = std::make_unique<FakeDataChannel>("captions");
    FakeDataChannel* view = channel.get();
    if (open) view->Open();
    channel->set_on_destroyed([this, view] {
      if (channel_ == view) channel_ = nullptr;
    });
    channel_ = view;
    processor_.SetDataChannel(std::move(channel));
    return view;
  }
  bool Send(const std::string& text) { return processor_.Send(text.data(), text.size()); }

  platform::rtc::LogCapture log_;
  DcpRecordingObserver observer_;
  DataChannelProcessor processor_{"captions"};
  FakeDataChannel* channel_ = nullptr;  // the current one, while it lives
};

// Each row drives the processor through a script and checks where it ends.
enum class DcpOp { kGive, kGiveOpen, kOpen, kClose, kRefuse, kSend, kEnd, kFail };

struct DcpStateCase {
  std::string name;
  std::vector<DcpOp> script;
  DataChannelProcessor::State want_state;
  std::vector<std::string> want_events;
  std::vector<bool> want_send_results;
  std::vector<std::string> want_sent;  // on the last channel given
  size_t want_pending;
  std::string want_log;  // empty: not checked
};

void PrintTo(const DcpStateCase& c, std::ostream* os) { *os << c.name; }

class DataChannelProcessorStateTest : public DataChannelProcessorTest,
                                      public testing::WithParamInterface<DcpStateCase> {};

TEST_P(DataChannelProcessorStateTest, ScriptEndsInState) {
  const DcpStateCase& c = GetParam();
  FakeDataChannel* last = nullptr;
  std::vector<bool> send_results;
  int next_message = 1;
  for (DcpOp op : c.script) {
    switch (op) {
      case DcpOp::kGive:
        last = Give();
        break;
      case DcpOp::kGiveOpen:
        last = Give(/*open=*/true);
        break;
      case DcpOp::kOpen:
        channel_->Open();
        break;
      case DcpOp::kClose:
        channel_->Close(webrtc::RTCError(webrtc::RTCErrorType::NETWORK_ERROR, "gone"));
        break;
      case DcpOp::kRefuse:
        channel_->set_refuse_sends(true);
        break;
      case DcpOp::kSend:
        send_results.push_back(Send("m" + std::to_string(next_message++)));
        break;
      case DcpOp::kEnd:
        processor_.SetDataChannel(nullptr);
        break;
      case DcpOp::kFail:
        processor_.FailConnection();
        break;
    }
  }
  EXPECT_EQ(processor_.state(), c.want_state);
  EXPECT_THAT(observer_.events, ElementsAreArray(c.want_events));
  EXPECT_THAT(send_results, ElementsAreArray(c.want_send_results));
  if (channel_ != nullptr && channel_ == last) {
    EXPECT_THAT(DcpSentTexts(*last), ElementsAreArray(c.want_sent));
  }
  EXPECT_EQ(processor_.pending_count(), c.want_pending);
  if (!c.want_log.empty()) {
    EXPECT_TRUE(log_.Contains(c.want_log)) << log_.text();
  }
}

using S = DataChannelProcessor::State;
using O = DcpOp;
INSTANTIATE_TEST_SUITE_P(
    States, DataChannelProcessorStateTest,
    testing::Values(
        DcpStateCase{"NewQueues", {O::kSend}, S::kNew, {}, {true}, {}, 1, ""},
        DcpStateCase{"GivenChannelConnects", {O::kGive, O::kSend}, S::kConnecting, {}, {true}, {}, 1, ""},
        DcpStateCase{"FirstOpenIsToldAndFlushes",
                     {O::kSend, O::kGive, O::kSend, O::kOpen, O::kSend},
                     S::kConnected,
                     {"connected"},
                     {true, true, true},
                     {"m1", "m2", "m3"},
                     0,
                     "Channel captions Connected with 2 queued messages."},
        DcpStateCase{"AlreadyOpenChannelFlushesAtOnce",
                     {O::kSend, O::kSend, O::kGiveOpen},
                     S::kConnected,
                     {"connected"},
                     {true, true},
                     {"m1", "m2"},
                     0,
                     "Connected with 2 queued messages."},
        DcpStateCase{"ReplacingAConnectingChannelStaysConnecting",
                     {O::kGive, O::kGive, O::kOpen},
                     S::kConnected,
                     {"connected"},
                     {},
                     {},
                     0,
                     "Connected with 0"},
        DcpStateCase{"ClosedChannelReconnectsAndQueues",
                     {O::kGive, O::kOpen, O::kClose, O::kSend},
                     S::kReconnecting,
                     {"connected"},
                     {true},
                     {},
                     1,
                     ""},
        DcpStateCase{"ReplacementAfterOpenReconnectsUntold",
                     {O::kGive, O::kOpen, O::kClose, O::kSend, O::kGive, O::kOpen},
                     S::kConnected,
                     {"connected"},
                     {true},
                     {"m1"},
                     0,
                     "Channel captions Reconnected with 1 queued messages."},
        DcpStateCase{"ReplacementWhileOpenReconnects", {O::kGive, O::kOpen, O::kGive}, S::kReconnecting,
                     {"connected"}, {}, {}, 0, ""},
        DcpStateCase{"OpenChannelRefusingFailsTheSend",
                     {O::kGive, O::kOpen, O::kRefuse, O::kSend},
                     S::kConnected,
                     {"connected"},
                     {false},
                     {},
                     0,
                     "Failed to send on data channel: captions"},
        DcpStateCase{"EndWithoutChannelDisconnectsOk", {O::kEnd, O::kSend}, S::kDisconnected,
                     {"disconnected:NONE"}, {false}, {}, 0, "Channel captions Disconnected."},
        DcpStateCase{"EndCarriesTheLastCloseError",
                     {O::kGive, O::kOpen, O::kClose, O::kEnd},
                     S::kDisconnected,
                     {"connected", "disconnected:NETWORK_ERROR"},
                     {},
                     {},
                     0,
                     ""},
        DcpStateCase{"FailureIsTerminal", {O::kSend, O::kFail, O::kSend}, S::kFailed, {"failed"}, {true, false}, {},
                     1, ""},
        DcpStateCase{"FailAfterEndIsRefused", {O::kEnd, O::kFail}, S::kDisconnected, {"disconnected:NONE"}, {}, {},
                     0, "Cannot invoke FailConnection in a terminal state: 4"},
        DcpStateCase{"ChannelAfterFailIsRefused", {O::kFail, O::kGive}, S::kFailed, {"failed"}, {}, {}, 0,
                     "Cannot invoke SetDataChannel in a terminal state: 5"},
        DcpStateCase{"OpenAfterFailChangesNothing", {O::kGive, O::kSend, O::kFail, O::kOpen}, S::kFailed,
                     {"failed"}, {true}, {}, 1, ""}),
    [](const testing::TestParamInfo<DcpStateCase>& info) { return info.param.name; });

TEST_F(DataChannelProcessorTest, PendingQueueIsCappedAndKeepsItsOrder) {
  Give();
  for (size_t i = 0; i < DataChannelProcessor::kMaxPendingMessages; ++i) {
    ASSERT_TRUE(Send("q" + std::to_string(i))) << i;
  }
  EXPECT_FALSE(Send("one too many"));
  EXPECT_TRUE(log_.Contains("Channel captions has 1000 queued messages; refusing another until it opens."));
  EXPECT_EQ(processor_.pending_count(), DataChannelProcessor::kMaxPendingMessages);

  channel_->Open();
  const std::vector<std::string> sent = DcpSentTexts(*channel_);
  ASSERT_EQ(sent.size(), DataChannelProcessor::kMaxPendingMessages);
  EXPECT_EQ(sent.front(), "q0");
  EXPECT_EQ(sent.back(), "q999");
  EXPECT_TRUE(Send("after"));
  EXPECT_EQ(DcpSentTexts(*channel_).back(), "after");
}

TEST_F(DataChannelProcessorTest, SendFromOnConnectedGoesAfterTheQueuedMessages) {
  observer_.on_connected = [this] { EXPECT_TRUE(Send("from observer")); };
  Send("early");
  Give()->Open();
  EXPECT_THAT(DcpSentTexts(*channel_), ElementsAre("early", "from observer"));
}

TEST_F(DataChannelProcessorTest, ReceivedMessagesReachTheObserverOnlyWhileOneIsSet) {
  FakeDataChannel* channel = Give(/*open=*/true);
  const std::string with_nul("a\0b", 3);
  channel->Receive(rtc::CopyOnWriteBuffer(with_nul.data(), with_nul.size()));
  channel->Receive(rtc::CopyOnWriteBuffer());
  processor_.SetObserver(nullptr);
  channel->Receive(rtc::CopyOnWriteBuffer("dropped", 7));
  channel->Close(webrtc::RTCError::OK());
  EXPECT_EQ(processor_.state(), DataChannelProcessor::kReconnecting) << "states move without an observer";
  EXPECT_THAT(observer_.events, ElementsAre("connected", "message:" + with_nul, "message:"));
}

TEST_F(DataChannelProcessorTest, EndingAndDestroyingReleaseChannelAndToken) {
  bool destroyed = false;
  Give()->set_on_destroyed([&] { destroyed = true; });
  Give();
  EXPECT_TRUE(destroyed) << "a replacement destroys the previous channel";

  auto processor = std::make_unique<DataChannelProcessor>("reactions");
  std::weak_ptr<const void> token = processor->liveness_token();
  bool second_destroyed = false;
  auto channel = std::make_unique<FakeDataChannel>("reactions");
  channel->set_on_destroyed([&] { second_destroyed = true; });
  processor->SetDataChannel(std::move(channel));
  EXPECT_FALSE(token.expired());
  processor.reset();
  EXPECT_TRUE(token.expired());
  EXPECT_TRUE(second_destroyed);
}

}  // namespace
}  // namespace stennic
