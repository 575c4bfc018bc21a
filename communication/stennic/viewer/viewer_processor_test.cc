#include "communication/stennic/viewer/viewer_processor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "communication/stennic/viewer/viewer_test_support.h"
#include "platform/rtc/testing/LogCapture.h"

namespace stennic {
namespace {

namespace viewer = ::communication::media::viewer;
using std::chrono::milliseconds;
using std::chrono::seconds;
using viewer_testing::SignalingQueue;
using viewer_testing::TimedChannel;

class ViewerMessageRecorder : public sigslot::has_slots<> {
 public:
  void OnToClient(const viewer::ViewerChannelToClient& m) { to_client.push_back(m); }
  void OnFromClient(const viewer::ViewerChannelFromClient& m) { from_client.push_back(m); }
  std::vector<viewer::ViewerChannelToClient> to_client;
  std::vector<viewer::ViewerChannelFromClient> from_client;
};

class ViewerProcessorTest : public ::testing::Test {
 protected:
  void Make(const ViewerProcessor::VideoCallOptions& options = {}) {
    auto channel = std::make_unique<TimedChannel>(&queue_);
    channel_ = channel.get();
    processor_ = std::make_unique<ViewerProcessor>(std::move(channel), options);
    processor_->SignalViewerChannelToClient.connect(&recorder_, &ViewerMessageRecorder::OnToClient);
    processor_->SignalViewerChannelFromClient.connect(&recorder_, &ViewerMessageRecorder::OnFromClient);
  }
  void Deliver(const std::string& bytes) {
    queue_.Run([&] { channel_->Deliver(bytes); });
  }
  viewer::ViewerChannelFromClient Sent(size_t i) const {
    return channel_->SentMessage<viewer::ViewerChannelFromClient>(i);
  }

  SignalingQueue queue_;
  ViewerMessageRecorder recorder_;
  TimedChannel* channel_ = nullptr;
  std::unique_ptr<ViewerProcessor> processor_;
};

// On opening the processor subscribes to all five kinds of resource; with no
// answer it tries three times (0, 51, 103 s) and gives up 50 s later.
TEST_F(ViewerProcessorTest, SubscribesOnOpenAndGivesUpAfterThreeTries) {
  platform::rtc::LogCapture log;
  Make();
  queue_.Run([&] { channel_->Open(); });
  ASSERT_EQ(channel_->sent().size(), 1u);
  const viewer::ViewerRpcRequest rpc = Sent(0).rpc_request();
  EXPECT_EQ(rpc.request_id(), 1);
  const viewer::SubscribeToResourceUpdatesRequest& subscribe = rpc.subscribe_to_resource_updates();
  EXPECT_TRUE(subscribe.participants() && subscribe.display_info() && subscribe.video_assignment() &&
              subscribe.viewer_session_status() && subscribe.settings());
  ASSERT_EQ(recorder_.from_client.size(), 1u);
  EXPECT_EQ(recorder_.from_client[0].rpc_request().request_id(), 1);

  queue_.Advance(seconds(153) - milliseconds(1));
  EXPECT_FALSE(log.Contains("Subscribe resources rpc failed.")) << log.text();
  queue_.Advance(milliseconds(1));
  EXPECT_TRUE(log.Contains("Subscribe resources rpc failed.")) << log.text();
  EXPECT_TRUE(log.Contains("Failed to send Subscribe resources rpc")) << log.text();
  std::vector<std::pair<int64_t, int64_t>> tries;
  for (size_t i = 0; i < channel_->sent().size(); ++i) {
    tries.emplace_back(channel_->sent()[i].first, Sent(i).rpc_request().request_id());
  }
  EXPECT_EQ(tries, (std::vector<std::pair<int64_t, int64_t>>{{tries[0].first, 1},
                                                             {tries[0].first + 51000, 2},
                                                             {tries[0].first + 103000, 3}}));
  // Retries are not announced again.
  EXPECT_EQ(recorder_.from_client.size(), 1u);
}

TEST_F(ViewerProcessorTest, AnsweredSubscriptionSucceeds) {
  platform::rtc::LogCapture log;
  Make();
  queue_.Run([&] { channel_->Open(); });
  viewer::ViewerChannelToClient answer;
  answer.mutable_rpc_response()->set_request_id(1);
  Deliver(answer.SerializeAsString());
  EXPECT_TRUE(log.Contains("Subscribe resources rpc succeeded.")) << log.text();
  EXPECT_EQ(processor_->pending_rpc_count(), 0u);
}

// Every resource is acknowledged in order by id and version, with its kind
// for participants, display info and tiles; a message without resources
// sends nothing but is still announced.
TEST_F(ViewerProcessorTest, AcknowledgesResources) {
  Make();
  queue_.Run([&] { channel_->Open(); });
  viewer::ViewerChannelToClient message;
  auto add = [&](int64_t id, int64_t version) {
    viewer::ServerResourceSnapshot* r = message.add_resources();
    r->set_id(id);
    r->set_version(version);
    return r;
  };
  add(1, 2)->mutable_participants();
  add(3, 4)->mutable_display_info();
  add(12, 4)->mutable_video_assignment();
  add(5, 6)->mutable_viewer_session_status();
  add(7, 8)->mutable_settings();
  add(9, 10);
  Deliver(message.SerializeAsString());
  ASSERT_EQ(channel_->sent().size(), 2u);
  const viewer::ViewerChannelFromClient ack = Sent(1);
  EXPECT_FALSE(ack.has_rpc_request());
  struct Want {
    int64_t id, version;
    viewer::ServerResourceAck::ResourceCase kind;
  };
  const Want want[] = {{1, 2, viewer::ServerResourceAck::kParticipants},
                       {3, 4, viewer::ServerResourceAck::kDisplayInfo},
                       {12, 4, viewer::ServerResourceAck::kVideoAssignment},
                       {5, 6, viewer::ServerResourceAck::RESOURCE_NOT_SET},
                       {7, 8, viewer::ServerResourceAck::RESOURCE_NOT_SET},
                       {9, 10, viewer::ServerResourceAck::RESOURCE_NOT_SET}};
  ASSERT_EQ(ack.resource_acks_size(), 6);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ack.resource_acks(i).id(), want[i].id);
    EXPECT_EQ(ack.resource_acks(i).version(), want[i].version);
    EXPECT_EQ(ack.resource_acks(i).resource_case(), want[i].kind);
  }
  ASSERT_EQ(recorder_.to_client.size(), 1u);
  ASSERT_EQ(recorder_.from_client.size(), 2u);  // subscription, acknowledgment

  viewer::ViewerChannelToClient only_answer;
  only_answer.mutable_rpc_response()->set_request_id(42);
  Deliver(only_answer.SerializeAsString());
  EXPECT_EQ(channel_->sent().size(), 2u);
  EXPECT_EQ(recorder_.to_client.size(), 2u);
}

// Bad bytes are logged and dropped; an acknowledgment the channel refuses
// is logged and still announced.
TEST_F(ViewerProcessorTest, BadInputAndRefusedAcknowledgment) {
  platform::rtc::LogCapture log;
  Make();
  queue_.Run([&] { channel_->Open(); });
  Deliver(std::string("\xff\xff\xff", 3));
  EXPECT_TRUE(log.Contains("Unable to parse ViewerChannelToClient!")) << log.text();
  EXPECT_TRUE(recorder_.to_client.empty());
  EXPECT_EQ(channel_->sent().size(), 1u);

  channel_->set_refuse(true);
  viewer::ViewerChannelToClient message;
  message.add_resources()->mutable_participants();
  Deliver(message.SerializeAsString());
  EXPECT_TRUE(log.Contains("Failed to send InboundResourceAck")) << log.text();
  EXPECT_EQ(recorder_.from_client.size(), 2u);
}

// A server's retry policy is bounded: a huge one neither posts an over-long
// task nor tries without end, and zero tries still sends once.
TEST_F(ViewerProcessorTest, ServerRetryPolicyIsBounded) {
  struct Case {
    int32_t max_tries;
    int32_t timeout_ms;
    int32_t want_max_tries;
    absl::Duration want_timeout;
  };
  for (const Case& c : {Case{3, 50000, 3, absl::Seconds(50)}, Case{0, -5, 1, absl::ZeroDuration()},
                        Case{1 << 30, 1 << 30, kViewerRpcMaxTriesLimit, kViewerRpcTimeoutLimit}}) {
    SCOPED_TRACE(c.max_tries);
    const ViewerRpcRetry retry = BoundedViewerRpcRetry({c.max_tries, absl::Milliseconds(c.timeout_ms)});
    EXPECT_EQ(retry.max_tries, c.want_max_tries);
    EXPECT_EQ(retry.timeout_per_try, c.want_timeout);
  }
  ViewerProcessor::VideoCallOptions options;
  options.mutable_viewer_config()->set_viewer_rpc_max_tries(1);
  options.mutable_viewer_config()->set_viewer_rpc_timeout_per_try_millis(1 << 30);
  platform::rtc::LogCapture log;
  Make(options);
  queue_.Run([&] { channel_->Open(); });
  queue_.Advance(std::chrono::minutes(10));
  EXPECT_TRUE(log.Contains("Subscribe resources rpc failed.")) << log.text();
  EXPECT_EQ(channel_->sent().size(), 1u);
}

TEST_F(ViewerProcessorTest, StatusCodesOutsideTheCanonicalRangeAreUnknown) {
  struct Case {
    int32_t code;
    absl::StatusCode want;
  };
  for (const Case& c : {Case{0, absl::StatusCode::kOk}, Case{14, absl::StatusCode::kUnavailable},
                        Case{16, absl::StatusCode::kUnauthenticated}, Case{17, absl::StatusCode::kUnknown},
                        Case{-1, absl::StatusCode::kUnknown}}) {
    zintra::rpc::Status status;
    status.set_code(c.code);
    status.set_message("m");
    EXPECT_EQ(ViewerRpcStatusToAbsl(status).code(), c.want) << c.code;
  }
}

// Gone while its subscription is pending: nothing completes, nothing runs.
TEST_F(ViewerProcessorTest, DestroyedWhilePending) {
  platform::rtc::LogCapture log;
  Make();
  queue_.Run([&] { channel_->Open(); });
  processor_.reset();
  queue_.Advance(seconds(400));
  EXPECT_FALSE(log.Contains("Subscribe resources rpc")) << log.text();
}

}  // namespace
}  // namespace stennic
