#pragma once

// Renders a picture into a new BGRA pixel buffer of the picture's size.

#include "orvandakit/Common/PixelBufferConverter/PixelBuffer.h"
#include "orvandakit/Common/PixelBufferConverter/ScreenImage.h"

class PixelBufferConverter {
 public:
  // Null for a picture whose extent is infinite or empty, or too large for
  // a buffer.
  PixelBufferRef convertToPixelBuffer(const ScreenImage& image) const;
};
