#include "communication/stennic/kvoz/kvoz_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <rtc_base/logging.h>

#include <chrono>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/util/time/simulated_clock.h"
#include "communication/stennic/timing/timing_log.h"
#include "platform/rtc/testing/LogCapture.h"
#include "platform/rtc/testing/ManualTaskQueue.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"

namespace stennic {
namespace {

using chat::frontend::ClientResponseStatus;
using chat::frontend::tolvanes::MediaStreamModifyRequest;
using chat::frontend::tolvanes::MediaStreamModifyResponse;
using KvozClientTestRpc = KvozCookieRpc<MediaStreamModifyRequest, MediaStreamModifyResponse>;
using KvozClientTestPlainRpc = KvozRpc<MediaStreamModifyRequest, MediaStreamModifyResponse>;
using VideoCallOptions = KvozClient::VideoCallOptions;

constexpr char kKvozClientTestPath[] = "media_streams/modify?alt=proto";

// Keeps the calls handed to it until the test answers them, the way the
// platform's client does: parse the body, store the headers, fire once,
// delete.
class KvozTestLoksetClient : public LoksetClient {
 public:
  void Execute(LoksetRpcInterface* call) override {
    // The body as it goes on the wire, read back as the tests' usual type.
    MediaStreamModifyRequest request;
    (void)request.ParseFromString(call->request().SerializeAsString());
    sent.push_back({call->path(), request, call->request_headers(), call->timeout()});
    pending.emplace_back(call);
  }

  struct Sent {
    std::string path;
    MediaStreamModifyRequest request;
    std::unordered_map<std::string, std::string> headers;
    int64_t timeout_ms;
  };
  std::vector<Sent> sent;
  std::deque<std::unique_ptr<LoksetRpcInterface>> pending;
};

struct KvozTestAnswer {
  bool transport_ok = true;
  std::optional<ClientResponseStatus> status = chat::frontend::OK;
  uint64_t backoff_ms = 0;
  std::optional<std::pair<std::string, int64_t>> cookie = std::nullopt;
  std::map<std::string, std::string> headers = {};
};

struct KvozTestCompletion {
  KvozRpcResult result;
  ClientResponseStatus status;
};

class KvozTestAnalyticsLogger : public AnalyticsLogger {
 public:
  explicit KvozTestAnalyticsLogger(std::vector<std::pair<chat::logging::TolvaneTimingLogEntry, std::string>>* entries)
      : entries_(entries) {}
  void LogImpression(const std::string&, int32_t) override {}
  void LogImpression(const std::string&, int32_t, const chat::logging::ImpressionEntry_ImpressionData&) override {}
  void LogTimingEntry(const chat::logging::TolvaneTimingLogEntry& entry, const std::string& session_id) override {
    entries_->emplace_back(entry, session_id);
  }
  void BeginSection(const std::string&) override {}
  void EndSection(const std::string&) override {}

 private:
  std::vector<std::pair<chat::logging::TolvaneTimingLogEntry, std::string>>* entries_;
};

class KvozClientTest : public testing::Test, public sigslot::has_slots<> {
 protected:
  // The client belongs to the signalling queue, to its end.
  void TearDown() override {
    OnQueue([&] { client_.reset(); });
  }

  void MakeClient(VideoCallOptions options = VideoCallOptions(), bool with_timing = false) {
    info_.client_version.set_major_version("9.1");
    info_.client_identifier.set_client_id("client-7");
    info_.language = "fr";
    info_.rtc_client.set_application(rtc::client::RTC_APPLICATION_VALUE_158);
    std::unique_ptr<TimingLogHelper> helper;
    if (with_timing) {
      helper = std::make_unique<TimingLogHelper>(std::make_unique<KvozTestAnalyticsLogger>(&timing_entries_), &clock_);
      helper->SetSessionId("session-1");
    }
    OnQueue([&] { client_ = std::make_unique<KvozClient>(lokset_, std::move(helper), info_, options); });
  }

  void OnQueue(std::function<void()> fn) {
    queue_.PostTask([fn = std::move(fn)] { fn(); });
    queue_.runUntilIdle();
  }

  template <class Rpc = KvozClientTestRpc>
  void Execute(std::optional<int32_t> timing_log_type = std::nullopt) {
    auto rpc = std::make_unique<Rpc>(kKvozClientTestPath);
    if (timing_log_type) rpc->set_timing_log_type(*timing_log_type);
    rpc->SignalComplete.connect(this, &KvozClientTest::OnComplete);
    OnQueue([&] { client_->Execute(std::move(rpc)); });
  }

  // Answers the oldest pending call on the signalling queue.
  void Answer(const KvozTestAnswer& answer) {
    ASSERT_FALSE(lokset_->pending.empty());
    std::unique_ptr<LoksetRpcInterface> call = std::move(lokset_->pending.front());
    lokset_->pending.pop_front();
    if (answer.transport_ok) {
      MediaStreamModifyResponse response;
      if (answer.status) response.mutable_response_header()->set_status(*answer.status);
      if (answer.backoff_ms) response.mutable_response_header()->set_backoff_duration_millis(answer.backoff_ms);
      if (answer.cookie) {
        auto* cookie = response.mutable_sync_metadata()->mutable_tolvane_cookie();
        cookie->set_cookie(answer.cookie->first);
        cookie->set_timestamp(answer.cookie->second);
      }
      ASSERT_TRUE(call->mutable_response()->ParseFromString(response.SerializeAsString()));
      for (const auto& [name, value] : answer.headers) {
        call->SetResponseHeader(absl::MakeConstSpan(reinterpret_cast<const uint8_t*>(name.data()), name.size()),
                                absl::MakeConstSpan(reinterpret_cast<const uint8_t*>(value.data()), value.size()));
      }
    }
    OnQueue([&] { call->SignalDone(call.get(), answer.transport_ok); });
  }

  void OnComplete(KvozRpcInterface*, KvozRpcResult result, ClientResponseStatus status) {
    completions_.push_back({result, status});
  }

  platform::rtc::ManualTaskQueue queue_;
  util::SimulatedClock clock_;
  std::shared_ptr<KvozTestLoksetClient> lokset_ = std::make_shared<KvozTestLoksetClient>();
  KvozClientInfo info_;
  std::vector<std::pair<chat::logging::TolvaneTimingLogEntry, std::string>> timing_entries_;
  std::unique_ptr<KvozClient> client_;
  std::vector<KvozTestCompletion> completions_;
};

TEST_F(KvozClientTest, FillsRequestHeaderPathAndTimeout) {
  const struct {
    const char* name;
    std::optional<int32_t> option_seconds;
    int64_t want_ms;
  } cases[] = {
      {"default", std::nullopt, 40'000},
      {"set", 5, 5'000},
      {"zero would never end", 0, 40'000},
      {"negative would never end", -7, 40'000},
      {"huge is cut to a day", std::numeric_limits<int32_t>::max(), 86'400'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lokset_->sent.clear();
    VideoCallOptions options;
    if (c.option_seconds) options.set_rpc_timeout_seconds(*c.option_seconds);
    MakeClient(options);
    Execute();
    ASSERT_EQ(lokset_->sent.size(), 1u);
    const auto& sent = lokset_->sent[0];
    EXPECT_EQ(sent.path, kKvozClientTestPath);
    EXPECT_EQ(sent.timeout_ms, c.want_ms);
    const auto& header = sent.request.request_header();
    EXPECT_EQ(header.client_version().major_version(), "9.1");
    EXPECT_EQ(header.client_identifier().client_id(), "client-7");
    EXPECT_EQ(header.language_code(), "fr");
    EXPECT_TRUE(header.has_rtc_client());
    ASSERT_TRUE(header.has_retry_attempt());
    EXPECT_EQ(header.retry_attempt(), 0u);
    EXPECT_FALSE(sent.request.has_sync_metadata()) << "no cookie held yet";
    EXPECT_TRUE(sent.headers.empty()) << "no routing destination held yet";
    lokset_->pending.clear();
  }
}

// One RPC from first send to outcome: which attempts go out, how long each
// retry waits on the clock, and what the creator is told.
TEST_F(KvozClientTest, RetriesAndOutcomes) {
  struct Step {
    KvozTestAnswer answer;
    int64_t want_wait_ms;  // before the next attempt; ignored for the last step
  };
  const KvozTestAnswer ok;
  const KvozTestAnswer busy{.status = chat::frontend::ERROR_BUSY};
  const KvozTestAnswer unexpected{.status = chat::frontend::ERROR_UNEXPECTED};
  const KvozTestAnswer transport_failure{.transport_ok = false};
  const struct {
    const char* name;
    bool retry_enabled;
    std::optional<int32_t> max_attempts;
    std::vector<Step> steps;
    KvozRpcResult want_result;
    ClientResponseStatus want_status;
  } cases[] = {
      {"ok at once", true, {}, {{ok, 0}}, KvozRpcResult::kSuccess, chat::frontend::OK},
      {"busy until no attempt is left",
       true,
       3,
       {{busy, 1000}, {busy, 2000}, {busy, 0}},
       KvozRpcResult::kMaxRetriesReached,
       chat::frontend::ERROR_RETRY_LIMIT},
      {"unexpected, then ok", true, {}, {{unexpected, 1000}, {ok, 0}}, KvozRpcResult::kSuccess, chat::frontend::OK},
      {"transport failure, then ok",
       true,
       {},
       {{transport_failure, 1000}, {ok, 0}},
       KvozRpcResult::kSuccess,
       chat::frontend::OK},
      {"server back-off wins when longer",
       true,
       {},
       {{{.status = chat::frontend::ERROR_BUSY, .backoff_ms = 5000}, 5000}, {ok, 0}},
       KvozRpcResult::kSuccess,
       chat::frontend::OK},
      {"invalid request is not retried",
       true,
       {},
       {{{.status = chat::frontend::ERROR_INVALID_REQUEST}, 0}},
       KvozRpcResult::kRpcFailed,
       chat::frontend::ERROR_INVALID_REQUEST},
      {"no status counts as unknown",
       true,
       {},
       {{{.status = std::nullopt}, 0}},
       KvozRpcResult::kRpcFailed,
       chat::frontend::UNKNOWN},
      {"retries off: busy fails at once", false, {}, {{busy, 0}}, KvozRpcResult::kRpcFailed, chat::frontend::ERROR_BUSY},
      {"retries off: transport failure fails at once",
       false,
       {},
       {{transport_failure, 0}},
       KvozRpcResult::kRpcFailed,
       chat::frontend::ERROR_UNEXPECTED},
      {"retries off: invalid request",
       false,
       {},
       {{{.status = chat::frontend::ERROR_INVALID_REQUEST}, 0}},
       KvozRpcResult::kRpcFailed,
       chat::frontend::ERROR_INVALID_REQUEST},
      {"one attempt", true, 1, {{busy, 0}}, KvozRpcResult::kMaxRetriesReached, chat::frontend::ERROR_RETRY_LIMIT},
      {"zero attempts count as one",
       true,
       0,
       {{busy, 0}},
       KvozRpcResult::kMaxRetriesReached,
       chat::frontend::ERROR_RETRY_LIMIT},
      {"negative attempts count as one",
       true,
       -4,
       {{transport_failure, 0}},
       KvozRpcResult::kMaxRetriesReached,
       chat::frontend::ERROR_RETRY_LIMIT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lokset_->sent.clear();
    completions_.clear();
    VideoCallOptions options;
    if (c.max_attempts) options.set_rpc_max_attempts(*c.max_attempts);
    MakeClient(options);
    client_->SetRequestRetryEnabled(c.retry_enabled);
    Execute();
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE("attempt " + std::to_string(i));
      ASSERT_EQ(lokset_->sent.size(), i + 1);
      EXPECT_EQ(lokset_->sent[i].request.request_header().retry_attempt(), i);
      Answer(c.steps[i].answer);
      if (i + 1 == c.steps.size()) break;
      EXPECT_TRUE(completions_.empty());
      queue_.advance(std::chrono::milliseconds(c.steps[i].want_wait_ms - 1));
      EXPECT_EQ(lokset_->sent.size(), i + 1) << "retried too early";
      queue_.advance(std::chrono::milliseconds(1));
    }
    queue_.advance(std::chrono::minutes(5));
    EXPECT_EQ(lokset_->sent.size(), c.steps.size()) << "no attempt after the outcome";
    ASSERT_EQ(completions_.size(), 1u);
    EXPECT_EQ(completions_[0].result, c.want_result);
    EXPECT_EQ(completions_[0].status, c.want_status);
  }
}

TEST_F(KvozClientTest, CookiesFromResponsesGoOnLaterRequests) {
  MakeClient();
  const struct {
    const char* name;
    KvozTestAnswer answer;
    const char* want_next;  // cookie on the next request; null: none
  } steps[] = {
      {"no cookie yet", {}, nullptr},
      {"first cookie", {.cookie = std::make_pair("c-200", 200)}, "c-200"},
      {"older cookie is discarded", {.cookie = std::make_pair("c-100", 100)}, "c-200"},
      {"equal timestamp replaces", {.cookie = std::make_pair("c-200b", 200)}, "c-200b"},
      {"a failed response's cookie counts too",
       {.status = chat::frontend::ERROR_INVALID_REQUEST, .cookie = std::make_pair("c-300", 300)},
       "c-300"},
      {"a response without cookie keeps it", {}, "c-300"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    Execute();
    Answer(s.answer);
    Execute();
    const MediaStreamModifyRequest& next = lokset_->sent.back().request;
    if (s.want_next == nullptr) {
      EXPECT_FALSE(next.has_sync_metadata());
    } else {
      EXPECT_EQ(next.sync_metadata().tolvane_cookie().cookie(), s.want_next);
    }
    Answer({});
  }
  // An RPC without sync metadata neither sends nor reads the cookie.
  Execute<KvozClientTestPlainRpc>();
  EXPECT_FALSE(lokset_->sent.back().request.has_sync_metadata());
  Answer({.cookie = std::make_pair("c-900", 900)});
  ASSERT_TRUE(client_->cookie().has_value());
  EXPECT_EQ(client_->cookie()->first, "c-300");
}

TEST_F(KvozClientTest, RoutingDestinationFollowsResponses) {
  for (const bool disabled : {false, true}) {
    SCOPED_TRACE(disabled ? "headers disabled" : "headers enabled");
    lokset_->sent.clear();
    VideoCallOptions options;
    options.set_disable_parvox_headers_for_kvoz(disabled);
    MakeClient(options);
    const struct {
      std::map<std::string, std::string> response_headers;
      std::optional<std::string> want_next;
    } steps[] = {
        {{}, std::nullopt},
        {{{"x-vorblin-routing-destination", "shard-a"}}, "shard-a"},
        {{{"Other", "x"}}, "shard-a"},
        {{{"X-VORBLIN-ROUTING-DESTINATION", "shard-b"}}, "shard-b"},
    };
    for (const auto& s : steps) {
      Execute();
      Answer({.headers = s.response_headers});
      Execute();
      const auto& headers = lokset_->sent.back().headers;
      const auto it = headers.find(kKvozRoutingDestinationHeader);
      if (disabled || !s.want_next) {
        EXPECT_TRUE(headers.empty());
      } else {
        ASSERT_NE(it, headers.end());
        EXPECT_EQ(it->second, *s.want_next);
      }
      Answer({});
    }
  }
}

// The retry keeps the header of the first attempt; only the attempt number
// moves.
TEST_F(KvozClientTest, RetryDoesNotRefreshCookieOrRouting) {
  MakeClient();
  Execute();
  Answer({.status = chat::frontend::ERROR_BUSY,
          .cookie = std::make_pair("c-1", 1),
          .headers = {{"X-Vorblin-Routing-Destination", "shard-a"}}});
  queue_.advance(std::chrono::seconds(1));
  ASSERT_EQ(lokset_->sent.size(), 2u);
  EXPECT_EQ(lokset_->sent[1].request.request_header().retry_attempt(), 1u);
  EXPECT_FALSE(lokset_->sent[1].request.has_sync_metadata());
  EXPECT_TRUE(lokset_->sent[1].headers.empty());
  EXPECT_EQ(client_->routing_destination(), "shard-a");
}

TEST_F(KvozClientTest, TimingMarksReachTheHelper) {
  const struct {
    const char* name;
    bool sampled;
    std::vector<KvozTestAnswer> answers;
    std::optional<int32_t> action;
    bool want_entry;
  } cases[] = {
      {"sampled success", true, {{}}, kTimingActionLoksetTolvanesBulk, true},
      {"sampled success after a retry", true, {{.status = chat::frontend::ERROR_BUSY}, {}}, std::nullopt, true},
      {"success not sampled", false, {{}}, kTimingActionLoksetTolvanesBulk, false},
      {"failure", true, {{.status = chat::frontend::ERROR_NOT_FOUND}}, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    timing_entries_.clear();
    MakeClient(VideoCallOptions(), /*with_timing=*/true);
    client_->SetTimingSamplerForTesting([sampled = c.sampled] { return sampled; });
    const int64_t sent_ms = absl::ToUnixMillis(clock_.TimeNow());
    Execute(c.action);
    clock_.AdvanceTime(absl::Milliseconds(250));
    for (const KvozTestAnswer& answer : c.answers) {
      Answer(answer);
      queue_.advance(std::chrono::seconds(1));
    }
    if (!c.want_entry) {
      EXPECT_TRUE(timing_entries_.empty());
      continue;
    }
    ASSERT_EQ(timing_entries_.size(), 1u);
    const auto& [entry, session_id] = timing_entries_[0];
    EXPECT_EQ(session_id, "session-1");
    ASSERT_EQ(entry.marks_size(), 2);
    EXPECT_EQ(entry.marks(0).id(), kTimingMarkClientRequestFirstAttemptSent);
    EXPECT_EQ(entry.marks(0).timestamp_ms(), sent_ms);
    EXPECT_EQ(entry.marks(1).id(), kTimingMarkClientFinalSuccessResponseReceived);
    EXPECT_EQ(entry.marks(1).timestamp_ms(), sent_ms + 250);
    if (c.action) {
      EXPECT_THAT(entry.actions(), testing::ElementsAre(*c.action));
    } else {
      EXPECT_EQ(entry.actions_size(), 0);
    }
  }
}

TEST_F(KvozClientTest, CallbackOffTheSignallingThreadIsIgnored) {
  MakeClient();
  Execute();
  std::unique_ptr<LoksetRpcInterface> call = std::move(lokset_->pending.front());
  lokset_->pending.clear();
  call->SignalDone(call.get(), true);  // not on the queue
  call.reset();
  queue_.advance(std::chrono::minutes(1));
  EXPECT_TRUE(completions_.empty());
  EXPECT_EQ(lokset_->sent.size(), 1u);
}

TEST_F(KvozClientTest, PendingRetryDiesWithTheClient) {
  MakeClient();
  Execute();
  Answer({.status = chat::frontend::ERROR_BUSY});
  OnQueue([&] { client_.reset(); });
  queue_.advance(std::chrono::minutes(1));
  EXPECT_EQ(lokset_->sent.size(), 1u);
  EXPECT_TRUE(completions_.empty());
}

// Request and response texts go to the log: ICE passwords, TURN credentials
// and cookies stay out of it.
TEST_F(KvozClientTest, LoggedTextsHideSecrets) {
  using chat::frontend::tolvanes::MediaSessionAddRequest;
  using chat::frontend::tolvanes::MediaSessionAddResponse;
  MakeClient();
  OnQueue([&] { client_->SetCookie("cookie-secret-held", 5); });
  platform::rtc::LogCapture sink;

  auto rpc = std::make_unique<KvozCookieRpc<MediaSessionAddRequest, MediaSessionAddResponse>>(
      "media_sessions/add?alt=proto");
  rpc->mutable_request()->add_resource()->set_session_id("session-visible");
  OnQueue([&] { client_->Execute(std::move(rpc)); });
  std::unique_ptr<LoksetRpcInterface> call = std::move(lokset_->pending.front());
  lokset_->pending.clear();
  MediaSessionAddResponse response;
  response.mutable_response_header()->set_status(chat::frontend::OK);
  chat::frontend::tolvanes::MediaSession* session = response.add_resource();
  session->set_session_id("session-visible");
  auto* ice_server = session->mutable_ice_server_config()->add_ice_servers();
  ice_server->add_urls("turn:relay.example");
  ice_server->set_username("turn-user-secret");
  ice_server->set_credential("turn-credential-secret");
  session->add_server_content()->mutable_transport()->set_password("ice-password-secret");
  response.mutable_sync_metadata()->mutable_tolvane_cookie()->set_cookie("cookie-secret-new");
  response.mutable_sync_metadata()->mutable_tolvane_cookie()->set_timestamp(6);
  ASSERT_TRUE(call->mutable_response()->ParseFromString(response.SerializeAsString()));
  OnQueue([&] { call->SignalDone(call.get(), true); });

  EXPECT_THAT(sink.text(), testing::HasSubstr("Making RPC, path: media_sessions/add?alt=proto"));
  EXPECT_THAT(sink.text(), testing::HasSubstr("Handling RPC response"));
  EXPECT_THAT(sink.text(), testing::HasSubstr("session-visible"));
  EXPECT_THAT(sink.text(), testing::HasSubstr("turn:relay.example"));
  EXPECT_EQ(sink.text().find("secret"), std::string::npos) << sink.text();
  EXPECT_EQ(client_->cookie()->first, "cookie-secret-new") << "redaction is for the log only";
}

TEST_F(KvozClientTest, WithoutRestClientTheSendFails) {
  lokset_ = nullptr;
  MakeClient();
  Execute();
  ASSERT_EQ(completions_.size(), 1u);
  EXPECT_EQ(completions_[0].result, KvozRpcResult::kSendFailed);
}

TEST_F(KvozClientTest, ExecutorForwardsToTheClient) {
  MakeClient();
  KvozClientExecutor executor(client_.get());
  auto rpc = std::make_unique<KvozClientTestRpc>(kKvozClientTestPath);
  OnQueue([&] { static_cast<KvozRpcExecutor&>(executor).Execute(std::move(rpc)); });
  ASSERT_EQ(lokset_->sent.size(), 1u);
  EXPECT_EQ(lokset_->sent[0].request.request_header().client_identifier().client_id(), "client-7");
}

}  // namespace
}  // namespace stennic
