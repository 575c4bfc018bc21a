#pragma once

// The frame link between the screen-broadcast extension and the app: the
// byte form of a bi-planar 4:2:0 frame (zlib-compressed planes behind an
// 80-byte header), and the pixel operations both ends use on such frames
// (BT.709 YCbCr to BGRA, aspect fit, scaling, rotation).
//
// Every decoder here treats its input as hostile: sizes are checked for
// overflow and against the side and byte caps of PixelBuffer before any
// memory is touched, and inflation stops at the announced plane size.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "orvandakit/Common/PixelBufferConverter/PixelBuffer.h"

struct PixelSize {
  size_t width = 0;
  size_t height = 0;
  bool operator==(const PixelSize&) const = default;
};

class TUOPixelBufferSerialization {
 public:
  static constexpr size_t kHeaderBytes = 80;
  static constexpr size_t kScratchBytes = size_t{1} << 20;

  // Serialized frame of a 420f/420v buffer with exactly two planes; empty
  // for any other buffer.
  static std::optional<std::vector<uint8_t>> dataForBiplanarPixelBuffer(const PixelBuffer& buffer,
                                                                        uint32_t orientation, double timestamp);
  // A new bi-planar buffer from a serialized frame, or null (logged) when
  // the frame is malformed. Orientation and timestamp are stored through
  // the optional out-parameters once the header has been read.
  static PixelBufferRef createPixelBufferFromData(std::span<const uint8_t> data, uint32_t* orientation,
                                                  double* timestamp);

  // zlib stream at level 1; empty when the stream cannot be set up.
  static std::optional<std::vector<uint8_t>> compress(std::span<const uint8_t> bytes);
  // Inflated bytes; empty for no input or a set-up failure. Inflation stops
  // once |limit| bytes are produced (one more is taken, so a caller can see
  // that the stream is longer than it announced).
  static std::optional<std::vector<uint8_t>> decompress(std::span<const uint8_t> bytes,
                                                        size_t limit = PixelBuffer::kMaxBytes);

  // BGRA from a full-range (420f) buffer; null (logged) for anything else.
  static PixelBufferRef createBGRAPixelBufferFromYCbCrPixelBuffer(const PixelBuffer& buffer);
  // BGRA turned by an image orientation: 3 a half turn, 6 a quarter turn
  // counter-clockwise, 8 a quarter turn clockwise (6 and 8 swap the sides);
  // null for other orientations.
  static PixelBufferRef createRotatedBGRAPixelBufferFromBGRAPixelBuffer(const PixelBuffer& buffer,
                                                                        uint32_t orientation);
  static bool calculateFit(PixelSize currentSize, size_t newMaxSize, PixelSize* outSize);
  // In place on |width| and |height| (the box); false, changing nothing,
  // for a zero numerator or denominator or a missing place.
  static bool fitToDesiredAspectRatio(size_t numerator, size_t denominator, size_t* width, size_t* height);
  static PixelBufferRef createResizedBGRAPixelBufferFromBGRAPixelBuffer(const PixelBuffer& buffer,
                                                                        size_t desiredMaxSize);
  static PixelBufferRef createResizedBGRAPixelBufferFromBGRAPixelBuffer(const PixelBuffer& buffer, PixelSize size);

  // Physical memory in use by the process, in MiB.
  static double getMemoryUsage();
};
