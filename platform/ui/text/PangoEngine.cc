#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>

#include "platform/ui/text/TextEngine.h"
#include "platform/ui/text/PangoFontSet.h"

namespace platform::ui::text {
namespace {

double fromPango(int units) { return static_cast<double>(units) / PANGO_SCALE; }
int toPango(double points) { return static_cast<int>(points * PANGO_SCALE); }

struct LayoutDeleter {
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

PangoUnderline pangoUnderline(UnderlineStyle style) {
  switch (style) {
    case UnderlineStyle::None: return PANGO_UNDERLINE_NONE;
    case UnderlineStyle::Single: return PANGO_UNDERLINE_SINGLE;
    case UnderlineStyle::Thick: return PANGO_UNDERLINE_SINGLE;
    case UnderlineStyle::Double: return PANGO_UNDERLINE_DOUBLE;
  }
  return PANGO_UNDERLINE_NONE;
}

PangoEllipsizeMode ellipsizeMode(LineBreakMode mode) {
  switch (mode) {
    case LineBreakMode::TruncateHead: return PANGO_ELLIPSIZE_START;
    case LineBreakMode::TruncateMiddle: return PANGO_ELLIPSIZE_MIDDLE;
    case LineBreakMode::TruncateTail: return PANGO_ELLIPSIZE_END;
    default: return PANGO_ELLIPSIZE_NONE;
  }
}

void applyRuns(PangoLayout* layout, const EngineRequest& request) {
  PangoAttrList* list = pango_attr_list_new();
  auto insert = [&](PangoAttribute* attr, const ResolvedRun& run) {
    attr->start_index = static_cast<guint>(run.byteStart);
    attr->end_index = static_cast<guint>(run.byteEnd);
    pango_attr_list_insert(list, attr);
  };
  for (const ResolvedRun& run : request.runs) {
    PangoFontDescription* desc = describeFont(run.font);
    insert(pango_attr_font_desc_new(desc), run);
    pango_font_description_free(desc);
    if (run.kern != 0) insert(pango_attr_letter_spacing_new(toPango(run.kern)), run);
    if (run.underline != UnderlineStyle::None) insert(pango_attr_underline_new(pangoUnderline(run.underline)), run);
    if (run.strikethrough != UnderlineStyle::None) insert(pango_attr_strikethrough_new(TRUE), run);
  }
  pango_layout_set_attributes(layout, list);
  pango_attr_list_unref(list);
}

class PangoEngine : public TextEngine {
 public:
  std::vector<EngineLine> layout(const EngineRequest& request) override {
    LayoutPtr layout(pango_layout_new(sharedContext()));
    PangoLayout* l = layout.get();
    pango_layout_set_text(l, request.text.c_str(), static_cast<int>(request.text.size()));
    applyRuns(l, request);
    pango_layout_set_alignment(l, PANGO_ALIGN_LEFT);  // the layout aligns lines itself
    if (request.style.headIndent != 0) pango_layout_set_indent(l, -toPango(request.style.headIndent));
    if (request.width > 0 && (request.wrap || request.maxLinesPerParagraph > 0)) {
      pango_layout_set_width(l, toPango(request.width));
      pango_layout_set_wrap(
          l, request.style.lineBreakMode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    }
    if (request.maxLinesPerParagraph > 0) {
      pango_layout_set_ellipsize(l, ellipsizeMode(request.style.lineBreakMode));
      pango_layout_set_height(l, -request.maxLinesPerParagraph);
    }
    return collectLines(l, request);
  }

  FaceMetrics metrics(const Font& font) override {
    PangoFontDescription* desc = describeFont(font);
    PangoFontMetrics* m = pango_context_get_metrics(sharedContext(), desc, nullptr);
    FaceMetrics out;
    out.ascender = fromPango(pango_font_metrics_get_ascent(m));
    out.descender = -fromPango(pango_font_metrics_get_descent(m));
    out.lineHeight = fromPango(pango_font_metrics_get_height(m));
    if (out.lineHeight <= 0) out.lineHeight = out.ascender - out.descender;
    pango_font_metrics_unref(m);
    out.capHeight = inkHeight(desc, "H");
    out.xHeight = inkHeight(desc, "x");
    pango_font_description_free(desc);
    return out;
  }

 private:
  static double inkHeight(const PangoFontDescription* desc, const char* glyph) {
    LayoutPtr layout(pango_layout_new(sharedContext()));
    pango_layout_set_font_description(layout.get(), desc);
    pango_layout_set_text(layout.get(), glyph, -1);
    PangoRectangle ink;
    pango_layout_get_extents(layout.get(), &ink, nullptr);
    return fromPango(ink.height);
  }

  static std::vector<EngineLine> collectLines(PangoLayout* l, const EngineRequest& request) {
    std::vector<EngineLine> lines;
    const bool ellipsized = pango_layout_is_ellipsized(l);
    int attrCount = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(l, &attrCount);
    // Byte offset of every character, to walk the cursor positions.
    std::vector<size_t> charBytes;
    for (const char* p = request.text.c_str(); *p; p = g_utf8_next_char(p)) {
      charBytes.push_back(static_cast<size_t>(p - request.text.c_str()));
    }
    charBytes.push_back(request.text.size());

    PangoLayoutIter* iter = pango_layout_get_iter(l);
    size_t charIndex = 0;
    do {
      PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
      PangoRectangle logical;
      pango_layout_iter_get_line_extents(iter, nullptr, &logical);
      int baseline = pango_layout_iter_get_baseline(iter);
      EngineLine out;
      size_t start = static_cast<size_t>(line->start_index);
      size_t end = start + static_cast<size_t>(line->length);
      out.range = {request.offsets.unitAt(start), request.offsets.unitAt(end) - request.offsets.unitAt(start)};
      out.x = fromPango(logical.x);
      out.width = fromPango(logical.width);
      out.ascent = fromPango(baseline - logical.y);
      out.descent = fromPango(logical.height) - out.ascent;
      out.ellipsized = ellipsized;
      while (charIndex < charBytes.size() && charBytes[charIndex] < start) ++charIndex;
      // One box per grapheme cluster: from its leading edge to the next one's.
      size_t first = charIndex;
      for (size_t c = first; c < charBytes.size() && charBytes[c] < end; ++c) {
        if (c != first && !(static_cast<int>(c) < attrCount && attrs[c].is_cursor_position)) continue;
        size_t next = c + 1;
        while (next < charBytes.size() && charBytes[next] < end &&
               !(static_cast<int>(next) < attrCount && attrs[next].is_cursor_position)) {
          ++next;
        }
        int x0 = 0, x1 = 0;
        pango_layout_line_index_to_x(line, static_cast<int>(charBytes[c]), FALSE, &x0);
        pango_layout_line_index_to_x(line, static_cast<int>(charBytes[next - 1]), TRUE, &x1);
        size_t byteEnd = next < charBytes.size() ? charBytes[next] : request.text.size();
        size_t u0 = request.offsets.unitAt(charBytes[c]);
        out.graphemes.push_back({{u0, request.offsets.unitAt(std::min(byteEnd, end)) - u0},
                                 out.x + fromPango(std::min(x0, x1)), out.x + fromPango(std::max(x0, x1))});
      }
      lines.push_back(std::move(out));
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);

    for (size_t i = 0; i < lines.size(); ++i) {
      size_t endByte = request.offsets.byteAt(lines[i].range.end());
      lines[i].endsParagraph = i + 1 == lines.size() || endByte >= request.text.size() ||
                               pango_layout_get_line_readonly(l, static_cast<int>(i + 1))->is_paragraph_start;
    }
    return lines;
  }
};

}  // namespace

TextEngine& pangoEngine() {
  static PangoEngine engine;
  return engine;
}

}  // namespace platform::ui::text
