#include <algorithm>
#include <cmath>

#include "platform/ui/text/FixedMeasurer.h"
#include "platform/ui/text/TextEngine.h"

namespace platform::ui::text {
namespace {

int gFixedDepth = 0;

double emOf(const Font& font) { return std::isfinite(font.pointSize) ? std::max(0.0, font.pointSize) : 0; }

struct Cell {
  TextRange range;
  double width = 0;
  double em = 0;
  bool breakBefore = false;
  bool white = false;
};

double contentWidth(const std::vector<Cell>& cells, size_t from, size_t to) {
  // Trailing white space hangs past the edge and is not counted.
  while (to > from && cells[to - 1].white) --to;
  double w = 0;
  for (size_t i = from; i < to; ++i) w += cells[i].width;
  return w;
}

class FixedEngine : public TextEngine {
 public:
  std::vector<EngineLine> layout(const EngineRequest& request) override {
    std::vector<EngineLine> lines;
    std::vector<Cell> paragraph;
    const std::vector<Grapheme> graphemes = segmentText(request.text);
    double lastEm = request.runs.empty() ? 0 : emOf(request.runs.back().font);
    for (const Grapheme& g : graphemes) {
      const ResolvedRun& run = runAt(request, g.byteStart);
      Cell cell{{request.offsets.unitAt(g.byteStart), request.offsets.unitAt(g.byteEnd) - request.offsets.unitAt(g.byteStart)},
                0, emOf(run.font), g.breakBefore, g.white};
      if (g.lineSeparator) {
        layParagraph(request, paragraph, cell.em, cell.range.location, lines);
        paragraph.clear();
        continue;
      }
      cell.width = kFixedGraphemeWidthEm * cell.em + run.kern;
      paragraph.push_back(cell);
    }
    // The last paragraph (empty after a final line break).
    layParagraph(request, paragraph, lastEm, request.offsets.length(), lines);
    lines.back().endsParagraph = true;
    return lines;
  }

  FaceMetrics metrics(const Font& font) override {
    double em = emOf(font);
    return {kFixedAscenderEm * em, -kFixedDescenderEm * em, (kFixedAscenderEm + kFixedDescenderEm) * em, 0.7 * em,
            0.5 * em};
  }

 private:
  static const ResolvedRun& runAt(const EngineRequest& request, size_t byte) {
    for (const ResolvedRun& run : request.runs) {
      if (byte >= run.byteStart && byte < run.byteEnd) return run;
    }
    return request.runs.back();
  }

  // |end| is where the paragraph's content ends (its separator, if any).
  void layParagraph(const EngineRequest& request, const std::vector<Cell>& cells, double separatorEm, size_t end,
                    std::vector<EngineLine>& out) {
    const double head = request.style.headIndent;
    auto available = [&](size_t lineIndex) { return request.width - (lineIndex > 0 ? head : 0); };
    // [from, to) of |cells| per line.
    std::vector<std::pair<size_t, size_t>> spans;
    size_t start = 0;
    while (start < cells.size() || spans.empty()) {
      size_t to = cells.size();
      if (request.wrap && start < cells.size()) to = wrapEnd(request, cells, start, available(spans.size()));
      spans.push_back({start, to});
      start = to;
      if (start >= cells.size()) break;
    }
    size_t limit = request.maxLinesPerParagraph > 0 ? static_cast<size_t>(request.maxLinesPerParagraph) : spans.size();
    bool cut = spans.size() > limit;
    if (cut) {
      spans.resize(limit);
      spans.back().second = cells.size();
    }
    for (size_t i = 0; i < spans.size(); ++i) {
      auto [from, to] = spans[i];
      EngineLine line;
      line.x = i > 0 ? head : 0;
      double em = to > from ? 0 : separatorEm;  // an empty line is as high as its line break
      for (size_t k = from; k < to; ++k) em = std::max(em, cells[k].em);
      line.ascent = kFixedAscenderEm * em;
      line.descent = kFixedDescenderEm * em;
      size_t rangeStart = from < cells.size() ? cells[from].range.location : end;
      size_t rangeEnd = to > from ? cells[to - 1].range.end() : rangeStart;
      line.range = {rangeStart, rangeEnd - rangeStart};
      line.endsParagraph = i + 1 == spans.size();
      bool last = i + 1 == spans.size();
      double width = contentWidth(cells, from, to);
      if (last && request.maxLinesPerParagraph > 0 && request.width > 0 && (cut || width > available(i) + 1e-9)) {
        truncate(request, std::vector<Cell>(cells.begin() + static_cast<std::ptrdiff_t>(from),
                                            cells.begin() + static_cast<std::ptrdiff_t>(to)),
                 available(i), line);
      } else {
        place(cells, from, to, line);
        line.width = width;
      }
      out.push_back(std::move(line));
    }
  }

  // The end of the line starting at |start|: after the last break
  // opportunity that fits, else after the last fitting grapheme (at least
  // one), as a word wider than the line breaks between characters.
  static size_t wrapEnd(const EngineRequest& request, const std::vector<Cell>& cells, size_t start, double available) {
    bool words = request.style.lineBreakMode != LineBreakMode::CharWrap;
    double width = 0;
    size_t lastBreak = start;
    for (size_t i = start; i < cells.size(); ++i) {
      if (i > start && cells[i].breakBefore) lastBreak = i;
      if (cells[i].white) {
        width += cells[i].width;
        continue;
      }
      if (i > start && width + cells[i].width > available + 1e-9) {
        if (words && lastBreak > start) return lastBreak;
        return i;
      }
      width += cells[i].width;
    }
    return cells.size();
  }

  static void place(const std::vector<Cell>& cells, size_t from, size_t to, EngineLine& line) {
    double x = line.x;
    for (size_t k = from; k < to; ++k) {
      line.graphemes.push_back({cells[k].range, x, x + cells[k].width});
      x += cells[k].width;
    }
  }

  // Keeps what fits of |cells| around an ellipsis (one grapheme wide).
  static void truncate(const EngineRequest& request, const std::vector<Cell>& cells, double available,
                       EngineLine& line) {
    line.ellipsized = true;
    double ellipsis = cells.empty() ? 0 : kFixedGraphemeWidthEm * cells.front().em;
    size_t front = 0, back = 0;  // kept from the start, from the end
    double used = ellipsis;
    auto tryFront = [&] {
      if (front + back >= cells.size() || used + cells[front].width > available + 1e-9) return false;
      used += cells[front++].width;
      return true;
    };
    auto tryBack = [&] {
      size_t i = cells.size() - 1 - back;
      if (front + back >= cells.size() || used + cells[i].width > available + 1e-9) return false;
      used += cells[i].width;
      ++back;
      return true;
    };
    switch (request.style.lineBreakMode) {
      case LineBreakMode::TruncateHead:
        while (tryBack()) {
        }
        break;
      case LineBreakMode::TruncateMiddle:
        for (bool turnFront = true;; turnFront = !turnFront) {
          if (!(turnFront ? tryFront() : tryBack()) && !(turnFront ? tryBack() : tryFront())) break;
        }
        break;
      default:
        while (tryFront()) {
        }
        break;
    }
    double x = line.x;
    for (size_t k = 0; k < front; ++k) {
      line.graphemes.push_back({cells[k].range, x, x + cells[k].width});
      x += cells[k].width;
    }
    size_t hiddenEnd = cells.size() - back;
    if (front < hiddenEnd) {
      TextRange hidden{cells[front].range.location, cells[hiddenEnd - 1].range.end() - cells[front].range.location};
      line.graphemes.push_back({hidden, x, x + ellipsis});
      x += ellipsis;
    }
    for (size_t k = hiddenEnd; k < cells.size(); ++k) {
      line.graphemes.push_back({cells[k].range, x, x + cells[k].width});
      x += cells[k].width;
    }
    line.width = x - line.x;
  }
};

}  // namespace

ScopedFixedMeasurer::ScopedFixedMeasurer() { ++gFixedDepth; }
ScopedFixedMeasurer::~ScopedFixedMeasurer() { --gFixedDepth; }
bool isFixedMeasurerActive() { return gFixedDepth > 0; }

TextEngine& fixedEngine() {
  static FixedEngine engine;
  return engine;
}

TextEngine& activeEngine() { return isFixedMeasurerActive() ? fixedEngine() : pangoEngine(); }

}  // namespace platform::ui::text
