// The pixel operations of the frame link, on libyuv (carried inside the
// packaged libwebrtc).
#include <cmath>

#include "app/Logging/EUKLog.h"
#include "libyuv/convert_argb.h"
#include "libyuv/rotate_argb.h"
#include "libyuv/scale_argb.h"
#include "orvandakit/Common/ScreenSharing/TUOPixelBufferSerialization.h"

namespace {

size_t roundUpToMultipleOf4(size_t v) { return (v + 3) / 4 * 4; }

// The box side rounded to a multiple of 4, without going past the box.
size_t fitSide(long wanted, size_t box) {
  size_t side = std::min(static_cast<size_t>(std::max(wanted, 0L)), box);
  side = roundUpToMultipleOf4(side);
  if (side > box) side = box / 4 * 4;
  return side;
}

bool isBGRA(const PixelBuffer& buffer) {
  return buffer.pixelFormat() == kPixelFormatBGRA && buffer.planeCount() == 1;
}

}  // namespace

PixelBufferRef TUOPixelBufferSerialization::createBGRAPixelBufferFromYCbCrPixelBuffer(const PixelBuffer& buffer) {
  if (buffer.pixelFormat() != kPixelFormat420f) {
    EUK_LOG_ERROR("TUOPixelBufferSerialization: Error: YCrCb Buffer should be full range.");
    return nullptr;
  }
  const size_t width = buffer.width();
  const size_t height = buffer.height();
  // The converter reads one CbCr pair per two luma columns and rows; a
  // chroma plane smaller than that would be read past its end.
  if (buffer.planeCount() != 2 || buffer.plane(0).width < width || buffer.plane(0).height < height ||
      buffer.plane(1).width < (width + 1) / 2 || buffer.plane(1).height < (height + 1) / 2) {
    EUK_LOG_ERROR("TUOPixelBufferSerialization: Error converting pixel buffer: %ld", -1L);
    return nullptr;
  }
  auto out = PixelBuffer::createBGRA(width, height);
  if (!out) return nullptr;
  const int result = libyuv::NV12ToARGBMatrix(
      buffer.planeData(0), static_cast<int>(buffer.plane(0).bytesPerRow), buffer.planeData(1),
      static_cast<int>(buffer.plane(1).bytesPerRow), out->planeData(0), static_cast<int>(out->plane(0).bytesPerRow),
      &libyuv::kYuvF709Constants, static_cast<int>(width), static_cast<int>(height));
  if (result != 0) {
    EUK_LOG_ERROR("TUOPixelBufferSerialization: Error converting pixel buffer: %ld", static_cast<long>(result));
    return nullptr;
  }
  return out;
}

PixelBufferRef TUOPixelBufferSerialization::createRotatedBGRAPixelBufferFromBGRAPixelBuffer(const PixelBuffer& buffer,
                                                                                          uint32_t orientation) {
  libyuv::RotationMode mode;
  bool swapsSides = true;
  switch (orientation) {
    case 3:
      mode = libyuv::kRotate180;
      swapsSides = false;
      break;
    case 6:
      mode = libyuv::kRotate270;  // a quarter turn counter-clockwise
      break;
    case 8:
      mode = libyuv::kRotate90;  // a quarter turn clockwise
      break;
    default:
      return nullptr;
  }
  if (!isBGRA(buffer)) return nullptr;
  const size_t outWidth = swapsSides ? buffer.height() : buffer.width();
  const size_t outHeight = swapsSides ? buffer.width() : buffer.height();
  auto out = PixelBuffer::createBGRA(outWidth, outHeight);
  if (!out) {
    EUK_LOG_ERROR("TUOPixelBufferSerialization: Could not create output rotated pixel buffer.");
    return nullptr;
  }
  const int result = libyuv::ARGBRotate(buffer.planeData(0), static_cast<int>(buffer.plane(0).bytesPerRow), out->planeData(0),
                                static_cast<int>(out->plane(0).bytesPerRow), static_cast<int>(buffer.width()),
                                static_cast<int>(buffer.height()), mode);
  if (result != 0) {
    EUK_LOG_ERROR("TUOPixelBufferSerialization: rotate error: %ld", static_cast<long>(result));
    return nullptr;
  }
  return out;
}

bool TUOPixelBufferSerialization::fitToDesiredAspectRatio(size_t numerator, size_t denominator, size_t* width,
                                                          size_t* height) {
  if (numerator == 0 || denominator == 0 || !width || !height) return false;
  const float ratio = static_cast<float>(numerator) / static_cast<float>(denominator);
  const size_t boxWidth = *width;
  const size_t boxHeight = *height;
  *width = fitSide(std::lround(ratio * static_cast<float>(boxHeight)), boxWidth);
  *height = fitSide(std::lround(static_cast<float>(boxWidth) / ratio), boxHeight);
  return true;
}

bool TUOPixelBufferSerialization::calculateFit(PixelSize currentSize, size_t newMaxSize, PixelSize* outSize) {
  size_t width = newMaxSize;
  size_t height = newMaxSize;
  if (!outSize || !fitToDesiredAspectRatio(currentSize.width, currentSize.height, &width, &height)) return false;
  *outSize = {width, height};
  return true;
}

PixelBufferRef TUOPixelBufferSerialization::createResizedBGRAPixelBufferFromBGRAPixelBuffer(const PixelBuffer& buffer,
                                                                                          size_t desiredMaxSize) {
  PixelSize size;
  if (!calculateFit({buffer.width(), buffer.height()}, desiredMaxSize, &size)) return nullptr;
  return createResizedBGRAPixelBufferFromBGRAPixelBuffer(buffer, size);
}

PixelBufferRef TUOPixelBufferSerialization::createResizedBGRAPixelBufferFromBGRAPixelBuffer(const PixelBuffer& buffer,
                                                                                          PixelSize size) {
  if (!isBGRA(buffer)) return nullptr;
  auto out = PixelBuffer::createBGRA(size.width, size.height);
  if (!out) {
    EUK_LOG_ERROR("TUOPixelBufferSerialization: Unable to scale image, error: %ld", -1L);
    return nullptr;
  }
  const int result = libyuv::ARGBScale(buffer.planeData(0), static_cast<int>(buffer.plane(0).bytesPerRow),
                               static_cast<int>(buffer.width()), static_cast<int>(buffer.height()), out->planeData(0),
                               static_cast<int>(out->plane(0).bytesPerRow), static_cast<int>(size.width),
                               static_cast<int>(size.height), libyuv::kFilterBilinear);
  if (result != 0) {
    EUK_LOG_ERROR("TUOPixelBufferSerialization: Unable to scale image, error: %ld", static_cast<long>(result));
    return nullptr;
  }
  return out;
}
