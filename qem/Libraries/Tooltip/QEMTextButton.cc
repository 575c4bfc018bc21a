#include "qem/Libraries/Tooltip/QEMTextButton.h"

#include <algorithm>

#include "platform/ui/Label.h"

void QEMButton::layoutSubviews() {
  Button::layoutSubviews();
  const auto insets = contentEdgeInsets();
  const platform::ui::Size title = titleLabel()->intrinsicContentSize();
  const double areaWidth = std::max(0.0, bounds().size.width - insets.left - insets.right);
  const double areaHeight = std::max(0.0, bounds().size.height - insets.top - insets.bottom);
  const double width = std::min(std::max(0.0, title.width), areaWidth);
  const double height = std::min(std::max(0.0, title.height), areaHeight);
  titleLabel()->setFrame(
      {{insets.left + (areaWidth - width) / 2, insets.top + (areaHeight - height) / 2}, {width, height}});
}
