#pragma once

#include "platform/ui/Color.h"

// The host's palette of dual colours: the dark value in the dark interface
// style, the light value otherwise.
class QEMColor {
 public:
  QEMColor() = delete;

  static platform::ui::Color dualColorWithDefaultColor(const platform::ui::Color& light,
                                                       const platform::ui::Color& dark);

  static platform::ui::Color dualGrey100();
  static platform::ui::Color dualGrey200();
  static platform::ui::Color dualGrey300();
  static platform::ui::Color dualGrey500();
  static platform::ui::Color dualGrey700();
  static platform::ui::Color dualGrey900();
  static platform::ui::Color dualBlue50();
  static platform::ui::Color dualBlue600();
  static platform::ui::Color dualRed600();
  static platform::ui::Color dualGreen700();
  static platform::ui::Color dualOrange700();
};
