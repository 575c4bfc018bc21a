#include "communication/stennic/viewer/log_data_processor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "communication/stennic/viewer/log_routing_executor.h"
#include "communication/stennic/viewer/viewer_test_support.h"
#include "platform/rtc/testing/LogCapture.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"

namespace stennic {
namespace {

namespace tolvanes = ::chat::frontend::tolvanes;
using std::chrono::milliseconds;
using std::chrono::seconds;
using viewer_testing::SignalingQueue;
using viewer_testing::TimedChannel;
using LogRpc = KvozRpc<tolvanes::MediaSessionLogRequest, tolvanes::MediaSessionLogResponse>;
using Outcome = std::pair<KvozRpcResult, chat::frontend::ClientResponseStatus>;

class LogOutcomeRecorder : public sigslot::has_slots<> {
 public:
  void OnComplete(KvozRpcInterface*, KvozRpcResult result, chat::frontend::ClientResponseStatus status) {
    outcomes.emplace_back(result, status);
  }
  std::vector<Outcome> outcomes;
};

std::unique_ptr<LogRpc> LogRequestFor(const std::string& session_id) {
  auto rpc = std::make_unique<LogRpc>("media_sessions/log?alt=proto");
  rpc->mutable_request()->set_session_id(session_id);
  rpc->mutable_request()->mutable_log_data()->set_tolvane_id("t-1");
  return rpc;
}

class LogDataProcessorTest : public ::testing::Test {
 protected:
  void Make(bool viewer_mode = true) {
    LogDataProcessor::VideoCallOptions options;
    options.mutable_viewer_config()->set_enable_viewer_mode(viewer_mode);
    auto channel = std::make_unique<TimedChannel>(&queue_);
    channel_ = channel.get();
    processor_ = std::make_unique<LogDataProcessor>(std::move(channel), options);
  }
  void Upload(std::unique_ptr<KvozRpcInterface> rpc) {
    rpc->SignalComplete.connect(&recorder_, &LogOutcomeRecorder::OnComplete);
    queue_.Run([&] { processor_->Upload(std::move(rpc)); });
  }
  void Answer(const tolvanes::LogsChannelToClient& message) {
    queue_.Run([&] { channel_->Deliver(message.SerializeAsString()); });
  }
  tolvanes::LogsChannelFromClient Sent(size_t i) const {
    return channel_->SentMessage<tolvanes::LogsChannelFromClient>(i);
  }

  SignalingQueue queue_;
  LogOutcomeRecorder recorder_;
  TimedChannel* channel_ = nullptr;
  std::unique_ptr<LogDataProcessor> processor_;
};

// Ready exactly while the channel is open, also when handed over open.
TEST_F(LogDataProcessorTest, ReadyWhileTheChannelIsOpen) {
  Make();
  EXPECT_FALSE(processor_->IsReady());
  channel_->Open();
  EXPECT_TRUE(processor_->IsReady());
  channel_->Close();
  EXPECT_FALSE(processor_->IsReady());
  channel_->Open();
  EXPECT_TRUE(processor_->IsReady());

  auto open = std::make_unique<TimedChannel>(&queue_);
  open->Open();
  LogDataProcessor handed_open(std::move(open), {});
  EXPECT_TRUE(handed_open.IsReady());
}

// One try, 50 s: an OK answer succeeds; an error status or no answer fails
// with the client status of its canonical code.
TEST_F(LogDataProcessorTest, UploadOutcomes) {
  struct Case {
    const char* name;
    std::optional<int32_t> answer_code;  // none: no answer
    bool answer_has_status;
    Outcome want;
  };
  const Case cases[] = {
      {"OK answer", 0, true, {KvozRpcResult::kSuccess, chat::frontend::OK}},
      {"answer without a status", 0, false, {KvozRpcResult::kSuccess, chat::frontend::OK}},
      {"UNAVAILABLE answer is a failure, not retried", 14, true, {KvozRpcResult::kRpcFailed, chat::frontend::ERROR_BUSY}},
      {"INVALID_ARGUMENT answer",
       3,
       true,
       {KvozRpcResult::kRpcFailed, chat::frontend::ERROR_INVALID_REQUEST}},
      {"no answer in 50 s", std::nullopt, false, {KvozRpcResult::kRpcFailed, chat::frontend::ERROR_UNEXPECTED}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::rtc::LogCapture log;
    recorder_.outcomes.clear();
    Make();
    channel_->Open();
    Upload(LogRequestFor("ms-1"));
    ASSERT_EQ(channel_->sent().size(), 1u);
    const tolvanes::LogsChannelFromClient sent = Sent(0);
    EXPECT_EQ(sent.log_upload_request().request_id(), 1);
    EXPECT_EQ(sent.log_upload_request().log_data().tolvane_id(), "t-1");
    EXPECT_TRUE(log.Contains("Log data request id: 1")) << log.text();
    if (c.answer_code) {
      tolvanes::LogsChannelToClient answer;
      answer.mutable_log_upload_response()->set_request_id(1);
      if (c.answer_has_status) answer.mutable_log_upload_response()->mutable_status()->set_code(*c.answer_code);
      Answer(answer);
    } else {
      queue_.Advance(seconds(50) - milliseconds(1));
      EXPECT_TRUE(recorder_.outcomes.empty());
      queue_.Advance(milliseconds(1));
    }
    const std::vector<Outcome> want = {c.want};
    EXPECT_EQ(recorder_.outcomes, want);
    queue_.Advance(seconds(200));
    EXPECT_EQ(channel_->sent().size(), 1u);
    EXPECT_EQ(processor_->pending_upload_count(), 0u);
  }
}

TEST(LogUploadResponseStatusTest, MapsCanonicalCodes) {
  const std::pair<int32_t, chat::frontend::ClientResponseStatus> cases[] = {
      {0, chat::frontend::OK},
      {1, chat::frontend::UNKNOWN},
      {2, chat::frontend::UNKNOWN},
      {3, chat::frontend::ERROR_INVALID_REQUEST},
      {4, chat::frontend::ERROR_UNEXPECTED},
      {5, chat::frontend::ERROR_NOT_FOUND},
      {6, chat::frontend::UNKNOWN},
      {7, chat::frontend::ERROR_ACCESS_CHECK_FAILED},
      {8, chat::frontend::ERROR_QUOTA_EXCEEDED},
      {9, chat::frontend::UNKNOWN},
      {13, chat::frontend::UNKNOWN},
      {14, chat::frontend::ERROR_BUSY},
      {15, chat::frontend::UNKNOWN},
      {-1, chat::frontend::UNKNOWN},
  };
  for (const auto& [code, want] : cases) EXPECT_EQ(LogUploadResponseStatus(code), want) << code;
}

// Viewers report only received media; others send every entry.
TEST_F(LogDataProcessorTest, ViewerModeKeepsOnlyReceivedMedia) {
  for (const bool viewer_mode : {true, false}) {
    SCOPED_TRACE(viewer_mode);
    Make(viewer_mode);
    channel_->Open();
    auto rpc = LogRequestFor("ms-1");
    auto* point = rpc->mutable_request()->mutable_log_data()->mutable_call_perf_log_entry()->add_datapoint();
    for (int direction : {0, 1, 2, 1}) {
      auto* media = point->add_media();
      media->set_direction(static_cast<CallPerfLogEntry_DataPoint_Media_DIRECTION>(direction));
      media->set_ssrc(10 + direction);
    }
    Upload(std::move(rpc));
    const tolvanes::LogsChannelFromClient sent = Sent(0);
    const auto& sent_point = sent.log_upload_request().log_data().call_perf_log_entry().datapoint(0);
    std::vector<int> directions;
    for (const auto& media : sent_point.media()) directions.push_back(media.direction());
    EXPECT_EQ(directions, viewer_mode ? std::vector<int>({1, 1}) : std::vector<int>({0, 1, 2, 1}));
  }
}

// An answer without an upload response names id 0 and completes nothing,
// but is still announced; bad bytes are logged and dropped.
TEST_F(LogDataProcessorTest, AnswersThatCompleteNothing) {
  platform::rtc::LogCapture log;
  Make();
  channel_->Open();
  std::vector<tolvanes::LogsChannelToClient> heard;
  struct Listener : sigslot::has_slots<> {
    std::vector<tolvanes::LogsChannelToClient>* heard;
    void On(const tolvanes::LogsChannelToClient& m) { heard->push_back(m); }
  } listener;
  listener.heard = &heard;
  processor_->SignalResponse.connect(&listener, &Listener::On);
  Upload(LogRequestFor("ms-1"));
  Answer(tolvanes::LogsChannelToClient());
  EXPECT_TRUE(log.Contains("Log data response id: 0")) << log.text();
  EXPECT_EQ(heard.size(), 1u);
  queue_.Run([&] { channel_->Deliver(std::string("\x0a\xff", 2)); });
  EXPECT_TRUE(log.Contains("Unable to parse LogUploadResponse!")) << log.text();
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_TRUE(recorder_.outcomes.empty());
  EXPECT_EQ(processor_->pending_upload_count(), 1u);
}

TEST_F(LogDataProcessorTest, UploadOfAnotherRequestTypeFails) {
  Make();
  channel_->Open();
  Upload(std::make_unique<KvozRpc<tolvanes::MediaStreamAddRequest, tolvanes::MediaStreamAddResponse>>("x"));
  const std::vector<Outcome> want = {{KvozRpcResult::kRpcFailed, chat::frontend::ERROR_INVALID_REQUEST}};
  EXPECT_EQ(recorder_.outcomes, want);
  EXPECT_TRUE(channel_->sent().empty());
}

TEST_F(LogDataProcessorTest, UploadWhileNotReadyIsFatal) {
  Make();
  EXPECT_DEATH(Upload(LogRequestFor("ms-1")), "IsReady\\(\\) should be checked");
}

// The router: which log requests take the "logs" channel.
class RouterTestSession : public LogRoutingSessionInterface {
 public:
  std::optional<std::string> media_connection_session_id() const override { return session_id; }
  LogDataProcessorInterface* log_data_processor() const override { return processor; }
  std::optional<std::string> session_id = "ms-1";
  LogDataProcessorInterface* processor = nullptr;
};

class RouterTestRest : public KvozRpcExecutor {
 public:
  explicit RouterTestRest(int* count) : count_(count) {}
  void Execute(std::unique_ptr<KvozRpcInterface>) override { ++*count_; }

 private:
  int* count_;
};

TEST_F(LogDataProcessorTest, RouterSendsOnlyCurrentSessionLogsOverAReadyChannel) {
  struct Case {
    const char* name;
    std::function<void(RouterTestSession&, LogRpc&, bool& open, bool& excluded)> setup;
    bool want_channel;
  };
  const Case cases[] = {
      {"current session, channel open", [](auto&, auto&, bool&, bool&) {}, true},
      {"a start-up log", [](auto&, LogRpc& r, bool&, bool&) {
         r.mutable_request()->mutable_log_data()->mutable_call_startup_entry();
       }, false},
      {"an experimental start-up log", [](auto&, LogRpc& r, bool&, bool&) {
         r.mutable_request()->mutable_log_data()->mutable_experimental_call_startup_entry();
       }, false},
      {"the final performance log", [](auto&, LogRpc& r, bool&, bool&) {
         r.mutable_request()->mutable_log_data()->mutable_call_perf_log_entry()->set_terminate_code(3);
       }, false},
      {"a performance log without a termination code", [](auto&, LogRpc& r, bool&, bool&) {
         r.mutable_request()->mutable_log_data()->mutable_call_perf_log_entry();
       }, true},
      {"another media session", [](auto&, LogRpc& r, bool&, bool&) { r.mutable_request()->set_session_id("ms-2"); },
       false},
      {"no media connection", [](RouterTestSession& s, auto&, bool&, bool&) { s.session_id.reset(); }, false},
      {"channel not open", [](auto&, auto&, bool& open, bool&) { open = false; }, false},
      {"a connection without a log processor", [](RouterTestSession& s, auto&, bool&, bool&) { s.processor = nullptr; },
       false},
      {"excluded by the session", [](auto&, auto&, bool&, bool& excluded) { excluded = true; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make();
    RouterTestSession session;
    session.processor = processor_.get();
    auto rpc = LogRequestFor("ms-1");
    bool open = true;
    bool excluded = false;
    c.setup(session, *rpc, open, excluded);
    if (open) channel_->Open();
    int rest_calls = 0;
    LogRoutingExecutor router(
        &session, [&excluded](const KvozRpcInterface&) { return excluded; },
        std::make_unique<RouterTestRest>(&rest_calls));
    queue_.Run([&] { router.Execute(std::move(rpc)); });
    EXPECT_EQ(channel_->sent().size(), c.want_channel ? 1u : 0u);
    EXPECT_EQ(rest_calls, c.want_channel ? 0 : 1);
  }
  // Whatever is not a media-session log request goes over REST.
  RouterTestSession session;
  session.processor = processor_.get();
  int rest_calls = 0;
  LogRoutingExecutor router(&session, nullptr, std::make_unique<RouterTestRest>(&rest_calls));
  router.Execute(std::make_unique<KvozRpc<tolvanes::MediaStreamAddRequest, tolvanes::MediaStreamAddResponse>>("x"));
  EXPECT_EQ(rest_calls, 1);
}

}  // namespace
}  // namespace stennic
