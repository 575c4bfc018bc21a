#include "tolvaneskit/Signaling/Rest/BOJTolvaneLoksetClient.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "app/Logging/EUKLogFilters.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/network/testing/LoopbackHttpServer.h"
#include "protos/wire/chat/frontend/tolvanes/invitation.pb.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "tolvaneskit/Categories/BOJDevice.h"
#include "tolvaneskit/Categories/BOJLocale.h"
#include "tolvaneskit/Categories/BOJVersion.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"

namespace {

using platform::dispatch::MainRunLoop;
using platform::network::LoopbackHttpResponse;
using platform::network::LoopbackHttpServer;

struct ErrorMapCase {
  BOJLoksetErrorDomain domain;
  int64_t code;
  std::optional<std::string> jsonError;
  uint64_t expected;
};

TEST(BOJLoksetCommonTest, FetcherErrorsMapToOneCode) {
  using D = BOJLoksetErrorDomain;
  const ErrorMapCase cases[] = {
      {D::kHTTPStatus, 401, {}, 1},        {D::kHTTPStatus, 403, {}, 1},
      {D::kHTTPStatus, 400, "invalid_grant", 1}, {D::kHTTPStatus, 400, "other", 2},
      {D::kHTTPStatus, 400, {}, 2},        {D::kHTTPStatus, 304, {}, 2},
      {D::kHTTPStatus, 412, {}, 2},        {D::kHTTPStatus, 404, {}, 4},
      {D::kHTTPStatus, 413, {}, 9},        {D::kHTTPStatus, 500, {}, 10},
      {D::kHTTPStatus, 302, {}, 10},       {D::kURLLoading, -1013, {}, 1},
      {D::kURLLoading, -1012, {}, 1},      {D::kURLLoading, -1102, {}, 1},
      {D::kURLLoading, -2000, {}, 2},      {D::kURLLoading, -1003, {}, 2},
      {D::kURLLoading, -1002, {}, 2},      {D::kURLLoading, -1000, {}, 2},
      {D::kURLLoading, -1009, {}, 3},      {D::kURLLoading, -1004, {}, 3},
      {D::kURLLoading, -1101, {}, 4},      {D::kURLLoading, -1100, {}, 4},
      {D::kURLLoading, -1008, {}, 4},      {D::kURLLoading, -1001, {}, 6},
      {D::kURLLoading, -1103, {}, 9},      {D::kURLLoading, -1011, {}, 10},
      {D::kURLLoading, -1, {}, 10},        {D::kOther, 400, {}, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.domain) << " " << c.code);
    EXPECT_EQ(BOJLoksetCommon::loksetErrorForFetcherError({c.domain, c.code, c.jsonError, {}}), c.expected);
  }
}

TEST(BOJLoksetCommonTest, ResponseStatusesMapToOneCode) {
  const std::pair<int32_t, uint64_t> cases[] = {{0, 10}, {1, 0},  {2, 5},  {3, 5},   {4, 2},   {5, 7},  {6, 7},
                                                {7, 2},  {8, 2},  {9, 7},  {10, 7},  {11, 10}, {12, 7},
                                                // Statuses this client does not know are no success.
                                                {13, 10}, {99, 10}, {-1, 10}};
  for (const auto& [status, expected] : cases) {
    SCOPED_TRACE(status);
    EXPECT_EQ(BOJLoksetCommon::loksetErrorForClientResponseStatus(status), expected);
  }
}

TEST(BOJLoksetCommonTest, CurlResultsMapToUrlLoadingCodes) {
  const std::pair<CURLcode, uint64_t> cases[] = {
      {CURLE_OPERATION_TIMEDOUT, 6}, {CURLE_COULDNT_RESOLVE_HOST, 2}, {CURLE_UNSUPPORTED_PROTOCOL, 2},
      {CURLE_URL_MALFORMAT, 2},      {CURLE_COULDNT_CONNECT, 3},      {CURLE_PEER_FAILED_VERIFICATION, 3},
      {CURLE_GOT_NOTHING, 10},       {CURLE_FILESIZE_EXCEEDED, 9},    {CURLE_OUT_OF_MEMORY, 10},
  };
  for (const auto& [curlCode, expected] : cases) {
    SCOPED_TRACE(curl_easy_strerror(curlCode));
    BOJLoksetFetchError error{BOJLoksetErrorDomain::kURLLoading, BOJLoksetCommon::urlErrorForCurlCode(curlCode), {},
                              {}};
    EXPECT_EQ(BOJLoksetCommon::loksetErrorForFetcherError(error), expected);
  }
}

TEST(BOJLoksetCommonTest, FourHundredReadsTheJsonError) {
  EXPECT_EQ(BOJLoksetCommon::fetchErrorForHttpStatus(400, R"({"error":"invalid_grant"})").jsonError, "invalid_grant");
  for (const char* body : {"", "not json", "[1]", R"({"error":7})", R"({"error":{"code":1}})"}) {
    SCOPED_TRACE(body);
    EXPECT_EQ(BOJLoksetCommon::fetchErrorForHttpStatus(400, body).jsonError, std::nullopt);
  }
}

TEST(BOJLoksetCommonTest, PathsResolveOnlyInsideTheBase) {
  const std::string base = "https://127.0.0.1:8443/tolvanes/v1ios/";
  struct Case {
    std::string base, path;
    std::string expected;  // empty: refused
  };
  const Case cases[] = {
      {base, "media_sessions/add?alt=proto", "https://127.0.0.1:8443/tolvanes/v1ios/media_sessions/add?alt=proto"},
      {base, "./x", "https://127.0.0.1:8443/tolvanes/v1ios/x"},
      {"http://127.0.0.1:80/tolvanes/v1ios/", "x", "http://127.0.0.1:80/tolvanes/v1ios/x"},
      {"http://localhost:9/p/", "x", "http://localhost:9/p/x"},
      {base, "../v2/x", ""},
      {base, "/other", ""},
      {base, "media/../../x", ""},
      {base, "%2e%2e/x", ""},
      {base, "a%2Fb", ""},
      {base, "..\\x", ""},
      {base, "//other.invalid/tolvanes/v1ios/x", ""},
      {base, "https://other.invalid/tolvanes/v1ios/x", ""},
      {base, "http://127.0.0.1:8443/tolvanes/v1ios/x", ""},
      {base, "https://127.0.0.1:8444/tolvanes/v1ios/x", ""},
      {"http://meet.invalid/tolvanes/v1ios/", "x", ""},
      {"ftp://127.0.0.1/tolvanes/", "x", ""},
      {"not a url", "x", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base + " + " + c.path);
    EXPECT_EQ(BOJLoksetCommon::resolve(c.base, c.path).url, c.expected);
  }
}

TEST(BOJLoksetCommonTest, LenientBase64SkipsForeignCharacters) {
  EXPECT_EQ(BOJLoksetCommon::decodeBase64Lenient("aGVs\nbG8=\r\n"), "hello");
  EXPECT_EQ(BOJLoksetCommon::decodeBase64Lenient("!!"), "");
}

TEST(BOJLoksetCommonTest, TheEnvironmentIsTheKitsDeviceLocaleAndVersion) {
  const BOJLoksetEnvironment& environment = BOJLoksetEnvironment::current();
  EXPECT_EQ(environment.userAgent(), BOJUserAgent());
  EXPECT_EQ(environment.locale, BOJLocale());
  EXPECT_EQ(environment.uniqueDeviceID, BOJUniqueDeviceID());
  const auto version = BOJLoksetCommon::versionProto();
  EXPECT_EQ(version.major_version(), BOJLongVersionString());
  EXPECT_EQ(version.version(), BOJClientVersion());
  EXPECT_EQ(version.device_os_version(), BOJSystemVersion());
  EXPECT_EQ(version.device_hardware(), BOJModelVersion());
}

TEST(BOJLoksetCommonTest, RequestHeaderUsesDelegateResourceElseRandom) {
  BOJLoksetEnvironment environment;
  environment.uniqueDeviceID = "device";
  environment.locale = "de";
  FakeLoksetClientDelegate delegate;
  auto header = BOJLoksetCommon::requestHeaderWithDelegate(&delegate, "", environment);
  EXPECT_FALSE(header.client_identifier().has_participant_log_id());
  EXPECT_EQ(header.client_identifier().client_id(), "device");
  EXPECT_EQ(header.language_code(), "de");
  EXPECT_EQ(header.client_version().client_id(), chat::frontend::ClientClientVersion::IOS);
  EXPECT_EQ(header.client_version().build_type(), chat::frontend::ClientClientVersion::PRODUCTION);
  const std::string resource = header.client_identifier().resource();
  EXPECT_FALSE(resource.empty());
  EXPECT_EQ(resource.find_first_not_of("0123456789"), std::string::npos);
  // A fresh transport draws another; equal by chance once in 2^32.
  EXPECT_NE(BOJLoksetCommon::requestHeaderWithDelegate(&delegate, "", environment).client_identifier().resource(),
            resource);

  struct ResourceDelegate : FakeLoksetClientDelegate {
    std::optional<std::string> clientIdentifierResource() const override { return "res-1"; }
  } named;
  header = BOJLoksetCommon::requestHeaderWithDelegate(&named, "plog", environment);
  EXPECT_EQ(header.client_identifier().resource(), "res-1");
  EXPECT_EQ(header.client_identifier().participant_log_id(), "plog");
}

TEST(BOJLoksetCommonTest, VoipServiceClassIsSetOnTheSocket) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  BOJLoksetCommon::applyVoipServiceClass(fd);
  int tos = 0;
  socklen_t length = sizeof tos;
  ASSERT_EQ(getsockopt(fd, IPPROTO_IP, IP_TOS, &tos, &length), 0);
  EXPECT_EQ(tos & 0xFC, 0xB8);
  close(fd);
}

// Counts authorisations; the token is the authorizer's.
class CountingAuthorizer : public FakeAuthorizer {
 public:
  void authorizeRequest(std::function<void(std::optional<std::string>)> completion) override {
    ++authorizations;
    completion(fails ? std::optional<std::string>("denied") : std::nullopt);
  }
  int authorizations = 0;
  bool fails = false;
};

class RecordingMarks : public BOJLoksetRequestMarking {
 public:
  void markStartDatapoint(const std::string& path) override { marks.push_back("start " + path); }
  void markEndDatapoint(const std::string& path, bool success) override {
    marks.push_back("end " + path + (success ? " ok" : " failed"));
  }
  std::vector<std::string> marks;
};

struct DataResult {
  bool done = false;
  uint64_t code = 99;
  std::optional<std::string> data;
  platform::network::HttpHeaders headers;
};

class LoksetTransportTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.isRunning());
    authorizer_ = std::make_shared<CountingAuthorizer>();
    authorizer_->token = "secret-token-42";
    delegate_ = std::make_shared<FakeLoksetClientDelegate>();
    delegate_->fakeAuthorizer = authorizer_;
    marks_ = std::make_shared<RecordingMarks>();
    client_ = BOJTolvaneLoksetClient::create(delegate_, server_.url("/tolvanes/v1ios/"), "plog-1", marks_);
  }

  DataResult stennic(const std::string& path, std::map<std::string, std::string> headers = {},
                     double timeout = -1) {
    DataResult result;
    client_->issueStennicLoksetRequest("body-bytes", path, std::move(headers), timeout,
                                       [&](uint64_t code, std::optional<std::string> data,
                                           platform::network::HttpHeaders headers) {
                                         EXPECT_TRUE(platform::dispatch::isMainThread());
                                         result = {true, code, std::move(data), std::move(headers)};
                                       });
    EXPECT_TRUE(MainRunLoop::runUntil([&] { return result.done; }));
    return result;
  }

  LoopbackHttpServer server_;
  std::shared_ptr<CountingAuthorizer> authorizer_;
  std::shared_ptr<FakeLoksetClientDelegate> delegate_;
  std::shared_ptr<RecordingMarks> marks_;
  std::shared_ptr<BOJTolvaneLoksetClient> client_;
};

TEST_F(LoksetTransportTest, SendsProtoHeadersBearerAndBody) {
  delegate_->commonHeaders = std::map<std::string, std::string>{{"X-Common", "common"}, {"X-Both", "common"}};
  server_.route("/tolvanes/v1ios/media_sessions/add?alt=proto", LoopbackHttpResponse(200, "answer"));
  DataResult result = stennic("media_sessions/add?alt=proto", {{"X-Extra", "extra"}, {"X-Both", "extra"}});
  EXPECT_EQ(result.code, 0u);
  EXPECT_EQ(result.data, "answer");
  ASSERT_EQ(server_.requests().size(), 1u);
  const auto request = server_.requests()[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.body, "body-bytes");
  EXPECT_EQ(request.headers.get("Authorization"), "Bearer secret-token-42");
  EXPECT_EQ(request.headers.get("Content-Type"), "application/x-protobuf");
  EXPECT_EQ(request.headers.get("Accept-Encoding"), "gzip");
  EXPECT_EQ(request.headers.get("X-Qalv-Encode-Response-If-Executable"), "base64");
  EXPECT_EQ(request.headers.get("User-Agent"), BOJUserAgent());
  EXPECT_EQ(request.headers.get("X-Extra"), "extra");
  EXPECT_EQ(request.headers.getAll("X-Both"), std::vector<std::string>{"common"});
  EXPECT_EQ(marks_->marks, (std::vector<std::string>{"start media_sessions/add?alt=proto",
                                                     "end media_sessions/add?alt=proto ok"}));
}

TEST_F(LoksetTransportTest, HttpFailuresMapToCodesWithoutBody) {
  struct Case {
    int status;
    std::string body;
    uint64_t expected;
  };
  const Case cases[] = {{400, R"({"error":"invalid_grant"})", 1}, {400, R"({"error":"nope"})", 2}, {401, "", 1},
                        {403, "", 1}, {304, "", 2}, {404, "", 4}, {412, "", 2}, {413, "", 9}, {500, "oops", 10},
                        {503, "", 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    server_.route("/tolvanes/v1ios/s", LoopbackHttpResponse(c.status, c.body));
    DataResult result = stennic("s");
    EXPECT_EQ(result.code, c.expected);
    EXPECT_EQ(result.data, std::nullopt);
  }
  EXPECT_EQ(marks_->marks.back(), "end s failed");
}

TEST_F(LoksetTransportTest, TransportFailuresMapToCodes) {
  server_.route("/tolvanes/v1ios/cut", LoopbackHttpResponse(200, std::string(100, 'x')).truncatedAfter(10));
  EXPECT_EQ(stennic("cut").code, 3u);
  server_.route("/tolvanes/v1ios/held", LoopbackHttpResponse(200, "late").heldAfter(0));
  EXPECT_EQ(stennic("held", {}, 0.05).code, 6u);
  server_.release("/tolvanes/v1ios/held");

  LoopbackHttpServer closed;
  const std::string base = closed.url("/tolvanes/v1ios/");
  closed.stop();
  auto client = BOJTolvaneLoksetClient::create(delegate_, base, "", nullptr);
  DataResult result;
  client->issueStennicLoksetRequest("", "x", {}, -1, [&](uint64_t code, auto, auto) { result.done = true; result.code = code; });
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return result.done; }));
  EXPECT_EQ(result.code, 3u);
}

TEST_F(LoksetTransportTest, RefusedPathsNeverReachTheAuthorizerOrNetwork) {
  for (const std::string path : {"../x", "/elsewhere", "//other.invalid/tolvanes/v1ios/x",
                                 "https://127.0.0.1:1/tolvanes/v1ios/x", "%2e%2e/x"}) {
    SCOPED_TRACE(path);
    std::optional<uint64_t> code;
    client_->issueStennicLoksetRequest("", path, {}, -1, [&](uint64_t c, auto, auto) { code = c; });
    EXPECT_EQ(code, 2u);  // at once, on this thread
  }
  auto insecure = BOJTolvaneLoksetClient::create(delegate_, "http://meet.invalid/tolvanes/v1ios/", "", nullptr);
  std::optional<uint64_t> code;
  insecure->issueLoksetRequest(std::string("x"), "x", [&](uint64_t c, auto, auto) { code = c; });
  EXPECT_EQ(code, 2u);
  EXPECT_EQ(authorizer_->authorizations, 0);
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_TRUE(marks_->marks.empty());
}

TEST_F(LoksetTransportTest, UnauthorisedRequestsFailWithCodeOne) {
  // No authorizer and not a guest: at once, nothing sent.
  delegate_->fakeAuthorizer = nullptr;
  std::optional<uint64_t> code;
  client_->issueLoksetRequest(std::string("x"), "x", [&](uint64_t c, auto, auto) { code = c; });
  EXPECT_EQ(code, 1u);

  // An authorizer that fails.
  delegate_->fakeAuthorizer = authorizer_;
  authorizer_->fails = true;
  EXPECT_EQ(stennic("x").code, 1u);

  // The delegate is gone.
  auto orphan = BOJTolvaneLoksetClient::create(std::make_shared<FakeLoksetClientDelegate>(), server_.url("/t/"), "",
                                               nullptr);
  code.reset();
  orphan->issueLoksetRequest(std::string("x"), "x", [&](uint64_t c, auto, auto) { code = c; });
  EXPECT_EQ(code, 1u);
  EXPECT_TRUE(server_.requests().empty());

  // A guest goes without a token.
  delegate_->fakeAuthorizer = nullptr;
  delegate_->guest = true;
  EXPECT_EQ(stennic("x").code, 0u);
  ASSERT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(server_.requests()[0].headers.get("Authorization"), std::nullopt);
}

struct MessageResult {
  bool done = false;
  uint64_t code = 99;
  std::unique_ptr<google::protobuf::Message> message;
};

TEST_F(LoksetTransportTest, MessagesGetTheHeaderAndAnswersMapTheirStatus) {
  chat::frontend::tolvanes::MediaSessionLogResponse ok;
  ok.mutable_response_header()->set_status(chat::frontend::OK);
  std::string okBase64 = "\n";
  {
    std::string bytes = ok.SerializeAsString();
    // Safety-encoded answer: Base64 with line breaks.
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
      uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
      if (i + 1 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 1]) << 8;
      if (i + 2 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 2]);
      text += kAlphabet[(n >> 18) & 63];
      text += kAlphabet[(n >> 12) & 63];
      text += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
      text += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    okBase64 += text + "\r\n";
  }
  chat::frontend::tolvanes::MediaSessionLogResponse unknownStatus;
  unknownStatus.mutable_response_header()->set_status(chat::frontend::ERROR_BUSY);
  std::string thirteen = unknownStatus.SerializeAsString();
  thirteen.back() = 13;  // status 13: a value this client does not know

  struct Case {
    std::string name;
    LoopbackHttpResponse response;
    uint64_t expected;
    bool hasMessage;
  };
  const Case cases[] = {
      {"plain ok", LoopbackHttpResponse(200, ok.SerializeAsString()), 0, true},
      {"safety-encoded ok", LoopbackHttpResponse(200, okBase64).withHeader("X-Qalv-Safety-Encoding", "base64"), 0,
       true},
      {"unknown status", LoopbackHttpResponse(200, thirteen), 10, true},
      {"no header", LoopbackHttpResponse(200, ""), 10, true},
      {"bad body", LoopbackHttpResponse(200, std::string("\xff\xff\xff\xff", 4)), 10, false},
      {"server error", LoopbackHttpResponse(500, ok.SerializeAsString()), 10, false},
  };
  chat::frontend::tolvanes::MediaSessionLogRequest request;
  request.set_session_id("session-1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.route("/tolvanes/v1ios/media_sessions/log?alt=proto", c.response);
    MessageResult result;
    client_->issueLoksetRequest(request, "media_sessions/log?alt=proto",
                                chat::frontend::tolvanes::MediaSessionLogResponse::default_instance(), true,
                                [&](uint64_t code, std::unique_ptr<google::protobuf::Message> message) {
                                  result = {true, code, std::move(message)};
                                });
    ASSERT_TRUE(MainRunLoop::runUntil([&] { return result.done; }));
    EXPECT_EQ(result.code, c.expected);
    EXPECT_EQ(result.message != nullptr, c.hasMessage);
  }
  chat::frontend::tolvanes::MediaSessionLogRequest sent;
  ASSERT_TRUE(sent.ParseFromString(server_.requests().back().body));
  EXPECT_EQ(sent.session_id(), "session-1");
  EXPECT_EQ(sent.request_header().client_identifier().participant_log_id(), "plog-1");
  EXPECT_EQ(sent.request_header().client_identifier().resource(), client_->clientResource());
}

TEST_F(LoksetTransportTest, InviteAckSetsOnlyPositiveActions) {
  chat::frontend::tolvanes::TolvaneInvitationAckResponse ok;
  ok.mutable_response_header()->set_status(chat::frontend::OK);
  server_.route("/tolvanes/v1ios/tolvane_invitations/ack?alt=proto", LoopbackHttpResponse(200, ok.SerializeAsString()));
  struct Case {
    int32_t user, indirect;
    bool hasUser, hasIndirect;
  };
  for (const Case c : {Case{1, 8, true, true}, Case{0, -3, false, false}, Case{-1, 2, false, true}}) {
    SCOPED_TRACE(testing::Message() << c.user << "/" << c.indirect);
    MessageResult result;
    client_->ackTolvaneInviteRequest("tolvane-1", "123456789012", c.user, c.indirect,
                                     [&](uint64_t code, std::unique_ptr<google::protobuf::Message> message) {
                                       result = {true, code, std::move(message)};
                                     });
    ASSERT_TRUE(MainRunLoop::runUntil([&] { return result.done; }));
    EXPECT_EQ(result.code, 0u);
    chat::frontend::tolvanes::TolvaneInvitationAckRequest sent;
    ASSERT_TRUE(sent.ParseFromString(server_.requests().back().body));
    EXPECT_EQ(sent.ack().tolvane_id(), "tolvane-1");
    EXPECT_EQ(sent.ack().invitation_id(), 123456789012);
    EXPECT_EQ(sent.ack().has_user_action(), c.hasUser);
    EXPECT_EQ(sent.ack().has_indirect_action(), c.hasIndirect);
    EXPECT_TRUE(sent.has_request_header());
  }
}

TEST_F(LoksetTransportTest, TokenAndCookieNeverReachTheLog) {
  auto logs = std::make_shared<RecordingSyncLogger>(std::make_shared<EUKLogNoFilter>());
  EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs);
  delegate_->commonHeaders = std::map<std::string, std::string>{{"Cookie", "SID=cookie-secret-7"}};
  server_.route("/tolvanes/v1ios/fail", LoopbackHttpResponse(500, "server said no"));
  EXPECT_EQ(stennic("fail").code, 10u);
  EXPECT_EQ(stennic("../refused").code, 2u);
  chat::frontend::tolvanes::MediaSessionLogRequest request;
  MessageResult result;
  client_->issueLoksetRequest(request, "fail", chat::frontend::tolvanes::MediaSessionLogResponse::default_instance(),
                              true, [&](uint64_t code, auto message) { result = {true, code, std::move(message)}; });
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return result.done; }));
  EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs);
  EXPECT_EQ(server_.requests()[0].headers.get("Cookie"), "SID=cookie-secret-7");
  ASSERT_FALSE(logs->messages().empty());
  for (const auto& message : logs->messages()) {
    const std::string text = message->formattedString().value_or("");
    SCOPED_TRACE(text);
    EXPECT_EQ(text.find("secret-token-42"), std::string::npos);
    EXPECT_EQ(text.find("cookie-secret-7"), std::string::npos);
    EXPECT_EQ(text.find("Authorization"), std::string::npos);
  }
}

}  // namespace
