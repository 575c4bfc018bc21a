// The transport against the local meetings service's REST front.

#include <gtest/gtest.h>
#include <google/protobuf/message.h>

#include <filesystem>

#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/chat/frontend/tolvanes/invitation.pb.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "tolvaneskit/Signaling/Rest/BOJTolvaneLoksetClient.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"
#include "tools/local-meetings/LocalMeetingsRest.h"
#include "tools/local-meetings/LocalMeetingsService.h"

namespace {

using local_meetings::LocalMeetingsRest;
using local_meetings::RestFault;
using platform::dispatch::MainRunLoop;

struct LocalResult {
  bool done = false;
  uint64_t code = 99;
  std::unique_ptr<google::protobuf::Message> message;
  std::optional<std::string> data;
};

class LoksetLocalServiceTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    directory_ = std::filesystem::temp_directory_path() /
                 ("lokset-rest-" + std::to_string(getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(directory_);
    directory_ = directory_.lexically_normal();
    local_meetings::LocalMeetingsRestOptions options;
    options.acceptedTokens = {"good-token"};
    BOJLoksetTransportOptions transport;
    if (tls()) {
      ASSERT_TRUE(LocalMeetingsRest::writeTestCertificate(directory_.string(), &options.certificateFile,
                                                          &options.privateKeyFile));
      transport.caFile = options.certificateFile;
    }
    ASSERT_NE(rest_.start(options), 0);
    authorizer_ = std::make_shared<FakeAuthorizer>();
    authorizer_->token = "good-token";
    delegate_ = std::make_shared<FakeLoksetClientDelegate>();
    delegate_->fakeAuthorizer = authorizer_;
    client_ = BOJTolvaneLoksetClient::create(delegate_, rest_.baseURL(), "plog", nullptr, transport);
  }
  void TearDown() override {
    rest_.stop();
    std::filesystem::remove_all(directory_);
  }
  bool tls() const { return GetParam(); }

  LocalResult upload(const std::string& sessionID) {
    chat::frontend::tolvanes::MediaSessionLogRequest request;
    request.set_session_id(sessionID);
    LocalResult result;
    client_->issueLoksetRequest(request, "media_sessions/log?alt=proto",
                                chat::frontend::tolvanes::MediaSessionLogResponse::default_instance(), false,
                                [&](uint64_t code, std::unique_ptr<google::protobuf::Message> message) {
                                  result.done = true;
                                  result.code = code;
                                  result.message = std::move(message);
                                });
    EXPECT_TRUE(MainRunLoop::runUntil([&] { return result.done; }));
    return result;
  }

  LocalResult stennic(const std::string& path) {
    LocalResult result;
    client_->issueStennicLoksetRequest("media-request", path, {}, 10,
                                       [&](uint64_t code, std::optional<std::string> data, auto) {
                                         result.done = true;
                                         result.code = code;
                                         result.data = std::move(data);
                                       });
    EXPECT_TRUE(MainRunLoop::runUntil([&] { return result.done; }));
    return result;
  }

  std::filesystem::path directory_;
  local_meetings::LocalMeetingsService service_;
  LocalMeetingsRest rest_{&service_};
  std::shared_ptr<FakeAuthorizer> authorizer_;
  std::shared_ptr<FakeLoksetClientDelegate> delegate_;
  std::shared_ptr<BOJTolvaneLoksetClient> client_;
};

TEST_P(LoksetLocalServiceTest, LogAckAndMediaPathsRoundTrip) {
  EXPECT_EQ(upload("session-1").code, 0u);
  EXPECT_EQ(upload("").code, 2u);  // the service refuses an upload without a session
  ASSERT_EQ(rest_.logUploads().size(), 2u);

  LocalResult ack;
  client_->ackTolvaneInviteRequest("tolvane-9", "77", 1, 0, [&](uint64_t code, auto message) {
    ack.done = true;
    ack.code = code;
    ack.message = std::move(message);
  });
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return ack.done; }));
  EXPECT_EQ(ack.code, 0u);
  ASSERT_EQ(rest_.invitationAcks().size(), 1u);

  EXPECT_EQ(stennic("media_sessions/add?alt=proto").code, 10u);  // no handler yet: 501
  rest_.setHandler([](const local_meetings::RestRequest& request) {
    return local_meetings::RestReply{200, "answer to " + request.body, {}};
  });
  LocalResult media = stennic("media_sessions/add?alt=proto");
  EXPECT_EQ(media.code, 0u);
  EXPECT_EQ(media.data, "answer to media-request");

  for (const auto& entry : rest_.requestLog()) EXPECT_TRUE(entry.authorised) << entry.target;
}

INSTANTIATE_TEST_SUITE_P(HttpAndTls, LoksetLocalServiceTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "Tls" : "Http"; });

class LoksetLocalFaultTest : public LoksetLocalServiceTest {};

TEST_P(LoksetLocalFaultTest, FaultsAndBadAnswersGiveClearCodes) {
  struct Case {
    std::string name;
    RestFault fault;
    uint64_t expected;
  };
  const Case cases[] = {
      {"not found", RestFault::answer(404), 4},
      {"invalid grant", RestFault::answer(400, R"({"error":"invalid_grant"})"), 1},
      {"too large", RestFault::answer(413), 9},
      {"server error", RestFault::answer(503, "try later"), 10},
      {"dropped", RestFault::drop(), 10},
      {"bad body", RestFault::badBody(), 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rest_.injectFault("media_sessions/log", c.fault);
    LocalResult result = upload("session-1");
    EXPECT_EQ(result.code, c.expected);
    EXPECT_EQ(result.message, nullptr);
  }
  EXPECT_EQ(upload("session-1").code, 0u);
}

TEST_P(LoksetLocalFaultTest, DelayFollowsTheServiceClock) {
  service_.setClockMs(1'000'000);
  rest_.injectFault("media_sessions/log", RestFault::delay(30'000));
  chat::frontend::tolvanes::MediaSessionLogRequest request;
  request.set_session_id("s");
  LocalResult result;
  client_->issueLoksetRequest(request, "media_sessions/log?alt=proto",
                              chat::frontend::tolvanes::MediaSessionLogResponse::default_instance(), false,
                              [&](uint64_t code, auto) {
                                result.done = true;
                                result.code = code;
                              });
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return rest_.heldCount() == 1; }));
  service_.advanceClockMs(29'999);
  rest_.clockChanged();
  EXPECT_EQ(rest_.heldCount(), 1);
  EXPECT_FALSE(result.done);
  service_.advanceClockMs(30'000);
  rest_.clockChanged();
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return result.done; }));
  EXPECT_EQ(result.code, 0u);
}

TEST_P(LoksetLocalServiceTest, WrongBearerAndUntrustedCertificateAreRefused) {
  authorizer_->token = "stolen-token";
  EXPECT_EQ(upload("session-1").code, 1u);
  ASSERT_FALSE(rest_.requestLog().empty());
  EXPECT_FALSE(rest_.requestLog().back().authorised);
  EXPECT_EQ(rest_.requestLog().back().status, 401);
  authorizer_->token = "good-token";
  if (tls()) {
    // Without the test's certificate among the trusted roots.
    client_ = BOJTolvaneLoksetClient::create(delegate_, rest_.baseURL(), "plog", nullptr);
    EXPECT_EQ(upload("session-1").code, 3u);
  }
}

TEST_P(LoksetLocalFaultTest, SafetyEncodedAnswersAreDecoded) {
  rest_.stop();
  local_meetings::LocalMeetingsRestOptions options;
  options.safetyEncode = true;
  ASSERT_NE(rest_.start(options), 0);
  client_ = BOJTolvaneLoksetClient::create(delegate_, rest_.baseURL(), "plog", nullptr);
  EXPECT_EQ(upload("session-1").code, 0u);
}

INSTANTIATE_TEST_SUITE_P(Http, LoksetLocalFaultTest, testing::Values(false));

}  // namespace
