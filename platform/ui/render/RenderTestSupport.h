#pragma once

// Pixel probes for rendering tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ui/Image.h"

namespace platform::ui::render::testing {

inline std::string argb(uint32_t p) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08x", p);
  return buffer;
}

// Each premultiplied channel within |tolerance| of the expected one
// (antialiasing and rounding move them a little).
inline ::testing::AssertionResult pixelNear(const Image::Ptr& image, int x, int y, uint32_t expected,
                                            int tolerance = 3) {
  if (!image || !image->pixels()) return ::testing::AssertionFailure() << "no image";
  const auto& px = *image->pixels();
  if (x < 0 || y < 0 || x >= px.width || y >= px.height) {
    return ::testing::AssertionFailure() << "(" << x << "," << y << ") outside " << px.width << "x" << px.height;
  }
  const uint32_t actual = px.at(x, y);
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 0xff), e = static_cast<int>((expected >> shift) & 0xff);
    if (std::abs(a - e) > tolerance) {
      return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << argb(actual) << ", expected "
                                           << argb(expected);
    }
  }
  return ::testing::AssertionSuccess();
}

inline constexpr uint32_t kClear = 0x00000000;
inline constexpr uint32_t kRed = 0xffff0000;
inline constexpr uint32_t kGreen = 0xff00ff00;
inline constexpr uint32_t kBlue = 0xff0000ff;
inline constexpr uint32_t kWhite = 0xffffffff;
inline constexpr uint32_t kBlack = 0xff000000;

}  // namespace platform::ui::render::testing
