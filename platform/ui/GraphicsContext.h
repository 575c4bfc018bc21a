#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/AffineTransform.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Path.h"

struct _cairo;          // cairo_t and cairo_surface_t, kept out of includers
struct _cairo_surface;

namespace platform::ui {

// A drawing context over a cairo context, in points (the scale is already
// applied). Views draw their own content through it (View::draw) and image
// renderers hand it to their drawing blocks.
class GraphicsContext {
 public:
  explicit GraphicsContext(_cairo* cr, bool rightToLeft = false) : cr_(cr), rightToLeft_(rightToLeft) {}
  GraphicsContext(const GraphicsContext&) = delete;
  GraphicsContext& operator=(const GraphicsContext&) = delete;

  _cairo* cairo() const { return cr_; }
  // Images that flip for right-to-left layouts flip when this is set.
  bool isRightToLeft() const { return rightToLeft_; }
  void setRightToLeft(bool rtl) { rightToLeft_ = rtl; }

  void saveState();
  void restoreState();
  void translate(double x, double y);
  // False (and nothing changes) for a transform that flattens everything
  // or is not finite: nothing drawn through it would show.
  bool concat(const AffineTransform& transform);
  void clip(const Path& path);

  void fill(const Path& path, const Color& color, bool evenOdd = false);
  void fillRect(Rect rect, const Color& color) { fill(Path::rect(rect), color); }
  void stroke(const Path& path, const Color& color, double lineWidth);

  // Draws |image| into |rect|: cap insets keep the corners, template images
  // (or tinted ones) take |tint| (or their own tint colour), flipped images
  // mirror. An image without pixels is a box with its name in it.
  void drawImage(const Image& image, Rect rect, std::optional<Color> tint = std::nullopt);

  // Adds |path| as cairo's current path.
  void setPath(const Path& path);

 private:
  void drawPixels(const Image& image, Rect rect, const std::optional<Color>& tint);
  void drawPlaceholder(const Image& image, Rect rect);

  _cairo* cr_;
  bool rightToLeft_;
};

// Draws into a new bitmap and returns it as an image, like the platform's
// graphics image renderer. A scale of 0 means the main screen's. Sizes over
// Image::kMaxSurfaceSide pixels a side (or empty ones) give none.
class ImageRenderer {
 public:
  explicit ImageRenderer(Size size, double scale = 0, bool opaque = false);
  Image::Ptr image(const std::function<void(GraphicsContext&)>& actions) const;

 private:
  Size size_;
  double scale_;
  bool opaque_;
};

// The pixels of an ARGB32 cairo image surface as an image; none for another
// kind of surface.
Image::Ptr imageFromCairoSurface(_cairo_surface* surface, double scale);
// A new ARGB32 surface of |width| x |height| pixels, or none (with a warning
// naming |what|) over Image::kMaxSurfaceSide a side, when empty or when
// cairo cannot make it. The caller destroys it.
_cairo_surface* createCairoSurface(double width, double height, const std::string& what);

}  // namespace platform::ui
