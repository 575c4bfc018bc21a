#include "orvandakit/Common/PixelBufferConverter/PixelBufferConverter.h"

#include <gtest/gtest.h>

namespace {

TEST(PixelBufferConverterTest, RendersFiniteImagesOnly) {
  PixelBufferConverter converter;
  auto infinite = ScreenImage::constantColor({0, 0, 0, 255});
  EXPECT_FALSE(converter.convertToPixelBuffer(*infinite));
  EXPECT_FALSE(converter.convertToPixelBuffer(*infinite->croppedTo({0, 0, 0, 5})));
  EXPECT_FALSE(converter.convertToPixelBuffer(*infinite->croppedTo({0, 0, 9000, 5})));

  auto black = converter.convertToPixelBuffer(*infinite->croppedTo({0, 0, 3, 2}));
  ASSERT_TRUE(black);
  EXPECT_EQ(black->pixelFormat(), kPixelFormatBGRA);
  EXPECT_EQ(black->width(), 3u);
  EXPECT_EQ(black->height(), 2u);
  EXPECT_EQ(std::vector<uint8_t>(black->planeData(0), black->planeData(0) + 8),
            (std::vector<uint8_t>{0, 0, 0, 255, 0, 0, 0, 255}));

  auto source = PixelBuffer::createBGRA(2, 1);
  source->planeData(0)[4] = 0x42;
  auto copy = converter.convertToPixelBuffer(*ScreenImage::fromBuffer(source));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->planeData(0)[4], 0x42);
}

TEST(PixelBufferTest, LayoutsAreCheckedBeforeAllocation) {
  struct Case {
    const char* name;
    uint32_t format;
    size_t width, height;
    std::vector<PixelBufferPlaneLayout> planes;
    bool valid;
  };
  const Case cases[] = {
      {"420f", kPixelFormat420f, 4, 2, {{4, 2, 4}, {2, 1, 4}}, true},
      {"row shorter than width", kPixelFormat420f, 4, 2, {{4, 2, 3}, {2, 1, 4}}, false},
      {"chroma row shorter than its pairs", kPixelFormat420f, 4, 2, {{4, 2, 4}, {2, 1, 3}}, false},
      {"side over 8192", kPixelFormatBGRA, 8193, 1, {{8193, 1, 8193 * 4}}, false},
      {"over 64 MiB", kPixelFormatBGRA, 8192, 8192, {{8192, 8192, 8192 * 4}}, false},
      {"overflowing rows", kPixelFormatBGRA, 4, 4, {{4, 4, SIZE_MAX / 2}}, false},
      {"unknown format", 0x41424344, 4, 4, {{4, 4, 16}}, false},
      {"zero side", kPixelFormatBGRA, 0, 4, {{0, 4, 0}}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PixelBuffer::blockSize(c.format, c.width, c.height, c.planes) != 0, c.valid) << c.name;
    EXPECT_EQ(PixelBuffer::create(c.format, c.width, c.height, c.planes) != nullptr, c.valid) << c.name;
  }
}

}  // namespace
