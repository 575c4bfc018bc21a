#include "platform/ui/render/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/Animation.h"
#include "platform/ui/AnimationLayer.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutTypes.h"
#include "platform/ui/Screen.h"
#include "platform/ui/render/ImageViewDrawing.h"
#include "platform/ui/render/LayerContent.h"
#include "platform/ui/render/ShadowBlur.h"
#include "platform/ui/render/LayoutDrawing.h"

namespace platform::ui::render {
namespace {

// Below this alpha the platform treats a view as invisible.
constexpr double kInvisibleAlpha = 0.01;

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// One node of the tree: a view's layer (geometry from the view) or a
// standalone layer, with the values it presents now: while an animation
// runs, the animated ones.
struct Node {
  const Layer& layer;
  const View* view;
  Rect bounds;
  Point position;  // where the anchor point sits in the parent
  double alpha;
  bool hidden;
  std::optional<Color> background;
  AffineTransform transform;
};

Node nodeFor(const View& view) {
  const Layer& layer = view.layer();
  const bool animating = AnimationStore::shared().hasAnimations(&layer);
  const ViewPresentation shown = animating ? presentation(view) : ViewPresentation{};
  const Rect frame = animating ? shown.frame : view.frame();
  std::optional<Color> background = animating ? shown.backgroundColor : view.backgroundColor();
  if (background) {
    background = background->resolved(view.traitCollection());
  } else {
    background = layer.backgroundColor;
  }
  return Node{layer,
              &view,
              animating ? shown.bounds : view.bounds(),
              {frame.minX() + layer.anchorPoint.x * frame.width(), frame.minY() + layer.anchorPoint.y * frame.height()},
              (animating ? shown.alpha : view.alpha()) * layer.opacity,
              view.isHidden() || layer.hidden,
              background,
              animating ? shown.transform : layer.transform};
}

Node nodeFor(const Layer& layer) {
  Node node{layer, nullptr, layer.bounds, layer.position, layer.opacity, layer.hidden, layer.backgroundColor,
            layer.transform};
  if (!AnimationStore::shared().hasAnimations(&layer)) return node;
  if (auto v = presentationValue(layer, "position"); v && std::holds_alternative<Point>(*v)) {
    node.position = std::get<Point>(*v);
  }
  if (auto v = presentationValue(layer, "bounds"); v && std::holds_alternative<Rect>(*v)) {
    node.bounds = std::get<Rect>(*v);
  }
  if (auto v = presentationValue(layer, "opacity"); v && std::holds_alternative<double>(*v)) {
    node.alpha = std::get<double>(*v);
  }
  if (auto v = presentationValue(layer, "backgroundColor"); v && std::holds_alternative<Color>(*v)) {
    node.background = std::get<Color>(*v);
  }
  return node;
}

// The label's text as its textLayout() places it, centred vertically in
// its bounds like the platform's labels.
void drawLabelText(GraphicsContext& context, const Label& label) {
  if (label.text().empty() && !label.attributedText()) return;
  AttributedString shown = label.attributedText() ? *label.attributedText() : AttributedString(label.text());
  LayoutDrawingStyle style;
  style.font = label.font();
  const double factor = label.actualScaleFactor();
  if (factor != 1) {
    shown = text::scaledText(shown, factor);
    style.font = style.font.withSize(style.font.pointSize * factor);
  }
  style.color = label.textColor().value_or(Color::black());
  style.traits = label.traitCollection();
  const text::TextLayout layout = label.textLayout();
  const Rect b = label.bounds();
  if (context.isRightToLeft() && label.textAlignment() == TextAlignment::Natural) {
    style.mirrorNaturalLinesWithin = b.width();
  }
  const double top = b.minY() + std::max(0.0, (b.height() - layout.size().height) / 2);
  context.saveState();
  context.clip(Path::rect(b));
  drawTextLayout(context, shown, layout, {b.minX(), top}, style);
  context.restoreState();
}

void drawNode(GraphicsContext& context, const Node& node);

void drawShadow(GraphicsContext& context, const Node& node, const Path& shape) {
  const Layer& layer = node.layer;
  if (!layer.shadowColor || !(layer.shadowOpacity > 0)) return;
  const Path* path = layer.shadowPath ? &*layer.shadowPath : nullptr;
  // Without a shadow path only a filled background casts a shadow.
  if (!path && !node.background) return;
  const Color color = layer.shadowColor->withAlphaComponent(layer.shadowColor->alphaComponent() *
                                                            std::clamp(layer.shadowOpacity, 0.0, 1.0));
  const double radius = finiteOr(layer.shadowRadius, 0);
  cairo_t* cr = context.cairo();
  // The blur works in device pixels: the radius scales with the drawing.
  double deviceRadius = radius, dy = 0;
  cairo_user_to_device_distance(cr, &deviceRadius, &dy);
  deviceRadius = std::hypot(deviceRadius, dy);
  const bool blurred = deviceRadius >= 1;
  if (blurred) cairo_push_group(cr);
  context.saveState();
  context.translate(finiteOr(layer.shadowOffset.width, 0), finiteOr(layer.shadowOffset.height, 0));
  context.fill(path ? *path : shape, color);
  context.restoreState();
  if (blurred) {
    cairo_pattern_t* shadow = cairo_pop_group(cr);
    cairo_surface_t* surface = nullptr;
    if (cairo_pattern_get_surface(shadow, &surface) == CAIRO_STATUS_SUCCESS) blurSurface(surface, deviceRadius);
    cairo_set_source(cr, shadow);
    cairo_paint(cr);
    cairo_pattern_destroy(shadow);
  }
}

void drawContentAndChildren(GraphicsContext& context, const Node& node, const Path& shape) {
  const Layer& layer = node.layer;
  context.saveState();
  if (layer.masksToBounds) context.clip(shape);
  if (layer.contents) context.drawImage(*layer.contents, node.bounds);
  drawLayerContent(context, layer);
  if (node.view) {
    if (const auto* label = dynamic_cast<const Label*>(node.view)) drawLabelText(context, *label);
    if (const auto* imageView = dynamic_cast<const ImageView*>(node.view)) drawImageView(context, *imageView);
    node.view->draw(context);
  }
  for (const auto& sublayer : layer.sublayers()) {
    if (sublayer) drawNode(context, nodeFor(*sublayer));
  }
  if (node.view) {
    for (const auto& subview : node.view->subviews()) {
      if (subview) drawNode(context, nodeFor(*subview));
    }
  }
  context.restoreState();
}

void drawNode(GraphicsContext& context, const Node& node) {
  const double alpha = std::clamp(finiteOr(node.alpha, 0), 0.0, 1.0);
  if (node.hidden || alpha < kInvisibleAlpha) return;
  const Layer& layer = node.layer;
  cairo_t* cr = context.cairo();
  const Rect b = node.bounds;

  const double geometry[] = {b.minX(), b.minY(), b.width(), b.height(), layer.anchorPoint.x, layer.anchorPoint.y};
  for (double v : geometry) {
    if (!std::isfinite(v)) return;
  }
  context.saveState();
  context.translate(finiteOr(node.position.x, 0), finiteOr(node.position.y, 0));
  if (!context.concat(node.transform)) {
    context.restoreState();
    return;
  }
  context.translate(-layer.anchorPoint.x * b.width() - b.minX(), -layer.anchorPoint.y * b.height() - b.minY());

  // A view reads in its own direction (right-to-left images flip, natural
  // text aligns right); its layers and subviews start from it.
  const bool outerRightToLeft = context.isRightToLeft();
  if (node.view) {
    context.setRightToLeft(node.view->effectiveUserInterfaceLayoutDirection() ==
                           UserInterfaceLayoutDirection::RightToLeft);
  }
  const bool grouped = alpha < 1 || layer.mask;
  if (grouped) cairo_push_group(cr);

  const Path shape = Path::roundedRect(b, layer.cornerRadius, layer.maskedCorners);
  drawShadow(context, node, shape);
  if (node.background) context.fill(shape, *node.background);
  drawContentAndChildren(context, node, shape);
  if (layer.borderWidth > 0 && std::isfinite(layer.borderWidth)) {
    // The border lies inside the bounds, over everything else.
    const double w = std::min(layer.borderWidth, std::min(b.width(), b.height()) / 2);
    const Rect inner = Rect::make(b.minX() + w / 2, b.minY() + w / 2, b.width() - w, b.height() - w);
    context.stroke(Path::roundedRect(inner, std::max(0.0, layer.cornerRadius - w / 2), layer.maskedCorners),
                   layer.borderColor.value_or(Color::black()), w);
  }

  if (grouped) {
    cairo_pattern_t* content = cairo_pop_group(cr);
    if (layer.mask) {
      cairo_push_group(cr);
      drawNode(context, nodeFor(*layer.mask));
      cairo_pattern_t* mask = cairo_pop_group(cr);
      cairo_push_group(cr);
      cairo_set_source(cr, content);
      cairo_mask(cr, mask);
      cairo_pattern_destroy(mask);
      cairo_pattern_destroy(content);
      content = cairo_pop_group(cr);
    }
    cairo_set_source(cr, content);
    cairo_paint_with_alpha(cr, alpha);
    cairo_pattern_destroy(content);
  }
  context.setRightToLeft(outerRightToLeft);
  context.restoreState();
}

}  // namespace

void drawView(GraphicsContext& context, const View& view) { drawNode(context, nodeFor(view)); }

void drawLayer(GraphicsContext& context, const Layer& layer) { drawNode(context, nodeFor(layer)); }

Image::Ptr renderViewImage(const View& view, double scale) {
  const Rect bounds = view.bounds();
  ImageRenderer renderer(bounds.size, scale);
  return renderer.image([&](GraphicsContext& context) {
    context.setRightToLeft(applicationLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft);
    // The view's frame origin at the image's origin.
    context.saveState();
    context.translate(-view.frame().minX(), -view.frame().minY());
    drawView(context, view);
    context.restoreState();
  });
}

}  // namespace platform::ui::render
