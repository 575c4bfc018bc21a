#include "orvandakit/Common/PixelBufferConverter/PixelBuffer.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kAlignment = 64;

bool roundUpToAlignment(size_t value, size_t* out) {
  size_t sum = 0;
  if (__builtin_add_overflow(value, kAlignment - 1, &sum)) return false;
  *out = sum / kAlignment * kAlignment;
  return true;
}

}  // namespace

void PixelBuffer::FreeBlock::operator()(uint8_t* p) const { std::free(p); }

size_t PixelBuffer::bytesPerPixel(uint32_t pixelFormat, size_t planeIndex) {
  switch (pixelFormat) {
    case kPixelFormatBGRA:
      return planeIndex == 0 ? 4 : 0;
    case kPixelFormat420f:
    case kPixelFormat420v:
      return planeIndex == 0 ? 1 : planeIndex == 1 ? 2 : 0;
    default:
      return 0;
  }
}

std::shared_ptr<PixelBuffer> PixelBuffer::createBGRA(size_t width, size_t height) {
  auto buffer = create(kPixelFormatBGRA, width, height, {{width, height, width * 4}});
  if (buffer) std::memset(buffer->planeData(0), 0, buffer->planeSize(0));
  return buffer;
}

size_t PixelBuffer::blockSize(uint32_t pixelFormat, size_t width, size_t height,
                              const std::vector<PixelBufferPlaneLayout>& planes, std::vector<size_t>* offsets) {
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || planes.empty()) return 0;
  size_t total = 0;
  for (size_t i = 0; i < planes.size(); ++i) {
    const auto& p = planes[i];
    if (p.width == 0 || p.height == 0 || p.width > kMaxSide || p.height > kMaxSide) return 0;
    const size_t perPixel = bytesPerPixel(pixelFormat, i);
    size_t rowBytes = 0;
    if (perPixel == 0 || __builtin_mul_overflow(p.width, perPixel, &rowBytes) || p.bytesPerRow < rowBytes) return 0;
    size_t size = 0;
    size_t rounded = 0;
    if (__builtin_mul_overflow(p.bytesPerRow, p.height, &size) || !roundUpToAlignment(size, &rounded)) return 0;
    if (offsets) offsets->push_back(total);
    if (__builtin_add_overflow(total, rounded, &total) || total > kMaxBytes) return 0;
  }
  return total;
}

std::shared_ptr<PixelBuffer> PixelBuffer::create(uint32_t pixelFormat, size_t width, size_t height,
                                                 const std::vector<PixelBufferPlaneLayout>& planes) {
  std::vector<size_t> offsets;
  const size_t total = blockSize(pixelFormat, width, height, planes, &offsets);
  if (total == 0) return nullptr;
  void* block = std::aligned_alloc(kAlignment, total);
  if (!block) return nullptr;
  std::memset(block, 0xFF, total);
  std::shared_ptr<PixelBuffer> buffer(new PixelBuffer());
  buffer->pixelFormat_ = pixelFormat;
  buffer->width_ = width;
  buffer->height_ = height;
  buffer->planes_ = planes;
  buffer->offsets_ = std::move(offsets);
  buffer->block_.reset(static_cast<uint8_t*>(block));
  return buffer;
}
