#include "orvandakit/Common/UI/Util/ViewFactories.h"

#include "orvandakit/Common/UI/Util/ViewTransitions.h"
#include "platform/ui/text/TextLayout.h"

void LabelSetTextAnimated(platform::ui::Label& label, const std::string& text) {
  ViewPerformTransition(label, [&] { label.setText(text); });
}

bool TapDidTapAttributedText(const platform::ui::GestureRecognizer& recognizer, const platform::ui::Label& label,
                             platform::ui::TextRange range) {
  if (!label.attributedText() || range.length == 0) return false;
  const platform::ui::Size bounds = label.bounds().size;
  platform::ui::text::TextContainer container;
  container.size = bounds;
  container.maximumNumberOfLines = label.numberOfLines();
  container.defaultFont = label.font();
  container.defaultParagraphStyle.lineBreakMode = label.lineBreakMode();
  const auto layout = platform::ui::text::layoutText(*label.attributedText(), container);
  // The label centres its text block; the layout starts at its own origin.
  const platform::ui::Rect used = layout.usedRect();
  const platform::ui::Point offset{(bounds.width - used.width()) * 0.5 - used.minX(),
                                   (bounds.height - used.height()) * 0.5 - used.minY()};
  const platform::ui::Point tap = recognizer.locationIn(label);
  const size_t index = layout.characterIndex({tap.x - offset.x, tap.y - offset.y});
  return range.contains(index);
}
