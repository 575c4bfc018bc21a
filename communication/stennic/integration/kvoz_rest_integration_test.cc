// The media library's Kvoz client, collections, batch sync, stream client and
// push processor against the local meetings service, over the call kit's real
// REST transport. The library runs on its own rtc::Thread; REST answers come
// back through the main run loop, which the test thread pumps while it waits.

#include <absl/base/thread_annotations.h>
#include <absl/synchronization/mutex.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <rtc_base/copy_on_write_buffer.h>
#include <rtc_base/thread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "communication/stennic/collections/batch_sync_manager.h"
#include "communication/stennic/collections/collection_helper.h"
#include "communication/stennic/collections/kvoz_collection.h"
#include "communication/stennic/dcrpc/data_channel_interface.h"
#include "communication/stennic/integration/rpc_outcome.h"
#include "communication/stennic/kvoz/kvoz_client.h"
#include "communication/stennic/newapi/stream_client/kvoz_stream_client.h"
#include "communication/stennic/push/push_processor.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "tolvaneskit/Signaling/PlatformHelper/BOJLoksetClientProxy.h"
#include "tolvaneskit/Signaling/PlatformHelper/BOJStennicRestTransport.h"
#include "tolvaneskit/Signaling/Rest/BOJTolvaneLoksetClient.h"
#include "tolvaneskit/Signaling/Thread/BOJSharedSignalingThread.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"
#include "tools/local-meetings/LocalKvozBackend.h"
#include "tools/local-meetings/LocalMeetingsRest.h"
#include "tools/local-meetings/LocalMeetingsService.h"

namespace stennic {
namespace {

namespace tv = chat::frontend::tolvanes;
namespace sdk = com::zintra::wolk::mediaengines::sdk;
using ::testing::ElementsAre;

// Bounded wait for anything that crosses threads; generous for a loaded CI.
constexpr std::chrono::seconds kRestWait{20};

using SessionAddRpc = KvozCookieRpc<tv::MediaSessionAddRequest, tv::MediaSessionAddResponse>;
using SessionModifyRpc = KvozCookieRpc<tv::MediaSessionModifyRequest, tv::MediaSessionModifyResponse>;
using SessionQueryRpc = KvozCookieRpc<tv::MediaSessionQueryRequest, tv::MediaSessionQueryResponse>;
using StreamAddRpc = KvozCookieRpc<tv::MediaStreamAddRequest, tv::MediaStreamAddResponse>;

// The kit's REST client as the proxy's transport (the call wires the same),
// counting requests in flight so the test can wait for quiet before teardown.
class CountingRestTransport : public BOJStennicRestTransport {
 public:
  explicit CountingRestTransport(std::shared_ptr<BOJTolvaneLoksetClient> client) : client_(std::move(client)) {}

  void issueStennicLoksetRequest(std::string body, const std::string& path,
                                 std::map<std::string, std::string> additionalHeaders, double timeoutSeconds,
                                 Completion completion) override {
    in_flight_->fetch_add(1);
    client_->issueStennicLoksetRequest(
        std::move(body), path, std::move(additionalHeaders), timeoutSeconds,
        [in_flight = in_flight_, completion = std::move(completion)](
            uint64_t code, std::optional<std::string> data, platform::network::HttpHeaders headers) {
          ResponseHeaders response_headers;
          for (const auto& [name, value] : headers.fields()) response_headers[name] = value;
          completion(static_cast<int64_t>(code), std::move(data), std::move(response_headers));
          in_flight->fetch_sub(1);
        });
  }

  int in_flight() const { return in_flight_->load(); }

 private:
  std::shared_ptr<BOJTolvaneLoksetClient> client_;
  std::shared_ptr<std::atomic<int>> in_flight_ = std::make_shared<std::atomic<int>>(0);
};

// Stands in for a session's "collections" channel: the test hands it the
// batches the back end queued, as the media peer would.
class QueuedPushChannel : public DataChannelInterface {
 public:
  bool IsOpen() const override { return true; }
  bool Send(const rtc::CopyOnWriteBuffer&) override { return false; }
};

tv::MediaSessionAddRequest KvozRestAddRequest(bool gzip_pushes) {
  tv::MediaSessionAddRequest request;
  tv::MediaSession* session = request.add_resource();
  session->set_type(tv::MediaSession::TYPE_CLOUD);
  tv::MediaContent* content = session->add_client_content();
  content->set_sctp_protocol("webrtc-datachannel");
  tv::MediaCodec* codec = content->add_codec();
  codec->set_payload_id(111);
  codec->set_name("opus");
  codec->set_media_type(tv::AUDIO);
  tv::PushChannel* push = session->add_push_channel();
  push->set_label("collections");
  push->set_format(tv::PushChannel::FORMAT_PROTOBUF);
  push->set_compression(gzip_pushes ? tv::COMPRESSION_GZIP : tv::COMPRESSION_NONE);
  tv::DataChannelConfig* channel = session->add_data_channels();
  channel->set_label("dcrpc");
  channel->add_compression(tv::COMPRESSION_NONE);
  return request;
}

tv::MediaStream KvozRestUpStream(const std::string& session_id, const std::string& stream_id, tv::MediaType type,
                                 uint32_t ssrc) {
  tv::MediaStream stream;
  stream.set_session_id(session_id);
  stream.set_stream_id(stream_id);
  stream.set_source_id(stream_id);
  stream.set_participant_id("participant-" + session_id);
  stream.set_media_type(type);
  stream.set_direction(tv::UP);
  stream.mutable_offer()->add_ssrc(ssrc);
  return stream;
}

class KvozRestIntegrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(rest_.start(), 0);
    backend().install(rest_);
    authorizer_ = std::make_shared<FakeAuthorizer>();
    authorizer_->token = "integration-token";
    delegate_ = std::make_shared<FakeLoksetClientDelegate>();
    delegate_->fakeAuthorizer = authorizer_;
    transport_ = std::make_shared<CountingRestTransport>(
        BOJTolvaneLoksetClient::create(delegate_, rest_.baseURL(), "plog", nullptr));

    thread_ = rtc::Thread::Create();
    thread_->SetName("Integration Signaling", nullptr);
    thread_->Start();
    signaling_ = std::make_unique<BOJSharedSignalingThread>(thread_.get(), thread_.get());
    OnSignaling([&] {
      lokset_ = std::make_shared<LoksetClientProxy>(
          transport_, std::make_shared<BOJLoksetClientProxyCancelationToken>(), *signaling_);
      client_ = MakeClient(KvozClient::VideoCallOptions());
      executor_ = std::make_unique<KvozClientExecutor>(client_.get());
    });
  }

  void TearDown() override {
    if (!thread_) {  // SetUp stopped early
      rest_.stop();
      return;
    }
    OnSignaling([&] {
      collections_.clear();
      batch_sync_manager_.reset();
      stream_client_.reset();
      push_processors_.clear();
      extra_clients_.clear();
      executor_.reset();
      client_.reset();
      lokset_.reset();
    });
    // Answers still on their way post to the signalling thread: let them land.
    EXPECT_TRUE(platform::dispatch::MainRunLoop::runUntil([&] { return transport_->in_flight() == 0; }, kRestWait));
    platform::dispatch::MainRunLoop::runUntilIdle();
    OnSignaling([] {});
    thread_->Stop();
    outcomes_.clear();
    rest_.stop();
  }

  local_meetings::LocalKvozBackend& backend() { return service_.kvoz(); }

  template <class F>
  std::invoke_result_t<F&> OnSignaling(F&& f) {
    return thread_->BlockingCall(std::forward<F>(f));
  }

  // Pumps the main run loop (REST answers) until |done| holds on the
  // signalling thread.
  bool WaitOnSignaling(std::function<bool()> done) {
    return platform::dispatch::MainRunLoop::runUntil([&] { return OnSignaling(done); }, kRestWait);
  }

  std::unique_ptr<KvozClient> MakeClient(const KvozClient::VideoCallOptions& options) {
    return std::make_unique<KvozClient>(lokset_, nullptr, KvozClientInfo(), options);
  }

  RpcOutcome* NewOutcome() {
    outcomes_.push_back(std::make_unique<RpcOutcome>());
    return outcomes_.back().get();
  }

  // Runs |rpc| through |client| (the default client when null) and waits for
  // its outcome.
  RpcOutcome* Run(std::unique_ptr<KvozRpcInterface> rpc, KvozClient* client = nullptr) {
    RpcOutcome* outcome = NewOutcome();
    OnSignaling([&] {
      rpc->SignalComplete.connect(outcome, &RpcOutcome::OnComplete);
      (client ? client : client_.get())->Execute(std::move(rpc));
    });
    EXPECT_TRUE(platform::dispatch::MainRunLoop::runUntil([&] { return outcome->done(); }, kRestWait));
    return outcome;
  }

  template <class Rpc, class Request>
  RpcOutcome* RunRequest(const std::string& path, const Request& request) {
    auto rpc = std::make_unique<Rpc>(path);
    *rpc->mutable_request() = request;
    return Run(std::move(rpc));
  }

  std::string AddSession(bool gzip_pushes) {
    RpcOutcome* outcome =
        RunRequest<SessionAddRpc>("media_sessions/add?alt=proto", KvozRestAddRequest(gzip_pushes));
    EXPECT_EQ(outcome->result(), KvozRpcResult::kSuccess);
    auto response = outcome->response<tv::MediaSessionAddResponse>();
    EXPECT_EQ(response.resource_size(), 1);
    return response.resource_size() ? response.resource(0).session_id() : std::string();
  }

  RpcOutcome* AddStreams(const std::vector<tv::MediaStream>& streams) {
    tv::MediaStreamAddRequest request;
    for (const auto& stream : streams) *request.add_resource() = stream;
    return RunRequest<StreamAddRpc>("media_streams/add?alt=proto", request);
  }

  // A push processor on a stand-in "collections" channel; returns the channel.
  PushProcessor* MakePushProcessor(bool gzip, QueuedPushChannel** channel) {
    return OnSignaling([&] {
      auto owned = std::make_unique<QueuedPushChannel>();
      *channel = owned.get();
      push_processors_.push_back(std::make_unique<PushProcessor>(gzip));
      push_processors_.back()->Start(std::move(owned));
      return push_processors_.back().get();
    });
  }

  // Hands the back end's queued batches for |session_id| to |channel|;
  // returns how many there were.
  size_t DeliverPushes(const std::string& session_id, QueuedPushChannel* channel) {
    std::vector<std::string> batches = backend().takePushBatches(session_id);
    OnSignaling([&] {
      for (const std::string& batch : batches) channel->SignalMessage(rtc::CopyOnWriteBuffer(batch));
    });
    return batches.size();
  }

  KvozCollection* AddCollection(std::unique_ptr<KvozCollection> collection) {
    collections_.push_back(std::move(collection));
    return collections_.back().get();
  }

  std::vector<std::string> Ids(KvozCollection* collection) {
    return OnSignaling([&] {
      std::vector<std::string> ids = collection->GetResourceIds();
      std::sort(ids.begin(), ids.end());
      return ids;
    });
  }
  std::optional<int64_t> Version(KvozCollection* collection) {
    return OnSignaling([&] { return collection->current_version(); });
  }

  // Query requests the REST front received, faulted ones included.
  int QueryAttemptsSent() {
    int count = 0;
    for (const auto& entry : rest_.requestLog()) {
      if (entry.target.find("media_sessions/query") != std::string::npos) ++count;
    }
    return count;
  }

  std::vector<std::string> LoggedPaths() {
    std::vector<std::string> paths;
    for (const auto& request : backend().requests()) paths.push_back(request.path);
    return paths;
  }

  local_meetings::LocalMeetingsService service_;
  local_meetings::LocalMeetingsRest rest_{&service_};
  std::shared_ptr<FakeAuthorizer> authorizer_;
  std::shared_ptr<FakeLoksetClientDelegate> delegate_;
  std::shared_ptr<CountingRestTransport> transport_;
  std::unique_ptr<rtc::Thread> thread_;
  std::unique_ptr<BOJSharedSignalingThread> signaling_;
  std::deque<std::unique_ptr<RpcOutcome>> outcomes_;
  // Signalling-thread objects, released there in TearDown.
  std::shared_ptr<LoksetClient> lokset_;
  std::unique_ptr<KvozClient> client_;
  std::unique_ptr<KvozClientExecutor> executor_;
  std::vector<std::unique_ptr<KvozClient>> extra_clients_;
  std::vector<std::unique_ptr<PushProcessor>> push_processors_;
  std::unique_ptr<BatchSyncManager> batch_sync_manager_;
  std::unique_ptr<KvozStreamClient> stream_client_;
  std::vector<std::unique_ptr<KvozCollection>> collections_;
};

TEST_F(KvozRestIntegrationTest, SessionAddModifyAndQueryCarryCookieAndRoutingDestination) {
  RpcOutcome* added = RunRequest<SessionAddRpc>("media_sessions/add?alt=proto", KvozRestAddRequest(false));
  ASSERT_EQ(added->result(), KvozRpcResult::kSuccess);
  EXPECT_EQ(added->status(), chat::frontend::OK);
  auto add_response = added->response<tv::MediaSessionAddResponse>();
  ASSERT_EQ(add_response.resource_size(), 1);
  const std::string id = add_response.resource(0).session_id();
  EXPECT_FALSE(id.empty());
  EXPECT_EQ(add_response.resource(0).server_content_size(), 1);
  EXPECT_EQ(add_response.sync_metadata().version(), 1);
  EXPECT_EQ(OnSignaling([&] { return client_->routing_destination(); }), std::optional<std::string>("local-kvoz-1"));

  tv::MediaSessionModifyRequest modify;
  modify.add_resource()->set_session_id(id);
  modify.mutable_resource(0)->set_enable_tls_transport(true);
  RpcOutcome* modified = RunRequest<SessionModifyRpc>("media_sessions/modify?alt=proto", modify);
  ASSERT_EQ(modified->result(), KvozRpcResult::kSuccess);
  auto modify_response = modified->response<tv::MediaSessionModifyResponse>();
  ASSERT_EQ(modify_response.resource_size(), 1);
  EXPECT_TRUE(modify_response.resource(0).enable_tls_transport());
  EXPECT_EQ(modify_response.sync_metadata().version(), 2);

  tv::MediaSessionQueryRequest query;
  query.set_session_id(id);
  RpcOutcome* queried = RunRequest<SessionQueryRpc>("media_sessions/query?alt=proto", query);
  ASSERT_EQ(queried->result(), KvozRpcResult::kSuccess);
  auto query_response = queried->response<tv::MediaSessionQueryResponse>();
  EXPECT_EQ(query_response.session().SerializeAsString(), modify_response.resource(0).SerializeAsString());
  EXPECT_EQ(query_response.sync_metadata().version(), 2);

  // Each request after the first sends the destination and the cookie of the
  // answer before it.
  const auto requests = backend().requests();
  ASSERT_EQ(requests.size(), 3u);
  const std::string cookies[] = {"", add_response.sync_metadata().tolvane_cookie().cookie(),
                                 modify_response.sync_metadata().tolvane_cookie().cookie()};
  const char* paths[] = {"media_sessions/add", "media_sessions/modify", "media_sessions/query"};
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    EXPECT_EQ(requests[i].path, paths[i]);
    EXPECT_EQ(requests[i].routingDestination, i == 0 ? "" : "local-kvoz-1");
    EXPECT_EQ(requests[i].cookie.value_or(""), cookies[i]);
    EXPECT_EQ(requests[i].retryAttempt, std::optional<uint32_t>(0));
    EXPECT_EQ(requests[i].status, 200);
  }
  EXPECT_FALSE(cookies[1].empty());
}

TEST_F(KvozRestIntegrationTest, BackendFaultsAreRetriedAfterTheirBackoffOrReported) {
  const std::string id = AddSession(false);
  tv::MediaSessionQueryRequest query;
  query.set_session_id(id);

  // Busy with a back-off: the client waits for it, sends attempt 1, and the
  // caller only sees the answer.
  backend().clearRequests();
  rest_.injectFault("media_sessions/query", local_meetings::LocalKvozBackend::statusFault(chat::frontend::ERROR_BUSY,
                                                                                          /*backoffMs=*/1200));
  const auto started = std::chrono::steady_clock::now();
  RpcOutcome* retried = RunRequest<SessionQueryRpc>("media_sessions/query?alt=proto", query);
  EXPECT_EQ(retried->result(), KvozRpcResult::kSuccess);
  EXPECT_EQ(retried->response<tv::MediaSessionQueryResponse>().session().session_id(), id);
  EXPECT_GE(retried->finished_at() - started, std::chrono::milliseconds(1200));
  EXPECT_EQ(QueryAttemptsSent(), 2);
  // The fault answered the first attempt in the REST front; the back end saw
  // the retry only.
  auto requests = backend().requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].retryAttempt, std::optional<uint32_t>(1));

  // Not retriable: reported at once with the server's status.
  query.set_session_id("nobody");
  RpcOutcome* missing = RunRequest<SessionQueryRpc>("media_sessions/query?alt=proto", query);
  EXPECT_EQ(missing->result(), KvozRpcResult::kRpcFailed);
  EXPECT_EQ(missing->status(), chat::frontend::ERROR_NOT_FOUND);
  EXPECT_EQ(QueryAttemptsSent(), 3);

  // One attempt allowed: busy ends the RPC with the retry limit.
  KvozClient* single = OnSignaling([&] {
    KvozClient::VideoCallOptions options;
    options.set_rpc_max_attempts(1);
    extra_clients_.push_back(MakeClient(options));
    return extra_clients_.back().get();
  });
  rest_.injectFault("media_sessions/query",
                    local_meetings::LocalKvozBackend::statusFault(chat::frontend::ERROR_BUSY, 0));
  query.set_session_id(id);
  auto rpc = std::make_unique<SessionQueryRpc>("media_sessions/query?alt=proto");
  *rpc->mutable_request() = query;
  RpcOutcome* limited = Run(std::move(rpc), single);
  EXPECT_EQ(limited->result(), KvozRpcResult::kMaxRetriesReached);
  EXPECT_EQ(limited->status(), chat::frontend::ERROR_RETRY_LIMIT);
  EXPECT_EQ(QueryAttemptsSent(), 4);
}

// Self-syncing collections: the other session's registration reaches B's
// down collection by gzip push, a later stream by a resync; versions follow
// the back end's.
TEST_F(KvozRestIntegrationTest, RegistrationReachesTheOtherSessionsDownCollectionByPushAndBySync) {
  const std::string a = AddSession(false);
  const std::string b = AddSession(true);
  ASSERT_TRUE(backend().gzipPushes(b));
  QueuedPushChannel* b_channel = nullptr;
  PushProcessor* b_pushes = MakePushProcessor(/*gzip=*/true, &b_channel);
  KvozCollection* b_down = OnSignaling([&] {
    KvozCollection* collection = AddCollection(CreateKvozCollection(
        nullptr, std::make_unique<MediaStreamCollectionHelper>(b, /*up=*/false), executor_.get(), b_pushes,
        webrtc::TimeDelta::Seconds(60), "down", /*versioned=*/true, webrtc::TimeDelta::Zero()));
    collection->Start(nullptr, nullptr);
    return collection;
  });
  ASSERT_TRUE(WaitOnSignaling([&] { return b_down->initial_sync_complete(); }));
  EXPECT_TRUE(Ids(b_down).empty());
  EXPECT_EQ(Version(b_down), backend().version(b, "down"));

  // A registers two streams (one bulk call: add + search of its down streams).
  RpcOutcome* registered = NewOutcome();
  OnSignaling([&] {
    stream_client_ = std::make_unique<KvozStreamClient>(client_.get());
    auto rpc = std::make_unique<StreamRegistrationRpc>("?alt=proto");
    auto* add = rpc->mutable_request()->mutable_media_stream_add_request();
    *add->add_resource() = KvozRestUpStream(a, "1", tv::AUDIO, 1111);
    *add->add_resource() = KvozRestUpStream(a, "2", tv::VIDEO, 2222);
    rpc->mutable_request()->mutable_media_stream_search_request()->set_session_id(a);
    rpc->mutable_request()->mutable_media_stream_search_request()->set_direction(tv::DOWN);
    rpc->SignalComplete.connect(registered, &RpcOutcome::OnComplete);
    stream_client_->Register(std::move(rpc));
  });
  ASSERT_TRUE(platform::dispatch::MainRunLoop::runUntil([&] { return registered->done(); }, kRestWait));
  EXPECT_EQ(registered->result(), KvozRpcResult::kSuccess);
  auto registration = registered->response<sdk::StreamCollectionsRegisterResponse>();
  EXPECT_EQ(registration.media_stream_add_response().resource_size(), 2);
  EXPECT_EQ(registration.media_stream_search_response().result_size(), 0);
  EXPECT_THAT(LoggedPaths(), ::testing::Contains("tolvanes/bulk"));

  const std::optional<int64_t> before_push = Version(b_down);
  EXPECT_EQ(DeliverPushes(b, b_channel), 1u);
  EXPECT_THAT(Ids(b_down), ElementsAre(b + "/" + a + ":1", b + "/" + a + ":2"));
  EXPECT_GT(Version(b_down).value_or(0), before_push.value_or(0));
  EXPECT_EQ(Version(b_down), backend().version(b, "down"));

  // A third stream whose push is lost: a resync finds it.
  ASSERT_EQ(AddStreams({KvozRestUpStream(a, "3", tv::VIDEO, 3333)})->result(), KvozRpcResult::kSuccess);
  backend().takePushBatches(b);
  OnSignaling([&] { b_down->RequestResync(); });
  ASSERT_TRUE(WaitOnSignaling([&] { return b_down->GetResourceIds().size() == 3; }));
  EXPECT_EQ(Version(b_down), backend().version(b, "down"));
}

// Batching collections of one session synced by the batch sync manager in
// bulk calls, then moved forward by plain pushes.
TEST_F(KvozRestIntegrationTest, BatchSyncManagerSyncsTheCollectionsInBulkAndPushesMoveThemOn) {
  const std::string a = AddSession(false);
  const std::string b = AddSession(false);
  QueuedPushChannel* b_channel = nullptr;
  PushProcessor* b_pushes = MakePushProcessor(/*gzip=*/false, &b_channel);
  backend().clearRequests();

  KvozCollection* session = nullptr;
  KvozCollection* up = nullptr;
  KvozCollection* down = nullptr;
  OnSignaling([&] {
    batch_sync_manager_ = std::make_unique<BatchSyncManager>(executor_.get(), &platform::dispatch::clock(),
                                                             webrtc::TimeDelta::Seconds(60));
    auto make = [&](std::unique_ptr<CollectionHelper> helper, const std::string& name) {
      return AddCollection(CreateKvozCollection(batch_sync_manager_.get(), std::move(helper), nullptr, b_pushes,
                                                webrtc::TimeDelta::Seconds(60), name, /*versioned=*/true,
                                                webrtc::TimeDelta::Zero()));
    };
    session = make(std::make_unique<MediaSessionCollectionHelper>(b), "session");
    up = make(std::make_unique<MediaStreamCollectionHelper>(b, /*up=*/true), "up");
    down = make(std::make_unique<MediaStreamCollectionHelper>(b, /*up=*/false), "down");
    for (KvozCollection* collection : {session, up, down}) collection->Start(nullptr, nullptr);
  });
  ASSERT_TRUE(WaitOnSignaling([&] {
    return session->initial_sync_complete() && up->initial_sync_complete() && down->initial_sync_complete();
  }));
  EXPECT_THAT(Ids(session), ElementsAre(b));
  EXPECT_EQ(Version(session), backend().version(b, "session"));
  EXPECT_EQ(Version(up), backend().version(b, "up"));
  EXPECT_EQ(Version(down), backend().version(b, "down"));
  // Only bulk calls: no collection searched on its own.
  for (const std::string& path : LoggedPaths()) EXPECT_EQ(path, "tolvanes/bulk");

  // A's new stream, B's own session change and B's own stream arrive as
  // pushes, one batch per request.
  ASSERT_EQ(AddStreams({KvozRestUpStream(a, "1", tv::AUDIO, 1111)})->result(), KvozRpcResult::kSuccess);
  tv::MediaSessionModifyRequest modify;
  modify.add_resource()->set_session_id(b);
  modify.mutable_resource(0)->set_enable_tls_transport(true);
  ASSERT_EQ(RunRequest<SessionModifyRpc>("media_sessions/modify?alt=proto", modify)->result(),
            KvozRpcResult::kSuccess);
  ASSERT_EQ(AddStreams({KvozRestUpStream(b, "1", tv::AUDIO, 4444)})->result(), KvozRpcResult::kSuccess);
  const std::optional<int64_t> session_before = Version(session);
  const std::optional<int64_t> up_before = Version(up);
  const std::optional<int64_t> down_before = Version(down);
  EXPECT_EQ(DeliverPushes(b, b_channel), 3u);
  EXPECT_THAT(Ids(up), ElementsAre(b + "/1"));
  EXPECT_GT(Version(up).value_or(0), up_before.value_or(0));
  EXPECT_EQ(Version(up), backend().version(b, "up"));
  EXPECT_THAT(Ids(down), ElementsAre(b + "/" + a + ":1"));
  EXPECT_GT(Version(down).value_or(0), down_before.value_or(0));
  EXPECT_EQ(Version(down), backend().version(b, "down"));
  EXPECT_GT(Version(session).value_or(0), session_before.value_or(0));
  EXPECT_EQ(Version(session), backend().version(b, "session"));
  EXPECT_TRUE(OnSignaling([&] {
    tv::MediaSession copy;
    return session->CopyResource(b, &copy) && copy.enable_tls_transport();
  }));

  // A lost push: the next bulk sync catches up.
  ASSERT_EQ(AddStreams({KvozRestUpStream(a, "2", tv::VIDEO, 2222)})->result(), KvozRpcResult::kSuccess);
  backend().takePushBatches(b);
  backend().clearRequests();
  OnSignaling([&] { down->RequestResync(); });
  ASSERT_TRUE(WaitOnSignaling([&] { return down->GetResourceIds().size() == 2; }));
  EXPECT_EQ(Version(down), backend().version(b, "down"));
  EXPECT_THAT(LoggedPaths(), ::testing::Contains("tolvanes/bulk"));
  for (const std::string& path : LoggedPaths()) EXPECT_EQ(path, "tolvanes/bulk");
}

}  // namespace
}  // namespace stennic
