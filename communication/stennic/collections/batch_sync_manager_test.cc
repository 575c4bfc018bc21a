#include "communication/stennic/collections/batch_sync_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "communication/stennic/collections/collection_test_support.h"
#include "communication/stennic/collections/kvoz_collection.h"
#include "communication/stennic/push/push_processor.h"
#include "platform/rtc/testing/ManualTaskQueue.h"
#include "protos/wire/chat/frontend/tolvanes/media_push.pb.h"

namespace stennic {
namespace {

namespace tolvanes = chat::frontend::tolvanes;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::seconds;
using testing::ElementsAre;
using testing::IsEmpty;
using testing_support::FakeKvozExecutor;
using testing_support::TestStream;

using BulkRpc = KvozRpc<tolvanes::TolvaneBulkRequest, tolvanes::TolvaneBulkResponse>;

// Asks with a session query naming itself and records the names of the
// answers it is handed.
class FakeBatchable : public BatchableCollection {
 public:
  explicit FakeBatchable(std::string name) : name_(std::move(name)) {}
  std::string GetName() const override { return name_; }
  std::unique_ptr<tolvanes::TolvaneBulkRequestEntry> CreateBulkRequestEntry() override {
    if (!has_entry) return nullptr;
    auto entry = std::make_unique<tolvanes::TolvaneBulkRequestEntry>();
    entry->mutable_media_session_query_request()->set_session_id(name_);
    return entry;
  }
  void HandleBulkResponseEntry(const tolvanes::TolvaneBulkResponseEntry& entry) override {
    handled.push_back(entry.media_session_query_response().session().session_id());
    if (on_handle) on_handle();
  }

  bool has_entry = true;
  std::vector<std::string> handled;
  std::function<void()> on_handle;

 private:
  std::string name_;
};

class BatchSyncManagerTest : public testing::Test, public sigslot::has_slots<> {
 protected:
  BatchSyncManagerTest() { MakeManager(webrtc::TimeDelta::Seconds(10)); }
  ~BatchSyncManagerTest() override {
    OnQueue([&] {
      batching_.clear();
      manager_.reset();
      push_.reset();
    });
  }

  void MakeManager(webrtc::TimeDelta normal) {
    OnQueue([&] {
      manager_ = std::make_unique<BatchSyncManager>(&executor_, &queue_.clock(), normal);
      push_ = std::make_unique<PushProcessor>(/*gzip=*/false);
    });
    manager_->SignalSyncError.connect(this, &BatchSyncManagerTest::OnSyncError);
  }

  void OnQueue(std::function<void()> fn) {
    queue_.PostTask([fn = std::move(fn)] { fn(); });
    queue_.runUntilIdle();
  }
  // Runs what is due now, zero-delay syncs included.
  void Settle() { queue_.advance(nanoseconds(0)); }

  const tolvanes::TolvaneBulkRequest& OutstandingBulk() const {
    return static_cast<const tolvanes::TolvaneBulkRequest&>(executor_.rpcs.front()->request());
  }
  std::vector<std::string> OutstandingNames() const {
    std::vector<std::string> names;
    for (const auto& entry : OutstandingBulk().entry()) names.push_back(entry.media_session_query_request().session_id());
    return names;
  }

  // Answers the bulk RPC in flight, echoing the first |count| entries (all
  // when negative).
  void AnswerBulk(int count = -1, KvozRpcResult result = KvozRpcResult::kSuccess,
                  chat::frontend::ClientResponseStatus status = chat::frontend::OK) {
    ASSERT_FALSE(executor_.rpcs.empty());
    const tolvanes::TolvaneBulkRequest request = OutstandingBulk();
    OnQueue([&] {
      executor_.Answer<tolvanes::TolvaneBulkResponse>(
          [&](tolvanes::TolvaneBulkResponse& response) {
            for (int i = 0; i < request.entry_size() && (count < 0 || i < count); ++i) {
              auto* out = response.add_entry();
              const auto& in = request.entry(i);
              if (in.has_media_session_query_request()) {
                out->mutable_media_session_query_response()->mutable_session()->set_session_id(
                    in.media_session_query_request().session_id());
                out->mutable_media_session_query_response()->mutable_sync_metadata()->set_version(
                    in.media_session_query_request().sync_metadata().version() + 1);
              } else {
                auto* search = out->mutable_media_stream_search_response();
                search->mutable_sync_metadata()->set_version(in.media_stream_search_request().sync_metadata().version() +
                                                             1);
              }
            }
          },
          result, status);
    });
  }

  // Seconds from now until the armed sync; negative when none is armed.
  double SecondsToNextSync() {
    if (manager_->next_sync_time() == platform::dispatch::TimePoint::max()) return -1;
    return std::chrono::duration<double>(manager_->next_sync_time() - queue_.clock().now()).count();
  }

  void OnSyncError(KvozRpcResult result, chat::frontend::ClientResponseStatus status) {
    sync_errors_.push_back(std::to_string(static_cast<int>(result)) + "/" + std::to_string(status));
  }

  platform::rtc::ManualTaskQueue queue_;
  FakeKvozExecutor executor_;
  std::unique_ptr<BatchSyncManager> manager_;
  std::unique_ptr<PushProcessor> push_;
  std::vector<std::unique_ptr<BatchingKvozCollection>> batching_;
  std::vector<std::string> sync_errors_;
};

TEST_F(BatchSyncManagerTest, SyncTimingFollowsTheReasons) {
  FakeBatchable a("a");
  OnQueue([&] { EXPECT_TRUE(manager_->RegisterCollection(&a, "a")); });
  EXPECT_DOUBLE_EQ(SecondsToNextSync(), 10) << "the first registration arms a normal sync";
  OnQueue([&] { EXPECT_FALSE(manager_->RegisterCollection(&a, "a")); });
  OnQueue([&] { manager_->RequestSync(SyncRequestReason::kInitialSync); });
  EXPECT_DOUBLE_EQ(SecondsToNextSync(), 0);
  Settle();
  ASSERT_EQ(executor_.rpcs.size(), 1u);
  EXPECT_EQ(executor_.rpcs.front()->path(), "tolvanes/bulk?alt=proto");
  EXPECT_EQ(executor_.rpcs.front()->timing_log_type(), 27);
  EXPECT_TRUE(manager_->sync_in_flight());

  // Reasons that arrive while in flight wait for the answer.
  OnQueue([&] { manager_->RequestSync(SyncRequestReason::kResync); });
  EXPECT_DOUBLE_EQ(SecondsToNextSync(), -1);
  AnswerBulk();
  EXPECT_THAT(a.handled, ElementsAre("a"));
  EXPECT_DOUBLE_EQ(SecondsToNextSync(), 0) << "the pending resync decides the delay";
  Settle();
  AnswerBulk();
  EXPECT_DOUBLE_EQ(SecondsToNextSync(), 10);

  // A version gap brings the sync to 0.5 s; asking again does not push it back.
  queue_.advance(seconds(1));
  OnQueue([&] { manager_->RequestSync(SyncRequestReason::kVersionGap); });
  EXPECT_DOUBLE_EQ(SecondsToNextSync(), 0.5);
  queue_.advance(milliseconds(300));
  OnQueue([&] { manager_->RequestSync(SyncRequestReason::kVersionGap); });
  EXPECT_DOUBLE_EQ(SecondsToNextSync(), 0.2);
  queue_.advance(milliseconds(200));
  EXPECT_EQ(executor_.rpcs.size(), 1u);
  AnswerBulk();
  EXPECT_THAT(a.handled, ElementsAre("a", "a", "a"));
  OnQueue([&] { manager_->UnregisterCollection(&a); });
}

TEST_F(BatchSyncManagerTest, FastPollPeriodSyncsEveryHalfSecond) {
  FakeBatchable a("a");
  OnQueue([&] {
    manager_->RegisterCollection(&a, "a");
    manager_->EnterFastPollPeriod(webrtc::TimeDelta::Seconds(2));
  });
  EXPECT_DOUBLE_EQ(SecondsToNextSync(), 0.5);
  int syncs = 0;
  for (int i = 0; i < 4; ++i) {
    queue_.advance(milliseconds(500));
    ASSERT_EQ(executor_.rpcs.size(), 1u) << i;
    AnswerBulk();
    ++syncs;
  }
  EXPECT_DOUBLE_EQ(SecondsToNextSync(), 10) << "the period has ended";
  OnQueue([&] { manager_->UnregisterCollection(&a); });
}

// The entries follow the registrations; a collection without an entry is
// skipped, and each answer entry goes back to the one that asked.
TEST_F(BatchSyncManagerTest, BulkEntriesMapBackToTheirCollections) {
  FakeBatchable a("a"), b("b"), c("c");
  b.has_entry = false;
  OnQueue([&] {
    for (FakeBatchable* x : {&a, &b, &c}) manager_->RegisterCollection(x, x->GetName());
    manager_->RequestSync(SyncRequestReason::kInitialSync);
  });
  Settle();
  ASSERT_EQ(executor_.rpcs.size(), 1u);
  EXPECT_THAT(OutstandingNames(), ElementsAre("a", "c"));
  AnswerBulk();
  EXPECT_THAT(a.handled, ElementsAre("a"));
  EXPECT_THAT(b.handled, IsEmpty());
  EXPECT_THAT(c.handled, ElementsAre("c"));

  // A round without any entry arms the next regular sync.
  a.has_entry = c.has_entry = false;
  queue_.advance(seconds(10));
  EXPECT_TRUE(executor_.rpcs.empty());
  EXPECT_FALSE(manager_->sync_in_flight());
  EXPECT_DOUBLE_EQ(SecondsToNextSync(), 10);
  OnQueue([&] {
    for (FakeBatchable* x : {&a, &b, &c}) manager_->UnregisterCollection(x);
  });
}

// A short answer must not index past its end: the collections left without
// an entry are logged and synced again soon.
TEST_F(BatchSyncManagerTest, ShortAnswerResyncsTheMissingCollections) {
  FakeBatchable a("a"), b("b"), c("c");
  OnQueue([&] {
    for (FakeBatchable* x : {&a, &b, &c}) manager_->RegisterCollection(x, x->GetName());
    manager_->RequestSync(SyncRequestReason::kInitialSync);
  });
  Settle();
  AnswerBulk(/*count=*/1);
  EXPECT_THAT(a.handled, ElementsAre("a"));
  EXPECT_THAT(b.handled, IsEmpty());
  EXPECT_THAT(c.handled, IsEmpty());
  EXPECT_DOUBLE_EQ(SecondsToNextSync(), 0.5) << "not the normal 10 s";
  queue_.advance(milliseconds(500));
  ASSERT_EQ(executor_.rpcs.size(), 1u);
  EXPECT_THAT(OutstandingNames(), ElementsAre("a", "b", "c"));
  AnswerBulk();
  EXPECT_THAT(c.handled, ElementsAre("c"));
  EXPECT_DOUBLE_EQ(SecondsToNextSync(), 10);
  OnQueue([&] {
    for (FakeBatchable* x : {&a, &b, &c}) manager_->UnregisterCollection(x);
  });
}

TEST_F(BatchSyncManagerTest, FailedBulkFiresTheErrorOnceAndKeepsSyncing) {
  FakeBatchable a("a");
  OnQueue([&] {
    manager_->RegisterCollection(&a, "a");
    manager_->RequestSync(SyncRequestReason::kInitialSync);
  });
  Settle();
  AnswerBulk(0, KvozRpcResult::kMaxRetriesReached, chat::frontend::ERROR_RETRY_LIMIT);
  EXPECT_THAT(sync_errors_, ElementsAre("1/5"));
  EXPECT_THAT(a.handled, IsEmpty());
  EXPECT_DOUBLE_EQ(SecondsToNextSync(), 10);
  queue_.advance(seconds(10));
  AnswerBulk(-1, KvozRpcResult::kRpcFailed, chat::frontend::ERROR_NOT_FOUND);
  EXPECT_THAT(sync_errors_, ElementsAre("1/5", "2/11"));
  EXPECT_THAT(a.handled, ElementsAre("a")) << "entries of a failed answer are still delivered";
  OnQueue([&] { manager_->UnregisterCollection(&a); });
}

TEST_F(BatchSyncManagerTest, UnregisteringStopsSyncsAndAnswers) {
  FakeBatchable a("a"), b("b");
  OnQueue([&] { manager_->RegisterCollection(&a, "a"); });
  OnQueue([&] { manager_->UnregisterCollection(&a); });
  EXPECT_DOUBLE_EQ(SecondsToNextSync(), -1);
  queue_.advance(seconds(60));
  EXPECT_TRUE(executor_.rpcs.empty()) << "the armed sync never runs";

  OnQueue([&] {
    manager_->RegisterCollection(&a, "a");
    manager_->RegisterCollection(&b, "b");
  });
  EXPECT_DOUBLE_EQ(SecondsToNextSync(), 10) << "a new registration arms a new sync";
  queue_.advance(seconds(10));
  // a leaves while handling its entry, b before the answer: neither gets more.
  a.on_handle = [&] { manager_->UnregisterCollection(&b); };
  AnswerBulk();
  EXPECT_THAT(a.handled, ElementsAre("a"));
  EXPECT_THAT(b.handled, IsEmpty());
  OnQueue([&] { EXPECT_FALSE(manager_->UnregisterCollection(&b)); });
  OnQueue([&] { manager_->UnregisterCollection(&a); });
}

// A poll delay option under 500 ms would make the normal sync quicker than
// the quick one; it counts as 500 ms instead of stopping the process.
TEST_F(BatchSyncManagerTest, ShortNormalDurationCountsAsTheQuickOne) {
  for (int64_t millis : {-5, 0, 100, 499}) {
    SCOPED_TRACE(millis);
    OnQueue([&] { manager_.reset(); });
    MakeManager(webrtc::TimeDelta::Millis(millis));
    EXPECT_EQ(manager_->normal_sync_duration(), webrtc::TimeDelta::Millis(500));
    FakeBatchable a("a");
    OnQueue([&] { manager_->RegisterCollection(&a, "a"); });
    EXPECT_DOUBLE_EQ(SecondsToNextSync(), 0.5);
    OnQueue([&] { manager_->UnregisterCollection(&a); });
  }
}

// Real batching collections of one session through one manager.
TEST_F(BatchSyncManagerTest, BatchingCollectionsSyncThroughBulk) {
  OnQueue([&] {
    batching_.push_back(std::make_unique<BatchingKvozCollection>(std::make_unique<MediaSessionCollectionHelper>("s"),
                                                                 manager_.get(), push_.get(), "CloudSession_collection"));
    batching_.push_back(std::make_unique<BatchingKvozCollection>(
        std::make_unique<MediaStreamCollectionHelper>("s", false), manager_.get(), push_.get(), "downstreams"));
    batching_[1]->SetFastPollPeriod(webrtc::TimeDelta::Zero());
  });
  BatchingKvozCollection& session = *batching_[0];
  BatchingKvozCollection& streams = *batching_[1];
  Settle();
  EXPECT_TRUE(executor_.rpcs.empty()) << "not started: no entries";

  OnQueue([&] {
    session.Start(nullptr, nullptr);
    streams.Start(nullptr, nullptr);
  });
  Settle();
  ASSERT_EQ(executor_.rpcs.size(), 1u);
  ASSERT_EQ(OutstandingBulk().entry_size(), 2);
  EXPECT_FALSE(OutstandingBulk().entry(0).media_session_query_request().has_sync_metadata());
  EXPECT_EQ(OutstandingBulk().entry(1).media_stream_search_request().direction(), tolvanes::DOWN);
  AnswerBulk();
  EXPECT_TRUE(session.initial_sync_complete());
  EXPECT_TRUE(streams.initial_sync_complete());
  EXPECT_EQ(session.current_version(), 1);
  EXPECT_THAT(session.GetResourceIds(), ElementsAre("s"));
  EXPECT_DOUBLE_EQ(SecondsToNextSync(), 10);

  // A gap asks for a quick sync; a resync push for one at once.
  tolvanes::PushNotification gap;
  gap.mutable_media_streams_push()->mutable_sync_metadata()->set_version(3);
  *gap.mutable_media_streams_push()->add_modified() = TestStream("s", "v");
  OnQueue([&] { push_->SignalPush(gap); });
  EXPECT_DOUBLE_EQ(SecondsToNextSync(), 0.5);
  tolvanes::PushNotification resync;
  resync.mutable_media_sessions_push()->mutable_resync()->set_session_id("s");
  OnQueue([&] { push_->SignalPush(resync); });
  EXPECT_DOUBLE_EQ(SecondsToNextSync(), 0);
  Settle();
  EXPECT_EQ(OutstandingBulk().entry(1).media_stream_search_request().sync_metadata().version(), 1);
  AnswerBulk();  // streams answer at version 2: the queued push 3 follows
  EXPECT_EQ(streams.current_version(), 3);
  EXPECT_THAT(streams.GetResourceIds(), ElementsAre("s/v"));

  // An entry of the wrong kind is logged, not applied.
  tolvanes::TolvaneBulkResponseEntry wrong;
  OnQueue([&] { streams.HandleBulkResponseEntry(wrong); });
  EXPECT_EQ(streams.current_version(), 3);

  // A stopped collection asks nothing; a destroyed one leaves the manager.
  OnQueue([&] { streams.Stop(); });
  queue_.advance(seconds(10));
  ASSERT_EQ(executor_.rpcs.size(), 1u);
  EXPECT_EQ(OutstandingBulk().entry_size(), 1);
  OnQueue([&] { batching_.pop_back(); });
  AnswerBulk();
  OnQueue([&] { batching_.clear(); });
  EXPECT_DOUBLE_EQ(SecondsToNextSync(), -1);
}

}  // namespace
}  // namespace stennic
