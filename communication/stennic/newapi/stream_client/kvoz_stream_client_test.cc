#include "communication/stennic/newapi/stream_client/kvoz_stream_client.h"

#include <gtest/gtest.h>
#include <rtc_base/logging.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "communication/stennic/kvoz/kvoz_client.h"
#include "communication/stennic/timing/timing_log.h"  // kvoz_client.h deletes TimingLog inline
#include "platform/rtc/testing/LogCapture.h"
#include "platform/rtc/testing/ManualTaskQueue.h"

namespace stennic {
namespace {

namespace tolvanes = chat::frontend::tolvanes;

// Keeps what it is asked to run; the test completes it.
class RecordingKvozClient : public KvozClient {
 public:
  RecordingKvozClient() : KvozClient(nullptr, nullptr, KvozClientInfo(), VideoCallOptions()) {}
  void Execute(std::unique_ptr<KvozRpcInterface> rpc) override { executed.push_back(std::move(rpc)); }
  std::vector<std::unique_ptr<KvozRpcInterface>> executed;
};

struct KvozRegistrationOutcome {
  KvozRpcResult result;
  chat::frontend::ClientResponseStatus status;
  com::zintra::wolk::mediaengines::sdk::StreamCollectionsRegisterResponse response;
};

class KvozStreamClientTest : public ::testing::Test, public sigslot::has_slots<> {
 protected:
  KvozStreamClientTest() {
    OnQueue([&] {
      kvoz_ = std::make_unique<RecordingKvozClient>();
      client_ = std::make_unique<KvozStreamClient>(kvoz_.get());
    });
  }
  ~KvozStreamClientTest() override {
    OnQueue([&] {
      client_.reset();
      kvoz_.reset();
    });
  }
  void OnQueue(std::function<void()> fn) {
    queue_.PostTask([fn = std::move(fn)] { fn(); });
    queue_.runUntilIdle();
  }
  std::unique_ptr<StreamRegistrationRpc> MakeRegistration(bool with_search) {
    auto rpc = std::make_unique<StreamRegistrationRpc>("register");
    rpc->mutable_request()->mutable_media_stream_add_request()->add_resource()->set_stream_id("up-1");
    if (with_search) rpc->mutable_request()->mutable_media_stream_search_request()->set_tolvane_id("t-1");
    rpc->SignalComplete.connect(this, &KvozStreamClientTest::OnRegistered);
    return rpc;
  }
  TolvaneBulkRpc* Register(bool with_search = true) {
    OnQueue([&] { client_->Register(MakeRegistration(with_search)); });
    EXPECT_EQ(kvoz_->executed.size(), 1u);
    return kvoz_->executed.empty() ? nullptr : dynamic_cast<TolvaneBulkRpc*>(kvoz_->executed.back().get());
  }
  // Answers the bulk RPC the way the Kvoz client does: signal, then delete.
  void CompleteBulk(KvozRpcResult result, chat::frontend::ClientResponseStatus status) {
    OnQueue([&] {
      std::unique_ptr<KvozRpcInterface> rpc = std::move(kvoz_->executed.back());
      kvoz_->executed.pop_back();
      rpc->SignalComplete(rpc.get(), result, status);
    });
  }
  void OnRegistered(KvozRpcInterface* rpc, KvozRpcResult result, chat::frontend::ClientResponseStatus status) {
    outcomes_.push_back({result, status, static_cast<StreamRegistrationRpc*>(rpc)->response()});
  }

  platform::rtc::ManualTaskQueue queue_;
  std::unique_ptr<RecordingKvozClient> kvoz_;
  std::unique_ptr<KvozStreamClient> client_;
  std::vector<KvozRegistrationOutcome> outcomes_;
};

// One bulk call carries the add and the search, in that order; a missing
// search still goes out as an empty entry so the answer has two.
TEST_F(KvozStreamClientTest, RegisterBuildsOneBulkCallWithTwoEntries) {
  for (bool with_search : {true, false}) {
    SCOPED_TRACE(with_search);
    TolvaneBulkRpc* bulk = Register(with_search);
    ASSERT_NE(bulk, nullptr);
    EXPECT_EQ(bulk->path(), "tolvanes/bulk?alt=proto");
    EXPECT_EQ(bulk->timing_log_type(), 27);
    const tolvanes::TolvaneBulkRequest& request = bulk->request();
    ASSERT_EQ(request.entry_size(), 2);
    ASSERT_TRUE(request.entry(0).has_media_stream_add_request());
    EXPECT_FALSE(request.entry(0).has_media_stream_search_request());
    EXPECT_EQ(request.entry(0).media_stream_add_request().resource(0).stream_id(), "up-1");
    ASSERT_TRUE(request.entry(1).has_media_stream_search_request());
    EXPECT_FALSE(request.entry(1).has_media_stream_add_request());
    EXPECT_EQ(request.entry(1).media_stream_search_request().tolvane_id(), with_search ? "t-1" : "");
    EXPECT_TRUE(outcomes_.empty());
    kvoz_->executed.clear();
  }
}

// The bulk answer decides the registration's outcome; malformed answers fail
// it with kRpcFailed and an error naming what came back.
TEST_F(KvozStreamClientTest, BulkAnswerCompletesRegistration) {
  enum Entry { kAdd, kSearch, kEmpty };
  const struct {
    const char* name;
    std::vector<Entry> entries;
    KvozRpcResult result;
    chat::frontend::ClientResponseStatus status;
    KvozRpcResult expected;
    const char* logged;  // null: no error expected
  } cases[] = {
      {"right entries", {kAdd, kSearch}, KvozRpcResult::kSuccess, chat::frontend::OK, KvozRpcResult::kSuccess, nullptr},
      {"swapped", {kSearch, kAdd}, KvozRpcResult::kSuccess, chat::frontend::OK, KvozRpcResult::kRpcFailed,
       "Got 2 entries of incorrect types."},
      {"two adds", {kAdd, kAdd}, KvozRpcResult::kSuccess, chat::frontend::OK, KvozRpcResult::kRpcFailed,
       "Got 2 entries of incorrect types."},
      {"empty entries", {kEmpty, kEmpty}, KvozRpcResult::kSuccess, chat::frontend::OK, KvozRpcResult::kRpcFailed,
       "Got 2 entries of incorrect types."},
      {"one entry", {kAdd}, KvozRpcResult::kSuccess, chat::frontend::OK, KvozRpcResult::kRpcFailed,
       "Got 1 entries."},
      {"no entry", {}, KvozRpcResult::kSuccess, chat::frontend::OK, KvozRpcResult::kRpcFailed, "Got 0 entries."},
      {"three entries", {kAdd, kSearch, kSearch}, KvozRpcResult::kSuccess, chat::frontend::OK,
       KvozRpcResult::kRpcFailed, "Got 3 entries."},
      {"retries used up", {}, KvozRpcResult::kMaxRetriesReached, chat::frontend::ERROR_RETRY_LIMIT,
       KvozRpcResult::kMaxRetriesReached, nullptr},
      {"failed", {kAdd, kSearch}, KvozRpcResult::kRpcFailed, chat::frontend::ERROR_INVALID_REQUEST,
       KvozRpcResult::kRpcFailed, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    outcomes_.clear();
    TolvaneBulkRpc* bulk = Register();
    ASSERT_NE(bulk, nullptr);
    tolvanes::TolvaneBulkResponse* response = bulk->mutable_response();
    response->mutable_response_header()->set_status(c.status);
    response->mutable_response_header()->set_error_description("trace-1");
    for (Entry entry : c.entries) {
      tolvanes::TolvaneBulkResponseEntry* added = response->add_entry();
      if (entry == kAdd) added->mutable_media_stream_add_response()->add_resource()->set_stream_id("up-1");
      if (entry == kSearch) added->mutable_media_stream_search_response()->add_result()->set_stream_id("down-1");
    }
    platform::rtc::LogCapture log;
    CompleteBulk(c.result, c.status);

    ASSERT_EQ(outcomes_.size(), 1u);
    const KvozRegistrationOutcome& outcome = outcomes_[0];
    EXPECT_EQ(outcome.result, c.expected);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.response.response_header().error_description(), "trace-1");
    const bool copied = c.expected == KvozRpcResult::kSuccess;
    EXPECT_EQ(outcome.response.has_media_stream_add_response(), copied);
    EXPECT_EQ(outcome.response.has_media_stream_search_response(), copied);
    if (copied) {
      EXPECT_EQ(outcome.response.media_stream_add_response().resource(0).stream_id(), "up-1");
      EXPECT_EQ(outcome.response.media_stream_search_response().result(0).stream_id(), "down-1");
    }
    const std::string error =
        "Unexpected BulkRPC response. Expected 2 entries: MediaStreamAddResponse, MediaStreamSearchResponse. ";
    if (c.logged) {
      EXPECT_NE(log.text().find(error + c.logged), std::string::npos) << log.text();
    } else {
      EXPECT_EQ(log.text().find("Unexpected BulkRPC response"), std::string::npos) << log.text();
    }
  }
}

TEST_F(KvozStreamClientTest, ModifyRunsOnKvozClientWithItsTimingType) {
  auto rpc = std::make_unique<MediaStreamModifyRpc>("media_streams/modify?alt=proto");
  MediaStreamModifyRpc* raw = rpc.get();
  OnQueue([&] {
    client_->Modify(std::move(rpc));
    client_->Close();  // does nothing to RPCs in flight
  });
  ASSERT_EQ(kvoz_->executed.size(), 1u);
  EXPECT_EQ(kvoz_->executed[0].get(), raw);
  EXPECT_EQ(raw->timing_log_type(), 36);
}

// A client gone before the answer leaves the registration unanswered.
TEST_F(KvozStreamClientTest, AnswerAfterClientIsGoneIsIgnored) {
  ASSERT_NE(Register(), nullptr);
  OnQueue([&] { client_.reset(); });
  CompleteBulk(KvozRpcResult::kSuccess, chat::frontend::OK);
  EXPECT_TRUE(outcomes_.empty());
}

}  // namespace
}  // namespace stennic
