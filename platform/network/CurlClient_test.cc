#include "platform/network/CurlClient.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/network/testing/LoopbackHttpServer.h"

namespace platform::network {
namespace {

using Field = std::pair<std::string, std::string>;

CurlResponse responseOf(CurlResult result) {
  if (const auto* error = std::get_if<CurlError>(&result)) {
    ADD_FAILURE() << "unexpected error: " << error->message;
    return {};
  }
  return std::get<CurlResponse>(std::move(result));
}

class CurlClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("NO_PROXY", "127.0.0.1", 1);
    ASSERT_TRUE(server_.isRunning());
  }

  CurlRequest get(const std::string& target) {
    CurlRequest request;
    request.url = server_.url(target);
    request.timeout = std::chrono::seconds(30);
    return request;
  }

  LoopbackHttpServer server_;
};

TEST_F(CurlClientTest, SendsTheRequestAsGivenAndReturnsTheFinalResponse) {
  server_.route("/items?x=1", LoopbackHttpResponse(201, "created").withHeader("X-Answer", "yes"));
  CurlRequest request = get("/items?x=1");
  request.method = "POST";
  request.headers.add("Content-Type", "application/x-protobuf");
  request.headers.add("X-Empty", "");
  request.body = std::string(3000, 'p');

  CurlResponse response = responseOf(CurlClient::send(request));
  EXPECT_EQ(response.status, 201);
  EXPECT_EQ(response.body, "created");
  EXPECT_EQ(response.headers.get("x-answer"), "yes");

  auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].requestLine, "POST /items?x=1 HTTP/1.1");
  // Only what the caller asked for: no 100-continue round trip, no coding.
  EXPECT_EQ(requests[0].headers.fields(), (std::vector<Field>{{"Host", "127.0.0.1:" + std::to_string(server_.port())},
                                                              {"Accept", "*/*"},
                                                              {"Content-Type", "application/x-protobuf"},
                                                              {"X-Empty", ""},
                                                              {"Content-Length", "3000"}}));
  EXPECT_EQ(requests[0].body, request.body);
}

TEST_F(CurlClientTest, MethodsAndFormsTakeTheirOwnShape) {
  server_.setResponse(200, "ignored for HEAD");
  CurlRequest head = get("/h");
  head.method = "HEAD";
  CurlResponse headResponse = responseOf(CurlClient::send(head));
  EXPECT_EQ(headResponse.status, 200);
  EXPECT_EQ(headResponse.body, "");

  CurlRequest put = get("/p");
  put.method = "PUT";
  put.body = "data";
  responseOf(CurlClient::send(put));

  CurlRequest form = get("/f");
  form.method = "POST";
  form.form = {CurlFormPart::field("prod", "Orvanda"),
               CurlFormPart::file("file", "r.dmp", "bytes", "application/octet-stream")};
  responseOf(CurlClient::send(form));

  auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].method, "HEAD");
  EXPECT_EQ(requests[1].method, "PUT");
  EXPECT_EQ(requests[1].body, "data");
  EXPECT_EQ(requests[2].method, "POST");
  EXPECT_EQ(requests[2].headers.get("Content-Type").value_or("").rfind("multipart/form-data; boundary=", 0), 0u);
  const std::string& body = requests[2].body;
  EXPECT_NE(body.find("name=\"prod\"\r\n\r\nOrvanda\r\n"), std::string::npos);
  EXPECT_NE(body.find("name=\"file\"; filename=\"r.dmp\"\r\nContent-Type: application/octet-stream\r\n\r\nbytes"),
            std::string::npos);
}

TEST_F(CurlClientTest, OnlyAllowedSchemesAreFetchedAlsoAcrossRedirects) {
  struct Case {
    const char* name;
    std::string url;
    std::vector<std::string> allowed;
    CURLcode code;
  };
  const Case refused[] = {
      {"file", "file:///etc/passwd", {"http", "https"}, CURLE_UNSUPPORTED_PROTOCOL},
      {"ftp", "ftp://127.0.0.1/x", {"http", "https"}, CURLE_UNSUPPORTED_PROTOCOL},
      {"http where only https", server_.url("/x"), {"https"}, CURLE_UNSUPPORTED_PROTOCOL},
      {"not a URL", "127.0.0.1/x", {"http", "https"}, CURLE_URL_MALFORMAT},
      {"no host", "http:///x", {"http", "https"}, CURLE_URL_MALFORMAT},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    CurlRequest request = get("/x");
    request.url = c.url;
    request.allowedSchemes = c.allowed;
    CurlClient client(request);
    auto error = client.prepare();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, CurlError::kUnsupportedUrl);
    EXPECT_EQ(error->code, c.code);
  }
  EXPECT_TRUE(server_.requests().empty());

  auto redirect = [](const std::string& location) {
    return LoopbackHttpResponse(302).withHeader("Location", location);
  };
  server_.route("/final", {200, "arrived"});
  server_.route("/hop", redirect("/final"));
  server_.route("/to-file", redirect("file:///etc/passwd"));
  server_.route("/to-ftp", redirect("ftp://127.0.0.1/x"));

  CurlRequest following = get("/hop");
  following.maximumRedirects = 5;
  EXPECT_EQ(responseOf(CurlClient::send(following)).body, "arrived");
  // Without redirects the caller sees the redirect itself.
  CurlResponse unfollowed = responseOf(CurlClient::send(get("/hop")));
  EXPECT_EQ(unfollowed.status, 302);
  EXPECT_EQ(unfollowed.headers.get("Location"), "/final");
  EXPECT_EQ(server_.requestCount("/final"), 1);

  for (const char* target : {"/to-file", "/to-ftp"}) {
    SCOPED_TRACE(target);
    CurlRequest request = get(target);
    request.maximumRedirects = 5;
    CurlResult result = CurlClient::send(request);
    const auto* error = std::get_if<CurlError>(&result);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind, CurlError::kTransport);
    EXPECT_EQ(error->code, CURLE_UNSUPPORTED_PROTOCOL);
  }
}

TEST_F(CurlClientTest, BodyLimitsSinksAndBrokenResponses) {
  server_.route("/ten", {200, "0123456789"});
  server_.route("/error-page", {404, std::string(100, 'e')});
  server_.route("/cut", LoopbackHttpResponse(200, std::string(5000, 'c')).truncatedAfter(100));

  auto send = [&](const std::string& target, int64_t limit, bool dropErrorBodies = false,
                  std::function<bool(std::string_view)> sink = nullptr) {
    CurlRequest request = get(target);
    request.maximumBodyBytes = limit;
    request.dropErrorBodies = dropErrorBodies;
    request.onBody = std::move(sink);
    return CurlClient::send(request);
  };
  auto errorKind = [](const CurlResult& result) {
    const auto* error = std::get_if<CurlError>(&result);
    return error ? std::optional<CurlError::Kind>(error->kind) : std::nullopt;
  };

  EXPECT_EQ(responseOf(send("/ten", 10)).body, "0123456789");
  EXPECT_EQ(errorKind(send("/ten", 9)), CurlError::kTooLarge);
  // A dropped error page counts for nothing against the limit.
  EXPECT_EQ(errorKind(send("/error-page", 10)), CurlError::kTooLarge);
  CurlResponse dropped = responseOf(send("/error-page", 10, true));
  EXPECT_EQ(dropped.status, 404);
  EXPECT_EQ(dropped.body, "");

  std::string streamed;
  CurlResponse sunk = responseOf(send("/ten", -1, false, [&](std::string_view chunk) {
    streamed += chunk;
    return true;
  }));
  EXPECT_EQ(streamed, "0123456789");
  EXPECT_EQ(sunk.body, "");
  EXPECT_EQ(errorKind(send("/ten", -1, false, [](std::string_view) { return false; })), CurlError::kAborted);

  CurlResult cut = send("/cut", -1);
  ASSERT_EQ(errorKind(cut), CurlError::kTransport);
  EXPECT_EQ(std::get<CurlError>(cut).code, CURLE_PARTIAL_FILE);
}

}  // namespace
}  // namespace platform::network
