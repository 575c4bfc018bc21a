#include "communication/stennic/collections/kvoz_collection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <rtc_base/logging.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "communication/stennic/collections/collection_test_support.h"
#include "communication/stennic/push/push_processor.h"
#include "platform/rtc/testing/LogCapture.h"
#include "platform/rtc/testing/ManualTaskQueue.h"
#include "protos/wire/chat/frontend/tolvanes/media_push.pb.h"
#include "protos/wire/chat/frontend/tolvanes/push_batch.pb.h"

namespace stennic {
namespace {

namespace tolvanes = chat::frontend::tolvanes;
using std::chrono::milliseconds;
using std::chrono::seconds;
using testing::ElementsAre;
using testing::IsEmpty;
using testing_support::CollectionRecorder;
using testing_support::FakeKvozExecutor;
using testing_support::TestStream;

constexpr char kSession[] = "s";

// A push for the down streams of kSession: "+x" or "~x" adds or changes
// stream x, "-x" removes it.
tolvanes::PushNotification StreamPush(int64_t version, const std::vector<std::string>& changes) {
  tolvanes::PushNotification push;
  auto* streams = push.mutable_media_streams_push();
  streams->mutable_sync_metadata()->set_version(version);
  for (const std::string& change : changes) {
    if (change[0] == '-') {
      auto* removed = streams->add_removed();
      removed->set_session_id(kSession);
      removed->set_stream_id(change.substr(1));
      removed->set_direction(tolvanes::DOWN);
    } else {
      *streams->add_modified() = TestStream(kSession, change.substr(1), false, "p" + std::to_string(version));
    }
  }
  return push;
}

class DataChannelInterfaceForTest : public DataChannelInterface {
 public:
  bool IsOpen() const override { return true; }
  bool Send(const rtc::CopyOnWriteBuffer&) override { return false; }
};

std::unique_ptr<Update> FullUpdate(int64_t version, const std::vector<std::string>& streams) {
  UpdateBuilder builder(version, /*full=*/true);
  for (const std::string& s : streams) builder.AddModifiedResource(TestStream(kSession, s));
  return builder.Release();
}

class KvozCollectionTest : public testing::Test {
 protected:
  // The processor belongs to the signalling thread, like the collections.
  KvozCollectionTest() {
    OnQueue([&] { push_ = std::make_unique<PushProcessor>(/*gzip=*/false); });
  }
  void TearDown() override {
    OnQueue([&] {
      collection_.reset();
      push_.reset();
    });
  }

  void OnQueue(std::function<void()> fn) {
    queue_.PostTask([fn = std::move(fn)] { fn(); });
    queue_.runUntilIdle();
  }

  void Make(webrtc::TimeDelta interval = webrtc::TimeDelta::Seconds(10), bool versioned = true,
            webrtc::TimeDelta fast_poll = webrtc::TimeDelta::Zero()) {
    OnQueue([&] {
      collection_ = std::make_unique<SyncingKvozCollection>(
          &queue_.clock(), std::make_unique<MediaStreamCollectionHelper>(kSession, /*up=*/false), &executor_, push_.get(),
          interval, "downstreams", versioned);
      collection_->SetFastPollPeriod(fast_poll);
    });
    recorder_ = std::make_unique<CollectionRecorder>(*collection_);
  }

  // Started from a search answer holding |streams| at |version|.
  void MakeStarted(int64_t version, const std::vector<std::string>& streams,
                   webrtc::TimeDelta interval = webrtc::TimeDelta::Seconds(10)) {
    Make(interval);
    tolvanes::MediaStreamSearchResponse response;
    response.mutable_sync_metadata()->set_version(version);
    for (const std::string& s : streams) *response.add_result() = TestStream(kSession, s);
    OnQueue([&] { collection_->Start(&response, nullptr); });
    recorder_->hints.clear();
    recorder_->events.clear();
  }

  void Push(const tolvanes::PushNotification& push) {
    OnQueue([&] { push_->SignalPush(push); });
  }

  void AnswerSearch(int64_t version, const std::vector<std::string>& streams,
                    KvozRpcResult result = KvozRpcResult::kSuccess,
                    chat::frontend::ClientResponseStatus status = chat::frontend::OK) {
    ASSERT_FALSE(executor_.rpcs.empty());
    OnQueue([&] {
      executor_.Answer<tolvanes::MediaStreamSearchResponse>(
          [&](tolvanes::MediaStreamSearchResponse& response) {
            response.mutable_sync_metadata()->set_version(version);
            for (const std::string& s : streams) *response.add_result() = TestStream(kSession, s);
          },
          result, status);
    });
  }

  const tolvanes::MediaStreamSearchRequest& OutstandingSearch() const {
    return static_cast<const tolvanes::MediaStreamSearchRequest&>(executor_.rpcs.front()->request());
  }

  std::vector<std::string> SortedIds() const {
    std::vector<std::string> ids = collection_->GetResourceIds();
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  platform::rtc::ManualTaskQueue queue_;
  FakeKvozExecutor executor_;
  std::unique_ptr<PushProcessor> push_;
  std::unique_ptr<SyncingKvozCollection> collection_;
  std::unique_ptr<CollectionRecorder> recorder_;
};

// Incremental updates against current version 4 holding stream a.
TEST_F(KvozCollectionTest, IncrementalUpdatesApplyInVersionOrder) {
  struct Case {
    const char* name;
    std::vector<tolvanes::PushNotification> pushes;
    int64_t want_version;
    size_t want_pending;
    std::vector<std::string> want_hints;
    std::vector<std::string> want_ids;
  };
  const std::vector<Case> cases = {
      {"next version applies", {StreamPush(5, {"+b"})}, 5, 0, {"+s/b ~ -"}, {"s/a", "s/b"}},
      {"gap waits, then one pass applies both",
       {StreamPush(6, {"+c"}), StreamPush(5, {"+b"})},
       6,
       0,
       {"+s/b,s/c ~ -"},
       {"s/a", "s/b", "s/c"}},
      {"equal version dropped", {StreamPush(4, {"~a", "+z"})}, 4, 0, {}, {"s/a"}},
      {"older version dropped", {StreamPush(3, {"-a"})}, 4, 0, {}, {"s/a"}},
      {"walk stops at the next gap",
       {StreamPush(6, {"+c"}), StreamPush(8, {"+e"}), StreamPush(5, {"+b"})},
       6,
       1,
       {"+s/b,s/c ~ -"},
       {"s/a", "s/b", "s/c"}},
      {"added and removed in one pass is not reported",
       {StreamPush(6, {"+c"}), StreamPush(7, {"-c"}), StreamPush(5, {"~a"})},
       7,
       0,
       {"+ ~s/a -"},
       {"s/a"}},
      {"modified then removed is reported as removed",
       {StreamPush(6, {"-a"}), StreamPush(5, {"~a"})},
       6,
       0,
       {"+ ~ -s/a"},
       {}},
      {"removed ids", {StreamPush(5, {"-a", "-unknown"})}, 5, 0, {"+ ~ -s/a"}, {}},
      {"an unknown removal only moves the version", {StreamPush(5, {"-unknown"})}, 5, 0, {}, {"s/a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeStarted(4, {"a"});
    for (const auto& push : c.pushes) Push(push);
    EXPECT_EQ(collection_->current_version(), c.want_version);
    EXPECT_EQ(collection_->pending_update_count(), c.want_pending);
    EXPECT_EQ(recorder_->hints, c.want_hints);
    EXPECT_EQ(SortedIds(), c.want_ids);
    OnQueue([&] { collection_.reset(); });
  }
}

// Full updates against current version 4 holding streams a and b.
TEST_F(KvozCollectionTest, FullUpdatesReplaceOnlyWithNewerVersions) {
  struct Case {
    const char* name;
    std::vector<tolvanes::PushNotification> queued;
    int64_t full_version;
    std::vector<std::string> full_streams;
    int64_t want_version;
    std::vector<std::string> want_hints;
    std::vector<std::string> want_ids;
  };
  const std::vector<Case> cases = {
      {"newer: added, all survivors modified, missing removed",
       {},
       6,
       {"b", "c"},
       6,
       {"+s/c ~s/b -s/a"},
       {"s/b", "s/c"}},
      {"equal version ignored", {}, 4, {"c"}, 4, {}, {"s/a", "s/b"}},
      {"older version ignored", {}, 2, {}, 4, {}, {"s/a", "s/b"}},
      {"queued updates: older discarded, the next applied",
       {StreamPush(8, {"+x"}), StreamPush(11, {"+y"})},
       10,
       {"a", "b"},
       11,
       {"+s/y ~s/a,s/b -"},
       {"s/a", "s/b", "s/y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeStarted(4, {"a", "b"});
    for (const auto& push : c.queued) Push(push);
    recorder_->hints.clear();
    OnQueue([&] { collection_->ApplyUpdate(FullUpdate(c.full_version, c.full_streams)); });
    EXPECT_EQ(collection_->current_version(), c.want_version);
    EXPECT_EQ(collection_->pending_update_count(), 0u);
    EXPECT_EQ(recorder_->hints, c.want_hints);
    EXPECT_EQ(SortedIds(), c.want_ids);
    OnQueue([&] { collection_.reset(); });
  }
}

// Before the first full answer every push waits; the answer then applies
// what follows it and reports the initial sync once.
TEST_F(KvozCollectionTest, InitialSearchAppliesQueuedPushes) {
  Make();
  Push(StreamPush(3, {"+old"}));
  EXPECT_EQ(collection_->pending_update_count(), 1u) << "pushes arrive from construction on";
  OnQueue([&] { collection_->Start(nullptr, nullptr); });
  ASSERT_EQ(executor_.rpcs.size(), 1u) << "started without a version: searches at once";
  EXPECT_FALSE(OutstandingSearch().has_sync_metadata());
  Push(StreamPush(6, {"+late"}));
  EXPECT_FALSE(collection_->initial_sync_complete());

  AnswerSearch(5, {"a"});
  EXPECT_EQ(collection_->current_version(), 6);
  EXPECT_EQ(collection_->pending_update_count(), 0u);
  EXPECT_THAT(recorder_->events, ElementsAre("added s/a", "added s/late", "initial"));
  EXPECT_TRUE(collection_->initial_sync_complete());

  tolvanes::MediaStream copy;
  EXPECT_TRUE(collection_->CopyResource("s/late", &copy));
  EXPECT_EQ(copy.participant_id(), "p6");
  EXPECT_FALSE(collection_->CopyResource("s/old", &copy));
  ASSERT_NE(collection_->GetResource("s/a"), nullptr);
  EXPECT_TRUE(collection_->FindResource(nullptr, [](const google::protobuf::Message& m) {
    return static_cast<const tolvanes::MediaStream&>(m).participant_id() == "p6";
  }));
  auto resources = collection_->GetResources();
  ASSERT_EQ(resources.size(), 2u);
  EXPECT_NE(resources["s/a"].get(), collection_->GetResource("s/a")) << "a deep copy";
}

TEST_F(KvozCollectionTest, VersionedSearchesCarryTheCurrentVersion) {
  for (bool versioned : {true, false}) {
    SCOPED_TRACE(versioned ? "versioned" : "unversioned");
    Make(webrtc::TimeDelta::Seconds(10), versioned);
    OnQueue([&] { collection_->Start(nullptr, nullptr); });
    AnswerSearch(7, {});
    queue_.advance(seconds(10));
    ASSERT_EQ(executor_.rpcs.size(), 1u);
    EXPECT_EQ(OutstandingSearch().has_sync_metadata(), versioned);
    if (versioned) {
      EXPECT_EQ(OutstandingSearch().sync_metadata().version(), 7);
    }
    OnQueue([&] { collection_.reset(); });
    executor_.rpcs.clear();
  }
}

TEST_F(KvozCollectionTest, ResyncPushSearchesAtOnceOrAfterTheOutstandingSearch) {
  tolvanes::PushNotification resync;
  resync.mutable_media_streams_push()->mutable_resync()->set_direction(tolvanes::DOWN);
  tolvanes::PushNotification other_direction;
  other_direction.mutable_media_streams_push()->mutable_resync()->set_direction(tolvanes::UP);

  MakeStarted(1, {"a"});
  Push(other_direction);
  EXPECT_TRUE(executor_.rpcs.empty());
  Push(resync);
  ASSERT_EQ(executor_.rpcs.size(), 1u);
  EXPECT_EQ(collection_->sync_state(), SyncingKvozCollection::SyncState::kSearchOutstanding);

  Push(resync);
  EXPECT_EQ(executor_.rpcs.size(), 1u) << "one search at a time";
  AnswerSearch(2, {"a"});
  EXPECT_EQ(executor_.rpcs.size(), 1u) << "the pending resync searches again at once";
  AnswerSearch(3, {"a"});
  EXPECT_TRUE(executor_.rpcs.empty());
  EXPECT_EQ(collection_->sync_state(), SyncingKvozCollection::SyncState::kScheduled);
}

TEST_F(KvozCollectionTest, PeriodicSearchTiming) {
  MakeStarted(1, {"a"});
  queue_.advance(seconds(10) - milliseconds(1));
  EXPECT_TRUE(executor_.rpcs.empty());
  queue_.advance(milliseconds(1));
  ASSERT_EQ(executor_.rpcs.size(), 1u);
  AnswerSearch(1, {"a"});  // the same version: ignored, but the next search is armed
  EXPECT_EQ(collection_->sync_state(), SyncingKvozCollection::SyncState::kScheduled);

  // Push traffic without anything for us postpones the periodic search.
  queue_.advance(seconds(5));
  tolvanes::PushNotification unrelated;
  unrelated.mutable_media_sessions_push()->add_modified()->set_session_id(kSession);
  Push(unrelated);
  queue_.advance(seconds(10) - milliseconds(1));
  EXPECT_TRUE(executor_.rpcs.empty());
  queue_.advance(milliseconds(1));
  ASSERT_EQ(executor_.rpcs.size(), 1u);
  AnswerSearch(2, {"a"});

  // A gap brings a quick search; closing it goes back to the interval.
  Push(StreamPush(4, {"+c"}));
  EXPECT_EQ(collection_->sync_state(), SyncingKvozCollection::SyncState::kGapScheduled);
  Push(StreamPush(3, {"+b"}));
  EXPECT_EQ(collection_->sync_state(), SyncingKvozCollection::SyncState::kScheduled);
  queue_.advance(seconds(10) - milliseconds(1));
  EXPECT_TRUE(executor_.rpcs.empty());
  queue_.advance(milliseconds(1));
  ASSERT_EQ(executor_.rpcs.size(), 1u);
  AnswerSearch(4, {"a", "b", "c"});

  Push(StreamPush(9, {"+z"}));
  queue_.advance(milliseconds(500));
  ASSERT_EQ(executor_.rpcs.size(), 1u) << "the gap is not closed by pushes: a quick search";
  AnswerSearch(8, {"a"});
  EXPECT_EQ(collection_->current_version(), 9) << "the answer applies the queued push";
  EXPECT_EQ(collection_->sync_state(), SyncingKvozCollection::SyncState::kScheduled);
}

TEST_F(KvozCollectionTest, FastPollPeriodSearchesQuicklyAfterStart) {
  Make(webrtc::TimeDelta::Seconds(10), true, webrtc::TimeDelta::Seconds(30));
  OnQueue([&] { collection_->Start(nullptr, nullptr); });
  const platform::dispatch::TimePoint start = queue_.clock().now();
  int searches = 0;
  int64_t version = 1;
  while (queue_.clock().now() - start < seconds(30)) {
    ASSERT_EQ(executor_.rpcs.size(), 1u);
    AnswerSearch(version++, {});
    ++searches;
    queue_.advance(milliseconds(500));
  }
  EXPECT_GE(searches, 59);
  ASSERT_EQ(executor_.rpcs.size(), 1u);
  AnswerSearch(version++, {});
  queue_.advance(seconds(10) - milliseconds(1));
  EXPECT_TRUE(executor_.rpcs.empty()) << "after the period: the normal interval";
  queue_.advance(milliseconds(1));
  EXPECT_EQ(executor_.rpcs.size(), 1u);
}

// A poll option of 0 would search in a tight loop; it counts as 0.5 s.
TEST_F(KvozCollectionTest, ShortIntervalCountsAsHalfASecond) {
  MakeStarted(1, {}, webrtc::TimeDelta::Zero());
  queue_.advance(milliseconds(499));
  EXPECT_TRUE(executor_.rpcs.empty());
  queue_.advance(milliseconds(1));
  EXPECT_EQ(executor_.rpcs.size(), 1u);
}

TEST_F(KvozCollectionTest, FailedSearchesReportErrorsAndRetryAfterTheInterval) {
  struct Case {
    KvozRpcResult result;
    chat::frontend::ClientResponseStatus status;
    bool after_initial_sync;
    std::vector<std::string> want_events;
  };
  const std::vector<Case> cases = {
      {KvozRpcResult::kRpcFailed, chat::frontend::ERROR_ACCESS_CHECK_FAILED, false, {"error 1"}},
      {KvozRpcResult::kRpcFailed, chat::frontend::ERROR_ACCESS_CHECK_FAILED, true, {"error 1"}},
      {KvozRpcResult::kMaxRetriesReached, chat::frontend::ERROR_RETRY_LIMIT, false, {"error 0"}},
      {KvozRpcResult::kMaxRetriesReached, chat::frontend::ERROR_RETRY_LIMIT, true, {}},
      {KvozRpcResult::kRpcFailed, chat::frontend::ERROR_NOT_FOUND, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.result) << "/" << c.status << " after=" << c.after_initial_sync);
    if (c.after_initial_sync) {
      MakeStarted(1, {"a"});
      queue_.advance(seconds(10));
    } else {
      Make();
      OnQueue([&] { collection_->Start(nullptr, nullptr); });
    }
    AnswerSearch(9, {}, c.result, c.status);
    EXPECT_EQ(recorder_->events, c.want_events);
    EXPECT_EQ(collection_->current_version(), c.after_initial_sync ? std::optional<int64_t>(1) : std::nullopt)
        << "a failure keeps the data";
    EXPECT_TRUE(executor_.rpcs.empty());
    queue_.advance(seconds(10));
    EXPECT_EQ(executor_.rpcs.size(), 1u);
    OnQueue([&] { collection_.reset(); });
    executor_.rpcs.clear();
  }
}

TEST_F(KvozCollectionTest, LocalChangeResponsesApplyByRequestType) {
  using AddRpc = KvozRpc<tolvanes::MediaStreamAddRequest, tolvanes::MediaStreamAddResponse>;
  using ModifyRpc = KvozRpc<tolvanes::MediaStreamModifyRequest, tolvanes::MediaStreamModifyResponse>;
  using SearchRpc = KvozRpc<tolvanes::MediaStreamSearchRequest, tolvanes::MediaStreamSearchResponse>;
  using SourceRemoveRpc = KvozRpc<tolvanes::MediaSourceRemoveRequest, tolvanes::MediaSourceRemoveResponse>;
  struct Case {
    const char* name;
    std::function<std::unique_ptr<KvozRpcInterface>()> make;
    KvozRpcResult result;
    int64_t want_version;
    std::vector<std::string> want_ids;
  };
  const std::vector<Case> cases = {
      {"modify applies as the next version",
       [] {
         auto rpc = std::make_unique<ModifyRpc>("media_streams/modify?alt=proto");
         rpc->mutable_response()->mutable_sync_metadata()->set_version(5);
         *rpc->mutable_response()->add_resource() = TestStream(kSession, "m");
         return rpc;
       },
       KvozRpcResult::kSuccess, 5, {"s/a", "s/m"}},
      {"a down add is incremental",
       [] {
         auto rpc = std::make_unique<AddRpc>("media_streams/add?alt=proto");
         rpc->mutable_response()->mutable_sync_metadata()->set_version(5);
         *rpc->mutable_response()->add_resource() = TestStream(kSession, "n");
         return rpc;
       },
       KvozRpcResult::kSuccess, 5, {"s/a", "s/n"}},
      {"failed modify changes nothing",
       [] {
         auto rpc = std::make_unique<ModifyRpc>("media_streams/modify?alt=proto");
         rpc->mutable_response()->mutable_sync_metadata()->set_version(5);
         *rpc->mutable_response()->add_resource() = TestStream(kSession, "m");
         return rpc;
       },
       KvozRpcResult::kRpcFailed, 4, {"s/a"}},
      {"unknown local-change type", [] { return std::make_unique<SearchRpc>("x"); }, KvozRpcResult::kSuccess, 4,
       {"s/a"}},
      {"stream removals bring no update", [] { return std::make_unique<SourceRemoveRpc>("x"); },
       KvozRpcResult::kSuccess, 4, {"s/a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeStarted(4, {"a"});
    std::unique_ptr<KvozRpcInterface> rpc = c.make();
    rpc->SignalComplete.connect(static_cast<KvozCollection*>(collection_.get()), &KvozCollection::HandleLocalChangeResponse);
    OnQueue([&] { rpc->SignalComplete(rpc.get(), c.result, chat::frontend::OK); });
    EXPECT_EQ(collection_->current_version(), c.want_version);
    EXPECT_EQ(SortedIds(), c.want_ids);
    OnQueue([&] { collection_.reset(); });
  }
}

TEST_F(KvozCollectionTest, StartWithAddResponses) {
  tolvanes::MediaStreamAddResponse add;
  add.mutable_sync_metadata()->set_version(3);
  *add.add_resource() = TestStream(kSession, "mine", true);
  tolvanes::MediaStreamSearchResponse search;
  search.mutable_sync_metadata()->set_version(2);
  *search.add_result() = TestStream(kSession, "old", true);

  for (bool with_search : {false, true}) {
    SCOPED_TRACE(with_search ? "search and add" : "add only");
    OnQueue([&] {
      collection_ = std::make_unique<SyncingKvozCollection>(
          &queue_.clock(), std::make_unique<MediaStreamCollectionHelper>(kSession, /*up=*/true), &executor_, push_.get(),
          webrtc::TimeDelta::Seconds(10), "upstreams", true);
      collection_->Start(with_search ? &search : nullptr, &add);
    });
    EXPECT_EQ(collection_->current_version(), 3);
    const std::vector<std::string> want =
        with_search ? std::vector<std::string>{"s/mine", "s/old"} : std::vector<std::string>{"s/mine"};
    EXPECT_EQ(SortedIds(), want);
    EXPECT_TRUE(executor_.rpcs.empty());
    OnQueue([&] { collection_.reset(); });
  }
}

TEST_F(KvozCollectionTest, StopKeepsTheVersionAndEndsSyncing) {
  Make();
  OnQueue([&] { collection_->Stop(); });  // never started: nothing happens
  Push(StreamPush(5, {"+early"}));
  EXPECT_EQ(collection_->pending_update_count(), 1u) << "still hears pushes";
  OnQueue([&] { collection_->Start(nullptr, nullptr); });
  AnswerSearch(4, {"a"});
  OnQueue([&] { collection_->Stop(); });
  EXPECT_FALSE(collection_->started());
  EXPECT_THAT(collection_->GetResourceIds(), IsEmpty());
  EXPECT_EQ(collection_->current_version(), 5) << "the answer applied the early push; Stop keeps it";
  Push(StreamPush(7, {"+b"}));
  EXPECT_EQ(collection_->pending_update_count(), 0u) << "no pushes after Stop";
  queue_.advance(seconds(60));
  EXPECT_TRUE(executor_.rpcs.empty()) << "no searches after Stop";
}

// Pushes reach the collection through the processor's channel, too.
TEST_F(KvozCollectionTest, PushesArriveFromTheCollectionsChannel) {
  MakeStarted(1, {});
  auto channel = std::make_unique<DataChannelInterfaceForTest>();
  DataChannelInterfaceForTest* raw = channel.get();
  OnQueue([&] { push_->Start(std::move(channel)); });
  tolvanes::TolvaneClientBatchNotification batch;
  *batch.add_notification()->mutable_push_notification() = StreamPush(2, {"+b"});
  const std::string bytes = batch.SerializeAsString();
  OnQueue([&] { raw->SignalMessage(rtc::CopyOnWriteBuffer(bytes.data(), bytes.size())); });
  EXPECT_THAT(collection_->GetResourceIds(), ElementsAre("s/b"));
  OnQueue([&] { push_->Stop(); });
}

// Push lines name the collection and never show the sync cookie.
TEST_F(KvozCollectionTest, PushLogLinesHideCookies) {
  MakeStarted(1, {});
  tolvanes::PushNotification push = StreamPush(2, {"+b"});
  push.mutable_media_streams_push()->mutable_sync_metadata()->mutable_tolvane_cookie()->set_cookie("c00kie-value");
  platform::rtc::LogCapture logs;
  Push(push);
  EXPECT_THAT(logs.text(), testing::HasSubstr("collection_downstreams: Handling push notification: version: 2"));
  EXPECT_THAT(logs.text(), testing::Not(testing::HasSubstr("c00kie-value")));
}

TEST(CreateKvozCollectionTest, BatchingOnlyWithVersionedSync) {
  platform::dispatch::ScopedManualClock clock;
  platform::rtc::ManualTaskQueue queue(&*clock);
  FakeKvozExecutor executor;
  struct Case {
    bool with_manager;
    bool versioned;
    bool want_batching;
  };
  for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
    SCOPED_TRACE(testing::Message() << "manager=" << c.with_manager << " versioned=" << c.versioned);
    std::unique_ptr<BatchSyncManager> manager;
    std::unique_ptr<KvozCollection> collection;
    queue.PostTask([&] {
      manager = std::make_unique<BatchSyncManager>(&executor, &*clock, webrtc::TimeDelta::Seconds(10));
      collection = CreateKvozCollection(c.with_manager ? manager.get() : nullptr,
                                        std::make_unique<MediaSessionCollectionHelper>("abc"), &executor, nullptr,
                                        webrtc::TimeDelta::Seconds(10), "CloudSession_collection", c.versioned,
                                        webrtc::TimeDelta::Zero());
      collection->Start(nullptr, nullptr);
    });
    queue.runUntilIdle();
    EXPECT_EQ(dynamic_cast<BatchingKvozCollection*>(collection.get()) != nullptr, c.want_batching);
    EXPECT_EQ(dynamic_cast<SyncingKvozCollection*>(collection.get()) != nullptr, !c.want_batching);
    if (!c.want_batching) {
      EXPECT_EQ(executor.rpcs.size(), 1u) << "syncs itself";
    } else {
      EXPECT_TRUE(executor.rpcs.empty());
      queue.advance(std::chrono::nanoseconds(0));
      EXPECT_EQ(executor.rpcs.size(), 1u) << "the bulk sync runs at once for the initial sync";
    }
    queue.PostTask([&] {
      collection.reset();
      manager.reset();
    });
    queue.runUntilIdle();
    executor.rpcs.clear();
  }
}

}  // namespace
}  // namespace stennic
