#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/TraitCollection.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/TextLayout.h"

namespace platform::ui::render {

struct LayoutDrawingStyle {
  // For characters without a font or colour of their own.
  Font font = Font::systemFont(17);
  Color color = Color::black();
  TraitCollection traits;
  // Lines of natural alignment are mirrored within this width (drawn flush
  // right, for right-to-left views); 0 leaves them.
  double mirrorNaturalLinesWithin = 0;
};

// Draws |text| as |layout| (made from it by the text library) places it,
// with the layout's (0, 0) at |origin|: each line on its baseline, each run
// of equal attributes at the place the layout measured for its first
// character, an ellipsis over the characters it hides. The text library's
// own pango context and faces draw, so what is drawn is what was measured.
// While a fixed measurer is active every character is drawn at its own
// measured place.
void drawTextLayout(GraphicsContext& context, const AttributedString& text, const text::TextLayout& layout,
                    Point origin, const LayoutDrawingStyle& style);

}  // namespace platform::ui::render
