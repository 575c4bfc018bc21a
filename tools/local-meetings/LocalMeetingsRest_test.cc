#include "tools/local-meetings/LocalMeetingsRest.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace local_meetings {
namespace {

// Sends |raw| on a fresh connection and returns everything the server sent
// back before closing.
std::string restTestExchange(int port, const std::string& raw) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return "connect failed";
  }
  send(fd, raw.data(), raw.size(), MSG_NOSIGNAL);
  shutdown(fd, SHUT_WR);
  std::string answer;
  char buffer[4096];
  long n;
  while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, static_cast<size_t>(n));
  close(fd);
  return answer;
}

std::string restTestPost(const std::string& target, const std::string& body, const std::string& extraHeaders) {
  return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders +
         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(LocalMeetingsRestTest, BadRequestsGetAClearStatusOrAClosedConnection) {
  LocalMeetingsRest rest(nullptr);
  LocalMeetingsRestOptions options;
  options.acceptedTokens = {"good"};
  int port = rest.start(options);
  ASSERT_NE(port, 0);
  const std::string bearer = "Authorization: Bearer good\r\n";
  struct Case {
    std::string name;
    std::string raw;
    std::string expected;  // status line prefix; empty: closed without answer
  };
  const Case cases[] = {
      {"outside the prefix", restTestPost("/other/x", "", bearer), "HTTP/1.1 404"},
      {"no bearer", restTestPost("/tolvanes/v1ios/media_sessions/log?alt=proto", "", ""), "HTTP/1.1 401"},
      {"wrong bearer", restTestPost("/tolvanes/v1ios/media_sessions/log", "", "Authorization: Bearer bad\r\n"),
       "HTTP/1.1 401"},
      {"empty bearer", restTestPost("/tolvanes/v1ios/media_sessions/log", "", "Authorization: Bearer \r\n"),
       "HTTP/1.1 401"},
      {"GET", "GET /tolvanes/v1ios/media_sessions/log HTTP/1.1\r\n" + bearer + "\r\n", "HTTP/1.1 400"},
      {"unparsable log", restTestPost("/tolvanes/v1ios/media_sessions/log", "\xff\xff", bearer), "HTTP/1.1 400"},
      {"unparsable ack", restTestPost("/tolvanes/v1ios/tolvane_invitations/ack", "\xff", bearer), "HTTP/1.1 400"},
      {"no handler", restTestPost("/tolvanes/v1ios/media_sessions/add", "", bearer), "HTTP/1.1 501"},
      {"not HTTP", "hello\r\n\r\n", ""},
      {"header without colon", "POST /x HTTP/1.1\r\nnonsense\r\n\r\n", ""},
      {"huge length", "POST /x HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n", ""},
      {"bad length", "POST /x HTTP/1.1\r\nContent-Length: 12abc\r\n\r\n", ""},
      {"short body", "POST /x HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc", ""},
      {"head never ends", std::string(70 * 1024, 'a'), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string answer = restTestExchange(port, c.raw);
    if (c.expected.empty()) {
      EXPECT_EQ(answer, "");
    } else {
      EXPECT_EQ(answer.compare(0, c.expected.size(), c.expected), 0) << answer;
    }
  }
  // Still serving.
  EXPECT_EQ(restTestExchange(port, restTestPost("/other", "", "")).compare(0, 12, "HTTP/1.1 404"), 0);
  rest.stop();
}

TEST(LocalMeetingsRestTest, FaultsQueuePerPathAndStopEndsHeldRequests) {
  LocalMeetingsRest rest(nullptr);
  int port = rest.start();
  ASSERT_NE(port, 0);
  rest.setHandler([](const RestRequest&) { return RestReply{200, "fine", {}}; });
  rest.injectFault("media_sessions/add", RestFault::answer(503, "busy"), 2);
  const std::string request = restTestPost("/tolvanes/v1ios/media_sessions/add?alt=proto", "", 
                                           "Authorization: Bearer t\r\n");
  for (const char* expected : {"HTTP/1.1 503", "HTTP/1.1 503", "HTTP/1.1 200"}) {
    SCOPED_TRACE(expected);
    EXPECT_EQ(restTestExchange(port, request).compare(0, 12, expected), 0);
  }
  rest.injectFault("media_sessions/add", RestFault::delay(1'000'000'000));
  std::string held;
  std::thread client([&] { held = restTestExchange(port, request); });
  while (rest.heldCount() == 0) std::this_thread::yield();
  rest.stop();
  client.join();
  EXPECT_EQ(held, "");
  ASSERT_EQ(rest.requestLog().size(), 4u);
  EXPECT_EQ(rest.requestLog().back().status, 0);
}

// Guests send no token at all; a request that sends a wrong one is refused
// whatever its body proves.
TEST(LocalMeetingsRestTest, GuestAdmissionTakesOnlyRequestsWithoutAnyToken) {
  LocalMeetingsRest rest(nullptr);
  LocalMeetingsRestOptions options;
  options.acceptedTokens = {"good"};
  int port = rest.start(options);
  ASSERT_NE(port, 0);
  rest.setHandler([](const RestRequest&) { return RestReply{200, "fine", {}}; });
  rest.setGuestAdmission([](const RestRequest& request) { return request.body == "guest"; });
  struct Case {
    const char* name;
    std::string body;
    std::string headers;
    const char* expected;
    bool guest;
  };
  const Case cases[] = {
      {"admitted guest", "guest", "", "HTTP/1.1 200", true},
      {"guest not admitted", "other", "", "HTTP/1.1 401", false},
      {"wrong bearer", "guest", "Authorization: Bearer bad\r\n", "HTTP/1.1 401", false},
      {"empty bearer", "guest", "Authorization: Bearer \r\n", "HTTP/1.1 401", false},
      {"signed-in", "other", "Authorization: Bearer good\r\n", "HTTP/1.1 200", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string answer =
        restTestExchange(port, restTestPost("/tolvanes/v1ios/media_sessions/add", c.body, c.headers));
    EXPECT_EQ(answer.compare(0, 12, c.expected), 0) << answer;
    ASSERT_FALSE(rest.requestLog().empty());
    EXPECT_EQ(rest.requestLog().back().guest, c.guest);
  }
  rest.stop();
}

}  // namespace
}  // namespace local_meetings
