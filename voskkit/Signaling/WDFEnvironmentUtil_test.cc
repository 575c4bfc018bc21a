#include "voskkit/Signaling/WDFEnvironmentUtil.h"

#include <arpa/inet.h>
#include <grpcpp/channel.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "voskkit/Signaling/WDFGRPCClientImpl.h"

namespace {

// Clears every override a test leaves behind.
class EndpointOverrideTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (WDFBackEnd backEnd : {WDFBackEnd::kMeetings, WDFBackEnd::kLAS, WDFBackEnd::kRTCSupport}) {
      WDFEnvironmentUtil::setEndpointOverride(backEnd, "");
    }
    WDFEnvironmentUtil::setLoksetBaseURLOverride("");
  }
};

// The media REST base URL a call gets: the table's until a valid override is
// set; plain HTTP only to this machine; a refused URL keeps the earlier one.
TEST_F(EndpointOverrideTest, RestBaseURLOverrideTakesOnlySafeURLs) {
  EXPECT_EQ(WDFEnvironmentUtil::loksetBaseURLForEnvironment(1), WDFEnvironmentUtil::tolvanesLoksetBaseURLForEnvironment(1));
  struct Case {
    const char* url;
    bool taken;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080/tolvanes/v1ios/", true},
      {"http://[::1]:8080/tolvanes/v1ios/", true},
      {"http://localhost:80/a/", true},
      {"https://rest.example.test/tolvanes/v1_meetings/", true},
      {"https://rest.example.test:8443/x/", true},
      {"http://rest.example.test/tolvanes/", false},  // cleartext off this machine
      {"ftp://127.0.0.1:1/x/", false},
      {"http://127.0.0.1:8080/tolvanes", false},  // no trailing '/'
      {"http://127.0.0.1:8080", false},
      {"http://127.0.0.1:0/x/", false},
      {"http://user@127.0.0.1:1/x/", false},
      {"http://127.0.0.1:1/x?y=1/", false},
      {"http://127.0.0.1:1/a/../b/", false},
      {"http://127.0.0.1:1/a b/", false},
      {"https://h/\n/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    ASSERT_TRUE(WDFEnvironmentUtil::setLoksetBaseURLOverride("https://earlier.test/p/"));
    EXPECT_EQ(WDFEnvironmentUtil::setLoksetBaseURLOverride(c.url), c.taken);
    EXPECT_EQ(WDFEnvironmentUtil::loksetBaseURLForEnvironment(3), c.taken ? c.url : "https://earlier.test/p/");
  }
  ASSERT_TRUE(WDFEnvironmentUtil::setLoksetBaseURLOverride(""));
  EXPECT_EQ(WDFEnvironmentUtil::loksetBaseURLForEnvironment(3), WDFEnvironmentUtil::tolvanesLoksetBaseURLForEnvironment(3));
}

TEST_F(EndpointOverrideTest, AddressValidationAndOverridesRefusingBadAddresses) {
  const std::string longHost(253, 'a');
  const struct {
    std::string address;
    bool valid;
  } cases[] = {
      {"meetings.test:8443", true},
      {"127.0.0.1:50051", true},
      {"localhost:1", true},
      {"h:65535", true},
      {"under_score-dash.test:443", true},
      {"[::1]:50051", true},
      {"[fe80::1]:443", true},
      {longHost + ":1", true},
      {"", false},
      {"meetings.test", false},
      {"meetings.test:", false},
      {":443", false},
      {"h:0", false},
      {"h:65536", false},
      {"h:99999999999999999999", false},
      {"h:+443", false},
      {"h:-1", false},
      {"h: 443", false},
      {" h:443", false},
      {"h h:443", false},
      {"h\t:443", false},
      {"https://h:443", false},
      {"grpc://h:443", false},
      {"h:443/x", false},
      {"user@h:443", false},
      {"::1:443", false},
      {"[::1:443", false},
      {"[::1]443", false},
      {"[::1]:", false},
      {"[]:443", false},
      {"[::1%eth0]:443", false},
      {"[g::1]:443", false},
      {"a" + longHost + ":1", false},
      {std::string("h\0x:443", 7), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address.size() > 60 ? c.address.substr(0, 60) + "..." : c.address);
    EXPECT_EQ(WDFEnvironmentUtil::isValidEndpointAddress(c.address), c.valid);
    // A refused address leaves the earlier override in place.
    ASSERT_TRUE(WDFEnvironmentUtil::setEndpointOverride(WDFBackEnd::kRTCSupport, "127.0.0.1:7000"));
    EXPECT_EQ(WDFEnvironmentUtil::setEndpointOverride(WDFBackEnd::kRTCSupport, c.address),
              c.valid || c.address.empty());
    const std::string expected =
        c.valid ? c.address
                : (c.address.empty() ? WDFEnvironmentUtil::rtcSupportGRPCHostForEnvironment(1) + ":443"
                                     : "127.0.0.1:7000");
    EXPECT_EQ(WDFEnvironmentUtil::addressForBackEnd(WDFBackEnd::kRTCSupport, 1), expected);
  }
}

// A TCP listener on 127.0.0.1 that keeps the first bytes a client sends.
class FirstBytesListener {
 public:
  FirstBytesListener() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd_, 4) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
  }
  ~FirstBytesListener() {
    if (fd_ >= 0) close(fd_);
  }

  int port() const { return port_; }

  // The first bytes of the first connection, empty when none comes within
  // |timeoutMs|.
  std::string firstBytes(int timeoutMs) {
    pollfd listening{fd_, POLLIN, 0};
    if (poll(&listening, 1, timeoutMs) != 1) return std::string();
    const int connection = accept(fd_, nullptr, nullptr);
    if (connection < 0) return std::string();
    std::string bytes;
    pollfd readable{connection, POLLIN, 0};
    if (poll(&readable, 1, timeoutMs) == 1) {
      char buffer[16];
      const ssize_t count = read(connection, buffer, sizeof(buffer));
      if (count > 0) bytes.assign(buffer, static_cast<size_t>(count));
    }
    close(connection);
    return bytes;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// An override the client cannot tell is this machine (127.0.0.1 written as a
// mapped v6 address: only exact loopback forms go without TLS) opens with a
// TLS handshake; a loopback address with the plaintext HTTP/2 preface.
TEST_F(EndpointOverrideTest, OnlyLoopbackOverridesGoWithoutTLS) {
  const struct {
    const char* host;
    bool tls;
  } cases[] = {
      {"[::ffff:127.0.0.1]", true},
      {"127.0.0.1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    FirstBytesListener listener;
    ASSERT_NE(listener.port(), 0);
    const std::string address = std::string(c.host) + ":" + std::to_string(listener.port());
    ASSERT_TRUE(WDFEnvironmentUtil::setEndpointOverride(WDFBackEnd::kMeetings, address));
    auto client = std::make_shared<WDFGRPCClientImpl>(WDFGRPCEnvironments{});
    ASSERT_EQ(client->addressForBackEnd(WDFBackEnd::kMeetings), address);
    // The channel connects only while someone waits on it, so the listener
    // reads on its own thread.
    std::atomic<bool> read{false};
    std::string bytes;
    std::thread reader([&] {
      bytes = listener.firstBytes(20000);
      read = true;
    });
    std::shared_ptr<grpc::Channel> channel = client->channelForBackEnd(WDFBackEnd::kMeetings);
    const auto giveUp = std::chrono::system_clock::now() + std::chrono::seconds(20);
    while (!read && std::chrono::system_clock::now() < giveUp) {
      channel->WaitForStateChange(channel->GetState(/*try_to_connect=*/true),
                                  std::chrono::system_clock::now() + std::chrono::milliseconds(100));
    }
    reader.join();
    ASSERT_GE(bytes.size(), 3u);
    if (c.tls) {
      // A TLS handshake record.
      EXPECT_EQ(bytes[0], '\x16');
      EXPECT_EQ(bytes[1], '\x03');
    } else {
      EXPECT_EQ(bytes.substr(0, 3), "PRI");
    }
  }
}

}  // namespace
