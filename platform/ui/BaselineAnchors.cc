// Baselines of views that show text.
#include "platform/ui/Label.h"

namespace platform::ui {

BaselinePosition Label::firstBaselinePosition() const { return baselinePosition(true); }
BaselinePosition Label::lastBaselinePosition() const { return baselinePosition(false); }

BaselinePosition Label::baselinePosition(bool first) const {
  // Laid out as for the intrinsic size, so the baseline agrees with the
  // height the label asks for. An empty label keeps the baseline a line of
  // its font would have.
  const double wrapWidth = numberOfLines() != 1 ? preferredMaxLayoutWidth() : 0;
  const AttributedString text = this->text().empty() ? AttributedString(" ") : measuredText();
  const text::TextLayout layout = text::layoutText(text, container({wrapWidth, 0}));
  if (layout.lines().empty()) return {};
  const double baseline = first ? layout.lines().front().baseline : layout.lines().back().baseline;
  // The text is drawn centred vertically in the bounds.
  return {0.5, baseline - layout.size().height / 2};
}

}  // namespace platform::ui
