#include "platform/ui/render/TextDrawing.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace platform::ui::render {

void drawText(cairo_t* cr, const TextDrawingRequest& request, Rect rect) {
  if (request.text.empty() || rect.isEmpty() || !(request.pointSize > 0) || !std::isfinite(request.pointSize)) return;
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, "DejaVu Sans");
  pango_font_description_set_absolute_size(font, std::min(request.pointSize, 1000.0) * PANGO_SCALE);
  pango_font_description_set_weight(font, request.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font, request.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  // Pango checks the text is UTF-8 and shows bad bytes as boxes.
  pango_layout_set_text(layout, request.text.c_str(), static_cast<int>(request.text.size()));
  pango_layout_set_width(layout, static_cast<int>(std::min(rect.width(), 100000.0) * PANGO_SCALE));
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  if (request.maxLines == 1) {
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_height(layout, -1);
  } else if (request.maxLines > 1) {
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_height(layout, -request.maxLines);
  }
  switch (request.horizontal) {
    case TextHorizontal::Left:
      pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
      break;
    case TextHorizontal::Center:
      pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
      break;
    case TextHorizontal::Right:
      pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
      break;
  }
  int width = 0, height = 0;
  pango_layout_get_size(layout, &width, &height);
  const double textHeight = static_cast<double>(height) / PANGO_SCALE;
  const double y = request.placement == TextPlacement::CenteredVertically
                       ? rect.minY() + (rect.height() - textHeight) / 2
                       : rect.minY();
  const Color c = request.color.resolved();
  cairo_save(cr);
  cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
  cairo_clip(cr);
  cairo_set_source_rgba(cr, c.redComponent(), c.greenComponent(), c.blueComponent(), c.alphaComponent());
  cairo_move_to(cr, rect.minX(), y);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
}

}  // namespace platform::ui::render
