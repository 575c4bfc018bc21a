#include "platform/ui/ImageView.h"

namespace platform::ui {

Size ImageView::intrinsicContentSize() const {
  auto shown = displayedImage();
  if (!shown) return {-1, -1};
  return shown->size();
}

Size ImageView::sizeThatFits(Size size) const {
  auto shown = displayedImage();
  return shown ? shown->size() : size;
}

}  // namespace platform::ui
