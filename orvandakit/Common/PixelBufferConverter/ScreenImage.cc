#include "orvandakit/Common/PixelBufferConverter/ScreenImage.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<const ScreenImage> ScreenImage::constantColor(BGRAColor color, ImageExtent extent) {
  auto image = std::make_shared<ScreenImage>();
  image->color_ = color;
  image->extent_ = extent;
  return image;
}

std::shared_ptr<const ScreenImage> ScreenImage::fromBuffer(std::shared_ptr<const PixelBuffer> buffer) {
  if (!buffer || buffer->pixelFormat() != kPixelFormatBGRA) return nullptr;
  auto image = std::make_shared<ScreenImage>();
  image->extent_ = {0, 0, static_cast<double>(buffer->width()), static_cast<double>(buffer->height())};
  image->buffer_ = std::move(buffer);
  return image;
}

std::shared_ptr<const ScreenImage> ScreenImage::croppedTo(ImageExtent extent) const {
  auto image = std::make_shared<ScreenImage>(*this);
  const double left = std::max(extent_.x, extent.x);
  const double top = std::max(extent_.y, extent.y);
  // An infinite extent starts at -inf with an infinite size; its far edge
  // is +inf, not the NaN that adding them gives.
  auto farEdge = [](double origin, double size) { return std::isinf(size) ? size : origin + size; };
  const double right = std::min(farEdge(extent_.x, extent_.width), farEdge(extent.x, extent.width));
  const double bottom = std::min(farEdge(extent_.y, extent_.height), farEdge(extent.y, extent.height));
  image->extent_ = {left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
  return image;
}

BGRAColor ScreenImage::pixelAt(double x, double y) const {
  if (!buffer_) return color_;
  if (x < 0 || y < 0 || x >= static_cast<double>(buffer_->width()) || y >= static_cast<double>(buffer_->height())) {
    return {0, 0, 0, 0};
  }
  const uint8_t* p = buffer_->planeData(0) + static_cast<size_t>(y) * buffer_->plane(0).bytesPerRow +
                     static_cast<size_t>(x) * 4;
  return {p[0], p[1], p[2], p[3]};
}
