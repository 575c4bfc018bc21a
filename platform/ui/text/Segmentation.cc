#include <pango/pango.h>

#include "platform/ui/text/TextEngine.h"

namespace platform::ui::text {
namespace {

bool isSeparator(gunichar c) { return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029 || c == 0x85; }

}  // namespace

std::vector<Grapheme> segmentText(const std::string& text) {
  const char* s = text.c_str();
  glong chars = g_utf8_strlen(s, static_cast<gssize>(text.size()));
  std::vector<PangoLogAttr> attrs(static_cast<size_t>(chars) + 1);
  pango_get_log_attrs(s, static_cast<int>(text.size()), -1, pango_language_from_string("en"), attrs.data(),
                      static_cast<int>(attrs.size()));
  std::vector<Grapheme> out;
  const char* p = s;
  for (glong i = 0; i < chars; ++i) {
    size_t byte = static_cast<size_t>(p - s);
    gunichar c = g_utf8_get_char(p);
    const PangoLogAttr& a = attrs[static_cast<size_t>(i)];
    if (a.is_cursor_position || out.empty()) {
      if (!out.empty()) out.back().byteEnd = byte;
      Grapheme g;
      g.byteStart = byte;
      g.breakBefore = a.is_line_break && i > 0;
      g.white = a.is_white;
      g.lineSeparator = isSeparator(c);
      out.push_back(g);
    }
    p = g_utf8_next_char(p);
  }
  if (!out.empty()) out.back().byteEnd = text.size();
  return out;
}

}  // namespace platform::ui::text
