#include "communication/stennic/newapi/factories/signaling_connection_factories.h"

#include <api/make_ref_counted.h>
#include <gtest/gtest.h>
#include <media/base/stream_params.h>
#include <pc/session_description.h>

#include <chrono>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "communication/stennic/collections/batch_sync_manager.h"
#include "communication/stennic/collections/kvoz_collection.h"
#include "communication/stennic/kvoz/kvoz_client.h"
#include "communication/stennic/newapi/cloud_signaling/cloud_signaling_connection.h"
#include "communication/stennic/newapi/connection/fake_media_connection.h"
#include "communication/stennic/newapi/sources/media_source_base.h"
#include "communication/stennic/newapi/stream_client/kvoz_stream_client.h"
#include "communication/stennic/push/push_processor.h"
#include "communication/stennic/timing/timing_log.h"  // kvoz_client.h deletes TimingLog inline
#include "platform/dispatch/Clock.h"
#include "platform/rtc/testing/LogCapture.h"
#include "platform/rtc/testing/ManualTaskQueue.h"
#include "protos/wire/chat/frontend/tolvanes/data_channel_rpc.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {
namespace {

namespace tolvanes = ::chat::frontend::tolvanes;
namespace sdk = ::com::zintra::wolk::mediaengines::sdk;

constexpr char kFactorySession[] = "ms-1";
constexpr char kFactoryMe[] = "me";
constexpr char kFactoryTolvane[] = "t-1";
constexpr uint32_t kFactoryAudioSsrc = 111;
constexpr int kFactoryPollMs = 2000;

enum class FactoryKind { kMeetings, kDcrpc };

const char* FactoryKindName(FactoryKind kind) { return kind == FactoryKind::kMeetings ? "meetings" : "dcrpc"; }

class FactoryTestAudio : public MediaSourceBase<MediaSourceInterface> {
 public:
  FactoryTestAudio() : MediaSourceBase<MediaSourceInterface>(/*muted=*/false) {}
  bool is_local() const override { return true; }
  MediaType media_type() const override { return MediaType::kAudio; }
  std::string endpoint_id() const override { return ""; }
  rtc::scoped_refptr<MediaSourceInterface> media_source() override {
    return rtc::scoped_refptr<MediaSourceInterface>(this);
  }
  void SetMuted(bool muted) { UpdateMuted(muted); }
};

// Keeps the REST RPCs until the test answers them.
class FactoryTestKvozClient : public KvozClient {
 public:
  FactoryTestKvozClient() : KvozClient(nullptr, nullptr, KvozClientInfo(), VideoCallOptions()) {}
  void Execute(std::unique_ptr<KvozRpcInterface> rpc) override { rpcs.push_back(std::move(rpc)); }
  std::deque<std::unique_ptr<KvozRpcInterface>> rpcs;
};

class FactoryTestBatchSyncManager : public BatchSyncManager {
 public:
  explicit FactoryTestBatchSyncManager(KvozRpcExecutor* executor)
      : BatchSyncManager(executor, &platform::dispatch::clock(), webrtc::TimeDelta::Seconds(10)) {}
  bool RegisterCollection(BatchableCollection* collection, const std::string& name) override {
    registered.push_back(name);
    return BatchSyncManager::RegisterCollection(collection, name);
  }
  std::vector<std::string> registered;
};

class FactoryTestSession : public SignalingConnectionFactoryMediaSession {
 public:
  const sdk::VideoCallOptions& video_call_options() const override { return options; }
  std::vector<rtc::scoped_refptr<VideoSourceInterface>> local_video_sources() const override { return {}; }
  rtc::scoped_refptr<MediaSourceInterface> local_audio_source() const override { return audio; }
  std::vector<rtc::scoped_refptr<CloudLocalVideoSource>> local_video_sources_internal() const override { return {}; }
  void UpdateLocalDownstreamAvailability(bool) override {}
  void OnDownstreamStreamChanged(const tolvanes::MediaStream&) override {}
  KvozClient* kvoz_client() const override { return kvoz; }
  KvozRpcExecutor* kvoz_rpc_executor() const override { return executor; }
  BatchSyncManager* batch_sync_manager() const override { return batch; }
  PushProcessor* push_processor() const override { return push; }
  PlatformHelperInterface* platform_helper() const override { return nullptr; }
  std::string media_session_id() const override { return kFactorySession; }

  sdk::VideoCallOptions options;
  rtc::scoped_refptr<FactoryTestAudio> audio = rtc::make_ref_counted<FactoryTestAudio>();
  KvozClient* kvoz = nullptr;
  KvozRpcExecutor* executor = nullptr;
  BatchSyncManager* batch = nullptr;
  PushProcessor* push = nullptr;
};

// Refuses the labels it is told to, as a connection whose SCTP transport
// failed would.
class FactoryTestMediaConnection : public FakeMediaConnection {
 public:
  std::unique_ptr<DataChannelInterface> CreateDataChannel(const std::string& label, int settings) override {
    auto channel = FakeMediaConnection::CreateDataChannel(label, settings);
    for (const std::string& refused : refused_labels) {
      if (refused == label) return nullptr;
    }
    return channel;
  }
  std::vector<std::string> refused_labels;
};

std::string FactoryTestDirection(const google::protobuf::Message& request) {
  const auto* search = dynamic_cast<const tolvanes::MediaStreamSearchRequest*>(&request);
  if (!search) return "?";
  return search->direction() == tolvanes::UP ? "up" : "down";
}

class SignalingConnectionFactoryTest : public ::testing::Test {
 protected:
  SignalingConnectionFactoryTest() : queue_(&*clock_) {
    OnQueue([&] {
      kvoz_ = std::make_unique<FactoryTestKvozClient>();
      executor_ = std::make_unique<KvozClientExecutor>(kvoz_.get());
      push_ = std::make_unique<PushProcessor>(/*gzip=*/false);
    });
    session_.kvoz = kvoz_.get();
    session_.executor = executor_.get();
    session_.push = push_.get();
    session_.options.set_enable_audio(true);
    session_.options.set_poll_search_delay_millis(kFactoryPollMs);
    auto description = std::make_unique<cricket::SessionDescription>();
    auto audio = std::make_unique<cricket::AudioContentDescription>();
    audio->AddStream(cricket::StreamParams::CreateLegacy(kFactoryAudioSsrc));
    description->AddContent("0", cricket::MediaProtocolType::kRtp, std::move(audio));
    connection_.SetLocalDescription(std::move(description));
  }
  ~SignalingConnectionFactoryTest() override {
    Reset();
    OnQueue([&] {
      push_.reset();
      executor_.reset();
      kvoz_.reset();
    });
  }

  void Reset() {
    OnQueue([&] {
      rest_reported_.clear();
      kvoz_->rpcs.clear();
      signaling_.reset();
      factory_ = nullptr;
      batch_.reset();
    });
    session_.batch = nullptr;
    session_.audio = rtc::make_ref_counted<FactoryTestAudio>();
    frames_seen_ = 0;
  }
  void OnQueue(std::function<void()> fn) {
    queue_.PostTask([fn = std::move(fn)] { fn(); });
    queue_.runUntilIdle();
  }
  void WithBatchSyncManager() {
    OnQueue([&] { batch_ = std::make_unique<FactoryTestBatchSyncManager>(executor_.get()); });
    session_.batch = batch_.get();
  }
  rtc::scoped_refptr<SignalingConnectionFactoryInterface> Make(FactoryKind kind) {
    rtc::scoped_refptr<SignalingConnectionFactoryInterface> factory;
    OnQueue([&] {
      if (kind == FactoryKind::kMeetings) {
        factory = MeetingsSignalingConnectionFactory::Make(&session_, kFactoryMe, kFactoryTolvane);
      } else {
        factory = DcrpcSignalingConnectionFactory::Make(&session_, kFactoryMe, kFactoryTolvane);
      }
    });
    return factory;
  }
  // Builds the connection and opens the "dcrpc" channel when there is one.
  void Create(FactoryKind kind, const std::string& session_id = kFactorySession) {
    factory_ = Make(kind);
    OnQueue([&] { signaling_ = factory_->Create(&connection_, session_id); });
    if (FakeDataChannel* channel = connection_.data_channel(kDcrpcDataChannelLabel)) {
      OnQueue([&] { channel->Open(); });
    }
  }
  SignalingConnectionInterface::SessionState State() {
    SignalingConnectionInterface::SessionState state;
    OnQueue([&] { state = signaling_->session_state(); });
    return state;
  }
  CloudSignalingConnection* cloud() const { return static_cast<CloudSignalingConnection*>(signaling_.get()); }

  std::vector<tolvanes::DataChannelRpcRequest> Frames() const {
    std::vector<tolvanes::DataChannelRpcRequest> frames;
    FakeDataChannel* channel = connection_.data_channel(kDcrpcDataChannelLabel);
    if (!channel) return frames;
    for (const rtc::CopyOnWriteBuffer& data : channel->sent()) {
      tolvanes::DataChannelRpcRequest frame;
      EXPECT_TRUE(frame.ParseFromArray(data.data(), static_cast<int>(data.size())));
      frames.push_back(frame);
    }
    return frames;
  }
  // Every RPC sent since the last call, by transport and kind: "rest bulk",
  // "dcrpc search down", …
  std::vector<std::string> TakeSent() {
    std::vector<std::string> sent;
    for (const auto& rpc : kvoz_->rpcs) {
      if (rpc->path() == KvozStreamClient::kBulkPath) {
        sent.push_back("rest bulk");
      } else if (rpc->path() == "media_streams/modify?alt=proto") {
        sent.push_back("rest modify");
      } else if (rpc->path() == "media_streams/search?alt=proto") {
        sent.push_back("rest search " + FactoryTestDirection(rpc->request()));
      } else {
        sent.push_back("rest " + rpc->path());
      }
    }
    std::vector<tolvanes::DataChannelRpcRequest> frames = Frames();
    for (size_t i = frames_seen_; i < frames.size(); ++i) {
      const tolvanes::DataChannelRpcRequest& frame = frames[i];
      if (frame.has_media_stream_add_request()) sent.push_back("dcrpc add");
      if (frame.has_media_stream_modify_request()) sent.push_back("dcrpc modify");
      if (frame.has_media_stream_search_request()) {
        sent.push_back("dcrpc search " + FactoryTestDirection(frame.media_stream_search_request()));
      }
    }
    frames_seen_ = frames.size();
    // REST RPCs already reported stay with the test until answered.
    rest_reported_.insert(rest_reported_.end(), std::make_move_iterator(kvoz_->rpcs.begin()),
                          std::make_move_iterator(kvoz_->rpcs.end()));
    kvoz_->rpcs.clear();
    return sent;
  }
  // Answers the registration on whichever transport carried it: the streams
  // added as asked, nothing found.
  void AnswerRegistration() {
    TakeSent();
    for (auto& rpc : rest_reported_) {
      auto* bulk = dynamic_cast<TolvaneBulkRpc*>(rpc.get());
      if (!bulk) continue;
      auto* add = bulk->mutable_response()->add_entry()->mutable_media_stream_add_response();
      add->mutable_response_header()->set_status(chat::frontend::OK);
      *add->mutable_resource() = bulk->request().entry(0).media_stream_add_request().resource();
      bulk->mutable_response()->add_entry()->mutable_media_stream_search_response()->mutable_response_header()->set_status(
          chat::frontend::OK);
      std::unique_ptr<KvozRpcInterface> owned = std::move(rpc);
      OnQueue([&] { owned->SignalComplete(owned.get(), KvozRpcResult::kSuccess, chat::frontend::OK); });
      return;
    }
    for (const tolvanes::DataChannelRpcRequest& frame : Frames()) {
      tolvanes::DataChannelRpcResponse response;
      response.set_request_id(frame.request_id());
      if (frame.has_media_stream_add_request()) {
        auto* add = response.mutable_media_stream_add_response();
        add->mutable_response_header()->set_status(chat::frontend::OK);
        *add->mutable_resource() = frame.media_stream_add_request().resource();
      } else if (frame.has_media_stream_search_request()) {
        response.mutable_media_stream_search_response()->mutable_response_header()->set_status(chat::frontend::OK);
      } else {
        continue;
      }
      const std::string bytes = response.SerializeAsString();
      OnQueue([&] { connection_.data_channel(kDcrpcDataChannelLabel)->Receive(rtc::CopyOnWriteBuffer(bytes.data(), bytes.size())); });
    }
  }

  platform::dispatch::ScopedManualClock clock_;
  platform::rtc::ManualTaskQueue queue_;
  std::unique_ptr<FactoryTestKvozClient> kvoz_;
  std::unique_ptr<KvozClientExecutor> executor_;
  std::unique_ptr<PushProcessor> push_;
  std::unique_ptr<FactoryTestBatchSyncManager> batch_;
  FactoryTestSession session_;
  FactoryTestMediaConnection connection_;
  rtc::scoped_refptr<SignalingConnectionFactoryInterface> factory_;
  std::unique_ptr<SignalingConnectionInterface> signaling_;
  std::vector<std::unique_ptr<KvozRpcInterface>> rest_reported_;
  size_t frames_seen_ = 0;
};

// Registration, a modify and the periodic searches of both collections each
// take the data channel only from the data-channel factory and only when
// their own option is on.
TEST_F(SignalingConnectionFactoryTest, EachRpcKindTakesTheTransportOfItsOption) {
  const struct {
    FactoryKind kind;
    bool register_over_dcrpc;
    bool modify_over_dcrpc;
    bool search_over_dcrpc;
  } cases[] = {
      {FactoryKind::kMeetings, false, false, false}, {FactoryKind::kMeetings, true, true, true},
      {FactoryKind::kDcrpc, false, true, false},     {FactoryKind::kDcrpc, true, false, false},
      {FactoryKind::kDcrpc, false, false, true},     {FactoryKind::kDcrpc, true, true, true},
      {FactoryKind::kDcrpc, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << FactoryKindName(c.kind) << " register " << c.register_over_dcrpc
                                    << " modify " << c.modify_over_dcrpc << " search " << c.search_over_dcrpc);
    session_.options.set_enable_media_stream_register_over_datachannel(c.register_over_dcrpc);
    session_.options.set_enable_media_stream_modify_rpcs_over_datachannel(c.modify_over_dcrpc);
    session_.options.set_enable_media_stream_search_rpcs_over_datachannel(c.search_over_dcrpc);
    const bool dcrpc = c.kind == FactoryKind::kDcrpc;
    const std::string via_register = dcrpc && c.register_over_dcrpc ? "dcrpc" : "rest";
    const std::string via_modify = dcrpc && c.modify_over_dcrpc ? "dcrpc" : "rest";
    const std::string via_search = dcrpc && c.search_over_dcrpc ? "dcrpc" : "rest";

    Create(c.kind);
    if (via_register == "dcrpc") {
      EXPECT_EQ(TakeSent(), (std::vector<std::string>{"dcrpc add", "dcrpc search down"}));
    } else {
      EXPECT_EQ(TakeSent(), std::vector<std::string>{"rest bulk"});
    }
    AnswerRegistration();
    ASSERT_EQ(State(), SignalingConnectionInterface::kConnected);

    OnQueue([&] { session_.audio->SetMuted(true); });
    EXPECT_EQ(TakeSent(), std::vector<std::string>{via_modify + " modify"});

    // Both collections search once per poll delay, not earlier.
    queue_.advance(std::chrono::milliseconds(kFactoryPollMs - 1));
    EXPECT_EQ(TakeSent(), std::vector<std::string>{});
    queue_.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{via_search + " search up", via_search + " search down"}));
    Reset();
  }
}

// "dcrpc" comes only from the data-channel factory, whatever its options;
// "logs" only for stats over the data channel or in viewer mode.
TEST_F(SignalingConnectionFactoryTest, OpensTheChannelsItsOptionsAskFor) {
  const struct {
    FactoryKind kind;
    bool log_stats;
    bool viewer;
    bool viewer_bots;
    std::vector<std::string> channels;
  } cases[] = {
      {FactoryKind::kMeetings, false, false, false, {}},
      {FactoryKind::kMeetings, true, false, false, {"logs"}},
      {FactoryKind::kMeetings, false, true, false, {"logs"}},
      {FactoryKind::kMeetings, false, false, true, {"logs"}},
      {FactoryKind::kDcrpc, false, false, false, {"dcrpc"}},
      {FactoryKind::kDcrpc, true, false, false, {"dcrpc", "logs"}},
      {FactoryKind::kDcrpc, false, false, true, {"dcrpc", "logs"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << FactoryKindName(c.kind) << " log_stats " << c.log_stats << " viewer "
                                    << c.viewer << " bots " << c.viewer_bots);
    FactoryTestMediaConnection connection;
    session_.options.set_enable_media_stream_modify_rpcs_over_datachannel(true);
    session_.options.set_log_stats_through_data_channel(c.log_stats);
    session_.options.mutable_viewer_config()->set_enable_viewer_mode(c.viewer);
    session_.options.mutable_viewer_config()->set_enable_viewer_mode_bots(c.viewer_bots);
    rtc::scoped_refptr<SignalingConnectionFactoryInterface> factory = Make(c.kind);
    std::unique_ptr<SignalingConnectionInterface> signaling;
    OnQueue([&] { signaling = factory->Create(&connection, kFactorySession); });
    EXPECT_EQ(connection.requested_data_channels(), c.channels);
    // The connection keeps what it was given open for as long as it lives.
    for (const std::string& label : c.channels) EXPECT_NE(connection.data_channel(label), nullptr) << label;
    OnQueue([&] { signaling.reset(); });
    for (const std::string& label : c.channels) EXPECT_EQ(connection.data_channel(label), nullptr) << label;
  }
}

// Names, batching and search executors of the two collections: over REST
// they batch when the session has a batch sync manager and versioned sync
// is on; searches over the data channel never batch.
TEST_F(SignalingConnectionFactoryTest, BuildsUpAndDownCollectionsThatBatchOnlyOverRest) {
  const struct {
    FactoryKind kind;
    bool search_over_dcrpc;
    bool versioned;
    bool batched;
  } cases[] = {
      {FactoryKind::kMeetings, false, true, true},
      {FactoryKind::kMeetings, false, false, false},
      {FactoryKind::kDcrpc, false, true, true},
      {FactoryKind::kDcrpc, true, true, false},
      // Search option on, but only the meetings factory: REST, so batched.
      {FactoryKind::kMeetings, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << FactoryKindName(c.kind) << " search " << c.search_over_dcrpc << " versioned "
                                    << c.versioned);
    WithBatchSyncManager();
    session_.options.set_enable_media_stream_modify_rpcs_over_datachannel(true);
    session_.options.set_enable_media_stream_search_rpcs_over_datachannel(c.search_over_dcrpc);
    session_.options.set_enable_versioned_collection_sync(c.versioned);
    Create(c.kind);
    EXPECT_EQ(cloud()->upstream_collection()->name(), "upstreams");
    EXPECT_EQ(cloud()->downstream_collection()->name(), "downstreams");
    const std::vector<std::string> want_batched =
        c.batched ? std::vector<std::string>{"upstreams", "downstreams"} : std::vector<std::string>{};
    EXPECT_EQ(batch_->registered, want_batched);
    EXPECT_EQ(dynamic_cast<BatchingKvozCollection*>(cloud()->upstream_collection()) != nullptr, c.batched);
    EXPECT_EQ(dynamic_cast<BatchingKvozCollection*>(cloud()->downstream_collection()) != nullptr, c.batched);
    Reset();
  }
}

// Without a "dcrpc" channel the data-channel factory builds a connection
// that runs everything over REST, and says why.
TEST_F(SignalingConnectionFactoryTest, MissingDcrpcChannelFallsBackToRest) {
  platform::rtc::LogCapture log(rtc::LS_WARNING);
  connection_.refused_labels = {"dcrpc", "logs"};
  session_.options.set_enable_media_stream_register_over_datachannel(true);
  session_.options.set_enable_media_stream_modify_rpcs_over_datachannel(true);
  session_.options.set_enable_media_stream_search_rpcs_over_datachannel(true);
  session_.options.set_log_stats_through_data_channel(true);
  Create(FactoryKind::kDcrpc);
  EXPECT_EQ(connection_.requested_data_channels(), (std::vector<std::string>{"dcrpc", "logs"}));
  EXPECT_TRUE(log.Contains("No \"dcrpc\" data channel; stream RPCs and searches go over REST."));
  EXPECT_TRUE(log.Contains("No \"logs\" data channel; no log data processor."));
  EXPECT_EQ(TakeSent(), std::vector<std::string>{"rest bulk"});
  AnswerRegistration();
  ASSERT_EQ(State(), SignalingConnectionInterface::kConnected);
  OnQueue([&] { session_.audio->SetMuted(true); });
  queue_.advance(std::chrono::milliseconds(kFactoryPollMs));
  EXPECT_EQ(TakeSent(), (std::vector<std::string>{"rest modify", "rest search up", "rest search down"}));
}

// A data-channel RPC times out after dcrpc_timeout_seconds; a value of 0 or
// less counts as the default and a huge one is cut to a day, so no option
// times RPCs out at once or posts a task the queue refuses.
TEST_F(SignalingConnectionFactoryTest, DcrpcTimeoutOptionIsBounded) {
  const struct {
    int32_t option_seconds;
    std::chrono::milliseconds timeout;
  } cases[] = {
      {3, std::chrono::seconds(3)},
      {0, std::chrono::seconds(10)},
      {-5, std::chrono::seconds(10)},
      {std::numeric_limits<int32_t>::max(), std::chrono::hours(24)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option_seconds);
    session_.options.set_enable_media_stream_register_over_datachannel(true);
    session_.options.set_dcrpc_timeout_seconds(c.option_seconds);
    // One attempt: the first time-out fails the registration.
    session_.options.set_dcrpc_max_attempts(1);
    Create(FactoryKind::kDcrpc);
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"dcrpc add", "dcrpc search down"}));
    queue_.advance(c.timeout - std::chrono::milliseconds(1));
    EXPECT_EQ(State(), SignalingConnectionInterface::kConnecting);
    queue_.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(State(), SignalingConnectionInterface::kDisconnected);
    Reset();
  }
}

// The factory is shared by count; the connections it built do not need it.
TEST_F(SignalingConnectionFactoryTest, RefCountedAndNotNeededByItsConnections) {
  for (FactoryKind kind : {FactoryKind::kMeetings, FactoryKind::kDcrpc}) {
    SCOPED_TRACE(FactoryKindName(kind));
    session_.options.set_enable_media_stream_register_over_datachannel(true);
    OnQueue([&] {
      auto meetings = MeetingsSignalingConnectionFactory::Make(&session_, kFactoryMe, kFactoryTolvane);
      auto dcrpc = DcrpcSignalingConnectionFactory::Make(&session_, kFactoryMe, kFactoryTolvane);
      EXPECT_TRUE(meetings->HasOneRef());
      EXPECT_TRUE(dcrpc->HasOneRef());
      {
        rtc::scoped_refptr<SignalingConnectionFactoryInterface> shared = meetings;
        EXPECT_FALSE(meetings->HasOneRef());
        rtc::scoped_refptr<SignalingConnectionFactoryInterface> shared_dcrpc = dcrpc;
        EXPECT_FALSE(dcrpc->HasOneRef());
      }
      EXPECT_TRUE(meetings->HasOneRef());
      EXPECT_TRUE(dcrpc->HasOneRef());
    });
    Create(kind);
    OnQueue([&] { factory_ = nullptr; });
    AnswerRegistration();
    EXPECT_EQ(State(), SignalingConnectionInterface::kConnected);
    Reset();
  }
}

// Each factory names itself in the log; a session the back end added
// without an id gives a connection that disconnects, sending nothing.
TEST_F(SignalingConnectionFactoryTest, LogsItselfAndSurvivesAnEmptySessionId) {
  session_.options.set_enable_media_stream_register_over_datachannel(true);
  for (FactoryKind kind : {FactoryKind::kMeetings, FactoryKind::kDcrpc}) {
    SCOPED_TRACE(FactoryKindName(kind));
    platform::rtc::LogCapture log;
    Create(kind, "");
    const std::string name =
        kind == FactoryKind::kMeetings ? "MeetingsSignalingConnectionFactory" : "DcrpcSignalingConnectionFactory";
    EXPECT_EQ(log.Count("Created " + name + " for tolvane: t-1, participant: me"), 1);
    EXPECT_EQ(State(), SignalingConnectionInterface::kDisconnected);
    EXPECT_EQ(TakeSent(), std::vector<std::string>{});
    Reset();
  }
}

}  // namespace
}  // namespace stennic
