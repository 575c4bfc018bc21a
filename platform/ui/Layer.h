#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AffineTransform.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Path.h"

namespace platform::ui {

// What a renderer draws for a view or on its own: geometry, background,
// corners, border, shadow, contents, a mask and sublayers. A view's own layer
// takes its geometry (bounds and position) from the view; standalone layers
// (sublayers) use their own. Layers keep concrete colours: set colours
// resolved for the view's traits.
struct Layer {
  using Ptr = std::shared_ptr<Layer>;

  Layer() = default;
  virtual ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;
  static Ptr create() { return std::make_shared<Layer>(); }
  virtual const char* typeName() const { return "Layer"; }

  // Geometry: |position| is where the anchor point (unit coordinates of the
  // bounds) sits in the superlayer; the transform turns about it.
  Rect bounds;
  Point position;
  Point anchorPoint{0.5, 0.5};
  AffineTransform transform;
  // The untransformed rectangle in the superlayer's coordinates.
  Rect frame() const;
  void setFrame(Rect frame);

  bool hidden = false;
  double opacity = 1;
  std::optional<Color> backgroundColor;
  double cornerRadius = 0;
  // CornerMask bits of the corners the radius rounds.
  unsigned maskedCorners = AllCorners;
  double borderWidth = 0;
  std::optional<Color> borderColor;
  bool masksToBounds = false;
  std::optional<Color> shadowColor;
  double shadowOpacity = 0;
  Size shadowOffset{0, -3};
  double shadowRadius = 3;
  // The shadow's shape; without one the rounded bounds cast it.
  std::optional<Path> shadowPath;
  // Drawn to fill the bounds, under the sublayers.
  Image::Ptr contents;
  // Only where the mask layer has coverage does this layer show.
  Ptr mask;

  // The rounded rectangle of the bounds (for clipping and backgrounds).
  Path boundsPath() const;

  // Sublayers, back to front. Adding a layer that has another superlayer
  // moves it; a layer cannot hold itself or an ancestor.
  const std::vector<Ptr>& sublayers() const { return sublayers_; }
  void addSublayer(const Ptr& layer);
  void insertSublayer(const Ptr& layer, size_t index);
  void removeFromSuperlayer();
  Layer* superlayer() const { return superlayer_; }

 private:
  std::vector<Ptr> sublayers_;
  Layer* superlayer_ = nullptr;
};

enum class FillRule { NonZero, EvenOdd };

// Fills and strokes a path in the layer's coordinates.
struct ShapeLayer : Layer {
  static std::shared_ptr<ShapeLayer> create() { return std::make_shared<ShapeLayer>(); }
  const char* typeName() const override { return "ShapeLayer"; }

  std::optional<Path> path;
  std::optional<Color> fillColor = Color::black();
  FillRule fillRule = FillRule::NonZero;
  std::optional<Color> strokeColor;
  double lineWidth = 1;
  // The stroked part of the path as fractions of its length (0...1).
  double strokeStart = 0;
  double strokeEnd = 1;
};

// A linear (axial) gradient over the bounds. Points are unit coordinates of
// the bounds; without locations the colours are spread evenly.
struct GradientLayer : Layer {
  static std::shared_ptr<GradientLayer> create() { return std::make_shared<GradientLayer>(); }
  const char* typeName() const override { return "GradientLayer"; }

  std::vector<Color> colors;
  std::optional<std::vector<double>> locations;
  Point startPoint{0.5, 0};
  Point endPoint{0.5, 1};
};

enum class TextLayerAlignment { Natural, Left, Center, Right };

// One string drawn at a font size.
struct TextLayer : Layer {
  static std::shared_ptr<TextLayer> create() { return std::make_shared<TextLayer>(); }
  const char* typeName() const override { return "TextLayer"; }

  std::string string;
  double fontSize = 36;
  Color foregroundColor = Color::white();
  TextLayerAlignment alignment = TextLayerAlignment::Natural;
  bool wrapped = false;
};

}  // namespace platform::ui
