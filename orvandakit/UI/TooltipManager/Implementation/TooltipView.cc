#include "orvandakit/UI/TooltipManager/Implementation/TooltipView.h"

#include "orvandakit/Common/Resources/AccessibilityIDs/AccessibilityIDs.h"

TooltipView::TooltipView(const std::string& text, QEMTooltipArrowDirection direction,
                         std::shared_ptr<ColorScheme> colorScheme, std::optional<platform::ui::Color> backgroundColor,
                         std::optional<platform::ui::Color> textColor)
    : QEMTooltipView("", text, "", "", direction),
      colorScheme_(std::move(colorScheme)),
      customBackgroundColor_(std::move(backgroundColor)),
      customTextColor_(std::move(textColor)) {}

std::shared_ptr<TooltipView> TooltipView::create(const std::string& text, QEMTooltipArrowDirection direction,
                                                 std::shared_ptr<ColorScheme> colorScheme,
                                                 std::optional<platform::ui::Color> backgroundColor,
                                                 std::optional<platform::ui::Color> textColor) {
  auto view = std::make_shared<TooltipView>(text, direction, std::move(colorScheme), std::move(backgroundColor),
                                            std::move(textColor));
  view->setUp();
  view->setAccessibilityIdentifier(std::string(AccessibilityIDs::Tooltip::rootView));
  return view;
}

platform::ui::Color TooltipView::tooltipBackgroundColor() const {
  if (customBackgroundColor_) return *customBackgroundColor_;
  return colorScheme_ ? *colorScheme_->tooltipBackground() : QEMTooltipView::tooltipBackgroundColor();
}

platform::ui::Color TooltipView::tooltipTextColor() const {
  if (customTextColor_) return *customTextColor_;
  return colorScheme_ ? *colorScheme_->tooltipText() : QEMTooltipView::tooltipTextColor();
}
