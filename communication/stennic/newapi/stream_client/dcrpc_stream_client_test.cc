#include "communication/stennic/newapi/stream_client/dcrpc_stream_client.h"

#include <gtest/gtest.h>
#include <rtc_base/logging.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "communication/stennic/kvoz/kvoz_client.h"
#include "communication/stennic/timing/timing_log.h"  // kvoz_client.h deletes TimingLog inline
#include "platform/rtc/testing/ManualTaskQueue.h"

namespace stennic {
namespace {

namespace tolvanes = chat::frontend::tolvanes;

class DcrpcStreamFakeChannel : public DataChannelInterface {
 public:
  bool IsOpen() const override { return true; }
  bool Send(const rtc::CopyOnWriteBuffer& data) override {
    tolvanes::DataChannelRpcRequest frame;
    EXPECT_TRUE(frame.ParseFromArray(data.data(), static_cast<int>(data.size())));
    sent.push_back(frame);
    return true;
  }
  void Deliver(const tolvanes::DataChannelRpcResponse& response) {
    const std::string bytes = response.SerializeAsString();
    SignalMessage(rtc::CopyOnWriteBuffer(bytes.data(), bytes.size()));
  }
  std::vector<tolvanes::DataChannelRpcRequest> sent;
};

class DcrpcStreamNullAnalytics : public AnalyticsLogger {
 public:
  void LogImpression(const std::string&, int32_t) override {}
  void LogImpression(const std::string&, int32_t, const chat::logging::ImpressionEntry_ImpressionData&) override {}
  void LogTimingEntry(const chat::logging::TolvaneTimingLogEntry&, const std::string&) override {}
  void BeginSection(const std::string&) override {}
  void EndSection(const std::string&) override {}
};

class DcrpcStreamKvozClient : public KvozClient {
 public:
  DcrpcStreamKvozClient() : KvozClient(nullptr, nullptr, KvozClientInfo(), VideoCallOptions()) {}
  void Execute(std::unique_ptr<KvozRpcInterface> rpc) override { executed.push_back(std::move(rpc)); }
  std::vector<std::unique_ptr<KvozRpcInterface>> executed;
};

class DcrpcStreamLogCapture : public rtc::LogSink {
 public:
  DcrpcStreamLogCapture() { rtc::LogMessage::AddLogToStream(this, rtc::LS_INFO); }
  ~DcrpcStreamLogCapture() override { rtc::LogMessage::RemoveLogToStream(this); }
  void OnLogMessage(const std::string& message) override { text += message; }
  std::string text;
};

struct DcrpcStreamOutcome {
  KvozRpcResult result;
  chat::frontend::ClientResponseStatus status;
  std::string path;
  std::string response;
};

// An answer the test gives one frame: canonical status code (0 is success)
// and the status in the response header.
struct DcrpcStreamAnswer {
  int32_t code;
  chat::frontend::ClientResponseStatus header_status;
};

constexpr int64_t kFirstDcrpcId = 18;

class DcrpcStreamClientTest : public ::testing::Test, public sigslot::has_slots<> {
 protected:
  void Make(bool register_over_dcrpc, bool modify_over_dcrpc) {
    DcrpcStreamClient::VideoCallOptions options;
    options.set_enable_media_stream_register_over_datachannel(register_over_dcrpc);
    options.set_enable_media_stream_modify_rpcs_over_datachannel(modify_over_dcrpc);
    // One attempt: a retriable failure ends as kMaxRetriesReached at once.
    options.set_dcrpc_max_attempts(1);
    options.set_dcrpc_timeout_seconds(10);
    OnQueue([&] {
      kvoz_ = std::make_unique<DcrpcStreamKvozClient>();
      auto channel = std::make_unique<DcrpcStreamFakeChannel>();
      channel_ = channel.get();
      auto processor = std::make_unique<DataChannelRpcProcessor>(
          std::move(channel), [] { return std::string("ms-1"); }, std::make_unique<DcrpcStreamNullAnalytics>(),
          KvozClientInfo(), options);
      client_ = std::make_unique<DcrpcStreamClient>(std::move(processor),
                                                    std::make_unique<KvozStreamClient>(kvoz_.get()), options);
    });
    client_->SignalStreamClientError.connect(this, &DcrpcStreamClientTest::OnError);
  }
  void TearDown() override {
    OnQueue([&] {
      client_.reset();
      kvoz_.reset();
    });
  }
  void OnQueue(std::function<void()> fn) {
    queue_.PostTask([fn = std::move(fn)] { fn(); });
    queue_.runUntilIdle();
  }
  void Register() {
    auto rpc = std::make_unique<StreamRegistrationRpc>("register");
    rpc->mutable_request()->mutable_media_stream_add_request()->add_resource()->set_stream_id("up-1");
    rpc->mutable_request()->mutable_media_stream_search_request()->set_tolvane_id("t-1");
    rpc->SignalComplete.connect(this, &DcrpcStreamClientTest::OnComplete);
    OnQueue([&] { client_->Register(std::move(rpc)); });
  }
  void Modify() {
    auto rpc = std::make_unique<MediaStreamModifyRpc>("media_streams/modify?alt=proto");
    rpc->mutable_request()->add_resource()->set_stream_id("up-1");
    rpc->SignalComplete.connect(this, &DcrpcStreamClientTest::OnComplete);
    OnQueue([&] { client_->Modify(std::move(rpc)); });
  }
  void Answer(int64_t id, const DcrpcStreamAnswer& answer) {
    tolvanes::DataChannelRpcResponse response;
    response.set_request_id(id);
    if (answer.code != 0) response.mutable_status()->set_code(answer.code);
    if (id == kFirstDcrpcId) {
      auto* add = response.mutable_media_stream_add_response();
      add->mutable_response_header()->set_status(answer.header_status);
      add->add_resource()->set_stream_id("added");
    } else {
      auto* search = response.mutable_media_stream_search_response();
      search->mutable_response_header()->set_status(answer.header_status);
      search->add_result()->set_stream_id("found");
    }
    OnQueue([&] { channel_->Deliver(response); });
  }
  void OnComplete(KvozRpcInterface* rpc, KvozRpcResult result, chat::frontend::ClientResponseStatus status) {
    outcomes_.push_back({result, status, rpc->path(), rpc->ResponseDebugText()});
  }
  void OnError() { ++errors_; }
  void Watch(KvozRpcInterface* rpc) { rpc->SignalComplete.connect(this, &DcrpcStreamClientTest::OnComplete); }

  platform::rtc::ManualTaskQueue queue_;
  std::unique_ptr<DcrpcStreamKvozClient> kvoz_;
  DcrpcStreamFakeChannel* channel_ = nullptr;
  std::unique_ptr<DcrpcStreamClient> client_;
  std::vector<DcrpcStreamOutcome> outcomes_;
  int errors_ = 0;
};

// Each RPC kind takes the data channel only when its own option is on, and
// the REST fallback otherwise.
TEST_F(DcrpcStreamClientTest, OptionsPickTheTransportPerKind) {
  const struct {
    bool register_over_dcrpc;
    bool modify_over_dcrpc;
  } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "register " << c.register_over_dcrpc << " modify " << c.modify_over_dcrpc);
    Make(c.register_over_dcrpc, c.modify_over_dcrpc);
    Register();
    Modify();
    std::vector<tolvanes::DataChannelRpcRequest::RequestCase> frames;
    for (const auto& frame : channel_->sent) frames.push_back(frame.request_case());
    std::vector<std::string> rest;
    for (const auto& rpc : kvoz_->executed) rest.push_back(rpc->path());

    std::vector<tolvanes::DataChannelRpcRequest::RequestCase> want_frames;
    std::vector<std::string> want_rest;
    if (c.register_over_dcrpc) {
      want_frames.push_back(tolvanes::DataChannelRpcRequest::kMediaStreamAddRequest);
      want_frames.push_back(tolvanes::DataChannelRpcRequest::kMediaStreamSearchRequest);
    } else {
      want_rest.push_back("tolvanes/bulk?alt=proto");
    }
    if (c.modify_over_dcrpc) {
      want_frames.push_back(tolvanes::DataChannelRpcRequest::kMediaStreamModifyRequest);
    } else {
      want_rest.push_back("media_streams/modify?alt=proto");
    }
    EXPECT_EQ(frames, want_frames);
    EXPECT_EQ(rest, want_rest);
    EXPECT_TRUE(outcomes_.empty());
    TearDown();
  }
}

// A modification over the data channel completes through the caller's own
// RPC, with the frame's response in it.
TEST_F(DcrpcStreamClientTest, ModifyOverDataChannelCompletesTheCallersRpc) {
  Make(/*register_over_dcrpc=*/false, /*modify_over_dcrpc=*/true);
  Modify();
  ASSERT_EQ(channel_->sent.size(), 1u);
  EXPECT_EQ(channel_->sent[0].media_stream_modify_request().resource(0).stream_id(), "up-1");
  tolvanes::DataChannelRpcResponse response;
  response.set_request_id(channel_->sent[0].request_id());
  response.mutable_media_stream_modify_response()->add_resource()->set_stream_id("modified");
  OnQueue([&] { channel_->Deliver(response); });
  ASSERT_EQ(outcomes_.size(), 1u);
  EXPECT_EQ(outcomes_[0].result, KvozRpcResult::kSuccess);
  EXPECT_EQ(outcomes_[0].path, "media_streams/modify?alt=proto");
  EXPECT_NE(outcomes_[0].response.find("modified"), std::string::npos) << outcomes_[0].response;
}

// The registration sends the add first and completes once both the add and
// the search are answered, in either order, by the combination rule.
TEST_F(DcrpcStreamClientTest, RegistrationCombinesAddAndSearch) {
  constexpr DcrpcStreamAnswer kOk{0, chat::frontend::ERROR_BUSY};  // success ignores the header
  constexpr DcrpcStreamAnswer kInvalid{3, chat::frontend::ERROR_INVALID_REQUEST};
  constexpr DcrpcStreamAnswer kNotFound{5, chat::frontend::ERROR_NOT_FOUND};
  constexpr DcrpcStreamAnswer kUnavailable{14, chat::frontend::ERROR_BUSY};
  const struct {
    const char* name;
    DcrpcStreamAnswer add;
    DcrpcStreamAnswer search;
    KvozRpcResult result;
    chat::frontend::ClientResponseStatus status;
    bool hides_add;
  } cases[] = {
      {"both succeed", kOk, kOk, KvozRpcResult::kSuccess, chat::frontend::OK, false},
      {"search fails", kOk, kInvalid, KvozRpcResult::kRpcFailed, chat::frontend::ERROR_INVALID_REQUEST, false},
      {"add fails", kInvalid, kOk, KvozRpcResult::kRpcFailed, chat::frontend::ERROR_INVALID_REQUEST, false},
      {"both fail alike", kInvalid, kInvalid, KvozRpcResult::kRpcFailed, chat::frontend::ERROR_INVALID_REQUEST,
       false},
      {"both fail, other status", kInvalid, kNotFound, KvozRpcResult::kRpcFailed, chat::frontend::ERROR_NOT_FOUND,
       true},
      {"both fail, other result", kInvalid, kUnavailable, KvozRpcResult::kMaxRetriesReached,
       chat::frontend::ERROR_RETRY_LIMIT, true},
  };
  for (const auto& c : cases) {
    for (bool search_first : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (search_first ? ", search answered first" : ""));
      Make(/*register_over_dcrpc=*/true, /*modify_over_dcrpc=*/false);
      Register();
      ASSERT_EQ(channel_->sent.size(), 2u);
      EXPECT_EQ(channel_->sent[0].request_id(), kFirstDcrpcId);
      EXPECT_EQ(channel_->sent[0].media_stream_add_request().resource(0).stream_id(), "up-1");
      EXPECT_EQ(channel_->sent[1].media_stream_search_request().tolvane_id(), "t-1");
      EXPECT_TRUE(kvoz_->executed.empty());

      DcrpcStreamLogCapture log;
      Answer(search_first ? kFirstDcrpcId + 1 : kFirstDcrpcId, search_first ? c.search : c.add);
      EXPECT_TRUE(outcomes_.empty());
      Answer(search_first ? kFirstDcrpcId : kFirstDcrpcId + 1, search_first ? c.add : c.search);
      ASSERT_EQ(outcomes_.size(), 1u);
      EXPECT_EQ(outcomes_[0].result, c.result);
      EXPECT_EQ(outcomes_[0].status, c.status);
      EXPECT_EQ(outcomes_[0].path, "register");
      EXPECT_NE(outcomes_[0].response.find("added"), std::string::npos) << outcomes_[0].response;
      EXPECT_NE(outcomes_[0].response.find("found"), std::string::npos) << outcomes_[0].response;
      EXPECT_EQ(log.text.find("[DCRPC Register] Possibly hiding add result (2)/status (4) due to Search error.") !=
                    std::string::npos,
                c.hides_add)
          << log.text;
      TearDown();
      outcomes_.clear();
    }
  }
}

// An unanswered half keeps the registration open until the time-out.
TEST_F(DcrpcStreamClientTest, RegistrationWaitsForTheSlowerHalf) {
  Make(/*register_over_dcrpc=*/true, /*modify_over_dcrpc=*/false);
  Register();
  Answer(kFirstDcrpcId, {0, chat::frontend::OK});
  queue_.advance(std::chrono::seconds(9));
  EXPECT_TRUE(outcomes_.empty());
  queue_.advance(std::chrono::seconds(1));
  ASSERT_EQ(outcomes_.size(), 1u);
  EXPECT_EQ(outcomes_[0].result, KvozRpcResult::kMaxRetriesReached);
  EXPECT_EQ(outcomes_[0].status, chat::frontend::ERROR_RETRY_LIMIT);
}

// A response newer than any request is junk: the connection has to go.
// After Close the channel goes unheard: neither answers nor junk arrive, and
// the RPCs in flight end by their time-out.
TEST_F(DcrpcStreamClientTest, JunkResponseIsAnErrorUntilClose) {
  Make(/*register_over_dcrpc=*/true, /*modify_over_dcrpc=*/true);
  Register();
  tolvanes::DataChannelRpcResponse junk;
  junk.set_request_id(1000);
  OnQueue([&] { channel_->Deliver(junk); });
  EXPECT_EQ(errors_, 1);

  OnQueue([&] { client_->Close(); });
  Answer(kFirstDcrpcId, {0, chat::frontend::OK});
  Answer(kFirstDcrpcId + 1, {0, chat::frontend::OK});
  OnQueue([&] { channel_->Deliver(junk); });
  EXPECT_EQ(errors_, 1);
  EXPECT_TRUE(outcomes_.empty());
  queue_.advance(std::chrono::seconds(10));
  ASSERT_EQ(outcomes_.size(), 1u);
  EXPECT_EQ(outcomes_[0].result, KvozRpcResult::kMaxRetriesReached);
}

// A client destroyed mid-registration leaves it unanswered, without a crash.
TEST_F(DcrpcStreamClientTest, RegistrationDiesWithTheClient) {
  Make(/*register_over_dcrpc=*/true, /*modify_over_dcrpc=*/false);
  Register();
  Answer(kFirstDcrpcId, {0, chat::frontend::OK});
  OnQueue([&] { client_.reset(); });
  queue_.advance(std::chrono::seconds(60));
  EXPECT_TRUE(outcomes_.empty());
}

// The collections' searches run over the data channel; anything else is
// refused with kRpcFailed instead of being misread.
TEST_F(DcrpcStreamClientTest, SearchExecutorRunsSearchesOnly) {
  Make(/*register_over_dcrpc=*/false, /*modify_over_dcrpc=*/false);
  auto search = std::make_unique<MediaStreamSearchRpc>("media_streams/search?alt=proto");
  search->mutable_request()->set_tolvane_id("t-2");
  Watch(search.get());
  auto add = std::make_unique<MediaStreamAddRpc>("media_streams/add?alt=proto");
  Watch(add.get());
  OnQueue([&] {
    client_->search_executor()->Execute(std::move(search));
    client_->search_executor()->Execute(std::move(add));
  });
  ASSERT_EQ(channel_->sent.size(), 1u);
  EXPECT_EQ(channel_->sent[0].media_stream_search_request().tolvane_id(), "t-2");
  ASSERT_EQ(outcomes_.size(), 1u);
  EXPECT_EQ(outcomes_[0].path, "media_streams/add?alt=proto");
  EXPECT_EQ(outcomes_[0].result, KvozRpcResult::kRpcFailed);

  tolvanes::DataChannelRpcResponse response;
  response.set_request_id(kFirstDcrpcId);
  response.mutable_media_stream_search_response()->add_result()->set_stream_id("found");
  OnQueue([&] { channel_->Deliver(response); });
  ASSERT_EQ(outcomes_.size(), 2u);
  EXPECT_EQ(outcomes_[1].path, "media_streams/search?alt=proto");
  EXPECT_EQ(outcomes_[1].result, KvozRpcResult::kSuccess);
  EXPECT_NE(outcomes_[1].response.find("found"), std::string::npos) << outcomes_[1].response;
}

}  // namespace
}  // namespace stennic
