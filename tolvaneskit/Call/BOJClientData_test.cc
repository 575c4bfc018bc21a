#include "tolvaneskit/Call/BOJClientData.h"

#include <gtest/gtest.h>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"

namespace {

std::vector<uint8_t> ClientDataBytes(std::string_view text) { return {text.begin(), text.end()}; }

class ClientDataTestLogs {
 public:
  ClientDataTestLogs() { EUKLogMultiplexer::sharedInstance()->addSyncLogger(logger_); }
  ~ClientDataTestLogs() { EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logger_); }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& m : logger_->messages()) out.push_back(m->formattedString().value_or(""));
    return out;
  }

 private:
  std::shared_ptr<RecordingSyncLogger> logger_ = std::make_shared<RecordingSyncLogger>();
};

TEST(BOJClientDataTest, EncodesTagCommaPayload) {
  struct Case {
    std::string data;
    BOJClientDataEncoding encoding;
    std::string tag;
    std::string wire;
  };
  const std::vector<Case> cases = {
      {"hello", kBOJClientDataEncodingBase64, "t", "t,aGVsbG8="},
      {"hi", kBOJClientDataEncodingBase64, "t", "t,aGk="},
      {"abc", kBOJClientDataEncodingBase64, "t", "t,YWJj"},
      {std::string("\x00\xff,", 3), kBOJClientDataEncodingBase64, "bin", "bin,AP8s"},
      {"h\xc3\xa9llo", kBOJClientDataEncodingUTF8, "text", "text,h\xc3\xa9llo"},
      {"plain", static_cast<BOJClientDataEncoding>(7), "x", "x,plain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wire);
    auto encoded = BOJClientData::encode(ClientDataBytes(c.data), c.encoding, c.tag);
    ASSERT_TRUE(encoded.has_value());
    EXPECT_EQ(encoded->data(), ClientDataBytes(c.wire));
    EXPECT_EQ(encoded->tag(), c.tag);
    auto decoded = BOJClientData::decode(encoded->data(), c.encoding);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->data(), ClientDataBytes(c.data));
    EXPECT_EQ(decoded->tag(), c.tag);
  }
}

TEST(BOJClientDataTest, RefusesBadInputWithItsLogLine) {
  struct Case {
    const char* name;
    bool encode;
    std::string input;  // data to encode, or wire bytes to decode
    std::string tag;    // encode only
    BOJClientDataEncoding encoding;
    const char* line;
  };
  const auto b64 = kBOJClientDataEncodingBase64;
  const auto utf8 = kBOJClientDataEncodingUTF8;
  const std::vector<Case> cases = {
      {"tag with comma", true, "x", "a,b", b64, "Invalid input."},
      {"non-ASCII tag", true, "x", "t\xc3\xa9", b64, "Invalid input."},
      {"empty tag", true, "x", "", b64, "Invalid input."},
      {"empty data", true, "", "t", b64, "Invalid input."},
      {"data not UTF-8 as text", true, "\xff\xfe", "t", utf8, "Invalid input."},
      {"empty wire", false, "", "", b64, "Invalid |clientData|."},
      {"no comma", false, "tagonly", "", b64, "Client data is invalid."},
      {"payload with comma", false, "t,YQ==,YQ==", "", b64, "Client data is invalid."},
      {"empty tag part", false, ",YQ==", "", b64, "Client data is invalid."},
      {"empty payload", false, "t,", "", utf8, "Client data is invalid."},
      {"wire not UTF-8", false, "t,\xff", "", utf8, "Client data is invalid."},
      {"truncated sequence", false, "t,a\xc3", "", utf8, "Client data is invalid."},
      {"dangling base64 char", false, "t,YWJjZ", "", b64, "Client data payload was invalidly encoded."},
      {"data after padding", false, "t,YQ==YQ", "", b64, "Client data payload was invalidly encoded."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClientDataTestLogs logs;
    if (c.encode) {
      EXPECT_FALSE(BOJClientData::encode(ClientDataBytes(c.input), c.encoding, c.tag).has_value());
    } else {
      std::string tag = "untouched";
      EXPECT_FALSE(BOJDecodeClientData(ClientDataBytes(c.input), c.encoding, &tag).has_value());
      EXPECT_EQ(tag, "untouched");
    }
    EXPECT_EQ(logs.lines(), std::vector<std::string>{c.line});
  }
}

TEST(BOJClientDataTest, Base64DecodingSkipsUnknownCharacters) {
  std::string tag;
  auto payload = BOJDecodeClientData(ClientDataBytes("t,aGVs\nbG8*="), kBOJClientDataEncodingBase64, &tag);
  ASSERT_TRUE(payload.has_value());
  EXPECT_EQ(*payload, ClientDataBytes("hello"));
  EXPECT_EQ(tag, "t");
}

}  // namespace
