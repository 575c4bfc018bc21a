#include "orvandakit/Common/ScreenSharing/TUOScreenAudioData.h"

#include <gtest/gtest.h>

#include <cmath>

#include "orvandakit/Common/ScreenSharing/BinaryPropertyList.h"

namespace {

std::vector<uint8_t> chunk(PropertyListDictionary values) {
  std::unique_ptr<Error> error;
  auto bytes = encodeBinaryPropertyList(PropertyListValue{std::move(values)}, &error);
  EXPECT_FALSE(error);
  return bytes;
}

PropertyListDictionary validChunk() {
  return {{"numChannels", {int64_t{1}}},
          {"sampleRate", {PropertyListReal{48000, true}}},
          {"timestamp", {PropertyListReal{12.25, false}}},
          {"int16Data", {PropertyListValue::Data{1, 0, 2, 0, 3}}}};
}

TEST(ScreenAudioDataTest, RoundTripsThroughABinaryPropertyList) {
  TUOScreenAudioData original({1, 0, 0xFF, 0x7F}, 1, 44100, 3.5);
  std::unique_ptr<Error> error;
  const auto bytes = original.serializedDataWithError(&error);
  ASSERT_FALSE(error);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "bplist00");
  auto back = TUOScreenAudioData::screenAudioDataFromSerializedData(bytes, &error);
  ASSERT_TRUE(back) << (error ? error->description() : "");
  EXPECT_EQ(back->numChannels(), 1u);
  EXPECT_EQ(back->sampleRate(), 44100.0f);
  EXPECT_EQ(back->timestamp(), 3.5);
  EXPECT_EQ(back->int16Data(), original.int16Data());
  EXPECT_EQ(back->numSamples(), 2u);
}

// A chunk written by another binary property-list writer (doubles, 1-byte
// integers, keys as separate objects).
TEST(ScreenAudioDataTest, ReadsAChunkFromAnotherWriter) {
  const std::vector<uint8_t> golden = {
      0x62, 0x70, 0x6C, 0x69, 0x73, 0x74, 0x30, 0x30, 0xD4, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x59,
      0x69, 0x6E, 0x74, 0x31, 0x36, 0x44, 0x61, 0x74, 0x61, 0x5B, 0x6E, 0x75, 0x6D, 0x43, 0x68, 0x61, 0x6E, 0x6E,
      0x65, 0x6C, 0x73, 0x5A, 0x73, 0x61, 0x6D, 0x70, 0x6C, 0x65, 0x52, 0x61, 0x74, 0x65, 0x59, 0x74, 0x69, 0x6D,
      0x65, 0x73, 0x74, 0x61, 0x6D, 0x70, 0x44, 0x01, 0x00, 0x02, 0x00, 0x10, 0x01, 0x23, 0x40, 0xE7, 0x70, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x23, 0x40, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x11, 0x1B, 0x27, 0x32,
      0x3C, 0x41, 0x43, 0x4C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x55};
  std::unique_ptr<Error> error;
  auto data = TUOScreenAudioData::screenAudioDataFromSerializedData(golden, &error);
  ASSERT_TRUE(data) << (error ? error->description() : "");
  EXPECT_EQ(data->sampleRate(), 48000.0f);
  EXPECT_EQ(data->timestamp(), 2.5);
  EXPECT_EQ(data->int16Data(), (std::vector<uint8_t>{1, 0, 2, 0}));
}

TEST(ScreenAudioDataTest, InvalidChunksFailWithTheirCodes) {
  struct Case {
    const char* name;
    std::function<void(PropertyListDictionary&)> change;
    long code;
  };
  const Case cases[] = {
      {"two channels", [](auto& d) { d["numChannels"] = {int64_t{2}}; }, -1},
      {"rate below 1", [](auto& d) { d["sampleRate"] = {PropertyListReal{0.5, true}}; }, -2},
      {"rate not a number", [](auto& d) { d["sampleRate"] = {PropertyListReal{NAN, true}}; }, -2},
      {"rate infinite", [](auto& d) { d["sampleRate"] = {PropertyListReal{INFINITY, false}}; }, -2},
      {"no samples", [](auto& d) { d["int16Data"] = {PropertyListValue::Data{}}; }, -3},
      {"channels as text", [](auto& d) { d["numChannels"] = {std::string("1")}; }, TUOScreenAudioData::kMalformed},
      {"samples missing", [](auto& d) { d.erase("int16Data"); }, TUOScreenAudioData::kMalformed},
  };
  for (const auto& c : cases) {
    auto values = validChunk();
    c.change(values);
    std::unique_ptr<Error> error;
    EXPECT_FALSE(TUOScreenAudioData::screenAudioDataFromSerializedData(chunk(values), &error)) << c.name;
    ASSERT_TRUE(error) << c.name;
    EXPECT_TRUE(error->is(kTUOScreenAudioDataErrorDomain, c.code)) << c.name << " " << error->description();
  }
  std::unique_ptr<Error> error;
  EXPECT_FALSE(TUOScreenAudioData::screenAudioDataFromSerializedData(
      encodeBinaryPropertyList(PropertyListValue{std::string("not a dictionary")}, nullptr), &error));
  EXPECT_TRUE(error && error->is(kTUOScreenAudioDataErrorDomain, TUOScreenAudioData::kMalformed));
}

TEST(ScreenAudioDataTest, FromPCMBufferNeedsOneChannel) {
  PCMBuffer mono{16000, {{1, -1, 7}}, 2};
  std::unique_ptr<Error> error;
  auto data = TUOScreenAudioData::screenAudioDataFromPCMBuffer(&mono, 1.0, &error);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->int16Data(), (std::vector<uint8_t>{1, 0, 0xFF, 0xFF}));
  EXPECT_EQ(data->sampleRate(), 16000.0f);
  PCMBuffer stereo{16000, {{1}, {2}}, 1};
  EXPECT_FALSE(TUOScreenAudioData::screenAudioDataFromPCMBuffer(&stereo, 1.0, &error));
  EXPECT_TRUE(error->is(kTUOScreenAudioDataErrorDomain, -1));
  EXPECT_FALSE(TUOScreenAudioData::screenAudioDataFromPCMBuffer(nullptr, 1.0, &error));
  EXPECT_TRUE(error->is(kTUOScreenAudioDataErrorDomain, -3));
}

// Lists built by hand: the reader must refuse each without reading outside
// the input or looping.
TEST(BinaryPropertyListTest, HostileListsAreErrors) {
  auto list = [](std::vector<uint8_t> objects, std::vector<uint8_t> offsets, uint8_t offsetSize, uint8_t refSize,
                 uint64_t count, uint64_t top) {
    std::vector<uint8_t> out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    out.insert(out.end(), objects.begin(), objects.end());
    const uint64_t table = out.size();
    out.insert(out.end(), offsets.begin(), offsets.end());
    out.insert(out.end(), 6, 0);
    out.push_back(offsetSize);
    out.push_back(refSize);
    for (uint64_t v : {count, top, table}) {
      for (int i = 7; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    return out;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"not a list", std::vector<uint8_t>(64, 'x')},
      {"offset past objects", list({0x08}, {0x50}, 1, 1, 1, 0)},
      {"top out of range", list({0x08}, {0x08}, 1, 1, 1, 3)},
      {"count past table", list({0x08}, {0x08}, 1, 1, 1000, 0)},
      {"offset size 0", list({0x08}, {0x08}, 0, 1, 1, 0)},
      {"data longer than input", list({0x4F, 0x13, 0x7F, 0, 0, 0, 0, 0, 0, 0}, {0x08}, 1, 1, 1, 0)},
      {"dictionary containing itself", list({0xD1, 0x01, 0x00, 0x51, 'k'}, {0x08, 0x0B}, 1, 1, 2, 0)},
      {"key that is not text", list({0xD1, 0x00, 0x00}, {0x08}, 1, 1, 1, 0)},
      {"16-byte integer", list({0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {0x08}, 1, 1, 1, 0)},
      {"array", list({0xA0}, {0x08}, 1, 1, 1, 0)},
  };
  for (const auto& c : cases) {
    auto result = decodeBinaryPropertyList(c.bytes);
    EXPECT_FALSE(result.value) << c.name;
    ASSERT_TRUE(result.error) << c.name;
    EXPECT_TRUE(result.error->is(kPropertyListErrorDomain, kPropertyListReadCorruptError)) << c.name;
  }
}

TEST(BinaryPropertyListTest, RoundTripsEveryKindAndLongValues) {
  PropertyListDictionary values = {
      {"b", {true}}, {"i", {int64_t{-5}}}, {"f", {PropertyListReal{0.5, true}}}, {"d", {PropertyListReal{-2.25, false}}},
      {"s", {std::string(40, 's')}}, {"data", {PropertyListValue::Data(70000, 7)}},
      {"nested", {PropertyListDictionary{{"x", {false}}}}},
  };
  auto bytes = encodeBinaryPropertyList(PropertyListValue{values}, nullptr);
  auto result = decodeBinaryPropertyList(bytes);
  ASSERT_TRUE(result.value);
  EXPECT_EQ(*result.value, PropertyListValue{values});
  std::unique_ptr<Error> error;
  EXPECT_TRUE(encodeBinaryPropertyList(PropertyListValue{std::string("caf\xC3\xA9")}, &error).empty());
  EXPECT_TRUE(error && error->is(kPropertyListErrorDomain, kPropertyListWriteInvalidError));
}

}  // namespace
