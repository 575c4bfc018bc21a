#pragma once

#include "platform/ui/Color.h"

// The host's semantic colours. Each is dynamic: the dark value in the dark
// interface style, the light one otherwise; where the table has them, the
// high-contrast values when the accessibility contrast is high. The
// elevated interface level uses the base level's values.
class QEMSemanticColor {
 public:
  QEMSemanticColor() = delete;

  static platform::ui::Color surface2();
  static platform::ui::Color surface5();
  static platform::ui::Color secondaryContainer();
  static platform::ui::Color onSecondaryContainer();
  static platform::ui::Color buttonTonalBackgroundNormalColor();
  static platform::ui::Color buttonTonalBackgroundHighlightedColor();
  static platform::ui::Color buttonTonalTitleNormalColor();
  static platform::ui::Color buttonTonalTitleHighlightedColor();
  static platform::ui::Color backgroundColor();
  static platform::ui::Color cellBackgroundColor();
  static platform::ui::Color cellHighlightedBackgroundColor();
  static platform::ui::Color groupedBackgroundColor();
  static platform::ui::Color groupedCellBackgroundColor();
  static platform::ui::Color groupedCellHighlightedColor();
  static platform::ui::Color primaryTextColor();
  static platform::ui::Color secondaryTextColor();
  static platform::ui::Color primaryBlueColor();
  static platform::ui::Color primaryRedColor();
  static platform::ui::Color primaryGreenColor();
  static platform::ui::Color primaryOrangeColor();
  static platform::ui::Color primaryGreyColor();
  static platform::ui::Color secondaryGreyColor();
  static platform::ui::Color separatorColor();
  static platform::ui::Color clearColor();
};
