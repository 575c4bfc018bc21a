#include "communication/stennic/gzip_channel/gzip_compressed_data_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtc/testing/LogCapture.h"
#include "protos/wire/chat/frontend/tolvanes/compressed_message_wrapper.pb.h"
#include "protos/wire/logic/p2p_gzip.h"

namespace stennic {
namespace {

using chat::frontend::tolvanes::CompressedMessageWrapper;

class GzipTestInnerChannel : public DataChannelInterface {
 public:
  bool IsOpen() const override { return open; }
  bool Send(const rtc::CopyOnWriteBuffer& data) override {
    sent.push_back(data);
    return !refuse;
  }
  bool open = false;
  bool refuse = false;
  std::vector<rtc::CopyOnWriteBuffer> sent;
};

std::string GzipTestString(const rtc::CopyOnWriteBuffer& buffer) {
  return std::string(buffer.cdata<char>(), buffer.size());
}

// One wrapped channel and what it hands up.
class GzipCompressedDataChannelTest : public ::testing::Test, public sigslot::has_slots<> {
 protected:
  explicit GzipCompressedDataChannelTest(size_t cap = PushProcessor::kDefaultMaxInflatedBytes)
      : inner_(new GzipTestInnerChannel), channel_(std::unique_ptr<DataChannelInterface>(inner_), cap) {
    channel_.SignalMessage.connect(this, &GzipCompressedDataChannelTest::OnMessage);
  }
  void OnMessage(const rtc::CopyOnWriteBuffer& data) { received_.push_back(GzipTestString(data)); }

  void ReceiveWrapper(const CompressedMessageWrapper& wrapper) {
    const std::string bytes = wrapper.SerializeAsString();
    inner_->SignalMessage(rtc::CopyOnWriteBuffer(bytes.data(), bytes.size()));
  }
  void ReceiveGzipped(const std::string& gzipped) {
    CompressedMessageWrapper wrapper;
    wrapper.set_gzipped_payload(gzipped);
    ReceiveWrapper(wrapper);
  }

  GzipTestInnerChannel* inner_;
  GzipCompressedDataChannel channel_;
  std::vector<std::string> received_;
};

TEST_F(GzipCompressedDataChannelTest, WrapsOnlyWhenGzipShrinksAndRoundTrips) {
  const struct {
    const char* name;
    std::string message;
    CompressedMessageWrapper::PayloadCase want;
  } cases[] = {
      {"empty", "", CompressedMessageWrapper::kUncompressedPayload},
      {"few bytes", "hello", CompressedMessageWrapper::kUncompressedPayload},
      {"repetitive 10000", std::string(10000, 'a'), CompressedMessageWrapper::kGzippedPayload},
      {"binary", std::string("\0\x01\x02\xff", 4), CompressedMessageWrapper::kUncompressedPayload},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::rtc::LogCapture log(::rtc::LS_WARNING);
    inner_->sent.clear();
    received_.clear();
    ASSERT_TRUE(channel_.Send(rtc::CopyOnWriteBuffer(c.message.data(), c.message.size())));
    ASSERT_EQ(inner_->sent.size(), 1u);
    CompressedMessageWrapper wire;
    ASSERT_TRUE(wire.ParseFromString(GzipTestString(inner_->sent[0])));
    EXPECT_EQ(wire.payload_case(), c.want);
    // The bytes are exactly the envelope's encoding (tag 0x0A or 0x12 first).
    EXPECT_EQ(GzipTestString(inner_->sent[0]), wire.SerializeAsString());
    if (c.want == CompressedMessageWrapper::kUncompressedPayload) EXPECT_EQ(wire.uncompressed_payload(), c.message);
    // The other side reads what was sent.
    inner_->SignalMessage(inner_->sent[0]);
    EXPECT_EQ(received_, std::vector<std::string>{c.message});
    EXPECT_EQ(log.text(), "");
  }
}

TEST_F(GzipCompressedDataChannelTest, ForwardsStateAndRefusals) {
  struct Listener : sigslot::has_slots<> {
    bool opened = false;
    webrtc::RTCErrorType closed = webrtc::RTCErrorType::NONE;
    void OnOpened() { opened = true; }
    void OnClosed(const webrtc::RTCError& e) { closed = e.type(); }
  } listener;
  channel_.SignalOpened.connect(&listener, &Listener::OnOpened);
  channel_.SignalClosed.connect(&listener, &Listener::OnClosed);

  EXPECT_FALSE(channel_.IsOpen());
  inner_->open = true;
  inner_->SignalOpened();
  EXPECT_TRUE(listener.opened);
  EXPECT_TRUE(channel_.IsOpen());
  inner_->refuse = true;
  EXPECT_FALSE(channel_.Send(rtc::CopyOnWriteBuffer("x", 1)));
  EXPECT_EQ(inner_->sent.size(), 1u);
  inner_->SignalClosed(webrtc::RTCError(webrtc::RTCErrorType::NETWORK_ERROR));
  EXPECT_EQ(listener.closed, webrtc::RTCErrorType::NETWORK_ERROR);
}

// Every bad envelope is dropped with its line, and the next good one still
// arrives.
TEST_F(GzipCompressedDataChannelTest, DropsBadEnvelopesWithTheirLogLine) {
  const std::string good = std::string(3000, 'z') + "end";
  const std::string gz = *p2p::GzipCompress(good);
  auto with_byte = [&](size_t from_end, char value) {
    std::string s = gz;
    s[s.size() - from_end] = value;
    return s;
  };
  auto wrapped = [](const std::string& gzipped) {
    CompressedMessageWrapper w;
    w.set_gzipped_payload(gzipped);
    return w.SerializeAsString();
  };
  const struct {
    const char* name;
    std::string bytes;
    const char* line;
  } cases[] = {
      {"not an envelope", "\xff\xff\xff", "Unable to parse CompressedMessageWrapper!"},
      {"no payload", "", "CompressedMessageWrapper doesn't have payload!"},
      {"only unknown fields", "\x18\x05", "CompressedMessageWrapper doesn't have payload!"},
      {"not gzip", wrapped(good), "Unable to gunzip push message!"},
      {"four bytes", wrapped(gz.substr(gz.size() - 4)), "Unable to gunzip push message!"},
      {"truncated", wrapped(gz.substr(0, gz.size() - 5)), "Unable to gunzip push message!"},
      {"trailer length too small", wrapped(with_byte(4, 1)), "Unable to gunzip push message!"},
      {"trailer length huge", wrapped(with_byte(1, '\x7f')), "Unable to gunzip push message!"},
      {"bad crc", wrapped(with_byte(8, static_cast<char>(gz[gz.size() - 8] ^ 1))), "Unable to gunzip push message!"},
      {"bytes after the stream", wrapped(gz + "x"), "Unable to gunzip push message!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::rtc::LogCapture log(::rtc::LS_ERROR);
    received_.clear();
    inner_->SignalMessage(rtc::CopyOnWriteBuffer(c.bytes.data(), c.bytes.size()));
    EXPECT_TRUE(received_.empty());
    EXPECT_EQ(log.Count(c.line), 1) << log.text();
    ReceiveGzipped(gz);
    EXPECT_EQ(received_, std::vector<std::string>{good});
  }
}

// The output is capped at 16 MiB by default: a small message whose content
// inflates beyond it is dropped, not allocated; one at the cap arrives.
TEST_F(GzipCompressedDataChannelTest, InflatesAtMostTheCap) {
  const size_t cap = PushProcessor::kDefaultMaxInflatedBytes;
  for (size_t size : {cap, cap + 1}) {
    SCOPED_TRACE(size);
    platform::rtc::LogCapture log(::rtc::LS_ERROR);
    received_.clear();
    ReceiveGzipped(*p2p::GzipCompress(std::string(size, '\0')));
    EXPECT_EQ(received_.size(), size <= cap ? 1u : 0u);
    if (!received_.empty()) EXPECT_EQ(received_[0].size(), size);
    EXPECT_EQ(log.Count("Unable to gunzip push message!"), size <= cap ? 0 : 1);
  }
}

class SmallCapGzipChannelTest : public GzipCompressedDataChannelTest {
 protected:
  SmallCapGzipChannelTest() : GzipCompressedDataChannelTest(100) {}
};

TEST_F(SmallCapGzipChannelTest, CapIsTheConstructorsAndUncompressedIsNotCapped) {
  platform::rtc::LogCapture log(::rtc::LS_ERROR);
  ReceiveGzipped(*p2p::GzipCompress(std::string(101, 'a')));
  EXPECT_TRUE(received_.empty());
  EXPECT_TRUE(log.Contains("Unable to gunzip push message!"));
  // The cap bounds what inflation allocates; plain payloads are already in hand.
  CompressedMessageWrapper plain;
  plain.set_uncompressed_payload(std::string(1000, 'b'));
  ReceiveWrapper(plain);
  EXPECT_EQ(received_, std::vector<std::string>{std::string(1000, 'b')});
}

}  // namespace
}  // namespace stennic
