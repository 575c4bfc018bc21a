#pragma once

// Internal to the text library: what a measurer (pango, or the fixed one of
// screen tests) provides to the layout.

#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/text/ParagraphStyle.h"
#include "platform/ui/text/TextAttributes.h"
#include "platform/ui/text/TextLayout.h"
#include "platform/ui/text/Utf16.h"

namespace platform::ui::text {

struct ResolvedRun {
  size_t byteStart = 0;
  size_t byteEnd = 0;
  Font font;  // always set: the default font fills in
  double kern = 0;
  UnderlineStyle underline = UnderlineStyle::None;
  UnderlineStyle strikethrough = UnderlineStyle::None;
};

struct EngineRequest {
  const std::string& text;  // valid UTF-8, not empty
  const Utf16Offsets& offsets;
  std::vector<ResolvedRun> runs;
  ParagraphStyle style;
  double width = 0;  // 0: no wrapping
  bool wrap = true;
  // Lines per paragraph when truncating (the last one is ellipsized); 0: no
  // limit.
  int maxLinesPerParagraph = 0;
};

// A line as the engine made it: x from the line's own start (indent
// included, no alignment), y not yet placed.
struct EngineLine {
  TextRange range;
  double x = 0;
  double width = 0;
  double ascent = 0;
  double descent = 0;
  bool endsParagraph = false;
  bool ellipsized = false;
  std::vector<GraphemeBox> graphemes;
};

struct FaceMetrics {
  double ascender = 0;
  double descender = 0;  // negative
  double lineHeight = 0;
  double capHeight = 0;
  double xHeight = 0;
};

class TextEngine {
 public:
  virtual ~TextEngine() = default;
  virtual std::vector<EngineLine> layout(const EngineRequest& request) = 0;
  virtual FaceMetrics metrics(const Font& font) = 0;
};

// The fixed engine while a ScopedFixedMeasurer lives, else pango.
TextEngine& activeEngine();
TextEngine& pangoEngine();
TextEngine& fixedEngine();

// Text segmentation (grapheme clusters, line-break opportunities) shared by
// the engines; one entry per grapheme cluster.
struct Grapheme {
  size_t byteStart = 0;
  size_t byteEnd = 0;
  bool breakBefore = false;  // a line may start here
  bool white = false;
  bool lineSeparator = false;  // a hard break ("\n", "\r\n", U+2028, U+2029 ...)
};
std::vector<Grapheme> segmentText(const std::string& text);

}  // namespace platform::ui::text
