#include "platform/ui/render/ImageViewDrawing.h"

#include <algorithm>

namespace platform::ui::render {

Rect imageRectForContentMode(ContentMode mode, Size imageSize, Rect bounds) {
  const double w = imageSize.width, h = imageSize.height;
  // A name-only image has no size: its box fills the bounds.
  if (!(w > 0 && h > 0)) return bounds;
  switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
      return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
      const double sx = bounds.width() / w, sy = bounds.height() / h;
      const double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
      return Rect::make(bounds.midX() - w * s / 2, bounds.midY() - h * s / 2, w * s, h * s);
    }
    default:
      break;
  }
  double x = bounds.midX() - w / 2, y = bounds.midY() - h / 2;
  switch (mode) {
    case ContentMode::Top:
    case ContentMode::TopLeft:
    case ContentMode::TopRight:
      y = bounds.minY();
      break;
    case ContentMode::Bottom:
    case ContentMode::BottomLeft:
    case ContentMode::BottomRight:
      y = bounds.maxY() - h;
      break;
    default:
      break;
  }
  switch (mode) {
    case ContentMode::Left:
    case ContentMode::TopLeft:
    case ContentMode::BottomLeft:
      x = bounds.minX();
      break;
    case ContentMode::Right:
    case ContentMode::TopRight:
    case ContentMode::BottomRight:
      x = bounds.maxX() - w;
      break;
    default:
      break;
  }
  return Rect::make(x, y, w, h);
}

void drawImageView(GraphicsContext& context, const ImageView& view) {
  const auto image = view.displayedImage();
  if (!image) return;
  const Rect rect = imageRectForContentMode(view.contentMode(), image->size(), view.bounds());
  context.saveState();
  if (view.contentMode() == ContentMode::ScaleAspectFill) context.clip(Path::rect(view.bounds()));
  context.drawImage(*image, rect, view.tintColor().resolved(view.traitCollection()));
  context.restoreState();
}

}  // namespace platform::ui::render
