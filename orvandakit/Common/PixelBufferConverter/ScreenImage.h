#pragma once

// A picture to be rendered into a pixel buffer: either a constant colour
// over an extent (which may be infinite, as a colour generator's is), or a
// BGRA buffer cropped to an extent.

#include <cmath>
#include <cstdint>
#include <memory>

#include "orvandakit/Common/PixelBufferConverter/PixelBuffer.h"

struct ImageExtent {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  static ImageExtent infinite() { return {-INFINITY, -INFINITY, INFINITY, INFINITY}; }
  bool isFinite() const {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height);
  }
  bool isNull() const { return !(width > 0) || !(height > 0); }
};

struct BGRAColor {
  uint8_t b = 0, g = 0, r = 0, a = 255;
  bool operator==(const BGRAColor&) const = default;
};

class ScreenImage {
 public:
  static std::shared_ptr<const ScreenImage> constantColor(BGRAColor color, ImageExtent extent = ImageExtent::infinite());
  // The buffer must be BGRA; its extent is its own size.
  static std::shared_ptr<const ScreenImage> fromBuffer(std::shared_ptr<const PixelBuffer> buffer);
  // The same picture limited to |extent| (intersected with the current one).
  std::shared_ptr<const ScreenImage> croppedTo(ImageExtent extent) const;

  const ImageExtent& extent() const { return extent_; }
  // The colour of the pixel at integer position (x, y) of the extent's
  // coordinate space; transparent black outside the picture.
  BGRAColor pixelAt(double x, double y) const;

 private:
  ImageExtent extent_;
  BGRAColor color_;
  std::shared_ptr<const PixelBuffer> buffer_;
};

using ScreenImageRef = std::shared_ptr<const ScreenImage>;
