#include "tolvaneskit/Signaling/PlatformHelper/BOJLoksetClientProxy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "platform/rtc/testing/ManualTaskQueue.h"
#include "tolvaneskit/Signaling/PlatformHelper/BOJStennicRestTransport.h"
#include "tolvaneskit/Signaling/Thread/BOJSharedSignalingThread.h"

namespace {

using MuteState = chat::frontend::tolvanes::MediaSource_MuteState;
using std::chrono::milliseconds;

class RecordingTransport : public BOJStennicRestTransport {
 public:
  struct Request {
    std::string body, path;
    std::map<std::string, std::string> headers;
    double timeoutSeconds;
    Completion completion;
  };
  std::vector<Request> requests;

  void issueStennicLoksetRequest(std::string body, const std::string& path,
                                 std::map<std::string, std::string> headers, double timeoutSeconds,
                                 Completion completion) override {
    requests.push_back({std::move(body), path, std::move(headers), timeoutSeconds, std::move(completion)});
  }
};

// What became of one call: its signals, its response, whether it was freed.
struct CallRecord {
  std::vector<bool> signals;
  std::map<std::string, std::string> responseHeaders;
  std::optional<bool> responseMuted;
  bool deleted = false;
};

class RecordingCall : public stennic::LoksetRpcInterface, public sigslot::has_slots<> {
 public:
  RecordingCall(std::shared_ptr<CallRecord> record, MuteState request, int64_t timeoutMs)
      : record_(std::move(record)), request_(std::move(request)), timeoutMs_(timeoutMs) {
    headers_ = {{"x-one", "1"}, {"x-two", "2"}};
    SignalDone.connect(this, &RecordingCall::onDone);
  }
  ~RecordingCall() override { record_->deleted = true; }

  const std::string& path() const override { return path_; }
  const google::protobuf::MessageLite& request() const override { return request_; }
  google::protobuf::MessageLite* mutable_response() override { return &response_; }
  int64_t timeout() const override { return timeoutMs_; }
  const std::unordered_map<std::string, std::string>& request_headers() const override { return headers_; }
  void SetResponseHeader(absl::Span<const uint8_t> name, absl::Span<const uint8_t> value) override {
    record_->responseHeaders[std::string(name.begin(), name.end())] = std::string(value.begin(), value.end());
  }

 private:
  void onDone(stennic::LoksetRpcInterface* call, bool success) {
    EXPECT_EQ(call, this);
    record_->signals.push_back(success);
    if (success) record_->responseMuted = response_.muted();
  }

  std::shared_ptr<CallRecord> record_;
  std::string path_ = "media/sessions:create";
  MuteState request_, response_;
  int64_t timeoutMs_;
  std::unordered_map<std::string, std::string> headers_;
};

MuteState validLoksetRequest() {
  MuteState m;
  m.set_muted(true);
  m.set_by_participant_id("p1");
  return m;
}

std::string validLoksetAnswer() {
  MuteState m;
  m.set_muted(true);
  return m.SerializeAsString();
}

class LoksetClientProxyTest : public ::testing::Test {
 protected:
  std::shared_ptr<CallRecord> execute(int64_t timeoutMs, MuteState request = validLoksetRequest()) {
    auto record = std::make_shared<CallRecord>();
    proxy->Execute(new RecordingCall(record, std::move(request), timeoutMs));
    return record;
  }
  void answer(size_t i, int64_t code, std::optional<std::string> body,
              BOJStennicRestTransport::ResponseHeaders headers = {}) {
    transport->requests.at(i).completion(code, std::move(body), std::move(headers));
  }

  platform::rtc::ManualTaskQueue queue;
  BOJSharedSignalingThread thread{&queue};
  std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
  std::unique_ptr<LoksetClientProxy> proxy = std::make_unique<LoksetClientProxy>(
      transport, std::make_shared<BOJLoksetClientProxyCancelationToken>(), thread);
};

TEST(LoksetClientProxyTimeoutTest, MillisecondsBecomeWholeSecondsOfAtLeastOne) {
  const struct {
    int64_t ms;
    double seconds;
  } cases[] = {{2500, 2}, {1000, 1}, {1999, 1}, {999, 1}, {1, 1}, {0, 1}, {-5, 1}, {60000, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ms);
    EXPECT_EQ(LoksetClientProxy::timeoutSeconds(c.ms), c.seconds);
  }
}

TEST_F(LoksetClientProxyTest, SendsBodyPathHeadersAndTimeout) {
  execute(2500);
  ASSERT_EQ(transport->requests.size(), 1u);
  const auto& sent = transport->requests[0];
  EXPECT_EQ(sent.body, validLoksetRequest().SerializeAsString());
  EXPECT_EQ(sent.path, "media/sessions:create");
  EXPECT_EQ(sent.headers, (std::map<std::string, std::string>{{"x-one", "1"}, {"x-two", "2"}}));
  EXPECT_EQ(sent.timeoutSeconds, 2);
}

// How a call ends when its answer arrives before the time-out.
TEST_F(LoksetClientProxyTest, AnswerDecidesSuccessAndFreesTheCall) {
  const struct {
    const char* name;
    int64_t code;
    std::optional<std::string> body;
    bool success;
  } cases[] = {
      {"ok", 0, validLoksetAnswer(), true},
      {"transport error", 5, validLoksetAnswer(), false},
      {"ok, garbage body", 0, std::string("\xff\xff\xff", 3), false},
      {"ok, body lacks a required field", 0, std::string(), false},
      {"ok, no body at all", 0, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    transport->requests.clear();
    auto record = execute(5000);
    answer(0, c.code, c.body, {{"x-reply", "yes"}, {"x-empty", std::nullopt}});
    EXPECT_TRUE(record->signals.empty()) << "answers are handled on the signalling thread";
    queue.runUntilIdle();
    EXPECT_EQ(record->signals, std::vector<bool>{c.success});
    EXPECT_TRUE(record->deleted);
    EXPECT_EQ(record->responseHeaders, (std::map<std::string, std::string>{{"x-reply", "yes"}, {"x-empty", ""}}));
    if (c.success) {
      EXPECT_EQ(record->responseMuted, true);
    }
    queue.advance(std::chrono::seconds(10));  // the time-out finds the call done
    EXPECT_EQ(record->signals.size(), 1u);
  }
}

TEST_F(LoksetClientProxyTest, TimeoutFiresAtWholeSecondsAndLateAnswerIsDropped) {
  const struct {
    int64_t timeoutMs;
    milliseconds firesAt;
  } cases[] = {{2500, milliseconds(2000)}, {999, milliseconds(1000)}, {0, milliseconds(1000)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timeoutMs);
    transport->requests.clear();
    auto record = execute(c.timeoutMs);
    queue.advance(c.firesAt - milliseconds(1));
    EXPECT_TRUE(record->signals.empty());
    queue.advance(milliseconds(1));
    EXPECT_EQ(record->signals, std::vector<bool>{false});
    EXPECT_FALSE(record->deleted) << "only the answer frees the call";

    answer(0, 0, validLoksetAnswer());
    queue.runUntilIdle();
    EXPECT_EQ(record->signals, std::vector<bool>{false});
    EXPECT_TRUE(record->deleted);
  }
}

// Answer and time-out both due: whichever reaches the thread first wins.
TEST_F(LoksetClientProxyTest, AnswerRacingItsTimeout) {
  for (bool answerFirst : {true, false}) {
    SCOPED_TRACE(answerFirst ? "answer queued first" : "time-out runs first");
    transport->requests.clear();
    auto record = execute(1000);
    queue.advance(milliseconds(999));
    if (answerFirst) answer(0, 0, validLoksetAnswer());
    queue.advance(milliseconds(1));
    if (!answerFirst) answer(0, 0, validLoksetAnswer());
    queue.runUntilIdle();
    EXPECT_EQ(record->signals, std::vector<bool>{answerFirst});
    EXPECT_TRUE(record->deleted);
  }
}

TEST_F(LoksetClientProxyTest, DestroyedProxySignalsNothingButStillFreesCalls) {
  auto answered = execute(3000);
  auto pending = execute(3000);
  answer(0, 0, validLoksetAnswer());  // queued, not yet run
  proxy.reset();
  queue.advance(std::chrono::seconds(5));
  EXPECT_TRUE(answered->signals.empty());
  EXPECT_TRUE(answered->deleted);
  EXPECT_TRUE(pending->signals.empty());
  EXPECT_FALSE(pending->deleted);
  answer(1, 0, validLoksetAnswer());
  queue.runUntilIdle();
  EXPECT_TRUE(pending->signals.empty());
  EXPECT_TRUE(pending->deleted);
}

TEST_F(LoksetClientProxyTest, UnserializableRequestFailsWithoutSendingAndFreesTheCall) {
  auto record = execute(2000, MuteState());  // lacks its required field
  EXPECT_TRUE(transport->requests.empty());
  EXPECT_TRUE(record->signals.empty()) << "the failure is reported asynchronously";
  queue.runUntilIdle();
  EXPECT_EQ(record->signals, std::vector<bool>{false});
  EXPECT_TRUE(record->deleted);
  queue.advance(std::chrono::seconds(5));
  EXPECT_EQ(record->signals.size(), 1u) << "no time-out was armed";
}

}  // namespace
