#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "communication/stennic/newapi/connection/fake_media_connection.h"
#include "communication/stennic/processors/caption_processor.h"
#include "communication/stennic/processors/k12v_sync_processor.h"
#include "communication/stennic/processors/reactions_processor.h"
#include "platform/rtc/testing/LogCapture.h"
#include "protos/wire/communication/meetings/captions/captions.pb.h"
#include "protos/wire/communication/meetings/k12vsync/k12v_sync.pb.h"
#include "protos/wire/communication/meetings/reactions/reactions.pb.h"

namespace stennic {
namespace {

namespace captions = ::communication::meetings::captions;
namespace reactions = ::communication::meetings::reactions;
namespace k12vsync = ::communication::meetings::k12vsync;

rtc::CopyOnWriteBuffer CepBytes(const std::string& s) { return rtc::CopyOnWriteBuffer(s.data(), s.size()); }
rtc::CopyOnWriteBuffer CepSerialized(const google::protobuf::MessageLite& m) { return CepBytes(m.SerializeAsString()); }

// Bytes no channel message parses from.
struct CepBadInput {
  std::string name;
  std::string bytes;
};
const std::vector<CepBadInput>& CepBadInputs() {
  static const auto* inputs = new std::vector<CepBadInput>{
      {"unfinished varint", "\x08\xff"},
      {"field longer than the message", "\x0a\x05\x0a\x01"},
      {"unterminated group", "\x0b"},
      {"field number zero", std::string("\x00\x01", 2)},
  };
  return *inputs;
}

// Keeps copies of the events a processor signals.
template <typename Event>
class CepReceiver : public sigslot::has_slots<> {
 public:
  std::vector<Event> events;
  void On(const Event& event) { events.push_back(event); }
};

// The processors' channel is owned by them; the test keeps a view.
struct CepChannel {
  std::unique_ptr<FakeDataChannel> owned = std::make_unique<FakeDataChannel>("x");
  FakeDataChannel* view = owned.get();
  CepChannel() { view->Open(); }
};

TEST(CaptionProcessorTest, DeliversParsedEventsAndDropsTheRest) {
  platform::rtc::LogCapture log(rtc::LS_VERBOSE);
  CepChannel channel;
  bool destroyed = false;
  channel.view->set_on_destroyed([&] { destroyed = true; });
  auto processor = std::make_unique<CaptionProcessor>(std::move(channel.owned));
  CepReceiver<captions::CaptionsEvent> receiver;
  processor->SignalCaptionsEventReceived.connect(&receiver, &CepReceiver<captions::CaptionsEvent>::On);
  EXPECT_TRUE(log.Contains("Starting CaptionProcessor"));

  captions::CaptionsEvent event;
  event.mutable_caption()->set_text("hello");
  event.mutable_caption()->set_is_final(true);
  channel.view->Receive(CepSerialized(event));
  channel.view->Receive(CepBytes(""));  // an empty event is a valid one
  for (const CepBadInput& bad : CepBadInputs()) {
    SCOPED_TRACE(bad.name);
    log.Clear();
    channel.view->Receive(CepBytes(bad.bytes));
    EXPECT_TRUE(log.Contains("Unable to parse caption!"));
  }
  ASSERT_EQ(receiver.events.size(), 2u);
  EXPECT_EQ(receiver.events[0].caption().text(), "hello");
  EXPECT_TRUE(receiver.events[0].caption().is_final());
  EXPECT_FALSE(receiver.events[1].has_caption());

  processor.reset();
  EXPECT_TRUE(log.Contains("Stopping CaptionProcessor"));
  EXPECT_TRUE(destroyed);
}

class ReactionsProcessorTest : public testing::Test {
 protected:
  ReactionsProcessorTest() {
    processor_.SignalReactionsEventReceived.connect(&received_,
                                                    &CepReceiver<reactions::ReactionsChannelToClient>::On);
  }
  static reactions::Reaction Emoji(const std::string& text) {
    reactions::Reaction r;
    r.set_emoji(text);
    return r;
  }

  platform::rtc::LogCapture log_;
  CepChannel channel_;
  ReactionsProcessor processor_{std::move(channel_.owned)};
  CepReceiver<reactions::ReactionsChannelToClient> received_;
};

TEST_F(ReactionsProcessorTest, ReceivesOnlyWhileEnabled) {
  reactions::ReactionsChannelToClient push;
  push.mutable_push()->add_reactions()->set_count(3);
  channel_.view->Receive(CepSerialized(push));  // lost, not buffered
  processor_.set_enabled(true);
  channel_.view->Receive(CepSerialized(push));
  for (const CepBadInput& bad : CepBadInputs()) {
    SCOPED_TRACE(bad.name);
    log_.Clear();
    channel_.view->Receive(CepBytes(bad.bytes));
    EXPECT_TRUE(log_.Contains("Unable to parse reactions!"));
  }
  ASSERT_EQ(received_.events.size(), 1u);
  EXPECT_EQ(received_.events[0].push().reactions(0).count(), 3u);
}

TEST_F(ReactionsProcessorTest, SendsNumberedRequestsWhileEnabled) {
  absl::Status disabled = processor_.SendReaction(Emoji("x"));
  EXPECT_EQ(disabled.code(), absl::StatusCode::kFailedPrecondition);
  EXPECT_EQ(disabled.message(), "Reactions are not enabled");
  EXPECT_TRUE(channel_.view->sent().empty());

  processor_.set_enabled(true);
  EXPECT_TRUE(processor_.SendReaction(Emoji("a")).ok());
  channel_.view->set_refuse_sends(true);
  absl::Status refused = processor_.SendReaction(Emoji("b"));
  EXPECT_EQ(refused.code(), absl::StatusCode::kInternal);
  EXPECT_EQ(refused.message(), "Failed to send reaction, data channel send failed.");
  channel_.view->set_refuse_sends(false);
  EXPECT_TRUE(processor_.SendReaction(Emoji("c")).ok());

  std::vector<std::pair<int64_t, std::string>> requests;
  for (const rtc::CopyOnWriteBuffer& b : channel_.view->sent()) {
    reactions::ReactionsChannelFromClient m;
    ASSERT_TRUE(m.ParseFromArray(b.cdata(), static_cast<int>(b.size())));
    ASSERT_TRUE(m.rpc_request().has_react());
    requests.emplace_back(m.rpc_request().request_id(), m.rpc_request().react().reaction().emoji());
  }
  EXPECT_THAT(requests, testing::ElementsAre(testing::Pair(1, "a"), testing::Pair(3, "c")))
      << "the refused request still used id 2";
}

TEST(ReactionsProcessorNoChannelTest, StaysDisabled) {
  platform::rtc::LogCapture log;
  ReactionsProcessor processor(nullptr);
  EXPECT_TRUE(log.Contains("Failed to open reactions data channel"));
  processor.set_enabled(true);
  EXPECT_FALSE(processor.enabled());
  EXPECT_EQ(processor.SendReaction(reactions::Reaction()).code(), absl::StatusCode::kFailedPrecondition);
}

class K12vSyncProcessorTest : public testing::Test {
 protected:
  K12vSyncProcessorTest() {
    processor_.SignalK12vSyncEventReceived.connect(&received_, &CepReceiver<k12vsync::CoActivityChannelOutbound>::On);
  }

  platform::rtc::LogCapture log_;
  CepChannel channel_;
  K12vSyncProcessor processor_{std::move(channel_.owned)};
  CepReceiver<k12vsync::CoActivityChannelOutbound> received_;
};

TEST_F(K12vSyncProcessorTest, ReceivesOnlyWhileEnabled) {
  EXPECT_TRUE(log_.text().find("Starting K12vSyncProcessor") <
              log_.text().find("Connected to the data channel in K12vSyncProcessor"));
  k12vsync::CoActivityChannelOutbound outbound;
  outbound.mutable_update()->set_activity_name("watch");
  channel_.view->Receive(CepSerialized(outbound));
  EXPECT_TRUE(log_.Contains("Dropping the k12v-sync update. The feature is not enabled."));

  processor_.set_enabled(true);
  channel_.view->Receive(CepSerialized(outbound));
  EXPECT_TRUE(log_.Contains("Received k12v-sync update from the data channel."));
  for (const CepBadInput& bad : CepBadInputs()) {
    SCOPED_TRACE(bad.name);
    log_.Clear();
    channel_.view->Receive(CepBytes(bad.bytes));
    EXPECT_TRUE(log_.Contains("Unable to parse k12v-sync update!"));
  }
  ASSERT_EQ(received_.events.size(), 1u);
  EXPECT_EQ(received_.events[0].update().activity_name(), "watch");
}

TEST_F(K12vSyncProcessorTest, SendsUpdatesWhileEnabled) {
  k12vsync::ActivityStateUpdate update;
  update.set_participant_id("p1");
  update.set_activity_name("watch");
  update.set_activity_title("Film");
  update.set_originator_participant_id("p0");

  absl::Status disabled = processor_.SendUpdate(update);
  EXPECT_EQ(disabled.code(), absl::StatusCode::kFailedPrecondition);
  EXPECT_EQ(disabled.message(), "K12v-Sync is not enabled");
  EXPECT_TRUE(channel_.view->sent().empty());
  EXPECT_FALSE(log_.Contains("Attempting to send k12v-sync update."));

  processor_.set_enabled(true);
  EXPECT_TRUE(processor_.SendUpdate(update).ok());
  EXPECT_TRUE(log_.Contains("Attempting to send k12v-sync update."));
  ASSERT_EQ(channel_.view->sent().size(), 1u);
  k12vsync::CoActivityChannelInbound sent;
  const rtc::CopyOnWriteBuffer& b = channel_.view->sent()[0];
  ASSERT_TRUE(sent.ParseFromArray(b.cdata(), static_cast<int>(b.size())));
  EXPECT_EQ(sent.update().SerializeAsString(), update.SerializeAsString());

  channel_.view->set_refuse_sends(true);
  absl::Status refused = processor_.SendUpdate(update);
  EXPECT_EQ(refused.code(), absl::StatusCode::kInternal);
  EXPECT_EQ(refused.message(), "Failed to send k12v-sync update, data channel send failed.");
}

TEST(K12vSyncProcessorNoChannelTest, RefusesToSend) {
  platform::rtc::LogCapture log;
  K12vSyncProcessor processor(nullptr);
  EXPECT_TRUE(log.Contains("Failed to open k12v-sync data channel"));
  processor.set_enabled(true);
  EXPECT_EQ(processor.SendUpdate(k12vsync::ActivityStateUpdate()).code(), absl::StatusCode::kFailedPrecondition);
}

}  // namespace
}  // namespace stennic
