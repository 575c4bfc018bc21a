#include "platform/ui/GraphicsContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/Screen.h"

namespace platform::ui {
namespace {

void setSourceColor(cairo_t* cr, const Color& color) {
  const Color c = color.resolved();
  cairo_set_source_rgba(cr, c.redComponent(), c.greenComponent(), c.blueComponent(), c.alphaComponent());
}

// Borrows the image's pixels; cairo only reads a source surface.
cairo_surface_t* borrowSurface(const PixelBuffer& pixels) {
  return cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels.pixels.data())), CAIRO_FORMAT_ARGB32,
      pixels.width, pixels.height, pixels.width * 4);
}

struct Slice {
  Rect source;       // points of the image
  Rect destination;  // points of the context
  bool tiles;
};

}  // namespace

void GraphicsContext::saveState() { cairo_save(cr_); }
void GraphicsContext::restoreState() { cairo_restore(cr_); }
void GraphicsContext::translate(double x, double y) { cairo_translate(cr_, x, y); }

bool GraphicsContext::concat(const AffineTransform& t) {
  // A matrix cairo cannot invert would break the whole context.
  if (!t.isInvertible()) return false;
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
  cairo_transform(cr_, &m);
  return true;
}

void GraphicsContext::setPath(const Path& path) {
  cairo_new_path(cr_);
  for (const auto& e : path.elements()) {
    switch (e.kind) {
      case Path::Kind::Move:
        cairo_move_to(cr_, e.points[0].x, e.points[0].y);
        break;
      case Path::Kind::Line:
        cairo_line_to(cr_, e.points[0].x, e.points[0].y);
        break;
      case Path::Kind::Curve:
        if (!cairo_has_current_point(cr_)) cairo_move_to(cr_, e.points[0].x, e.points[0].y);
        cairo_curve_to(cr_, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
        break;
      case Path::Kind::Arc:
        // Screen y grows down, so the platform's clockwise is cairo's
        // increasing angle.
        if (e.clockwise) {
          cairo_arc(cr_, e.points[0].x, e.points[0].y, e.radius, e.startAngle, e.endAngle);
        } else {
          cairo_arc_negative(cr_, e.points[0].x, e.points[0].y, e.radius, e.startAngle, e.endAngle);
        }
        break;
      case Path::Kind::Close:
        cairo_close_path(cr_);
        break;
    }
  }
}

void GraphicsContext::clip(const Path& path) {
  setPath(path);
  cairo_clip(cr_);
}

void GraphicsContext::fill(const Path& path, const Color& color, bool evenOdd) {
  cairo_save(cr_);
  setPath(path);
  cairo_set_fill_rule(cr_, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  setSourceColor(cr_, color);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void GraphicsContext::stroke(const Path& path, const Color& color, double lineWidth) {
  if (!(lineWidth > 0)) return;
  cairo_save(cr_);
  setPath(path);
  cairo_set_line_width(cr_, lineWidth);
  setSourceColor(cr_, color);
  cairo_stroke(cr_);
  cairo_restore(cr_);
}

void GraphicsContext::drawImage(const Image& image, Rect rect, std::optional<Color> tint) {
  if (rect.isEmpty()) return;
  if (!image.hasPixels()) {
    drawPlaceholder(image, rect);
    return;
  }
  // The image's own tint wins; a template image without any tint is black.
  std::optional<Color> color = image.tintColor();
  if (!color && image.renderingMode() == ImageRenderingMode::AlwaysTemplate) color = tint.value_or(Color::black());
  cairo_save(cr_);
  const bool mirrored = image.isHorizontallyFlipped() != (image.flipsForRightToLeftLayoutDirection() && rightToLeft_);
  if (mirrored) {
    cairo_translate(cr_, 2 * rect.minX() + rect.width(), 0);
    cairo_scale(cr_, -1, 1);
  }
  drawPixels(image, rect, color);
  cairo_restore(cr_);
}

void GraphicsContext::drawPixels(const Image& image, Rect rect, const std::optional<Color>& tint) {
  const PixelBuffer& pixels = *image.pixels();
  const Size size = image.size();
  const EdgeInsets caps = image.capInsets();
  cairo_surface_t* surface = borrowSurface(pixels);

  // Nine slices when cap insets are set (one slice otherwise); caps that do
  // not fit shrink to share the space.
  std::vector<Slice> slices;
  const bool hasCaps = caps.left > 0 || caps.right > 0 || caps.top > 0 || caps.bottom > 0;
  if (!hasCaps) {
    slices.push_back({Rect{{0, 0}, size}, rect, false});
  } else {
    const double l = std::min(caps.left, size.width), r = std::min(caps.right, size.width - l);
    const double t = std::min(caps.top, size.height), b = std::min(caps.bottom, size.height - t);
    const double fitX = std::min(1.0, rect.width() / std::max(l + r, 1e-9));
    const double fitY = std::min(1.0, rect.height() / std::max(t + b, 1e-9));
    const double srcX[4] = {0, l, size.width - r, size.width};
    const double srcY[4] = {0, t, size.height - b, size.height};
    const double dstX[4] = {rect.minX(), rect.minX() + l * fitX, rect.maxX() - r * fitX, rect.maxX()};
    const double dstY[4] = {rect.minY(), rect.minY() + t * fitY, rect.maxY() - b * fitY, rect.maxY()};
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        Slice s{Rect::make(srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]),
                Rect::make(dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]),
                image.resizingMode() == ImageResizingMode::Tile && (row == 1 || col == 1)};
        if (!s.source.isEmpty() && !s.destination.isEmpty()) slices.push_back(s);
      }
    }
  }

  const double scale = image.scale();
  for (const Slice& s : slices) {
    cairo_save(cr_);
    cairo_rectangle(cr_, s.destination.minX(), s.destination.minY(), s.destination.width(), s.destination.height());
    cairo_clip(cr_);
    // Slices of a capped image are cut out, so scaling one never blends in
    // pixels of its neighbours.
    cairo_surface_t* source = surface;
    if (hasCaps) {
      source = cairo_surface_create_for_rectangle(surface, s.source.minX() * scale, s.source.minY() * scale,
                                                  s.source.width() * scale, s.source.height() * scale);
    }
    cairo_translate(cr_, s.destination.minX(), s.destination.minY());
    if (!s.tiles) {
      cairo_scale(cr_, s.destination.width() / s.source.width(), s.destination.height() / s.source.height());
      if (!hasCaps) cairo_translate(cr_, -s.source.minX(), -s.source.minY());
    }
    cairo_scale(cr_, 1 / scale, 1 / scale);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
    cairo_pattern_set_extend(pattern, s.tiles ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    if (tint) {
      setSourceColor(cr_, *tint);
      cairo_mask(cr_, pattern);
    } else {
      cairo_set_source(cr_, pattern);
      cairo_paint(cr_);
    }
    cairo_pattern_destroy(pattern);
    if (source != surface) cairo_surface_destroy(source);
    cairo_restore(cr_);
  }
  cairo_surface_destroy(surface);
}

void GraphicsContext::drawPlaceholder(const Image& image, Rect rect) {
  cairo_save(cr_);
  cairo_rectangle(cr_, rect.minX(), rect.minY(), rect.width(), rect.height());
  cairo_clip_preserve(cr_);
  cairo_set_source_rgba(cr_, 0.5, 0.5, 0.5, 0.25);
  cairo_fill_preserve(cr_);
  cairo_set_source_rgba(cr_, 0.5, 0.5, 0.5, 0.9);
  cairo_set_line_width(cr_, 1);
  cairo_stroke(cr_);
  if (!image.name().empty()) {
    cairo_select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, std::clamp(rect.height() * 0.4, 4.0, 12.0));
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, image.name().c_str(), &extents);
    cairo_move_to(cr_, rect.midX() - std::min(extents.width, rect.width()) / 2 - extents.x_bearing,
                  rect.midY() - extents.height / 2 - extents.y_bearing);
    cairo_set_source_rgba(cr_, 0.25, 0.25, 0.25, 1);
    cairo_show_text(cr_, image.name().c_str());
  }
  cairo_restore(cr_);
}

Image::Ptr imageFromCairoSurface(cairo_surface_t* surface, double scale) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    return nullptr;
  }
  cairo_surface_flush(surface);
  PixelBuffer buffer{cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface), {}};
  buffer.pixels.resize(static_cast<size_t>(buffer.width) * buffer.height);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < buffer.height; ++y) {
    std::memcpy(&buffer.pixels[static_cast<size_t>(y) * buffer.width], data + static_cast<size_t>(y) * stride,
                static_cast<size_t>(buffer.width) * 4);
  }
  return Image::fromPixels(std::move(buffer), scale);
}

cairo_surface_t* createCairoSurface(double width, double height, const std::string& what) {
  if (!(width >= 1 && height >= 1 && width <= Image::kMaxSurfaceSide && height <= Image::kMaxSurfaceSide)) {
    warn(what + ": refusing a drawing surface of " + std::to_string(width) + "x" + std::to_string(height) +
         " pixels (1 to " + std::to_string(Image::kMaxSurfaceSide) + " a side)");
    return nullptr;
  }
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    warn(what + ": cannot make a drawing surface: " + cairo_status_to_string(cairo_surface_status(surface)));
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

ImageRenderer::ImageRenderer(Size size, double scale, bool opaque) : size_(size), scale_(scale), opaque_(opaque) {}

Image::Ptr ImageRenderer::image(const std::function<void(GraphicsContext&)>& actions) const {
  const double scale = scale_ > 0 && std::isfinite(scale_) ? scale_ : Screen::main().scale();
  cairo_surface_t* surface =
      createCairoSurface(std::ceil(size_.width * scale), std::ceil(size_.height * scale), "ImageRenderer");
  if (!surface) return nullptr;
  cairo_t* cr = cairo_create(surface);
  if (opaque_) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
  }
  cairo_scale(cr, scale, scale);
  {
    GraphicsContext context(cr);
    if (actions) actions(context);
  }
  cairo_destroy(cr);
  auto image = imageFromCairoSurface(surface, scale);
  cairo_surface_destroy(surface);
  return image;
}

}  // namespace platform::ui
