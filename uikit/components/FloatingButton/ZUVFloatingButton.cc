#include "uikit/components/FloatingButton/ZUVFloatingButton.h"

#include <algorithm>

using platform::ui::EdgeInsets;
using platform::ui::Size;

namespace {

using ShapeAndMode = std::pair<ZUVFloatingButtonShape, ZUVFloatingButtonMode>;

template <typename Value>
Value valueFor(const std::map<ShapeAndMode, Value>& values, ShapeAndMode key, Value fallback) {
  auto it = values.find(key);
  return it == values.end() ? fallback : it->second;
}

}  // namespace

ZUVFloatingButton::ZUVFloatingButton(ZUVFloatingButtonShape shape) : shape_(shape) {}

void ZUVFloatingButton::setMode(ZUVFloatingButtonMode mode) {
  mode_ = mode;
  applyShapeAndMode();
}

void ZUVFloatingButton::setMinimumSize(Size size, ZUVFloatingButtonShape shape, ZUVFloatingButtonMode mode) {
  minimumSizes_[{shape, mode}] = size;
  applyShapeAndMode();
}

Size ZUVFloatingButton::minimumSizeFor(ZUVFloatingButtonShape shape, ZUVFloatingButtonMode mode) const {
  return valueFor(minimumSizes_, {shape, mode}, Size{});
}

void ZUVFloatingButton::setMaximumSize(Size size, ZUVFloatingButtonShape shape, ZUVFloatingButtonMode mode) {
  maximumSizes_[{shape, mode}] = size;
  applyShapeAndMode();
}

Size ZUVFloatingButton::maximumSizeFor(ZUVFloatingButtonShape shape, ZUVFloatingButtonMode mode) const {
  return valueFor(maximumSizes_, {shape, mode}, Size{});
}

void ZUVFloatingButton::setContentEdgeInsets(EdgeInsets insets, ZUVFloatingButtonShape shape,
                                             ZUVFloatingButtonMode mode) {
  contentInsets_[{shape, mode}] = insets;
  applyShapeAndMode();
}

EdgeInsets ZUVFloatingButton::contentEdgeInsetsFor(ZUVFloatingButtonShape shape, ZUVFloatingButtonMode mode) const {
  return valueFor(contentInsets_, {shape, mode}, EdgeInsets{});
}

void ZUVFloatingButton::applyShapeAndMode() {
  Button::setContentEdgeInsets(contentEdgeInsetsFor(shape_, mode_));
  ZUVButton::setMinimumSize(minimumSizeFor(shape_, mode_));
  invalidateIntrinsicContentSize();
}

Size ZUVFloatingButton::intrinsicContentSize() const {
  Size size = ZUVButton::intrinsicContentSize();
  const Size minimum = minimumSizeFor(shape_, mode_);
  const Size maximum = maximumSizeFor(shape_, mode_);
  size.width = std::max(size.width, minimum.width);
  size.height = std::max(size.height, minimum.height);
  if (maximum.width > 0) size.width = std::min(size.width, maximum.width);
  if (maximum.height > 0) size.height = std::min(size.height, maximum.height);
  return size;
}
