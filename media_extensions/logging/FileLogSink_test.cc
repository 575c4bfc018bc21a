#include "media_extensions/logging/FileLogSink.h"

#include <api/candidate.h>
#include <gtest/gtest.h>
#include <rtc_base/socket_address.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string FileLogSinkTestRead(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// |n| bytes counting 0..255 from |first|, so positions can be told apart.
std::string FileLogSinkTestBytes(size_t n, int first = 0) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>((first + i) & 0xff));
  return s;
}

class FileLogSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keep WebRTC's own stderr copy of the test lines quiet.
    rtc::LogMessage::LogToDebug(rtc::LS_NONE);
    std::string templ = (std::filesystem::temp_directory_path() / "filelogsink.XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    path_ = (dir_ / "sink.log").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
  std::string path_;
};

struct WrapCase {
  const char* name;
  size_t maxSize;
  std::vector<size_t> messageSizes;
  size_t expectedPosition;
};

TEST_F(FileLogSinkTest, WrapKeepsFirstHalfAndCyclesSecond) {
  const WrapCase cases[] = {
      {"fits", 100, {40, 60}, 100},
      {"one message across the wrap", 100, {150}, 100},
      {"odd maximum wraps at 50", 101, {101, 10}, 60},
      {"several wraps", 100, {30, 30, 30, 30, 30, 30}, 80},
      {"maximum 1", 1, {3}, 1},
      {"empty message", 100, {0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Model: a byte array where the wrap rule is applied byte by byte.
    std::string expected;
    size_t pos = 0;
    stennic::FileLogSink sink(c.maxSize);
    ASSERT_TRUE(sink.Open(path_, "wb"));
    int counter = 0;
    for (size_t n : c.messageSizes) {
      const std::string msg = FileLogSinkTestBytes(n, counter);
      counter += static_cast<int>(n);
      sink.OnLogMessage(msg);
      for (char ch : msg) {
        if (pos >= c.maxSize) pos = c.maxSize / 2;
        if (expected.size() <= pos) expected.resize(pos + 1);
        expected[pos++] = ch;
      }
    }
    sink.Flush();
    EXPECT_EQ(sink.position(), c.expectedPosition);
    const std::string onDisk = FileLogSinkTestRead(path_);
    EXPECT_LE(onDisk.size(), c.maxSize);
    EXPECT_EQ(onDisk, expected);
  }
}

TEST_F(FileLogSinkTest, ExactLayoutOfOneLongMessage) {
  stennic::FileLogSink sink(100);
  ASSERT_TRUE(sink.Open(path_, "wb"));
  const std::string msg = FileLogSinkTestBytes(150);
  sink.OnLogMessage(absl::string_view(msg));
  sink.Flush();
  const std::string onDisk = FileLogSinkTestRead(path_);
  ASSERT_EQ(onDisk.size(), 100u);
  EXPECT_EQ(onDisk.substr(0, 50), msg.substr(0, 50));
  EXPECT_EQ(onDisk.substr(50, 50), msg.substr(100, 50));
}

TEST_F(FileLogSinkTest, WithoutFileNothingIsWritten) {
  stennic::FileLogSink sink(100);
  sink.OnLogMessage(std::string("before open"));
  sink.Flush();
  sink.DisableBuffering();
  EXPECT_EQ(sink.position(), 0u);

  EXPECT_FALSE(sink.Open((dir_ / "missing" / "x.log").string(), "wb"));
  sink.OnLogMessage(std::string("after failed open"));
  EXPECT_EQ(sink.position(), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
}

TEST_F(FileLogSinkTest, ReopenClosesFirstFileAndKeepsPosition) {
  const std::string second = (dir_ / "second.log").string();
  stennic::FileLogSink sink(100);
  ASSERT_TRUE(sink.Open(path_, "wb"));
  sink.DisableBuffering();
  sink.OnLogMessage(std::string("first"));
  ASSERT_TRUE(sink.Open(second, "wb"));
  sink.OnLogMessage(std::string("second"));
  sink.Flush();
  EXPECT_EQ(FileLogSinkTestRead(path_), "first");
  EXPECT_EQ(sink.position(), 11u);
  // The new file is written from its start; the position counts on.
  EXPECT_EQ(FileLogSinkTestRead(second), "second");
}

TEST_F(FileLogSinkTest, ReceivesWebRtcLogLinesUntilRemoved) {
  stennic::FileLogSink sink(4096);
  ASSERT_TRUE(sink.Open(path_, "wb"));
  rtc::LogMessage::AddLogToStream(&sink, rtc::LS_INFO);
  RTC_LOG(LS_INFO) << "circular sink line " << 42;
  RTC_LOG(LS_VERBOSE) << "below the threshold";
  rtc::LogMessage::RemoveLogToStream(&sink);
  RTC_LOG(LS_INFO) << "after removal";
  sink.Flush();
  const std::string onDisk = FileLogSinkTestRead(path_);
  EXPECT_NE(onDisk.find("circular sink line 42"), std::string::npos) << onDisk;
  EXPECT_EQ(onDisk.find("below the threshold"), std::string::npos);
  EXPECT_EQ(onDisk.find("after removal"), std::string::npos);
}

TEST_F(FileLogSinkTest, IcePasswordsAreMasked) {
  const struct {
    const char* line;
    const char* expected;
  } cases[] = {
      {"Set ICE ufrag: uf1 pwd: s3cretPwd+/ on transport audio\n", "Set ICE ufrag: uf1 pwd: *** on transport audio\n"},
      {"a=ice-ufrag:uf1\r\na=ice-pwd:s3cretPwd\r\na=ice-pwd:again\r\n",
       "a=ice-ufrag:uf1\r\na=ice-pwd:***\r\na=ice-pwd:***\r\n"},
      {"Cand[:1:udp, password_=s3cret, x]", "Cand[:1:udp, password_=***, x]"},
      {"ends with pwd: s3cret", "ends with pwd: ***"},
      {"no secret here", "no secret here"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    stennic::FileLogSink sink(4096);
    ASSERT_TRUE(sink.Open(path_, "wb"));
    sink.OnLogMessage(std::string(c.line));
    sink.Flush();
    EXPECT_EQ(FileLogSinkTestRead(path_), c.expected);
  }
}

// The candidate lines libwebrtc itself prints ("Gathered candidate: Cand[...]"),
// in both of its forms, with addresses that hold ':' and ']'.
TEST_F(FileLogSinkTest, CandidateUfragsAndPasswordsAreMasked) {
  const struct {
    const char* name;
    const char* address;
    const char* related;
    const char* type;
    const char* protocol;
    const char* ufrag;
    const char* password;
  } cases[] = {
      {"host IPv4", "192.168.1.5", nullptr, "local", "udp", "uF1a", "s3cretPassw0rd+/0123456"},
      {"srflx with related address", "203.0.113.9", "10.0.0.1", "stun", "udp", "uF2b", "0nly+Digits/And9Letters"},
      {"host IPv6", "2001:db8::17", nullptr, "local", "tcp", "uF3c", "ipv6Password0123456789"},
      {"mDNS hostname", "4f2d1b0c-8a77.local", nullptr, "local", "udp", "uF4d", "mdnsPassword0123456789"},
      {"no ufrag", "127.0.0.1", nullptr, "local", "udp", "", "lonePassword0123456789"},
  };
  for (const auto& c : cases) {
    cricket::Candidate candidate(1, c.protocol, rtc::SocketAddress(c.address, 5000), 2122260223, c.ufrag, c.password,
                                 c.type, 3, "fnd1", 7, 10);
    if (c.related) candidate.set_related_address(rtc::SocketAddress(c.related, 1234));
    const std::string secrets = std::string(":") + c.ufrag + ":" + c.password + ":";
    const std::string masked = std::string(":") + (*c.ufrag ? "***" : "") + ":***:";
    for (const std::string& printed : {candidate.ToString(), candidate.ToSensitiveString()}) {
      SCOPED_TRACE(std::string(c.name) + ": " + printed);
      ASSERT_NE(printed.find(secrets), std::string::npos) << "libwebrtc's format changed";
      std::string expected = "Gathered candidate: " + printed + "\n";
      expected.replace(expected.find(secrets), secrets.size(), masked);

      stennic::FileLogSink sink(4096);
      ASSERT_TRUE(sink.Open(path_, "wb"));
      sink.OnLogMessage("Gathered candidate: " + printed + "\n");
      sink.Flush();
      EXPECT_EQ(FileLogSinkTestRead(path_), expected);
    }
  }
}

TEST_F(FileLogSinkTest, EveryCandidateOfALineIsMaskedAndOddShapesAreKept) {
  const struct {
    const char* line;
    const char* expected;
  } cases[] = {
      {"Cand[audio:1:1:udp:1:[::1]:5000:local::0:uA:pA:0:0:0] -> Cand[:2:1:udp:2:1.2.3.4:9:stun:5.6.7.8:1:uB:pB:1:10:2]",
       "Cand[audio:1:1:udp:1:[::1]:5000:local::0:***:***:0:0:0] -> Cand[:2:1:udp:2:1.2.3.4:9:stun:5.6.7.8:1:***:***:1:10:2]"},
      // No closing numeric fields: not a candidate libwebrtc prints.
      {"Cand[not:a:candidate]", "Cand[not:a:candidate]"},
      {"Cand[", "Cand["},
      {"Cand[:1:2]\nCand[x:0:0:0]", "Cand[:1:2]\nCand[x:0:0:0]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    stennic::FileLogSink sink(4096);
    ASSERT_TRUE(sink.Open(path_, "wb"));
    sink.OnLogMessage(std::string(c.line));
    sink.Flush();
    EXPECT_EQ(FileLogSinkTestRead(path_), c.expected);
  }
}

TEST_F(FileLogSinkTest, WebRtcLogIsCappedToo) {
  stennic::FileLogSink sink(256);
  ASSERT_TRUE(sink.Open(path_, "wb"));
  rtc::LogMessage::AddLogToStream(&sink, rtc::LS_INFO);
  RTC_LOG(LS_INFO) << "first line of the session";
  for (int i = 0; i < 50; ++i) RTC_LOG(LS_INFO) << "filler " << i;
  RTC_LOG(LS_INFO) << "newest";
  rtc::LogMessage::RemoveLogToStream(&sink);
  sink.Flush();
  const std::string onDisk = FileLogSinkTestRead(path_);
  EXPECT_EQ(onDisk.size(), 256u);
  EXPECT_NE(onDisk.substr(0, 128).find("first line of the session"), std::string::npos);
  EXPECT_NE(onDisk.substr(128).find("newest"), std::string::npos);
}

}  // namespace
