#pragma once

// A plain image buffer in memory: one BGRA plane, or the two planes (luma,
// interleaved CbCr) of a bi-planar 4:2:0 frame. The planes live in one
// 64-byte-aligned block owned by the buffer; a buffer is shared read-only
// once made, so it can be handed to a capture and kept as "last frame".

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Four-character pixel format codes, as the frame link carries them.
constexpr uint32_t kPixelFormat420f = 0x34323066;  // '420f', full range
constexpr uint32_t kPixelFormat420v = 0x34323076;  // '420v', video range
constexpr uint32_t kPixelFormatBGRA = 0x42475241;  // 'BGRA'

struct PixelBufferPlaneLayout {
  size_t width = 0;
  size_t height = 0;
  size_t bytesPerRow = 0;
};

class PixelBuffer {
 public:
  // Largest side and largest block this process makes; anything bigger is
  // refused rather than allocated.
  static constexpr size_t kMaxSide = 8192;
  static constexpr size_t kMaxBytes = size_t{64} << 20;

  // A zero-filled BGRA buffer (4 bytes per pixel, rows unpadded); null for
  // empty or oversized sides.
  static std::shared_ptr<PixelBuffer> createBGRA(size_t width, size_t height);
  // A buffer over the given planes, each starting on a 64-byte boundary
  // and filled with 0xFF until written; null when a plane is inconsistent
  // (bytes per row below the width in bytes) or a size overflows the caps.
  static std::shared_ptr<PixelBuffer> create(uint32_t pixelFormat, size_t width, size_t height,
                                             const std::vector<PixelBufferPlaneLayout>& planes);

  // The size of the block the planes need (each rounded up to 64 bytes),
  // or 0 when the layout is inconsistent or over the caps; the planes'
  // offsets in the block go to |offsets| when given.
  static size_t blockSize(uint32_t pixelFormat, size_t width, size_t height,
                          const std::vector<PixelBufferPlaneLayout>& planes, std::vector<size_t>* offsets = nullptr);

  uint32_t pixelFormat() const { return pixelFormat_; }
  size_t width() const { return width_; }
  size_t height() const { return height_; }
  size_t planeCount() const { return planes_.size(); }
  const PixelBufferPlaneLayout& plane(size_t index) const { return planes_.at(index); }
  uint8_t* planeData(size_t index) { return block_.get() + offsets_.at(index); }
  const uint8_t* planeData(size_t index) const { return block_.get() + offsets_.at(index); }
  size_t planeSize(size_t index) const { return planes_.at(index).bytesPerRow * planes_.at(index).height; }

  // Bytes per pixel of each plane of a known format (BGRA 4; 420f/420v:
  // luma 1, CbCr 2); 0 for an unknown format or plane.
  static size_t bytesPerPixel(uint32_t pixelFormat, size_t planeIndex);

 private:
  struct FreeBlock {
    void operator()(uint8_t* p) const;
  };
  PixelBuffer() = default;

  uint32_t pixelFormat_ = 0;
  size_t width_ = 0;
  size_t height_ = 0;
  std::vector<PixelBufferPlaneLayout> planes_;
  std::vector<size_t> offsets_;
  std::unique_ptr<uint8_t, FreeBlock> block_;
};

using PixelBufferRef = std::shared_ptr<PixelBuffer>;
