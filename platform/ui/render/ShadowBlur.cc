#include "platform/ui/render/ShadowBlur.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace platform::ui::render {
namespace {

// One box pass over |count| pixels |step| apart, all four channels.
void boxPass(uint32_t* line, int count, int step, int half, std::vector<uint32_t>& scratch) {
  scratch.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) scratch[static_cast<size_t>(i)] = line[static_cast<ptrdiff_t>(i) * step];
  const int window = 2 * half + 1;
  for (int shift = 0; shift < 32; shift += 8) {
    int sum = 0;
    auto channel = [&](int i) -> int {
      if (i < 0 || i >= count) return 0;
      return static_cast<int>((scratch[static_cast<size_t>(i)] >> shift) & 0xff);
    };
    for (int i = -half; i <= half; ++i) sum += channel(i);
    for (int i = 0; i < count; ++i) {
      uint32_t& out = line[static_cast<ptrdiff_t>(i) * step];
      const uint32_t value = static_cast<uint32_t>((sum + window / 2) / window);
      out = (out & ~(0xffu << shift)) | (value << shift);
      sum += channel(i + half + 1) - channel(i - half);
    }
  }
}

}  // namespace

void blurSurface(cairo_surface_t* surface, double radius) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 || !(radius >= 1)) {
    return;
  }
  const int half = static_cast<int>(std::lround(std::min(radius, 200.0) / 2));
  if (half < 1) return;
  cairo_surface_flush(surface);
  auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  if (!data || width <= 0 || height <= 0) return;
  std::vector<uint32_t> scratch;
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < height; ++y) boxPass(data + static_cast<ptrdiff_t>(y) * stride, width, 1, half, scratch);
    for (int x = 0; x < width; ++x) boxPass(data + x, height, stride, half, scratch);
  }
  cairo_surface_mark_dirty(surface);
}

}  // namespace platform::ui::render
