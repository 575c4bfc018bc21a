#include "platform/ui/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/text/TextEngine.h"

namespace platform::ui::text {
namespace {

constexpr double kFitTolerance = 1e-6;

bool limited(double extent) { return extent > 0 && std::isfinite(extent); }

std::vector<ResolvedRun> resolveRuns(const AttributedString& text, const Utf16Offsets& offsets,
                                     const Font& defaultFont) {
  std::vector<ResolvedRun> runs;
  text.enumerateAttributes(text.fullRange(), [&](const TextAttributes& a, TextRange range) {
    ResolvedRun run;
    run.byteStart = offsets.byteAt(range.location);
    run.byteEnd = offsets.byteAt(range.end());
    run.font = a.font.value_or(defaultFont);
    run.kern = a.kern.value_or(0);
    run.underline = a.underlineStyle.value_or(UnderlineStyle::None);
    run.strikethrough = a.strikethroughStyle.value_or(UnderlineStyle::None);
    runs.push_back(std::move(run));
  });
  return runs;
}

double alignmentShift(TextAlignment alignment, double available, double used) {
  double room = std::max(0.0, available - used);
  switch (alignment) {
    case TextAlignment::Center: return room / 2;
    case TextAlignment::Right: return room;
    default: return 0;  // left, natural (left-to-right) and justified
  }
}

}  // namespace

TextLayout::TextLayout(std::vector<TextLine> lines, bool truncated, double containerWidth)
    : lines_(std::move(lines)), truncated_(truncated) {
  if (lines_.empty()) return;
  double minX = std::numeric_limits<double>::max(), maxX = 0;
  for (const TextLine& line : lines_) {
    minX = std::min(minX, line.rect.minX());
    maxX = std::max(maxX, line.rect.maxX());
  }
  if (limited(containerWidth) && maxX > containerWidth + kFitTolerance) {
    maxX = containerWidth;  // what passes the edge is cut
    truncated_ = true;
  }
  minX = std::min(minX, maxX);
  usedRect_ = Rect::make(minX, 0, maxX - minX, lines_.back().rect.maxY());
}

size_t TextLayout::characterIndex(Point point) const {
  if (lines_.empty()) return 0;
  const TextLine* line = &lines_.back();
  for (const TextLine& l : lines_) {
    if (point.y < l.rect.maxY()) {
      line = &l;
      break;
    }
  }
  if (line->graphemes.empty()) return line->range.location;
  const GraphemeBox* nearest = &line->graphemes.front();
  double best = std::numeric_limits<double>::max();
  for (const GraphemeBox& g : line->graphemes) {
    if (point.x >= g.minX && point.x < g.maxX) return g.range.location;
    double distance = point.x < g.minX ? g.minX - point.x : point.x - g.maxX;
    if (distance < best) {
      best = distance;
      nearest = &g;
    }
  }
  return nearest->range.location;
}

TextLayout layoutText(const AttributedString& text, const TextContainer& container) {
  if (text.empty()) return {};
  const std::string& utf8 = text.string();
  Utf16Offsets offsets(utf8);
  TextAttributes first = text.attributes(0);
  ParagraphStyle style = first.paragraphStyle.value_or(container.defaultParagraphStyle);
  int maxLines = std::max(0, container.maximumNumberOfLines);
  if (container.singleLine) maxLines = 1;

  EngineRequest request{utf8, offsets, resolveRuns(text, offsets, container.defaultFont), style};
  request.width = limited(container.size.width) ? container.size.width : 0;
  request.wrap = !container.singleLine && style.lineBreakMode != LineBreakMode::Clip && request.width > 0 &&
                 !(isTruncating(style.lineBreakMode) && maxLines == 1);
  // Without a line limit a truncating mode has nothing to truncate but the
  // width of a single line.
  if (isTruncating(style.lineBreakMode) && request.width > 0) {
    request.maxLinesPerParagraph = request.wrap ? maxLines : 1;
  }

  std::vector<EngineLine> raw = activeEngine().layout(request);
  // A final line break opens no further line.
  if (raw.size() > 1 && raw.back().range.length == 0 && raw.back().range.location == text.length()) raw.pop_back();

  bool truncated = false;
  if (maxLines > 0 && raw.size() > static_cast<size_t>(maxLines)) {
    raw.resize(static_cast<size_t>(maxLines));
    truncated = true;
  }
  if (limited(container.size.height)) {
    // Lines wholly below the container are not shown (the first always is).
    double y = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
      y += (raw[i].ascent + raw[i].descent) * (style.lineHeightMultiple > 0 ? style.lineHeightMultiple : 1);
      if (i > 0 && y > container.size.height + kFitTolerance) {
        raw.resize(i);
        truncated = true;
        break;
      }
      y += raw[i].endsParagraph ? style.paragraphSpacing : style.lineSpacing;
    }
  }

  double available = request.width;
  if (available <= 0) {
    for (const EngineLine& l : raw) available = std::max(available, l.x + l.width);
  }
  std::vector<TextLine> lines;
  double y = 0;
  for (size_t i = 0; i < raw.size(); ++i) {
    const EngineLine& l = raw[i];
    truncated = truncated || l.ellipsized;
    double natural = l.ascent + l.descent;
    double height = style.lineHeightMultiple > 0 ? natural * style.lineHeightMultiple : natural;
    double shift = alignmentShift(style.alignment, available, l.x + l.width);
    TextLine line;
    line.range = l.range;
    line.rect = Rect::make(l.x + shift, y, l.width, height);
    line.baseline = y + height - l.descent;
    line.endsParagraph = l.endsParagraph;
    line.graphemes = l.graphemes;
    for (GraphemeBox& g : line.graphemes) {
      g.minX += shift;
      g.maxX += shift;
    }
    lines.push_back(std::move(line));
    y += height;
    if (i + 1 < raw.size()) y += l.endsParagraph ? style.paragraphSpacing : style.lineSpacing;
  }
  return TextLayout(std::move(lines), truncated, request.width);
}

AttributedString scaledText(const AttributedString& text, double factor) {
  MutableAttributedString scaled(text);
  text.enumerateAttributes(text.fullRange(), [&](const TextAttributes& a, TextRange range) {
    if (!a.font) return;
    TextAttributes changed;
    changed.font = a.font->withSize(a.font->pointSize * factor);
    scaled.addAttributes(changed, range);
  });
  return scaled;
}

double fittingScaleFactor(const AttributedString& text, const TextContainer& container, double minimumScaleFactor) {
  double minimum = std::clamp(std::isfinite(minimumScaleFactor) ? minimumScaleFactor : 1.0, 0.0, 1.0);
  auto fits = [&](double factor) {
    TextContainer c = container;
    c.defaultFont = container.defaultFont.withSize(container.defaultFont.pointSize * factor);
    TextLayout layout = layoutText(factor == 1 ? text : scaledText(text, factor), c);
    if (layout.isTruncated()) return false;
    return !limited(container.size.height) || layout.size().height <= container.size.height + kFitTolerance;
  };
  if (fits(1) || minimum >= 1) return 1;
  // A single line shrinks in proportion: try the exact factor first.
  TextContainer unlimited = container;
  unlimited.size = {};
  unlimited.maximumNumberOfLines = 0;
  double natural = layoutText(text, unlimited).size().width;
  bool oneLine = container.singleLine || container.maximumNumberOfLines == 1;
  if (oneLine && natural > 0 && limited(container.size.width)) {
    double exact = container.size.width / natural;
    if (exact >= minimum && exact < 1 && fits(exact)) return exact;
  }
  if (!fits(minimum)) return minimum;
  double lo = minimum, hi = 1;
  for (int i = 0; i < 20; ++i) {
    double mid = (lo + hi) / 2;
    (fits(mid) ? lo : hi) = mid;
  }
  return lo;
}

}  // namespace platform::ui::text
