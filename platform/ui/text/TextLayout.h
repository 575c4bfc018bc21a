#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/ParagraphStyle.h"
#include "platform/ui/text/TextRange.h"

namespace platform::ui::text {

// The space a text is laid out in.
struct TextContainer {
  // A width of 0 (or less, or infinite) does not wrap; a height of 0 does
  // not limit.
  Size size;
  int maximumNumberOfLines = 0;  // 0: no limit
  // For characters without these attributes.
  Font defaultFont = Font::systemFont(12);
  ParagraphStyle defaultParagraphStyle;
  // One line per paragraph, nothing wrapped (what passes the width is cut).
  bool singleLine = false;
};

// One character (grapheme cluster) on a line; x in the layout's coordinates.
struct GraphemeBox {
  TextRange range;
  double minX = 0;
  double maxX = 0;
};

struct TextLine {
  TextRange range;  // the characters of the line, without its line break
  Rect rect;        // the line's used width and its full height
  double baseline = 0;
  bool endsParagraph = false;
  std::vector<GraphemeBox> graphemes;  // an ellipsis covers the characters it hides
};

// A text laid out in a container, with the active measurer.
class TextLayout {
 public:
  TextLayout() = default;
  TextLayout(std::vector<TextLine> lines, bool truncated, double containerWidth);

  const std::vector<TextLine>& lines() const { return lines_; }
  size_t numberOfLines() const { return lines_.size(); }
  // The union of the lines' rectangles (empty text: a zero rectangle).
  Rect usedRect() const { return usedRect_; }
  Size size() const { return {usedRect_.maxX(), usedRect_.maxY()}; }
  // Whether some of the text is not shown: truncated with an ellipsis, lines
  // beyond the limit, or a line passing the container's width.
  bool isTruncated() const { return truncated_; }
  // UTF-16 index of the character nearest |point| (layout coordinates):
  // a point beside a line takes its first or last character, above or below
  // the text the first or last line. 0 for an empty text.
  size_t characterIndex(Point point) const;

 private:
  std::vector<TextLine> lines_;
  Rect usedRect_;
  bool truncated_ = false;
};

TextLayout layoutText(const AttributedString& text, const TextContainer& container);

// The largest factor in [minimumScaleFactor, 1] by which the text's fonts
// can shrink so that it fits |container| without truncation (its width, its
// height when given, its line limit); minimumScaleFactor when even that does
// not fit.
double fittingScaleFactor(const AttributedString& text, const TextContainer& container, double minimumScaleFactor);

// |text| and |container| with every font scaled by |factor|.
AttributedString scaledText(const AttributedString& text, double factor);

}  // namespace platform::ui::text
