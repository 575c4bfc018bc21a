#include "platform/ui/render/LayerContent.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/render/LayoutDrawing.h"

namespace platform::ui::render {
namespace {

void setSource(cairo_t* cr, const Color& color) {
  const Color c = color.resolved();
  cairo_set_source_rgba(cr, c.redComponent(), c.greenComponent(), c.blueComponent(), c.alphaComponent());
}

double unit(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

// Replaces cairo's current path by the part of it between fractions |start|
// and |end| of its length (flattened to lines).
void trimCurrentPath(cairo_t* cr, double start, double end) {
  cairo_path_t* flat = cairo_copy_path_flat(cr);
  struct Segment {
    double x0, y0, x1, y1, length;
    bool startsSubpath;
  };
  std::vector<Segment> segments;
  double total = 0, subStartX = 0, subStartY = 0, curX = 0, curY = 0;
  bool newSubpath = true;
  for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
    const cairo_path_data_t* d = &flat->data[i];
    switch (d->header.type) {
      case CAIRO_PATH_MOVE_TO:
        curX = subStartX = d[1].point.x;
        curY = subStartY = d[1].point.y;
        newSubpath = true;
        break;
      case CAIRO_PATH_LINE_TO:
      case CAIRO_PATH_CLOSE_PATH: {
        const double x = d->header.type == CAIRO_PATH_LINE_TO ? d[1].point.x : subStartX;
        const double y = d->header.type == CAIRO_PATH_LINE_TO ? d[1].point.y : subStartY;
        const double length = std::hypot(x - curX, y - curY);
        segments.push_back({curX, curY, x, y, length, newSubpath});
        total += length;
        newSubpath = false;
        curX = x;
        curY = y;
        break;
      }
      case CAIRO_PATH_CURVE_TO:  // not present in a flat path
        break;
    }
  }
  cairo_path_destroy(flat);
  cairo_new_path(cr);
  if (!(total > 0) || end <= start) return;
  const double from = start * total, to = end * total;
  double walked = 0;
  bool drawing = false;
  for (const auto& s : segments) {
    const double segStart = walked, segEnd = walked + s.length;
    walked = segEnd;
    if (segEnd < from || segStart > to || s.length <= 0) {
      if (s.startsSubpath) drawing = false;
      continue;
    }
    const double t0 = std::max(0.0, (from - segStart) / s.length), t1 = std::min(1.0, (to - segStart) / s.length);
    const double ax = s.x0 + (s.x1 - s.x0) * t0, ay = s.y0 + (s.y1 - s.y0) * t0;
    const double bx = s.x0 + (s.x1 - s.x0) * t1, by = s.y0 + (s.y1 - s.y0) * t1;
    if (!drawing || s.startsSubpath || t0 > 0) cairo_move_to(cr, ax, ay);
    cairo_line_to(cr, bx, by);
    drawing = true;
  }
}

void drawShape(GraphicsContext& context, const ShapeLayer& layer) {
  if (!layer.path || layer.path->isEmpty()) return;
  cairo_t* cr = context.cairo();
  cairo_save(cr);
  if (layer.fillColor) context.fill(*layer.path, *layer.fillColor, layer.fillRule == FillRule::EvenOdd);
  if (layer.strokeColor && layer.lineWidth > 0 && std::isfinite(layer.lineWidth)) {
    context.setPath(*layer.path);
    const double start = unit(layer.strokeStart), end = unit(layer.strokeEnd);
    if (start > 0 || end < 1) trimCurrentPath(cr, start, end);
    cairo_set_line_width(cr, layer.lineWidth);
    setSource(cr, *layer.strokeColor);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void drawGradient(GraphicsContext& context, const GradientLayer& layer) {
  if (layer.colors.empty()) return;
  const Rect b = layer.bounds;
  cairo_t* cr = context.cairo();
  cairo_pattern_t* pattern = cairo_pattern_create_linear(
      b.minX() + layer.startPoint.x * b.width(), b.minY() + layer.startPoint.y * b.height(),
      b.minX() + layer.endPoint.x * b.width(), b.minY() + layer.endPoint.y * b.height());
  const size_t n = layer.colors.size();
  // Locations only count when there is one per colour, as on the platform.
  const bool useLocations = layer.locations && layer.locations->size() == n;
  for (size_t i = 0; i < n; ++i) {
    const double offset = useLocations ? unit((*layer.locations)[i]) : (n == 1 ? 0.0 : double(i) / double(n - 1));
    const Color c = layer.colors[i].resolved();
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.redComponent(), c.greenComponent(), c.blueComponent(),
                                      c.alphaComponent());
  }
  cairo_save(cr);
  cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
  cairo_set_source(cr, pattern);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_pattern_destroy(pattern);
}

// A text layer's string, laid out by the text library in the layer's bounds
// from their top: one line cut with an ellipsis, or wrapped.
void drawTextLayer(GraphicsContext& context, const TextLayer& layer) {
  if (layer.string.empty() || !(layer.fontSize > 0) || !std::isfinite(layer.fontSize)) return;
  text::TextContainer container;
  container.size = layer.bounds.size;
  container.defaultFont = Font::systemFont(std::min(layer.fontSize, 1000.0));
  container.maximumNumberOfLines = layer.wrapped ? 0 : 1;
  container.defaultParagraphStyle.lineBreakMode = layer.wrapped ? LineBreakMode::WordWrap : LineBreakMode::TruncateTail;
  switch (layer.alignment) {
    case TextLayerAlignment::Center:
      container.defaultParagraphStyle.alignment = TextAlignment::Center;
      break;
    case TextLayerAlignment::Right:
      container.defaultParagraphStyle.alignment = TextAlignment::Right;
      break;
    case TextLayerAlignment::Left:
      container.defaultParagraphStyle.alignment = TextAlignment::Left;
      break;
    case TextLayerAlignment::Natural:
      container.defaultParagraphStyle.alignment = TextAlignment::Natural;
      break;
  }
  const AttributedString string(layer.string);
  LayoutDrawingStyle style;
  style.font = container.defaultFont;
  style.color = layer.foregroundColor;
  const Rect b = layer.bounds;
  if (context.isRightToLeft() && layer.alignment == TextLayerAlignment::Natural) {
    style.mirrorNaturalLinesWithin = b.width();
  }
  context.saveState();
  context.clip(Path::rect(b));
  drawTextLayout(context, string, text::layoutText(string, container), b.origin, style);
  context.restoreState();
}

}  // namespace

void drawLayerContent(GraphicsContext& context, const Layer& layer) {
  if (const auto* shape = dynamic_cast<const ShapeLayer*>(&layer)) {
    drawShape(context, *shape);
  } else if (const auto* gradient = dynamic_cast<const GradientLayer*>(&layer)) {
    drawGradient(context, *gradient);
  } else if (const auto* text = dynamic_cast<const TextLayer*>(&layer)) {
    drawTextLayer(context, *text);
  }
}

}  // namespace platform::ui::render
