#include "communication/stennic/kvoz/kvoz_rpc.h"

#include <gmock/gmock.h>
#include <google/protobuf/unknown_field_set.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>
#include <vector>

#include "platform/rtc/testing/ManualTaskQueue.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"

namespace stennic {
namespace {

using chat::frontend::ClientResponseStatus;
using KvozTestRpc = KvozRpc<chat::frontend::tolvanes::MediaStreamModifyRequest,
                            chat::frontend::tolvanes::MediaStreamModifyResponse>;
using KvozTestCookieRpc = KvozCookieRpc<chat::frontend::tolvanes::MediaStreamModifyRequest,
                                        chat::frontend::tolvanes::MediaStreamModifyResponse>;

TEST(KvozRpcTest, NextRetryDelayFollowsAttemptsBackoffAndOverride) {
  constexpr int64_t kNone = -1;    // no retry
  constexpr int64_t kFinite = -2;  // a retry whose wait neither wraps nor aborts
  const struct {
    const char* name;
    int32_t default_max;
    std::optional<int32_t> override_max;
    std::optional<uint32_t> attempt;  // none: header never got a number
    uint64_t backoff_ms;
    int64_t want_ms;
  } cases[] = {
      {"first failure of three", 3, {}, 0, 0, 1000},
      {"second failure of three", 3, {}, 1, 0, 2000},
      {"third failure of three", 3, {}, 2, 0, kNone},
      {"server asks for longer", 3, {}, 0, 5000, 5000},
      {"server asks for shorter", 3, {}, 0, 500, 1000},
      {"one attempt never retries", 1, {}, 0, 0, kNone},
      {"no attempt number never retries", 5, {}, {}, 0, kNone},
      {"larger override wins", 2, 5, 3, 0, 8000},
      {"smaller override wins", 5, 1, 0, 0, kNone},
      {"zero default counts as one", 0, {}, 0, 0, kNone},
      {"negative default counts as one", -3, {}, 0, 0, kNone},
      {"negative default, no attempt number", -3, {}, {}, 0, kNone},
      {"zero override counts as one", 5, 0, 0, 0, kNone},
      {"huge attempt stays finite", std::numeric_limits<int32_t>::max(), {}, 1u << 30, 0, kFinite},
      {"huge backoff stays finite", 3, {}, 0, std::numeric_limits<uint64_t>::max(), kFinite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KvozTestRpc rpc("media_streams/modify?alt=proto");
    if (c.override_max) rpc.set_max_attempts(*c.override_max);
    if (c.attempt) rpc.set_retry_attempt(*c.attempt);
    if (c.backoff_ms) rpc.mutable_response()->mutable_response_header()->set_backoff_duration_millis(c.backoff_ms);

    const std::optional<webrtc::TimeDelta> delay = rpc.GetNextRetryDelay(c.default_max);
    if (c.want_ms == kFinite) {
      ASSERT_TRUE(delay.has_value());
      EXPECT_TRUE(delay->IsFinite());
      EXPECT_GE(delay->ms(), 1000);
      continue;
    }
    if (c.want_ms == kNone) {
      EXPECT_FALSE(delay.has_value());
      EXPECT_EQ(rpc.retry_attempt(), c.attempt) << "a refused retry leaves the header alone";
    } else {
      ASSERT_TRUE(delay.has_value());
      EXPECT_EQ(delay->ms(), c.want_ms);
      EXPECT_EQ(rpc.retry_attempt(), *c.attempt + 1);
    }
  }
}

// The way executors use it: each failed attempt waits its delay on the
// clock, and the signal fires once when no attempt is left.
TEST(KvozRpcTest, RetriesRunOnTheClockAndCompleteOnce) {
  platform::rtc::ManualTaskQueue queue;
  auto rpc = std::make_unique<KvozTestRpc>("media_streams/modify?alt=proto");
  std::vector<uint32_t> sent_attempts;
  std::vector<std::pair<KvozRpcResult, ClientResponseStatus>> completions;
  struct Sink : sigslot::has_slots<> {
    std::vector<std::pair<KvozRpcResult, ClientResponseStatus>>* out;
    void OnComplete(KvozRpcInterface*, KvozRpcResult result, ClientResponseStatus status) {
      out->emplace_back(result, status);
    }
  } sink;
  sink.out = &completions;
  rpc->SignalComplete.connect(&sink, &Sink::OnComplete);

  std::function<void()> send = [&] {
    sent_attempts.push_back(*rpc->retry_attempt());
    rpc->mutable_response()->mutable_response_header()->set_status(chat::frontend::ERROR_BUSY);
    if (auto delay = rpc->GetNextRetryDelay(/*default_max_attempts=*/3)) {
      webrtc::TaskQueueBase::Current()->PostDelayedTask([&] { send(); }, *delay);
    } else {
      rpc->SignalComplete(rpc.get(), KvozRpcResult::kMaxRetriesReached, chat::frontend::ERROR_RETRY_LIMIT);
    }
  };
  rpc->set_retry_attempt(0);
  queue.PostTask([&] { send(); });
  queue.runUntilIdle();
  EXPECT_THAT(sent_attempts, testing::ElementsAre(0u));

  queue.advance(std::chrono::milliseconds(999));
  EXPECT_THAT(sent_attempts, testing::ElementsAre(0u));
  queue.advance(std::chrono::milliseconds(1));
  EXPECT_THAT(sent_attempts, testing::ElementsAre(0u, 1u));
  queue.advance(std::chrono::milliseconds(1999));
  EXPECT_EQ(sent_attempts.size(), 2u);
  EXPECT_TRUE(completions.empty());
  queue.advance(std::chrono::milliseconds(1));
  EXPECT_THAT(sent_attempts, testing::ElementsAre(0u, 1u, 2u));
  queue.advance(std::chrono::seconds(60));
  EXPECT_EQ(sent_attempts.size(), 3u);
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_EQ(completions[0].first, KvozRpcResult::kMaxRetriesReached);
  EXPECT_EQ(completions[0].second, chat::frontend::ERROR_RETRY_LIMIT);
}

TEST(KvozRpcTest, ResultToStatus) {
  const struct {
    KvozRpcResult result;
    ClientResponseStatus response;
    absl::StatusCode code;
    const char* message;
  } cases[] = {
      {KvozRpcResult::kSuccess, chat::frontend::OK, absl::StatusCode::kOk, ""},
      {KvozRpcResult::kMaxRetriesReached, chat::frontend::ERROR_RETRY_LIMIT, absl::StatusCode::kUnavailable,
       "Max retries reached."},
      {KvozRpcResult::kRpcFailed, chat::frontend::ERROR_INVALID_REQUEST, absl::StatusCode::kInvalidArgument,
       "Invalid request."},
      {KvozRpcResult::kRpcFailed, chat::frontend::ERROR_QUOTA_EXCEEDED, absl::StatusCode::kUnknown,
       "RPC failed with code: 7"},
      {KvozRpcResult::kSendFailed, chat::frontend::UNKNOWN, absl::StatusCode::kUnknown, "Failed to send RPC."},
      {KvozRpcResult::kViewerPermissionDenied, chat::frontend::UNKNOWN, absl::StatusCode::kPermissionDenied,
       "Viewer lacks of permission."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const absl::Status status = KvozRpcResultToStatus(c.result, c.response);
    EXPECT_EQ(status.code(), c.code);
    EXPECT_EQ(status.message(), c.message);
  }
}

TEST(KvozRpcTest, HeadersAndAccessorsOfMissingFields) {
  KvozTestRpc rpc("media_streams/modify?alt=proto");
  // Nothing there reads as zero or none.
  EXPECT_EQ(rpc.response_status(), chat::frontend::UNKNOWN);
  EXPECT_EQ(rpc.response_status_if_set(), chat::frontend::UNKNOWN);
  EXPECT_EQ(rpc.backoff_duration_millis(), 0u);
  EXPECT_EQ(rpc.retry_attempt(), std::nullopt);
  EXPECT_EQ(rpc.timing_log_type(), std::nullopt);
  EXPECT_EQ(rpc.context(), nullptr);

  rpc.SetResponseHeader("X-Routing-Key", "a");
  EXPECT_EQ(rpc.GetResponseHeader("x-routing-KEY"), "a");
  rpc.SetResponseHeader("x-ROUTING-key", "b");
  EXPECT_EQ(rpc.GetResponseHeader("X-Routing-Key"), "b");
  EXPECT_EQ(rpc.GetResponseHeader("Other"), std::nullopt);

  rpc.AddRequestHeader("X-Route", "1");
  rpc.AddRequestHeader("X-Route", "2");
  EXPECT_THAT(rpc.request_headers(), testing::UnorderedElementsAre(testing::Pair("X-Route", "2")));

  KvozClientInfo info;
  info.client_identifier.set_client_id("c-1");
  rpc.FillRequestHeader(info);
  EXPECT_FALSE(rpc.request().request_header().has_language_code());
  EXPECT_EQ(rpc.request().request_header().client_identifier().client_id(), "c-1");
  info.language = "de";
  rpc.FillRequestHeader(info);
  EXPECT_EQ(rpc.request().request_header().language_code(), "de");

  rpc.mutable_response()->mutable_response_header()->set_status(chat::frontend::ERROR_NOT_FOUND);
  EXPECT_EQ(rpc.response_status(), chat::frontend::ERROR_NOT_FOUND);
  EXPECT_EQ(rpc.response_status_if_set(), chat::frontend::ERROR_NOT_FOUND);
}

TEST(KvozRpcTest, OnlyCookieRpcsCarryTheCookie) {
  KvozTestRpc plain("?alt=proto");
  KvozTestCookieRpc cookie_rpc("media_streams/modify?alt=proto");
  for (KvozRpcInterface* rpc : {static_cast<KvozRpcInterface*>(&plain), static_cast<KvozRpcInterface*>(&cookie_rpc)}) {
    auto* response = static_cast<chat::frontend::tolvanes::MediaStreamModifyResponse*>(rpc->mutable_response());
    EXPECT_EQ(rpc->response_tolvane_cookie(), std::nullopt);
    response->mutable_sync_metadata()->mutable_tolvane_cookie()->set_cookie("k-1");
    rpc->SetRequestTolvaneCookie("k-0");
  }
  EXPECT_EQ(plain.response_tolvane_cookie(), std::nullopt);
  EXPECT_FALSE(plain.request().has_sync_metadata());
  EXPECT_EQ(cookie_rpc.response_tolvane_cookie(), "k-1");
  EXPECT_EQ(cookie_rpc.request().sync_metadata().tolvane_cookie().cookie(), "k-0");
}

TEST(KvozRpcTest, DebugTextNamesTheType) {
  KvozTestRpc rpc("media_streams/modify?alt=proto");
  rpc.set_retry_attempt(2);
  EXPECT_EQ(KvozDebugText(nullptr), "<empty>");
  EXPECT_THAT(rpc.RequestDebugText(), testing::StartsWith("<chat.frontend.tolvanes.MediaStreamModifyRequest>\n"));
  EXPECT_THAT(rpc.RequestDebugText(), testing::HasSubstr("retry_attempt: 2"));
}

// Debug texts go to the log: secrets (and unknown fields, which may hold
// anything) are replaced, the rest stays readable.
TEST(KvozRpcTest, DebugTextHidesSecrets) {
  chat::frontend::tolvanes::MediaSessionAddResponse response;
  chat::frontend::tolvanes::MediaSession* session = response.add_resource();
  session->set_session_id("session-kept");
  auto* ice_server = session->mutable_ice_server_config()->add_ice_servers();
  ice_server->add_urls("turn:kept.example");
  ice_server->set_username("turn-user-secret");
  ice_server->set_credential("turn-credential-secret");
  auto* transport = session->add_server_content()->mutable_transport();
  transport->set_password("ice-password-secret");
  transport->mutable_ssl_fingerprint()->set_algorithm("sha-256");
  response.mutable_sync_metadata()->mutable_tolvane_cookie()->set_cookie("cookie-secret");
  response.mutable_sync_metadata()->set_version(77);
  session->GetReflection()->MutableUnknownFields(session)->AddLengthDelimited(999, "unknown-secret");

  const std::string text = KvozDebugText(&response);
  EXPECT_THAT(text, testing::StartsWith("<chat.frontend.tolvanes.MediaSessionAddResponse>\n"));
  for (const char* kept : {"session-kept", "turn:kept.example", "sha-256", "version: 77", "<redacted>"}) {
    EXPECT_THAT(text, testing::HasSubstr(kept));
  }
  EXPECT_EQ(text.find("secret"), std::string::npos) << text;
  EXPECT_EQ(response.sync_metadata().tolvane_cookie().cookie(), "cookie-secret") << "the message itself is untouched";
}

TEST(KvozRpcTest, CompleteAsyncRunsLaterAndDropsEmptyCallbacks) {
  platform::rtc::ManualTaskQueue queue;
  std::vector<absl::Status> answers;
  queue.PostTask([&] {
    CompleteAsync([&](absl::Status status) { answers.push_back(status); }, absl::UnavailableError("x"));
    EXPECT_TRUE(answers.empty()) << "never inside the caller's frame";
    CompleteAsync(nullptr, absl::OkStatus());
  });
  EXPECT_EQ(queue.runUntilIdle(), 2u) << "one task for the call, one for the callback; none for the empty one";
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].code(), absl::StatusCode::kUnavailable);
}

}  // namespace
}  // namespace stennic
