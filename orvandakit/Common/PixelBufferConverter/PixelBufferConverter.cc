#include "orvandakit/Common/PixelBufferConverter/PixelBufferConverter.h"

#include <cmath>

PixelBufferRef PixelBufferConverter::convertToPixelBuffer(const ScreenImage& image) const {
  const ImageExtent& extent = image.extent();
  if (!extent.isFinite() || extent.isNull()) return nullptr;
  if (extent.width > PixelBuffer::kMaxSide || extent.height > PixelBuffer::kMaxSide) return nullptr;
  const auto width = static_cast<size_t>(std::lround(extent.width));
  const auto height = static_cast<size_t>(std::lround(extent.height));
  auto buffer = PixelBuffer::createBGRA(width, height);
  if (!buffer) return nullptr;
  for (size_t row = 0; row < height; ++row) {
    uint8_t* out = buffer->planeData(0) + row * buffer->plane(0).bytesPerRow;
    for (size_t col = 0; col < width; ++col, out += 4) {
      const BGRAColor c = image.pixelAt(extent.x + static_cast<double>(col), extent.y + static_cast<double>(row));
      out[0] = c.b;
      out[1] = c.g;
      out[2] = c.r;
      out[3] = c.a;
    }
  }
  return buffer;
}
