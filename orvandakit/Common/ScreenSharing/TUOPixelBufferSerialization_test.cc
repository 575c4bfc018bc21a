#include "orvandakit/Common/ScreenSharing/TUOPixelBufferSerialization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// A 420 frame whose luma and chroma bytes are all |y| and |cb|/|cr|.
PixelBufferRef makeBiplanar(uint32_t format, size_t width, size_t height, uint8_t y, uint8_t cb, uint8_t cr,
                            size_t padding = 0) {
  const size_t cw = (width + 1) / 2;
  const size_t ch = (height + 1) / 2;
  auto buffer = PixelBuffer::create(format, width, height, {{width, height, width + padding}, {cw, ch, cw * 2}});
  std::memset(buffer->planeData(0), y, buffer->planeSize(0));
  for (size_t i = 0; i < buffer->planeSize(1); i += 2) {
    buffer->planeData(1)[i] = cb;
    buffer->planeData(1)[i + 1] = cr;
  }
  return buffer;
}

void putU64(std::vector<uint8_t>& bytes, size_t offset, uint64_t v) {
  for (int i = 0; i < 8; ++i) bytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::vector<uint8_t> bytesOf(const PixelBuffer& buffer, size_t plane) {
  return {buffer.planeData(plane), buffer.planeData(plane) + buffer.planeSize(plane)};
}

std::vector<uint8_t> pixelAt(const PixelBuffer& bgra, size_t x, size_t y) {
  const uint8_t* p = bgra.planeData(0) + y * bgra.plane(0).bytesPerRow + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

TEST(FrameSerializationTest, HeaderBytesAreTheLinkLayoutAndTheFrameComesBackWhole) {
  auto frame = makeBiplanar(kPixelFormat420f, 4, 2, 0x10, 0x20, 0x30, /*padding=*/4);
  frame->planeData(0)[3] = 0x99;
  auto data = TUOPixelBufferSerialization::dataForBiplanarPixelBuffer(*frame, 6, 1.5);
  ASSERT_TRUE(data);
  const std::vector<uint8_t> header(data->begin(), data->begin() + 72);
  const std::vector<uint8_t> expected = {
      0, 0, 0, 0, 0, 0, 0xF8, 0x3F,  // 1.5
      0x66, 0x30, 0x32, 0x34,        // '420f'
      6, 0, 0, 0,                    // orientation
      2, 0, 0, 0, 0, 0, 0, 0,        // planes
      8, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0,   // luma
      4, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};  // chroma
  EXPECT_EQ(header, expected);

  uint32_t orientation = 0;
  double timestamp = 0;
  auto back = TUOPixelBufferSerialization::createPixelBufferFromData(*data, &orientation, &timestamp);
  ASSERT_TRUE(back);
  EXPECT_EQ(orientation, 6u);
  EXPECT_EQ(timestamp, 1.5);
  EXPECT_EQ(back->pixelFormat(), kPixelFormat420f);
  EXPECT_EQ(bytesOf(*back, 0), bytesOf(*frame, 0));
  EXPECT_EQ(bytesOf(*back, 1), bytesOf(*frame, 1));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(back->planeData(1)) % 64, 0u);
}

TEST(FrameSerializationTest, OnlyBiplanar420BuffersSerialize) {
  auto bgra = PixelBuffer::createBGRA(2, 2);
  EXPECT_FALSE(TUOPixelBufferSerialization::dataForBiplanarPixelBuffer(*bgra, 1, 0));
  auto video = makeBiplanar(kPixelFormat420v, 2, 2, 1, 2, 3);
  EXPECT_TRUE(TUOPixelBufferSerialization::dataForBiplanarPixelBuffer(*video, 1, 0));
}

// Every hostile frame is refused without touching memory it does not own.
TEST(FrameSerializationTest, MalformedFramesAreRefused) {
  auto good = *TUOPixelBufferSerialization::dataForBiplanarPixelBuffer(
      *makeBiplanar(kPixelFormat420f, 4, 2, 1, 2, 3), 1, 2.0);
  const uint64_t l0 = [&] {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | good[72 + i];
    return v;
  }();
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  const Case cases[] = {
      {"shorter than the header", [](auto& b) { b.resize(79); }},
      {"other pixel format", [](auto& b) { b[8] = 'x'; }},
      {"three planes", [](auto& b) { putU64(b, 16, 3); }},
      {"side over 8192", [](auto& b) { putU64(b, 40, 9000); }},
      {"rows narrower than the width", [](auto& b) { putU64(b, 24, 2); }},
      {"row size times height overflows", [](auto& b) { putU64(b, 24, uint64_t{1} << 62); putU64(b, 32, 8); }},
      {"planes over 64 MiB", [](auto& b) { putU64(b, 24, 8192 * 4); putU64(b, 32, 8192); putU64(b, 40, 8192); }},
      {"plane 0 length past the end", [](auto& b) { putU64(b, 72, b.size()); }},
      {"plane 0 length wraps", [](auto& b) { putU64(b, 72, ~uint64_t{0}); }},
      {"plane 1 length past the end", [l0](auto& b) { putU64(b, 80 + l0, b.size()); }},
      {"cut inside plane 1", [](auto& b) { b.resize(b.size() - 3); }},
      {"plane 0 not zlib", [](auto& b) { b[80] ^= 0xFF; b[81] ^= 0xFF; }},
      {"plane 0 larger than announced", [](auto& b) { putU64(b, 32, 1); }},
      {"plane 1 smaller than announced", [](auto& b) { putU64(b, 56, 2); }},
      {"timestamp not a number", [](auto& b) { putU64(b, 0, 0x7FF8000000000000ULL); }},
  };
  for (const auto& c : cases) {
    auto bytes = good;
    c.damage(bytes);
    EXPECT_FALSE(TUOPixelBufferSerialization::createPixelBufferFromData(bytes, nullptr, nullptr)) << c.name;
  }
}

TEST(FrameSerializationTest, InflationStopsPastTheAnnouncedSize) {
  const std::vector<uint8_t> zeros(8 << 20, 0);
  auto bomb = TUOPixelBufferSerialization::compress(zeros);
  ASSERT_TRUE(bomb);
  EXPECT_LT(bomb->size(), 64u << 10);
  auto limited = TUOPixelBufferSerialization::decompress(*bomb, 1000);
  ASSERT_TRUE(limited);
  EXPECT_EQ(limited->size(), 1001u);
  EXPECT_EQ(TUOPixelBufferSerialization::decompress(*bomb)->size(), zeros.size());
  EXPECT_FALSE(TUOPixelBufferSerialization::decompress({}));
}

// Full-range BT.709: white, black, and red-heavy chroma that BT.601 would
// map to a much darker green.
TEST(PixelOperationsTest, FullRange709ToBGRA) {
  struct Case {
    uint8_t y, cb, cr;
    int b, g, r;
  };
  const Case cases[] = {{255, 128, 128, 255, 255, 255}, {0, 128, 128, 0, 0, 0}, {128, 128, 255, 128, 68, 255}};
  for (const auto& c : cases) {
    auto bgra = TUOPixelBufferSerialization::createBGRAPixelBufferFromYCbCrPixelBuffer(
        *makeBiplanar(kPixelFormat420f, 4, 4, c.y, c.cb, c.cr));
    ASSERT_TRUE(bgra);
    ASSERT_EQ(bgra->pixelFormat(), kPixelFormatBGRA);
    const auto px = pixelAt(*bgra, 3, 3);
    EXPECT_NEAR(px[0], c.b, 3) << int(c.y);
    EXPECT_NEAR(px[1], c.g, 3) << int(c.y);
    EXPECT_NEAR(px[2], c.r, 3) << int(c.y);
    EXPECT_EQ(px[3], 255);
  }
  EXPECT_FALSE(TUOPixelBufferSerialization::createBGRAPixelBufferFromYCbCrPixelBuffer(
      *makeBiplanar(kPixelFormat420v, 4, 4, 1, 2, 3)));
  // A chroma plane too small for the luma would be read past its end.
  auto shortChroma = PixelBuffer::create(kPixelFormat420f, 8, 8, {{8, 8, 8}, {2, 2, 4}});
  EXPECT_FALSE(TUOPixelBufferSerialization::createBGRAPixelBufferFromYCbCrPixelBuffer(*shortChroma));
}

TEST(PixelOperationsTest, AspectFitIntoASquareBox) {
  struct Case {
    size_t w, h, box;
    PixelSize expected;
  };
  const Case cases[] = {
      {1920, 1080, 1280, {1280, 720}}, {640, 480, 1280, {1280, 960}}, {1000, 1000, 1280, {1280, 1280}},
      {1080, 1920, 1280, {720, 1280}}, {1366, 768, 1280, {1280, 720}}, {30, 1000, 1280, {40, 1280}},
  };
  for (const auto& c : cases) {
    PixelSize out;
    ASSERT_TRUE(TUOPixelBufferSerialization::calculateFit({c.w, c.h}, c.box, &out));
    EXPECT_EQ(out, c.expected) << c.w << "x" << c.h;
  }
  PixelSize untouched{7, 7};
  EXPECT_FALSE(TUOPixelBufferSerialization::calculateFit({0, 480}, 1280, &untouched));
  EXPECT_EQ(untouched, (PixelSize{7, 7}));
  size_t width = 5;
  EXPECT_FALSE(TUOPixelBufferSerialization::fitToDesiredAspectRatio(4, 3, &width, nullptr));
  EXPECT_EQ(width, 5u);
}

TEST(PixelOperationsTest, ResizeKeepsThePicture) {
  auto source = PixelBuffer::createBGRA(8, 4);
  for (size_t i = 0; i < source->planeSize(0); i += 4) std::memcpy(source->planeData(0) + i, "\x10\x20\x30\xFF", 4);
  auto resized = TUOPixelBufferSerialization::createResizedBGRAPixelBufferFromBGRAPixelBuffer(*source, 1280);
  ASSERT_TRUE(resized);
  EXPECT_EQ(resized->width(), 1280u);
  EXPECT_EQ(resized->height(), 640u);
  const std::vector<uint8_t> expected = {0x10, 0x20, 0x30, 0xFF};
  for (auto [x, y] : {std::pair<size_t, size_t>{0, 0}, {640, 320}, {1279, 639}}) {
    const auto px = pixelAt(*resized, x, y);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(px[i], expected[i], 3) << x << "," << y;
  }
  EXPECT_FALSE(TUOPixelBufferSerialization::createResizedBGRAPixelBufferFromBGRAPixelBuffer(*source, PixelSize{0, 4}));
}

// A 2x1 picture [A B] turned by each orientation.
TEST(PixelOperationsTest, RotationByOrientation) {
  auto source = PixelBuffer::createBGRA(2, 1);
  std::memcpy(source->planeData(0), "AAAABBBB", 8);
  struct Case {
    uint32_t orientation;
    size_t width, height;
    const char* pixels;
  };
  const Case cases[] = {{3, 2, 1, "BA"}, {6, 1, 2, "BA"}, {8, 1, 2, "AB"}};
  for (const auto& c : cases) {
    auto out = TUOPixelBufferSerialization::createRotatedBGRAPixelBufferFromBGRAPixelBuffer(*source, c.orientation);
    ASSERT_TRUE(out) << c.orientation;
    EXPECT_EQ(out->width(), c.width);
    EXPECT_EQ(out->height(), c.height);
    std::string order;
    for (size_t y = 0; y < out->height(); ++y) {
      for (size_t x = 0; x < out->width(); ++x) order += static_cast<char>(pixelAt(*out, x, y)[0]);
    }
    EXPECT_EQ(order, c.pixels) << c.orientation;
  }
  for (uint32_t orientation : {0u, 1u, 2u, 4u, 5u, 7u, 9u}) {
    EXPECT_FALSE(TUOPixelBufferSerialization::createRotatedBGRAPixelBufferFromBGRAPixelBuffer(*source, orientation));
  }
}

}  // namespace
