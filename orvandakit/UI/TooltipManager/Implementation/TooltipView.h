#pragma once

#include <memory>
#include <optional>
#include <string>

#include "orvandakit/Common/UI/ColorScheme/ColorScheme.h"
#include "qem/Libraries/Tooltip/QEMTooltipView.h"

// The host bubble in the meeting colour scheme's tooltip colours, unless the
// caller gave its own.
class TooltipView : public QEMTooltipView {
 public:
  // The colours are in place before the host bubble lays itself out, since
  // it asks for them then.
  static std::shared_ptr<TooltipView> create(const std::string& text, QEMTooltipArrowDirection direction,
                                             std::shared_ptr<ColorScheme> colorScheme,
                                             std::optional<platform::ui::Color> backgroundColor,
                                             std::optional<platform::ui::Color> textColor);
  TooltipView(const std::string& text, QEMTooltipArrowDirection direction, std::shared_ptr<ColorScheme> colorScheme,
              std::optional<platform::ui::Color> backgroundColor, std::optional<platform::ui::Color> textColor);
  const char* typeName() const override { return "TooltipView"; }

  platform::ui::Color tooltipBackgroundColor() const override;
  platform::ui::Color tooltipTextColor() const override;

  const std::shared_ptr<ColorScheme>& meetingColorScheme() const { return colorScheme_; }

 private:
  std::shared_ptr<ColorScheme> colorScheme_;
  std::optional<platform::ui::Color> customBackgroundColor_;
  std::optional<platform::ui::Color> customTextColor_;
};
