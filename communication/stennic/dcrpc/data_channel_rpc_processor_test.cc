#include "communication/stennic/dcrpc/data_channel_rpc_processor.h"

#include <gtest/gtest.h>
#include <rtc_base/logging.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtc/testing/ManualTaskQueue.h"
#include "protos/wire/chat/logging/log_entry.pb.h"

namespace stennic {
namespace {

namespace tolvanes = chat::frontend::tolvanes;
using std::chrono::milliseconds;
using std::chrono::seconds;

class FakeDcrpcChannel : public DataChannelInterface {
 public:
  bool IsOpen() const override { return open; }
  bool Send(const rtc::CopyOnWriteBuffer& data) override {
    sent.emplace_back(data.cdata<char>(), data.size());
    return true;
  }
  tolvanes::DataChannelRpcRequest Frame(size_t i) const {
    tolvanes::DataChannelRpcRequest frame;
    EXPECT_TRUE(frame.ParseFromString(sent.at(i)));
    return frame;
  }
  void Open() {
    open = true;
    SignalOpened();
  }
  void Close(webrtc::RTCError error = webrtc::RTCError::OK()) {
    open = false;
    SignalClosed(error);
  }
  void Deliver(const std::string& bytes) { SignalMessage(rtc::CopyOnWriteBuffer(bytes.data(), bytes.size())); }
  void Deliver(const tolvanes::DataChannelRpcResponse& response) { Deliver(response.SerializeAsString()); }

  bool open = false;
  std::vector<std::string> sent;
};

struct DcrpcImpression {
  int32_t code;
  std::string text;
  std::optional<int32_t> num;
};

class RecordingAnalytics : public AnalyticsLogger {
 public:
  explicit RecordingAnalytics(std::vector<DcrpcImpression>* out) : out_(out) {}
  void LogImpression(const std::string& session_id, int32_t impression) override {
    EXPECT_EQ(session_id, "ms-1");
    out_->push_back({impression, "", std::nullopt});
  }
  void LogImpression(const std::string& session_id, int32_t impression,
                     const chat::logging::ImpressionEntry_ImpressionData& data) override {
    EXPECT_EQ(session_id, "ms-1");
    out_->push_back({impression, data.str_value(),
                     data.has_num_value() ? std::optional<int32_t>(data.num_value()) : std::nullopt});
  }
  void LogTimingEntry(const chat::logging::TolvaneTimingLogEntry&, const std::string&) override {}
  void BeginSection(const std::string&) override {}
  void EndSection(const std::string&) override {}

 private:
  std::vector<DcrpcImpression>* out_;
};

struct Completion {
  KvozRpcResult result;
  chat::frontend::ClientResponseStatus status;
  std::string response;  // the RPC is gone once it completed
};

class DcrpcProcessorTest : public ::testing::Test, public sigslot::has_slots<> {
 protected:
  void Make(bool open, int timeout_seconds = 10, int max_attempts = 3) {
    auto channel = std::make_unique<FakeDcrpcChannel>();
    channel->open = open;
    channel_ = channel.get();
    DataChannelRpcProcessor::VideoCallOptions options;
    options.set_dcrpc_timeout_seconds(timeout_seconds);
    options.set_dcrpc_max_attempts(max_attempts);
    KvozClientInfo info;
    info.language = "en-GB";
    OnQueue([&] {
      processor_ = std::make_unique<DataChannelRpcProcessor>(
          std::move(channel), [] { return std::string("ms-1"); }, std::make_unique<RecordingAnalytics>(&events_),
          info, options);
    });
    processor_->SignalJunkResponse.connect(this, &DcrpcProcessorTest::OnJunk);
  }
  void TearDown() override { Destroy(); }
  // The processor belongs to the signalling thread, to the end.
  void Destroy() {
    OnQueue([&] { processor_.reset(); });
  }
  void OnQueue(std::function<void()> fn) {
    queue_.PostTask([fn = std::move(fn)] { fn(); });
    queue_.runUntilIdle();
  }
  template <class Rpc>
  std::unique_ptr<Rpc> Watch(std::unique_ptr<Rpc> rpc) {
    rpc->SignalComplete.connect(this, &DcrpcProcessorTest::OnComplete);
    return rpc;
  }
  template <class Rpc, class Request>
  std::unique_ptr<Rpc> MakeRpc(const std::string& path, const Request& request) {
    auto rpc = Watch(std::make_unique<Rpc>(path));
    *rpc->mutable_request() = request;
    return rpc;
  }
  DataChannelRpcProcessor::AddRpc* IssueAdd() {
    tolvanes::MediaStreamAddRequest request;
    request.add_resource()->set_session_id("s-1");
    auto call = MakeRpc<DataChannelRpcProcessor::AddRpc>("media_streams/add", request);
    DataChannelRpcProcessor::AddRpc* raw = call.get();
    OnQueue([&] { processor_->IssueMediaStreamAdd(std::move(call)); });
    return raw;
  }
  void Deliver(int64_t id, int32_t code = 0) {
    tolvanes::DataChannelRpcResponse response;
    response.set_request_id(id);
    if (code != 0) response.mutable_status()->set_code(code);
    OnQueue([&] { channel_->Deliver(response); });
  }
  void OnComplete(KvozRpcInterface* rpc, KvozRpcResult result, chat::frontend::ClientResponseStatus status) {
    completions_.push_back({result, status, rpc->mutable_response()->ShortDebugString()});
  }
  void OnJunk() { ++junk_; }
  bool Logged(int32_t code, const std::string& text = "") const {
    for (const auto& e : events_) {
      if (e.code == code && e.text == text) return true;
    }
    return false;
  }

  platform::rtc::ManualTaskQueue queue_;
  FakeDcrpcChannel* channel_ = nullptr;
  std::vector<DcrpcImpression> events_;
  std::unique_ptr<DataChannelRpcProcessor> processor_;
  std::vector<Completion> completions_;
  int junk_ = 0;
};

// Each kind goes out under the next id in its own one-of member, without
// session ids, and reads its own response member back.
TEST_F(DcrpcProcessorTest, FramesEachKindUnderGrowingIds) {
  Make(/*open=*/true);
  EXPECT_TRUE(Logged(6554));
  EXPECT_TRUE(Logged(7609));

  tolvanes::MediaStreamModifyRequest modify;
  modify.add_resource()->set_session_id("s-1");
  tolvanes::MediaStreamSearchRequest search;
  search.set_session_id("s-1");
  search.set_tolvane_id("t-1");
  auto modify_call = MakeRpc<DataChannelRpcProcessor::ModifyRpc>("media_streams/modify", modify);
  auto search_call = MakeRpc<DataChannelRpcProcessor::SearchRpc>("media_streams/search", search);
  DataChannelRpcProcessor::ModifyRpc* modify_raw = modify_call.get();
  DataChannelRpcProcessor::SearchRpc* search_raw = search_call.get();
  OnQueue([&] {
    processor_->IssueMediaStreamModify(std::move(modify_call));
    processor_->IssueMediaStreamSearch(std::move(search_call));
  });
  DataChannelRpcProcessor::AddRpc* add_raw = IssueAdd();

  ASSERT_EQ(channel_->sent.size(), 3u);
  const struct {
    int64_t id;
    tolvanes::DataChannelRpcRequest::RequestCase member;
    int timing_type;
  } cases[] = {{18, tolvanes::DataChannelRpcRequest::kMediaStreamModifyRequest, 83},
               {19, tolvanes::DataChannelRpcRequest::kMediaStreamSearchRequest, 85},
               {20, tolvanes::DataChannelRpcRequest::kMediaStreamAddRequest, 82}};
  const KvozRpcInterface* calls[] = {modify_raw, search_raw, add_raw};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto frame = channel_->Frame(i);
    EXPECT_EQ(frame.request_id(), cases[i].id);
    EXPECT_EQ(frame.request_case(), cases[i].member);
    EXPECT_EQ(calls[i]->timing_log_type(), cases[i].timing_type);
  }
  EXPECT_FALSE(channel_->Frame(0).media_stream_modify_request().resource(0).has_session_id());
  EXPECT_EQ(channel_->Frame(0).media_stream_modify_request().request_header().language_code(), "en-GB");
  EXPECT_FALSE(channel_->Frame(1).media_stream_search_request().has_session_id());
  EXPECT_EQ(channel_->Frame(1).media_stream_search_request().tolvane_id(), "t-1");
  EXPECT_FALSE(channel_->Frame(2).media_stream_add_request().resource(0).has_session_id());
  // The caller's request keeps its session id.
  EXPECT_EQ(add_raw->request().resource(0).session_id(), "s-1");

  tolvanes::DataChannelRpcResponse search_answer;
  search_answer.set_request_id(19);
  search_answer.mutable_media_stream_search_response()->add_result()->set_session_id("found");
  search_answer.mutable_media_stream_search_response()->mutable_response_header()->set_status(chat::frontend::OK);
  OnQueue([&] { channel_->Deliver(search_answer); });
  ASSERT_EQ(completions_.size(), 1u);
  EXPECT_EQ(completions_[0].response, "response_header { status: OK } result { session_id: \"found\" }");

  // An add answered with the search member reads as an empty add response.
  tolvanes::DataChannelRpcResponse add_answer = search_answer;
  add_answer.set_request_id(20);
  add_answer.mutable_media_stream_modify_response();  // last one-of member wins
  add_answer.mutable_media_stream_search_response();
  OnQueue([&] { channel_->Deliver(add_answer); });
  ASSERT_EQ(completions_.size(), 2u);
  EXPECT_EQ(completions_[1].response, "");

  Deliver(18);
  ASSERT_EQ(completions_.size(), 3u);
  for (const auto& c : completions_) {
    EXPECT_EQ(c.result, KvozRpcResult::kSuccess);
    EXPECT_EQ(c.status, chat::frontend::OK);
  }
}

TEST_F(DcrpcProcessorTest, QueuedBeforeOpenGoOutInIssueOrder) {
  Make(/*open=*/false);
  EXPECT_FALSE(Logged(7609));
  IssueAdd();
  IssueAdd();
  EXPECT_TRUE(channel_->sent.empty());
  OnQueue([&] { channel_->Open(); });
  EXPECT_TRUE(Logged(7609));
  ASSERT_EQ(channel_->sent.size(), 2u);
  EXPECT_EQ(channel_->Frame(0).request_id(), 18);
  EXPECT_EQ(channel_->Frame(1).request_id(), 19);
  Deliver(18);
  Deliver(19);
  EXPECT_EQ(completions_.size(), 2u);
}

// The server's status decides: success, a retry under the same id, or a
// final failure.
TEST_F(DcrpcProcessorTest, ResponseStatusOutcomes) {
  const struct {
    int32_t code;
    int max_attempts;
    bool resent;
    std::optional<KvozRpcResult> result;
    chat::frontend::ClientResponseStatus status;
    int32_t event;
    std::string text;
  } cases[] = {
      {0, 3, false, KvozRpcResult::kSuccess, chat::frontend::OK, 0, ""},
      {3, 3, false, KvozRpcResult::kRpcFailed, chat::frontend::ERROR_BUSY, 6556, "non-retriable req_id: 18"},
      {14, 3, true, std::nullopt, chat::frontend::UNKNOWN, 6557, "retriable-failure req_id: 18"},
      {4, 3, true, std::nullopt, chat::frontend::UNKNOWN, 6557, "retriable-failure req_id: 18"},
      {14, 1, false, KvozRpcResult::kMaxRetriesReached, chat::frontend::ERROR_RETRY_LIMIT, 6556,
       "max-attempts-reached req_id: 18"},
      // Attempt counts <= 0 count as 1: no retry, and no fatal check.
      {14, 0, false, KvozRpcResult::kMaxRetriesReached, chat::frontend::ERROR_RETRY_LIMIT, 6556,
       "max-attempts-reached req_id: 18"},
      {14, -5, false, KvozRpcResult::kMaxRetriesReached, chat::frontend::ERROR_RETRY_LIMIT, 6556,
       "max-attempts-reached req_id: 18"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " attempts " << c.max_attempts);
    completions_.clear();
    events_.clear();
    Make(/*open=*/true, 10, c.max_attempts);
    IssueAdd();
    tolvanes::DataChannelRpcResponse response;
    response.set_request_id(18);
    response.mutable_media_stream_add_response()->mutable_response_header()->set_status(chat::frontend::ERROR_BUSY);
    response.mutable_status()->set_code(c.code);
    OnQueue([&] { channel_->Deliver(response); });
    queue_.advance(seconds(1));  // the first Kvoz retry delay
    EXPECT_EQ(channel_->sent.size(), c.resent ? 2u : 1u);
    if (c.resent) { EXPECT_EQ(channel_->Frame(1).request_id(), 18); }
    ASSERT_EQ(completions_.size(), c.result ? 1u : 0u);
    if (c.result) {
      EXPECT_EQ(completions_[0].result, *c.result);
      EXPECT_EQ(completions_[0].status, c.status);
    }
    if (c.event != 0) { EXPECT_TRUE(Logged(c.event, c.text)); }
    Destroy();
    queue_.advance(seconds(60));
  }
}

// Unanswered RPCs time out and are retried, whether the channel stays open,
// closes under them or was never open; with the attempts used up they fail.
TEST_F(DcrpcProcessorTest, TimeOutsRetryThenGiveUp) {
  const struct {
    const char* name;
    bool open_at_start;
    bool close_after_send;
    size_t sends;
  } cases[] = {{"open", true, false, 3}, {"closes", true, true, 1}, {"never open", false, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    completions_.clear();
    events_.clear();
    Make(c.open_at_start, /*timeout_seconds=*/10, /*max_attempts=*/3);
    IssueAdd();
    if (c.close_after_send) {
      webrtc::RTCError sctp(webrtc::RTCErrorType::OPERATION_ERROR_WITH_DATA, "gone");
      sctp.set_error_detail(webrtc::RTCErrorDetailType::SCTP_FAILURE);
      sctp.set_sctp_cause_code(12);
      OnQueue([&] { channel_->Close(sctp); });
      EXPECT_TRUE(Logged(7610));
      ASSERT_FALSE(events_.empty());
      EXPECT_EQ(events_.back().code, 7025);
      EXPECT_EQ(events_.back().num, 12);
    }
    // Time-out 10 s, retry after 1 s, time-out, retry after 2 s, time-out.
    queue_.advance(seconds(10) - milliseconds(1));
    EXPECT_TRUE(completions_.empty());
    queue_.advance(seconds(23) + milliseconds(1));
    EXPECT_EQ(channel_->sent.size(), c.sends);
    ASSERT_EQ(completions_.size(), 1u);
    EXPECT_EQ(completions_[0].result, KvozRpcResult::kMaxRetriesReached);
    EXPECT_EQ(completions_[0].status, chat::frontend::ERROR_RETRY_LIMIT);
    EXPECT_TRUE(Logged(6555, "timed-out req_id: 18"));
    EXPECT_TRUE(Logged(6556, "max-attempts-reached req_id: 18"));
    // Late answers find nothing.
    Deliver(18);
    EXPECT_EQ(completions_.size(), 1u);
    Destroy();
  }
}

TEST_F(DcrpcProcessorTest, RetryWaitingForClosedChannelGoesOutWhenItReopens) {
  Make(/*open=*/true);
  IssueAdd();
  OnQueue([&] { channel_->Close(); });
  EXPECT_FALSE(Logged(7025));
  queue_.advance(seconds(11));  // timed out and the retry queued
  EXPECT_EQ(channel_->sent.size(), 1u);
  OnQueue([&] { channel_->Open(); });
  ASSERT_EQ(channel_->sent.size(), 2u);
  EXPECT_EQ(channel_->Frame(1).request_id(), 18);
  Deliver(18);
  ASSERT_EQ(completions_.size(), 1u);
  EXPECT_EQ(completions_[0].result, KvozRpcResult::kSuccess);
}

// Frames that name no pending RPC, or are no frames at all, are logged and
// dropped.
TEST_F(DcrpcProcessorTest, DropsUnknownAndBadFrames) {
  std::string truncated = [] {
    tolvanes::DataChannelRpcResponse r;
    r.set_request_id(18);
    r.mutable_media_stream_add_response()->add_resource()->set_session_id("x");
    std::string s = r.SerializeAsString();
    return s.substr(0, s.size() - 2);
  }();
  const struct {
    const char* name;
    std::string bytes;
    int32_t event;
    std::string text;
    int junk;
  } cases[] = {
      {"older id", std::string("\x08\x05", 2), 7181,
       "unknown req_id: 5", 0},
      {"newer id", std::string("\x08\x19", 2), 7181, "unknown req_id: 25", 1},
      {"last id", std::string("\x08\x14", 2), 7181, "unknown req_id: 20", 0},
      {"empty", "", 7181, "unknown req_id: 0", 0},
      {"garbage", "\xff\xff\xff", 7180, "", 0},
      {"truncated", truncated, 7180, "", 0},
      {"huge length", std::string("\x2a\xff\xff\xff\xff\x07", 6), 7180, "", 0},
      {"oversized", std::string(DataChannelRpcProcessor::kMaxResponseBytes + 1, '\0'), 7180, "", 0},
  };
  Make(/*open=*/true);
  IssueAdd();
  IssueAdd();
  IssueAdd();  // ids 18..20
  Deliver(19);
  Deliver(20);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    events_.clear();
    junk_ = 0;
    OnQueue([&] { channel_->Deliver(c.bytes); });
    EXPECT_TRUE(Logged(c.event, c.text));
    EXPECT_EQ(junk_, c.junk);
    EXPECT_EQ(completions_.size(), 2u);
  }
  Deliver(18);
  EXPECT_EQ(completions_.size(), 3u);
}

TEST_F(DcrpcProcessorTest, DestroyedProcessorDropsItsWorkUnsignalled) {
  Make(/*open=*/true);
  IssueAdd();  // will be retried
  IssueAdd();  // stays pending
  Deliver(18, 14);
  Destroy();
  queue_.advance(seconds(60));
  EXPECT_TRUE(completions_.empty());
}

TEST_F(DcrpcProcessorTest, DisconnectAllStopsHearingTheChannel) {
  Make(/*open=*/false);
  IssueAdd();
  OnQueue([&] { processor_->DisconnectAll(); });
  OnQueue([&] { channel_->Open(); });
  EXPECT_TRUE(channel_->sent.empty());
  EXPECT_FALSE(Logged(7609));
}

class DcrpcLogCapture : public rtc::LogSink {
 public:
  void OnLogMessage(const std::string& message) override { text += message; }
  std::string text;
};

TEST_F(DcrpcProcessorTest, CompletionLogHidesCookie) {
  DcrpcLogCapture sink;
  rtc::LogMessage::AddLogToStream(&sink, rtc::LS_INFO);
  Make(/*open=*/true);
  IssueAdd();
  tolvanes::DataChannelRpcResponse response;
  response.set_request_id(18);
  response.mutable_media_stream_add_response()->mutable_sync_metadata()->mutable_tolvane_cookie()->set_cookie(
      "cookie-secret");
  response.mutable_media_stream_add_response()->add_resource()->set_stream_id("kept-stream");
  OnQueue([&] { channel_->Deliver(response); });
  rtc::LogMessage::RemoveLogToStream(&sink);
  EXPECT_NE(sink.text.find("Handling datachannel-RPC response, path: media_streams/add"), std::string::npos);
  EXPECT_EQ(sink.text.find("cookie-secret"), std::string::npos) << sink.text;
  EXPECT_NE(sink.text.find("<redacted>"), std::string::npos) << sink.text;
  EXPECT_NE(sink.text.find("kept-stream"), std::string::npos) << sink.text;
  // Only the logged text is redacted: the caller gets the cookie.
  ASSERT_EQ(completions_.size(), 1u);
  EXPECT_NE(completions_[0].response.find("cookie-secret"), std::string::npos);
}

// Retries follow the Kvoz rule: sends carry attempt numbers 0, 1, 2 in the
// request header, and each wait is the longer of the server's back-off and
// 1 s, 2 s, ... for the attempt that failed.
TEST_F(DcrpcProcessorTest, RetriesFollowTheKvozRule) {
  Make(/*open=*/true, /*timeout_seconds=*/100, /*max_attempts=*/3);
  IssueAdd();
  auto fail = [&](uint64_t backoff_ms) {
    tolvanes::DataChannelRpcResponse response;
    response.set_request_id(18);
    response.mutable_status()->set_code(14);
    response.mutable_media_stream_add_response()->mutable_response_header()->set_backoff_duration_millis(backoff_ms);
    OnQueue([&] { channel_->Deliver(response); });
  };
  const struct {
    uint64_t backoff_ms;
    milliseconds wait;
  } retries[] = {{5000, milliseconds(5000)}, {500, milliseconds(2000)}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    fail(retries[i].backoff_ms);
    queue_.advance(retries[i].wait - milliseconds(1));
    EXPECT_EQ(channel_->sent.size(), i + 1);
    queue_.advance(milliseconds(1));
    ASSERT_EQ(channel_->sent.size(), i + 2);
  }
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto header = channel_->Frame(i).media_stream_add_request().request_header();
    EXPECT_TRUE(header.has_retry_attempt());
    EXPECT_EQ(header.retry_attempt(), i);
  }
  fail(0);
  ASSERT_EQ(completions_.size(), 1u);
  EXPECT_EQ(completions_[0].result, KvozRpcResult::kMaxRetriesReached);
  queue_.advance(seconds(200));
  EXPECT_EQ(channel_->sent.size(), 3u);
}

}  // namespace
}  // namespace stennic
