#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Diagnostics.h"

namespace platform::ui {
namespace {

double saneScale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1; }

uint32_t premultiplied(const Color& color) {
  const Color c = color.resolved();
  auto channel = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  const double a = std::clamp(c.alphaComponent(), 0.0, 1.0);
  return channel(a) << 24 | channel(c.redComponent() * a) << 16 | channel(c.greenComponent() * a) << 8 |
         channel(c.blueComponent() * a);
}

}  // namespace

Image::Ptr Image::fromPixels(PixelBuffer buffer, double scale, std::string name) {
  if (buffer.width <= 0 || buffer.height <= 0 ||
      buffer.pixels.size() != static_cast<size_t>(buffer.width) * static_cast<size_t>(buffer.height)) {
    warn("Image: pixel buffer does not match its size " + std::to_string(buffer.width) + "x" +
         std::to_string(buffer.height));
    return nullptr;
  }
  auto image = std::make_shared<Image>(std::move(name));
  image->pixels_ = std::make_shared<const PixelBuffer>(std::move(buffer));
  image->scale_ = saneScale(scale);
  return image;
}

Image::Ptr Image::filled(const Color& color, Size size, double scale) {
  scale = saneScale(scale);
  const double w = std::ceil(size.width * scale), h = std::ceil(size.height * scale);
  if (!(w >= 1 && h >= 1 && w <= kMaxSurfaceSide && h <= kMaxSurfaceSide)) {
    warn("Image: refusing a filled image of " + std::to_string(size.width) + "x" + std::to_string(size.height) +
         " points at scale " + std::to_string(scale));
    return nullptr;
  }
  PixelBuffer buffer{static_cast<int>(w), static_cast<int>(h), {}};
  buffer.pixels.assign(static_cast<size_t>(buffer.width) * buffer.height, premultiplied(color));
  return fromPixels(std::move(buffer), scale);
}

Size Image::size() const {
  if (!pixels_) return {};
  return {pixels_->width / scale_, pixels_->height / scale_};
}

Image::Ptr Image::self() const {
  if (auto shared = weak_from_this().lock()) return shared;
  return copy();
}

std::shared_ptr<Image> Image::copy() const {
  auto image = std::make_shared<Image>(name_, renderingMode_);
  image->pixels_ = pixels_;
  image->scale_ = scale_;
  image->tintColor_ = tintColor_;
  image->horizontallyFlipped_ = horizontallyFlipped_;
  image->flipsForRightToLeft_ = flipsForRightToLeft_;
  image->capInsets_ = capInsets_;
  image->resizingMode_ = resizingMode_;
  return image;
}

Image::Ptr Image::withRenderingMode(ImageRenderingMode mode) const {
  auto image = copy();
  image->renderingMode_ = mode;
  return image;
}

Image::Ptr Image::withTintColor(const Color& color) const {
  auto image = copy();
  image->tintColor_ = color;
  return image;
}

Image::Ptr Image::tinted(const Color& color) const {
  if (!pixels_) return self();
  const uint32_t fill = premultiplied(color);
  PixelBuffer out{pixels_->width, pixels_->height, {}};
  out.pixels.resize(pixels_->pixels.size());
  // Source-in: the colour, weighted by the image's own coverage.
  for (size_t i = 0; i < out.pixels.size(); ++i) {
    const uint32_t coverage = pixels_->pixels[i] >> 24;
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const uint32_t channel = (fill >> shift) & 0xff;
      result |= ((channel * coverage + 127) / 255) << shift;
    }
    out.pixels[i] = result;
  }
  auto image = copy();
  image->pixels_ = std::make_shared<const PixelBuffer>(std::move(out));
  image->tintColor_.reset();
  return image;
}

Image::Ptr Image::withHorizontallyFlippedOrientation() const {
  auto image = copy();
  image->horizontallyFlipped_ = !horizontallyFlipped_;
  return image;
}

Image::Ptr Image::imageFlippedForRightToLeftLayoutDirection() const {
  auto image = copy();
  image->flipsForRightToLeft_ = true;
  return image;
}

Image::Ptr Image::resizableImage(EdgeInsets capInsets, ImageResizingMode mode) const {
  auto clampInset = [](double v) { return std::isfinite(v) ? std::max(0.0, v) : 0.0; };
  auto image = copy();
  image->capInsets_ = {clampInset(capInsets.top), clampInset(capInsets.left), clampInset(capInsets.bottom),
                       clampInset(capInsets.right)};
  image->resizingMode_ = mode;
  return image;
}

}  // namespace platform::ui
