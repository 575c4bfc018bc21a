#include "orvandakit/Common/UI/Util/ImageUtil.h"

#include <cairo.h>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/render/ShadowBlur.h"

using platform::ui::Image;

Image::Ptr ImageWithColor(const platform::ui::Color& color, platform::ui::Size size) {
  if (!(size.width > 0) || !(size.height > 0)) return nullptr;
  return Image::filled(color, size);
}

Image::Ptr ImageTinted(const Image::Ptr& image, const platform::ui::Color& color) {
  return image ? image->tinted(color) : image;
}

Image::Ptr ImageWithShadow(const Image::Ptr& image, const platform::ui::Color& color) {
  if (!image || !image->hasPixels()) return image;
  // The platform's layers cast shadows only from a background or a shadow
  // path; an icon's shadow follows its own shape, so it is drawn here: the
  // shape in the shadow colour, one point down, blurred by one point, under
  // the icon, all within the icon's bounds.
  constexpr double kOffsetY = 1;
  constexpr double kRadius = 1;
  const auto size = image->size();
  const double scale = image->scale();
  const auto rect = platform::ui::Rect{{0, 0}, size};
  cairo_surface_t* shadow = platform::ui::createCairoSurface(size.width * scale, size.height * scale, "image shadow");
  if (!shadow) return image;
  {
    cairo_t* cr = cairo_create(shadow);
    cairo_scale(cr, scale, scale);
    platform::ui::GraphicsContext context(cr);
    context.translate(0, kOffsetY);
    if (auto shape = image->tinted(color)) context.drawImage(*shape, rect);
    cairo_destroy(cr);
  }
  cairo_surface_flush(shadow);
  platform::ui::render::blurSurface(shadow, kRadius * scale);
  cairo_surface_mark_dirty(shadow);
  auto drawn = platform::ui::ImageRenderer(size, scale).image([&](platform::ui::GraphicsContext& context) {
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    cairo_scale(cr, 1 / scale, 1 / scale);
    cairo_set_source_surface(cr, shadow, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    context.drawImage(*image->withRenderingMode(platform::ui::ImageRenderingMode::AlwaysOriginal), rect);
  });
  cairo_surface_destroy(shadow);
  // A surface the renderer refuses leaves the icon without its shadow rather
  // than without the icon.
  return drawn ? drawn : image;
}
