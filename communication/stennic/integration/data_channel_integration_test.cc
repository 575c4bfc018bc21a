// The push and dcrpc processors on real data channels: two libwebrtc peer
// connections over 127.0.0.1 with the pre-negotiated "collections" and
// "dcrpc" channels, each seen by the media library through a small adapter.

#include <absl/base/thread_annotations.h>
#include <absl/synchronization/mutex.h>
#include <api/data_channel_interface.h>
#include <api/peer_connection_interface.h>
#include <api/task_queue/pending_task_safety_flag.h>
#include <api/task_queue/task_queue_base.h>
#include <gtest/gtest.h>
#include <rtc_base/copy_on_write_buffer.h>
#include <rtc_base/thread.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "communication/stennic/dcrpc/data_channel_interface.h"
#include "communication/stennic/integration/rpc_outcome.h"
#include "communication/stennic/dcrpc/data_channel_rpc_processor.h"
#include "communication/stennic/push/push_processor.h"
#include "communication/stennic/timing/empty_analytics_logger.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/rtc/LoopbackEndpoint.h"
#include "platform/rtc/LoopbackPeerPair.h"
#include "protos/wire/chat/frontend/tolvanes/data_channel_rpc.pb.h"
#include "protos/wire/chat/frontend/tolvanes/push_batch.pb.h"
#include "protos/wire/logic/p2p_gzip.h"

namespace stennic {
namespace {

namespace tv = chat::frontend::tolvanes;

constexpr std::chrono::seconds kPeerWait{20};
constexpr int kCollectionsChannelId = 1;
constexpr int kDcrpcChannelId = 2;
// The session the "dcrpc" channel belongs to: frames do not repeat it.
constexpr char kDcrpcPeerSessionId[] = "session-a";

// Waits, bounded, until |done| (thread-safe) holds.
bool WaitForPeers(const std::function<bool()>& done) {
  return platform::dispatch::MainRunLoop::runUntil(done, kPeerWait);
}

// libwebrtc's data channel as the media library's seam. Messages and state
// changes are posted to the signalling queue current at construction, so the
// processors hear them there whichever thread libwebrtc reports on.
class WebrtcDataChannelAdapter : public DataChannelInterface, public webrtc::DataChannelObserver {
 public:
  explicit WebrtcDataChannelAdapter(rtc::scoped_refptr<webrtc::DataChannelInterface> channel)
      : channel_(std::move(channel)),
        queue_(webrtc::TaskQueueBase::Current()),
        safety_(webrtc::PendingTaskSafetyFlag::Create()) {
    channel_->RegisterObserver(this);
  }
  ~WebrtcDataChannelAdapter() override {
    safety_->SetNotAlive();
    channel_->UnregisterObserver();
  }

  bool IsOpen() const override { return channel_->state() == webrtc::DataChannelInterface::kOpen; }
  bool Send(const rtc::CopyOnWriteBuffer& data) override {
    return channel_->Send(webrtc::DataBuffer(data, /*binary=*/true));
  }

  void OnStateChange() override {
    queue_->PostTask(webrtc::SafeTask(safety_, [this] {
      switch (channel_->state()) {
        case webrtc::DataChannelInterface::kOpen:
          if (!opened_) {
            opened_ = true;
            SignalOpened();
          }
          break;
        case webrtc::DataChannelInterface::kClosed:
          if (!closed_) {
            closed_ = true;
            SignalClosed(channel_->error());
          }
          break;
        default:
          break;
      }
    }));
  }
  void OnMessage(const webrtc::DataBuffer& buffer) override {
    queue_->PostTask(webrtc::SafeTask(safety_, [this, data = buffer.data] { SignalMessage(data); }));
  }

 private:
  rtc::scoped_refptr<webrtc::DataChannelInterface> channel_;
  webrtc::TaskQueueBase* const queue_;
  rtc::scoped_refptr<webrtc::PendingTaskSafetyFlag> safety_;
  bool opened_ = false;
  bool closed_ = false;
};

// One side's two pre-negotiated channels; its peer connection belongs to
// the pair.
struct LoopbackChannelPeer {
  rtc::scoped_refptr<webrtc::DataChannelInterface> collections;
  rtc::scoped_refptr<webrtc::DataChannelInterface> dcrpc;
};

// Answers each DataChannelRpcRequest on the raw "dcrpc" channel of the other
// peer; a search gets one stream of the channel's session.
class TinyDcrpcResponder : public webrtc::DataChannelObserver {
 public:
  explicit TinyDcrpcResponder(rtc::scoped_refptr<webrtc::DataChannelInterface> channel)
      : channel_(std::move(channel)) {
    channel_->RegisterObserver(this);
  }
  ~TinyDcrpcResponder() override { channel_->UnregisterObserver(); }

  void OnStateChange() override {}
  void OnMessage(const webrtc::DataBuffer& buffer) override {
    tv::DataChannelRpcRequest request;
    if (!request.ParseFromArray(buffer.data.data(), static_cast<int>(buffer.size()))) return;
    {
      absl::MutexLock lock(&mutex_);
      requests_.push_back(request);
    }
    tv::DataChannelRpcResponse response;
    response.set_request_id(request.request_id());
    if (request.has_media_stream_search_request()) {
      tv::MediaStreamSearchResponse* search = response.mutable_media_stream_search_response();
      search->mutable_response_header()->set_status(chat::frontend::OK);
      tv::MediaStream* stream = search->add_result();
      stream->set_session_id(kDcrpcPeerSessionId);
      stream->set_stream_id("remote-1");
      stream->set_direction(tv::DOWN);
    }
    response.mutable_status()->set_code(0);
    const std::string bytes = response.SerializeAsString();
    channel_->Send(webrtc::DataBuffer(rtc::CopyOnWriteBuffer(bytes), /*binary=*/true));
  }

  std::vector<tv::DataChannelRpcRequest> requests() const {
    absl::MutexLock lock(&mutex_);
    return requests_;
  }

 private:
  rtc::scoped_refptr<webrtc::DataChannelInterface> channel_;
  mutable absl::Mutex mutex_;
  std::vector<tv::DataChannelRpcRequest> requests_ ABSL_GUARDED_BY(mutex_);
};

// Records pushes on the signalling thread for the test thread.
class RecordingPushConsumer : public PushConsumer {
 public:
  void OnPush(const tv::PushNotification& push) override {
    absl::MutexLock lock(&mutex_);
    pushes_.push_back(push);
  }
  std::vector<tv::PushNotification> pushes() const {
    absl::MutexLock lock(&mutex_);
    return pushes_;
  }

 private:
  mutable absl::Mutex mutex_;
  std::vector<tv::PushNotification> pushes_ ABSL_GUARDED_BY(mutex_);
};

// Both peers on one loopback endpoint (one signalling thread); the first
// offers.
class DataChannelIntegrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    endpoint_ = platform::rtc::LoopbackEndpoint::start("Integration");
    ASSERT_TRUE(endpoint_);
    std::string error;
    pair_ = platform::rtc::LoopbackPeerPair::create(*endpoint_, *endpoint_, platform::rtc::LoopbackPeerPair::Options(),
                                                    &error);
    ASSERT_TRUE(pair_) << error;
    ASSERT_TRUE(OnSignaling([&] {
      webrtc::PeerConnectionInterface* pcs[2] = {&pair_->first(), &pair_->second()};
      for (int i = 0; i < 2; ++i) {
        peers_[i].collections = CreateNegotiated(*pcs[i], "collections", kCollectionsChannelId);
        peers_[i].dcrpc = CreateNegotiated(*pcs[i], "dcrpc", kDcrpcChannelId);
        if (!peers_[i].collections || !peers_[i].dcrpc) return false;
      }
      return true;
    }));
  }

  void TearDown() override {
    if (!endpoint_) return;
    OnSignaling([&] {
      rpc_processor_.reset();
      push_processor_.reset();
      responder_.reset();
      for (LoopbackChannelPeer& peer : peers_) {
        peer.collections = nullptr;
        peer.dcrpc = nullptr;
      }
    });
    pair_.reset();
  }

  template <class F>
  std::invoke_result_t<F&> OnSignaling(F&& f) {
    return endpoint_->onSignaling(std::forward<F>(f));
  }

  static rtc::scoped_refptr<webrtc::DataChannelInterface> CreateNegotiated(webrtc::PeerConnectionInterface& pc,
                                                                          const std::string& label, int id) {
    webrtc::DataChannelInit init;
    init.negotiated = true;
    init.id = id;
    auto created = pc.CreateDataChannelOrError(label, &init);
    return created.ok() ? created.MoveValue() : nullptr;
  }

  // Offer from the first peer, answer from the second; candidates trickle
  // through the pair. Returns once both sides applied both.
  bool Negotiate() {
    std::string error;
    const bool ok = pair_->negotiate({}, &error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }

  bool ChannelsOpen() {
    return OnSignaling([&] {
      for (const LoopbackChannelPeer& peer : peers_) {
        if (peer.collections->state() != webrtc::DataChannelInterface::kOpen ||
            peer.dcrpc->state() != webrtc::DataChannelInterface::kOpen) {
          return false;
        }
      }
      return true;
    });
  }

  std::unique_ptr<platform::rtc::LoopbackEndpoint> endpoint_;
  std::unique_ptr<platform::rtc::LoopbackPeerPair> pair_;
  LoopbackChannelPeer peers_[2];
  RecordingPushConsumer consumer_;
  RpcOutcome outcome_;
  // Signalling-thread objects, released there before the recorders go.
  std::unique_ptr<PushProcessor> push_processor_;
  std::unique_ptr<DataChannelRpcProcessor> rpc_processor_;
  std::unique_ptr<TinyDcrpcResponder> responder_;
};

TEST_F(DataChannelIntegrationTest, PushProcessorReadsGzipBatchesFromTheOtherPeer) {
  RecordingPushConsumer& consumer = consumer_;
  OnSignaling([&] {
    push_processor_ = std::make_unique<PushProcessor>(/*gzip=*/true);
    push_processor_->Start(std::make_unique<WebrtcDataChannelAdapter>(peers_[0].collections));
    push_processor_->SetConsumer("media_streams", &consumer);
  });
  ASSERT_TRUE(Negotiate());
  ASSERT_TRUE(WaitForPeers([&] { return ChannelsOpen(); }));

  // Two batches, versions 5 and 6, the way the server sends them.
  for (int64_t version : {5, 6}) {
    tv::TolvaneClientBatchNotification batch;
    tv::MediaStreamsPushNotification* streams =
        batch.add_notification()->mutable_push_notification()->mutable_media_streams_push();
    streams->mutable_sync_metadata()->set_version(version);
    tv::MediaStream* stream = streams->add_modified();
    stream->set_session_id("session-1");
    stream->set_stream_id("stream-" + std::to_string(version));
    stream->set_direction(tv::DOWN);
    std::optional<std::string> gzipped = p2p::GzipCompress(batch.SerializeAsString());
    ASSERT_TRUE(gzipped);
    OnSignaling([&] {
      EXPECT_TRUE(peers_[1].collections->Send(webrtc::DataBuffer(rtc::CopyOnWriteBuffer(*gzipped), true)));
    });
  }
  ASSERT_TRUE(WaitForPeers([&] { return consumer.pushes().size() == 2; }));
  const auto pushes = consumer.pushes();
  for (size_t i = 0; i < pushes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pushes[i].media_streams_push().sync_metadata().version(), static_cast<int64_t>(5 + i));
    EXPECT_EQ(pushes[i].media_streams_push().modified(0).stream_id(), "stream-" + std::to_string(5 + i));
  }

  // Bytes that are no gzip are dropped; the next good batch still arrives.
  OnSignaling([&] {
    peers_[1].collections->Send(webrtc::DataBuffer(rtc::CopyOnWriteBuffer(std::string("not gzip")), true));
  });
  tv::TolvaneClientBatchNotification last;
  last.add_notification()->mutable_push_notification()->mutable_media_streams_push()->mutable_sync_metadata()
      ->set_version(7);
  std::optional<std::string> gzipped = p2p::GzipCompress(last.SerializeAsString());
  ASSERT_TRUE(gzipped);
  OnSignaling([&] { peers_[1].collections->Send(webrtc::DataBuffer(rtc::CopyOnWriteBuffer(*gzipped), true)); });
  ASSERT_TRUE(WaitForPeers([&] { return consumer.pushes().size() == 3; }));
  EXPECT_EQ(consumer.pushes()[2].media_streams_push().sync_metadata().version(), 7);
  OnSignaling([&] { push_processor_.reset(); });
}

// The RPC is issued before the channel opens: it waits for the opening, goes
// out as a frame, and the other peer's answer completes it.
TEST_F(DataChannelIntegrationTest, DcrpcRequestWaitsForTheChannelAndIsAnsweredByTheOtherPeer) {
  RpcOutcome& outcome = outcome_;
  OnSignaling([&] {
    responder_ = std::make_unique<TinyDcrpcResponder>(peers_[1].dcrpc);
    rpc_processor_ = std::make_unique<DataChannelRpcProcessor>(
        std::make_unique<WebrtcDataChannelAdapter>(peers_[0].dcrpc), [] { return std::string("session-a"); },
        std::make_unique<EmptyAnalyticsLogger>(), KvozClientInfo(), DataChannelRpcProcessor::VideoCallOptions());
    auto rpc = std::make_unique<DataChannelRpcProcessor::SearchRpc>("media_streams/search?alt=proto");
    rpc->mutable_request()->set_session_id("session-a");
    rpc->mutable_request()->set_direction(tv::DOWN);
    rpc->SignalComplete.connect(&outcome, &RpcOutcome::OnComplete);
    rpc_processor_->IssueMediaStreamSearch(std::move(rpc));
  });
  EXPECT_FALSE(outcome.done());
  ASSERT_TRUE(Negotiate());
  ASSERT_TRUE(WaitForPeers([&] { return outcome.done(); }));
  EXPECT_EQ(outcome.result(), KvozRpcResult::kSuccess);
  EXPECT_EQ(outcome.status(), chat::frontend::OK);
  ASSERT_EQ(outcome.response<tv::MediaStreamSearchResponse>().result_size(), 1);
  EXPECT_EQ(outcome.response<tv::MediaStreamSearchResponse>().result(0).session_id(), "session-a");
  EXPECT_EQ(outcome.response<tv::MediaStreamSearchResponse>().result(0).stream_id(), "remote-1");

  const auto requests = responder_->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].media_stream_search_request().direction(), tv::DOWN);
  EXPECT_EQ(requests[0].media_stream_search_request().request_header().retry_attempt(), 0u);
  EXPECT_EQ(requests[0].request_id(), OnSignaling([&] { return rpc_processor_->last_request_id(); }));
  OnSignaling([&] { rpc_processor_.reset(); });
}

// A channel that closed under the processor: the RPC waits for an opening
// that never comes and ends by its time-out, not in silence.
TEST_F(DataChannelIntegrationTest, DcrpcRequestOnAClosedChannelTimesOut) {
  ASSERT_TRUE(Negotiate());
  ASSERT_TRUE(WaitForPeers([&] { return ChannelsOpen(); }));
  RpcOutcome& outcome = outcome_;
  OnSignaling([&] {
    responder_ = std::make_unique<TinyDcrpcResponder>(peers_[1].dcrpc);
    DataChannelRpcProcessor::VideoCallOptions options;
    options.set_dcrpc_timeout_seconds(1);
    options.set_dcrpc_max_attempts(1);
    rpc_processor_ = std::make_unique<DataChannelRpcProcessor>(
        std::make_unique<WebrtcDataChannelAdapter>(peers_[0].dcrpc), [] { return std::string(kDcrpcPeerSessionId); },
        std::make_unique<EmptyAnalyticsLogger>(), KvozClientInfo(), options);
    peers_[0].dcrpc->Close();
  });
  ASSERT_TRUE(WaitForPeers([&] {
    return OnSignaling([&] { return peers_[0].dcrpc->state() == webrtc::DataChannelInterface::kClosed; });
  }));
  OnSignaling([&] {
    auto rpc = std::make_unique<DataChannelRpcProcessor::SearchRpc>("media_streams/search?alt=proto");
    rpc->mutable_request()->set_direction(tv::DOWN);
    rpc->SignalComplete.connect(&outcome, &RpcOutcome::OnComplete);
    rpc_processor_->IssueMediaStreamSearch(std::move(rpc));
  });
  ASSERT_TRUE(WaitForPeers([&] { return outcome.done(); }));
  EXPECT_EQ(outcome.result(), KvozRpcResult::kMaxRetriesReached);
  EXPECT_EQ(outcome.status(), chat::frontend::ERROR_RETRY_LIMIT);
  EXPECT_TRUE(responder_->requests().empty());
}

}  // namespace
}  // namespace stennic
