// Measuring members of AttributedString and Font: they live in the text
// library, beside the measurers they use.

#include <cmath>

#include "platform/ui/Font.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/TextEngine.h"
#include "platform/ui/text/TextLayout.h"

namespace platform::ui {

Rect AttributedString::boundingRect(Size size, unsigned options) const {
  text::TextContainer container;
  container.size = size;
  if (!(options & UsesLineFragmentOrigin)) {
    container.singleLine = true;
    container.size = {};
  }
  if (!(options & TruncatesLastVisibleLine)) container.size.height = 0;
  text::TextLayout layout = text::layoutText(*this, container);
  return Rect{{0, 0}, layout.size()};
}

Size AttributedString::sizeWithConstrainedWidth(double width) const {
  text::TextContainer container;
  container.size.width = width;
  Size s = text::layoutText(*this, container).size();
  return {std::ceil(s.width), std::ceil(s.height)};
}

size_t AttributedString::numberOfLines(double width) const {
  text::TextContainer container;
  container.size.width = width;
  return text::layoutText(*this, container).numberOfLines();
}

double Font::ascender() const { return text::activeEngine().metrics(*this).ascender; }
double Font::descender() const { return text::activeEngine().metrics(*this).descender; }
double Font::lineHeight() const { return text::activeEngine().metrics(*this).lineHeight; }
double Font::capHeight() const { return text::activeEngine().metrics(*this).capHeight; }
double Font::xHeight() const { return text::activeEngine().metrics(*this).xHeight; }

}  // namespace platform::ui
