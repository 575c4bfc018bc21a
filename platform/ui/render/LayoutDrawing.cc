#include "platform/ui/render/LayoutDrawing.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/text/FixedMeasurer.h"
// The text library's pango context and faces: drawing goes through the same
// set-up as measuring.
#include "platform/ui/text/PangoFontSet.h"

namespace platform::ui::render {
namespace {

constexpr const char* kEllipsis = "\u2026";

// The byte offset in UTF-8 |s| of UTF-16 index |unit| (clamped to the end).
size_t byteAt(const std::string& s, size_t unit) {
  size_t units = 0;
  size_t i = 0;
  while (i < s.size() && units < unit) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    units += length == 4 ? 2 : 1;
    i = std::min(s.size(), i + length);
  }
  return i;
}

std::string slice(const std::string& s, TextRange range) {
  const size_t from = byteAt(s, range.location);
  return s.substr(from, byteAt(s, range.end()) - from);
}

PangoLayout* newLayout(const std::string& utf8, const Font& font) {
  PangoLayout* layout = pango_layout_new(text::sharedContext());
  PangoFontDescription* description = text::describeFont(font.withSize(std::min(font.pointSize, 1000.0)));
  pango_layout_set_font_description(layout, description);
  pango_font_description_free(description);
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  return layout;
}

// Whether the box of |utf8| on a truncated line stands for characters
// behind an ellipsis: the fixed measurer gives them one box holding several
// graphemes, pango a share of the ellipsis each, far narrower than the
// characters themselves.
bool isHidden(const std::string& utf8, double boxWidth, const Font& font) {
  const glong chars = g_utf8_strlen(utf8.c_str(), static_cast<gssize>(utf8.size()));
  if (chars >= 2) {
    std::vector<PangoLogAttr> attrs(static_cast<size_t>(chars) + 1);
    pango_get_log_attrs(utf8.c_str(), static_cast<int>(utf8.size()), -1, pango_language_get_default(), attrs.data(),
                        static_cast<int>(attrs.size()));
    for (glong i = 1; i < chars; ++i) {
      if (attrs[static_cast<size_t>(i)].is_cursor_position) return true;
    }
  }
  if (text::isFixedMeasurerActive() || !(font.pointSize > 0) || !std::isfinite(font.pointSize)) return false;
  PangoLayout* layout = newLayout(utf8, font);
  int width = 0;
  pango_layout_get_size(layout, &width, nullptr);
  g_object_unref(layout);
  const double natural = static_cast<double>(width) / PANGO_SCALE;
  return natural > 0 && boxWidth < natural / 2;
}

struct Run {
  std::string utf8;
  double x = 0;
  double width = 0;
  TextAttributes attributes;
};

void showRun(cairo_t* cr, const Run& run, double baselineY, const LayoutDrawingStyle& style) {
  if (run.utf8.empty()) return;
  const Font font = run.attributes.font.value_or(style.font);
  if (!(font.pointSize > 0) || !std::isfinite(font.pointSize)) return;
  const Color color = run.attributes.foregroundColor.value_or(style.color).resolved(style.traits);
  PangoLayout* layout = newLayout(run.utf8, font);
  const double ascent = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
  cairo_set_source_rgba(cr, color.redComponent(), color.greenComponent(), color.blueComponent(),
                        color.alphaComponent());
  cairo_move_to(cr, run.x, baselineY - ascent);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);

  // Lines under and through the run's measured width.
  const double thickness = std::max(1.0, font.pointSize / 16);
  auto rule = [&](double y, UnderlineStyle kind) {
    if (kind == UnderlineStyle::None) return;
    const double w = kind == UnderlineStyle::Thick ? thickness * 2 : thickness;
    cairo_rectangle(cr, run.x, y, run.width, w);
    if (kind == UnderlineStyle::Double) cairo_rectangle(cr, run.x, y + w * 2, run.width, w);
    cairo_fill(cr);
  };
  rule(baselineY + thickness, run.attributes.underlineStyle.value_or(UnderlineStyle::None));
  rule(baselineY - font.pointSize * 0.3, run.attributes.strikethroughStyle.value_or(UnderlineStyle::None));
}

}  // namespace

void drawTextLayout(GraphicsContext& context, const AttributedString& text, const text::TextLayout& layout,
                    Point origin, const LayoutDrawingStyle& style) {
  if (text.string().empty() || layout.lines().empty()) return;
  cairo_t* cr = context.cairo();
  const std::string& all = text.string();
  const bool eachCharacter = text::isFixedMeasurerActive();
  cairo_save(cr);
  for (const text::TextLine& line : layout.lines()) {
    double shift = 0;
    if (style.mirrorNaturalLinesWithin > 0) {
      const auto alignment = text.attributes(line.range.location).paragraphStyle.value_or(ParagraphStyle{}).alignment;
      if (alignment == TextAlignment::Natural) {
        shift = style.mirrorNaturalLinesWithin - line.rect.maxX() - line.rect.minX();
      }
    }
    const double baselineY = origin.y + line.baseline;
    Run run;
    TextRange runRange;  // the attribute run |run| belongs to
    bool open = false;
    auto flush = [&] {
      if (open) showRun(cr, run, baselineY, style);
      open = false;
    };
    for (const text::GraphemeBox& box : line.graphemes) {
      const std::string chars = slice(all, box.range);
      const double minX = origin.x + shift + box.minX;
      const double width = box.maxX - box.minX;
      TextRange effective;
      TextAttributes attributes = text.attributes(box.range.location, &effective);
      const bool hidden = layout.isTruncated() && isHidden(chars, width, attributes.font.value_or(style.font));
      if (hidden) {
        // Characters behind the ellipsis share its place: one glyph for all.
        if (open && run.utf8 == kEllipsis) {
          run.width = minX + width - run.x;
          continue;
        }
        flush();
        run = Run{kEllipsis, minX, width, attributes};
        runRange = effective;
        open = true;
        continue;
      }
      const bool kerned = attributes.kern.value_or(0) != 0;
      if (open && run.utf8 != kEllipsis && !eachCharacter && !kerned && effective == runRange) {
        run.utf8 += chars;
        run.x = std::min(run.x, minX);
        run.width = std::max(run.x + run.width, minX + width) - run.x;
        continue;
      }
      flush();
      run = Run{chars, minX, width, attributes};
      runRange = effective;
      open = true;
      if (eachCharacter || kerned) flush();
    }
    flush();
  }
  cairo_restore(cr);
}

}  // namespace platform::ui::render
