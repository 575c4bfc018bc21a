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
