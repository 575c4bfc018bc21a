#include "platform/storage/PropertyValue.h"

#include <gtest/gtest.h>

#include "platform/storage/Base64.h"

namespace platform::storage {
namespace {

Data bytes(std::string_view s) { return Data(s.begin(), s.end()); }

TEST(Base64Test, EncodesAndDecodesStandardVectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}};
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(encoded, base64Encode(bytes(plain)));
    EXPECT_EQ(bytes(plain), base64Decode(encoded).value_or(Data{'?'}));
  }
  Data all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(all, base64Decode(base64Encode(all)));
}

TEST(Base64Test, RejectsMalformedText) {
  for (const char* bad : {"Zg=", "Zg", "Z===", "Zm9v\n", "Zm 9", "Zh==", "Zm9=", "=Zm9", "Zg==Zg==", "Zm-v"}) {
    EXPECT_FALSE(base64Decode(bad)) << bad;
  }
}

TEST(PropertyJsonTest, RoundTripsEveryType) {
  PropertyDictionary nested{{"n", PropertyValue(1)}, {"$data", PropertyValue("a key, not data")}, {"$$x", PropertyValue(true)}};
  PropertyValue values[] = {
      PropertyValue(),
      PropertyValue(true),
      PropertyValue(static_cast<long long>(INT64_MIN)),
      PropertyValue(static_cast<long long>(INT64_MAX)),
      PropertyValue(1.0),
      PropertyValue(0.1),
      PropertyValue("text \"quoted\" \xC3\xA9"),
      PropertyValue(bytes(std::string("\0\xff\x01", 3))),
      PropertyValue(Data{}),
      PropertyValue::stringArray({"a", "b"}),
      PropertyValue(PropertyArray{PropertyValue(1), PropertyValue(2.5), PropertyValue(nested)}),
      PropertyValue(nested),
  };
  for (const auto& value : values) {
    std::string json = encodePropertyJson(value);
    std::string error;
    auto decoded = decodePropertyJson(json, &error);
    ASSERT_TRUE(decoded) << json << ": " << error;
    EXPECT_TRUE(*decoded == value) << json;
    EXPECT_EQ(value.type(), decoded->type()) << json;
  }
}

TEST(PropertyJsonTest, RejectsMalformedInput) {
  for (const char* bad : {
           "{\"a\":1} trailing",
           "{\"a\":1,\"a\":2}",
           "{\"$data\":\"Zg=\"}",
           "{\"$data\":5}",
           "{\"$data\":\"Zg==\",\"b\":1}",
           "{\"$unknown\":1}",
           "18446744073709551615",
           "{'a':1}",
           "[1,]",
       }) {
    std::string error;
    EXPECT_FALSE(decodePropertyJson(bad, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  std::string deep(5000, '[');
  EXPECT_FALSE(decodePropertyJson(deep + std::string(5000, ']')));
}

// The JSON form holds UTF-8 text only: anything else would be rewritten with
// bytes lost, so it is refused where it comes in.
TEST(PropertyJsonTest, StringsMustBeUTF8) {
  struct Case {
    const char* json;
    const char* decoded;  // nullptr: refused
  };
  const Case cases[] = {
      {"\"\x80" "A\"", nullptr},                 // stray continuation byte
      {"\"Jos\xe9 (Latin-1)\"", nullptr},
      {"\"\xc0\xaf\"", nullptr},                 // overlong '/'
      {"\"\xed\xa0\x80\"", nullptr},             // an encoded surrogate
      {"\"\xf4\x90\x80\x80\"", nullptr},         // past U+10FFFF
      {"\"\xe2\x82\"", nullptr},                 // cut short
      {"{\"\xff\":1}", nullptr},                  // in a key
      {"[{\"k\":[\"\xfe\"]}]", nullptr},            // deep inside
      {"\"\\udc00\"", nullptr},                   // lone low surrogate escape
      {"\"\\ud800\\u0041\"", nullptr},            // high surrogate paired with 'A'
      {"\"\\ud800\"", nullptr},
      {"{\"\\uDC00\":1}", nullptr},
      {"\"\\ud83d\\ude00\"", "\xf0\x9f\x98\x80"},  // a pair
      {"\"\\\\udc00\"", "\\udc00"},                // an escaped backslash, then text
      {"\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    auto value = decodePropertyJson(c.json, &error);
    if (!c.decoded) {
      EXPECT_FALSE(value);
      EXPECT_FALSE(error.empty());
    } else {
      ASSERT_TRUE(value) << error;
      EXPECT_EQ(*value, PropertyValue(c.decoded));
    }
  }
  EXPECT_TRUE(hasOnlyUTF8Strings(PropertyValue(PropertyDictionary{{"\xc3\xa9", PropertyValue::stringArray({"ok"})}})));
  EXPECT_FALSE(hasOnlyUTF8Strings(PropertyValue(PropertyDictionary{{"\xe9", PropertyValue(1)}})));
  EXPECT_FALSE(hasOnlyUTF8Strings(PropertyValue(PropertyArray{PropertyValue("ok"), PropertyValue("\x80")})));
}

TEST(PropertyValueTest, AccessorsAnswerOnlyForTheirType) {
  PropertyValue integer(5);
  EXPECT_EQ(5, integer.asInteger());
  EXPECT_FALSE(integer.asReal());
  EXPECT_FALSE(integer.asBool());
  EXPECT_EQ(nullptr, integer.asString());
  PropertyValue mixed(PropertyArray{PropertyValue("a"), PropertyValue(1)});
  EXPECT_FALSE(mixed.asStringArray());
  EXPECT_EQ(std::vector<std::string>({"x"}), PropertyValue::stringArray({"x"}).asStringArray());
  EXPECT_FALSE(PropertyValue("1") == PropertyValue(1));
}

}  // namespace
}  // namespace platform::storage
