#include "orvandakit/UI/FirstRun/FirstUserExperienceLegalTextView.h"

#include "platform/app/Application.h"
#include "platform/ui/Touch.h"
#include "platform/ui/render/LayoutDrawing.h"

std::optional<std::string> FirstUserExperienceLegalTextView::linkAtPoint(platform::ui::Point point) const {
  const auto inset = textContainerInset();
  const platform::ui::Point inText{point.x - inset.left - lineFragmentPadding, point.y - inset.top};
  const auto layout = textLayout();
  const auto used = layout.usedRect();
  if (inText.x < used.minX() || inText.x > used.maxX() || inText.y < used.minY() || inText.y > used.maxY()) {
    return std::nullopt;
  }
  const auto text = attributedText();
  const size_t index = layout.characterIndex(inText);
  if (index >= text.length()) return std::nullopt;
  return text.attributes(index).link;
}

bool FirstUserExperienceLegalTextView::interactWithLinkAtPoint(platform::ui::Point point) {
  const auto link = linkAtPoint(point);
  if (!link || !shouldInteract_ || !shouldInteract_(*link)) return false;
  if (auto* application = platform::app::Application::shared()) {
    application->openURL(platform::app::URL{*link}, {}, nullptr);
  }
  return true;
}

void FirstUserExperienceLegalTextView::touchesEnded(const std::vector<platform::ui::Touch>& touches) {
  if (!touches.empty() && interactWithLinkAtPoint(touches.front().locationIn(*this))) return;
  TextView::touchesEnded(touches);
}

void FirstUserExperienceLegalTextView::draw(platform::ui::GraphicsContext& context) const {
  const auto text = attributedText();
  if (text.empty()) return;
  platform::ui::render::LayoutDrawingStyle style;
  style.font = font();
  style.color = textColor().value_or(platform::ui::Color::black());
  style.traits = traitCollection();
  const auto inset = textContainerInset();
  platform::ui::render::drawTextLayout(context, text, textLayout(), {inset.left + lineFragmentPadding, inset.top},
                                       style);
}
