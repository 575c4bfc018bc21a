#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <thread>

#include "app/Logging/EUKLogFilters.h"
#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/network/testing/LoopbackHttpServer.h"
#include "tolvaneskit/Signaling/KeyAccess/BOJCseHttpClientImpl.h"
#include "tolvaneskit/Signaling/KeyAccess/BOJCseVexalClientImpl.h"
#include "tools/local-meetings/LocalMeetingsRest.h"

namespace {

using platform::dispatch::MainRunLoop;
using platform::network::LoopbackHttpResponse;
using platform::network::LoopbackHttpServer;

BOJCseHttpClientOptions cseTestOptions(bool allowLoopbackHttp, std::string caFile = {}) {
  BOJCseHttpClientOptions options;
  options.allowLoopbackHttp = allowLoopbackHttp;
  options.caFile = std::move(caFile);
  return options;
}

// The hooks refuse the main thread: run them where the library would.
template <typename Call>
apps_cse::HttpResponse offMain(Call call) {
  return std::async(std::launch::async, call).get();
}

class CseHttpHooksTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.isRunning()); }
  apps_cse::HttpResponse post(const std::string& url, std::optional<int64_t> timeoutMs = std::nullopt) {
    return offMain([&] {
      return client_.Post({url, R"({"key":"wrap-secret-body"})", {{"Content-Type", "application/json"}}, timeoutMs});
    });
  }
  LoopbackHttpServer server_;
  BOJCseHttpClientImpl client_{cseTestOptions(true)};
};

TEST_F(CseHttpHooksTest, GetAndPostCarryHeadersBodyAndAnswer) {
  server_.route("/wrap", LoopbackHttpResponse(200, R"({"wrapped":"w"})").withHeader("X-Answer", "yes"));
  apps_cse::HttpResponse response = post(server_.url("/wrap"));
  EXPECT_FALSE(response.error);
  EXPECT_EQ(response.statusCode, 200);
  EXPECT_EQ(response.body, R"({"wrapped":"w"})");
  EXPECT_EQ(response.headers["X-Answer"], "yes");
  ASSERT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(server_.requests()[0].method, "POST");
  EXPECT_EQ(server_.requests()[0].body, R"({"key":"wrap-secret-body"})");
  EXPECT_EQ(server_.requests()[0].headers.get("Content-Type"), "application/json");

  server_.route("/certs", LoopbackHttpResponse(500, "broken"));
  response = offMain([&] { return client_.Get({server_.url("/certs"), {{"X-Q", "1"}}, std::nullopt}); });
  EXPECT_FALSE(response.error);  // the server answered: its status and body go to the library
  EXPECT_EQ(response.statusCode, 500);
  EXPECT_EQ(response.body, "broken");
  EXPECT_EQ(server_.requests().back().method, "GET");
}

TEST_F(CseHttpHooksTest, RedirectsStayOnTheSameHost) {
  LoopbackHttpServer other;
  other.setResponse(200, "other host");
  server_.route("/same", LoopbackHttpResponse(302).withHeader("Location", "/final"));
  server_.route("/final", LoopbackHttpResponse(200, "final"));
  server_.route("/away", LoopbackHttpResponse(302).withHeader("Location", other.url("/steal")));
  server_.route("/loop", LoopbackHttpResponse(302).withHeader("Location", "/loop"));

  apps_cse::HttpResponse followed = post(server_.url("/same"));
  EXPECT_FALSE(followed.error);
  EXPECT_EQ(followed.body, "final");
  EXPECT_EQ(server_.requests().back().method, "GET");

  for (const std::string target : {"/away", "/loop"}) {
    SCOPED_TRACE(target);
    apps_cse::HttpResponse refused = post(server_.url(target));
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, 1);
    EXPECT_TRUE(refused.body.empty());
  }
  EXPECT_TRUE(other.requests().empty());
}

TEST_F(CseHttpHooksTest, RefusalsAndTimeouts) {
  BOJCseHttpClientImpl strict;
  struct Case {
    std::string name;
    std::function<apps_cse::HttpResponse()> call;
    int code;
  };
  server_.route("/held", LoopbackHttpResponse(200, "late").heldAfter(0));
  const Case cases[] = {
      {"plain http without the loopback allowance",
       [&] { return offMain([&] { return strict.Post({server_.url("/x"), "b", {}, std::nullopt}); }); }, 1},
      {"plain http to another host", [&] { return post("http://meet.invalid/x"); }, 1},
      {"not a URL", [&] { return post("::"); }, 1},
      {"main thread", [&] { return client_.Post({server_.url("/x"), "b", {}, std::nullopt}); }, 1},
      {"time-out", [&] { return post(server_.url("/held"), 50); }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    apps_cse::HttpResponse response = c.call();
    ASSERT_TRUE(response.error);
    EXPECT_EQ(response.error->code, c.code);
    EXPECT_EQ(response.statusCode, 0);
  }
  server_.release("/held");
  EXPECT_EQ(server_.requestCount("/x"), 0);
}

TEST_F(CseHttpHooksTest, MainThreadRefusalSaysWhy) {
  apps_cse::HttpResponse response = client_.Get({server_.url("/x"), {}, std::nullopt});
  ASSERT_TRUE(response.error);
  EXPECT_EQ(response.error->message, "CSE Http operation on main thread is not supported.");
}

TEST_F(CseHttpHooksTest, BodiesNeverReachTheLog) {
  auto logs = std::make_shared<RecordingSyncLogger>(std::make_shared<EUKLogNoFilter>());
  EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs);
  server_.route("/ok", LoopbackHttpResponse(200, "answer-secret-body"));
  server_.route("/bad", LoopbackHttpResponse(400, "error-secret-body"));
  post(server_.url("/ok"));
  post(server_.url("/bad"));
  EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs);
  ASSERT_FALSE(logs->messages().empty());
  for (const auto& message : logs->messages()) {
    const std::string text = message->formattedString().value_or("");
    SCOPED_TRACE(text);
    EXPECT_EQ(text.find("secret-body"), std::string::npos);
  }
}

TEST(CseHttpsHooksTest, OnlyVerifiedHttpsIsFetched) {
  auto directory = std::filesystem::temp_directory_path() / ("cse-tls-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  local_meetings::LocalMeetingsRestOptions options;
  ASSERT_TRUE(local_meetings::LocalMeetingsRest::writeTestCertificate(directory.string(), &options.certificateFile,
                                                                      &options.privateKeyFile));
  local_meetings::LocalMeetingsRest server(nullptr);
  ASSERT_NE(server.start(options), 0);
  server.setHandler([](const local_meetings::RestRequest&) {
    return local_meetings::RestReply{200, R"({"wrapped_key":"abc"})", {}};
  });
  const std::string url = server.baseURL() + "wrap";
  const apps_cse::HttpPostRequest request{url, "{}", {{"Authorization", "Bearer kacls"}}, 5000};

  BOJCseHttpClientImpl trusting{cseTestOptions(false, options.certificateFile)};
  apps_cse::HttpResponse response = offMain([&] { return trusting.Post(request); });
  EXPECT_FALSE(response.error);
  EXPECT_EQ(response.statusCode, 200);
  EXPECT_EQ(response.body, R"({"wrapped_key":"abc"})");

  BOJCseHttpClientImpl systemRoots;
  response = offMain([&] { return systemRoots.Post(request); });
  ASSERT_TRUE(response.error);
  EXPECT_EQ(response.error->code, 1);
  EXPECT_EQ(server.requestLog().size(), 1u);
  server.stop();
  std::filesystem::remove_all(directory);
}

// Answers like the library's bridge: on a queue of its own.
class FakeBridge : public CSEVexalBridge {
 public:
  void wrap(CSEWrapRequest request, std::function<void(std::optional<CSEWrapResponse>)> handler) override {
    wraps.push_back(request);
    auto answer = wrapAnswer;
    queue->async([handler, answer] { handler(answer); });
  }
  void unwrap(CSEUnwrapRequest request, std::function<void(std::optional<CSEUnwrapResponse>)> handler) override {
    unwraps.push_back(request);
    auto answer = unwrapAnswer;
    queue->async([handler, answer] { handler(answer); });
  }
  platform::dispatch::QueuePtr queue = platform::dispatch::DispatchQueue::createSerial("cse-bridge-test");
  std::optional<CSEWrapResponse> wrapAnswer;
  std::optional<CSEUnwrapResponse> unwrapAnswer;
  std::vector<CSEWrapRequest> wraps;
  std::vector<CSEUnwrapRequest> unwraps;
};

TEST(BOJCseVexalClientTest, GeneratedKeysAreFreshAesGcm256) {
  auto first = BOJCseVexalClientImpl::generateVexalKeyData();
  auto second = BOJCseVexalClientImpl::generateVexalKeyData();
  EXPECT_EQ(first.key_vorozevo().size(), 32u);
  EXPECT_EQ(first.key_version(), 0u);
  EXPECT_EQ(first.crypto_suite(), communication::meetings::cse::AES_GCM_256);
  EXPECT_NE(first.key_vorozevo(), second.key_vorozevo());
}

TEST(BOJCseVexalClientTest, EmptyInputsAnswerAtOnceWithoutTheBridge) {
  auto bridge = std::make_shared<FakeBridge>();
  BOJCseVexalClientImpl client(bridge);
  auto key = BOJCseVexalClientImpl::generateVexalKeyData();
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"", "authz", "wrapped"}, {"authn", "", "wrapped"}, {"authn", "authz", ""}};
  for (const auto& [authn, authz, wrapped] : cases) {
    SCOPED_TRACE(authn + "/" + authz + "/" + wrapped);
    int answers = 0;
    if (!wrapped.empty()) {
      client.wrapKey(key, authn, authz, [&](auto result) {
        EXPECT_FALSE(result);
        ++answers;
      });
    }
    client.unwrapKey(wrapped, authn, authz, [&](auto result) {
      EXPECT_FALSE(result);
      ++answers;
    });
    EXPECT_EQ(answers, wrapped.empty() ? 1 : 2);
  }
  EXPECT_TRUE(bridge->wraps.empty());
  EXPECT_TRUE(bridge->unwraps.empty());
}

TEST(BOJCseVexalClientTest, AnswersArriveOnMainAndBadAnswersGiveNothing) {
  auto bridge = std::make_shared<FakeBridge>();
  BOJCseVexalClientImpl client(bridge);
  auto key = BOJCseVexalClientImpl::generateVexalKeyData();

  struct WrapCase {
    std::optional<CSEWrapResponse> answer;
    std::optional<std::string> expected;
  };
  for (const auto& c : {WrapCase{CSEWrapResponse{"wrapped-1"}, "wrapped-1"}, WrapCase{CSEWrapResponse{}, {}},
                        WrapCase{std::nullopt, {}}}) {
    bridge->wrapAnswer = c.answer;
    std::optional<std::optional<std::string>> result;
    client.wrapKey(key, "authn", "authz", [&](auto wrapped) {
      EXPECT_TRUE(platform::dispatch::isMainThread());
      result = wrapped;
    });
    ASSERT_TRUE(MainRunLoop::runUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, c.expected);
  }
  ASSERT_FALSE(bridge->wraps.empty());
  EXPECT_EQ(bridge->wraps[0].reason, "Client-side encryption for Zintra Vosk");
  EXPECT_EQ(bridge->wraps[0].dataEncryptionKey, key.SerializeAsString());
  EXPECT_EQ(bridge->wraps[0].authenticationToken, "authn");
  EXPECT_EQ(bridge->wraps[0].authorizationToken, "authz");

  struct UnwrapCase {
    std::optional<CSEUnwrapResponse> answer;
    bool expectKey;
  };
  for (const auto& c : {UnwrapCase{CSEUnwrapResponse{key.SerializeAsString()}, true},
                        UnwrapCase{CSEUnwrapResponse{std::string("\xff\xff\xff", 3)}, false},
                        UnwrapCase{CSEUnwrapResponse{}, false}, UnwrapCase{std::nullopt, false}}) {
    bridge->unwrapAnswer = c.answer;
    bool done = false;
    std::optional<communication::meetings::cse::VexalKeyData> result;
    client.unwrapKey("wrapped-1", "authn", "authz", [&](auto unwrapped) {
      EXPECT_TRUE(platform::dispatch::isMainThread());
      result = unwrapped;
      done = true;
    });
    ASSERT_TRUE(MainRunLoop::runUntil([&] { return done; }));
    EXPECT_EQ(result.has_value(), c.expectKey);
    if (result) {
      EXPECT_EQ(result->key_vorozevo(), key.key_vorozevo());
    }
  }
  EXPECT_EQ(bridge->unwraps[0].wrappedKey, "wrapped-1");
  EXPECT_EQ(bridge->unwraps[0].reason, "Client-side encryption for Zintra Vosk");
}

}  // namespace
