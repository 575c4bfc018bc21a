#pragma once

// The kit's floating action button: a kit button with a shape (default or
// mini) and a mode (normal or expanded, where the title shows beside the
// image), a minimum size, a maximum size and content insets for each shape
// and mode, and the space between image and title.

#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "uikit/components/Button/ZUVButton.h"

enum class ZUVFloatingButtonShape : int { Default = 0, Mini = 1 };
enum class ZUVFloatingButtonMode : int { Normal = 0, Expanded = 1 };

class ZUVFloatingButton : public ZUVButton {
 public:
  explicit ZUVFloatingButton(ZUVFloatingButtonShape shape = ZUVFloatingButtonShape::Default);
  static std::shared_ptr<ZUVFloatingButton> create(ZUVFloatingButtonShape shape = ZUVFloatingButtonShape::Default) {
    return std::make_shared<ZUVFloatingButton>(shape);
  }
  const char* typeName() const override { return "ZUVFloatingButton"; }

  ZUVFloatingButtonShape shape() const { return shape_; }
  ZUVFloatingButtonMode mode() const { return mode_; }
  void setMode(ZUVFloatingButtonMode mode);

  using ZUVButton::setContentEdgeInsets;
  using ZUVButton::setMinimumSize;
  // Zero sizes and insets when none were set for a shape and mode.
  void setMinimumSize(platform::ui::Size size, ZUVFloatingButtonShape shape, ZUVFloatingButtonMode mode);
  platform::ui::Size minimumSizeFor(ZUVFloatingButtonShape shape, ZUVFloatingButtonMode mode) const;
  // A zero width or height leaves that side unbounded.
  void setMaximumSize(platform::ui::Size size, ZUVFloatingButtonShape shape, ZUVFloatingButtonMode mode);
  platform::ui::Size maximumSizeFor(ZUVFloatingButtonShape shape, ZUVFloatingButtonMode mode) const;
  void setContentEdgeInsets(platform::ui::EdgeInsets insets, ZUVFloatingButtonShape shape,
                            ZUVFloatingButtonMode mode);
  platform::ui::EdgeInsets contentEdgeInsetsFor(ZUVFloatingButtonShape shape, ZUVFloatingButtonMode mode) const;

  double imageTitleSpace() const { return imageTitleSpace_; }
  void setImageTitleSpace(double space) { imageTitleSpace_ = space; }

  // The intrinsic size held within the current shape and mode's bounds.
  platform::ui::Size intrinsicContentSize() const override;

 private:
  using Key = std::pair<ZUVFloatingButtonShape, ZUVFloatingButtonMode>;
  void applyShapeAndMode();

  ZUVFloatingButtonShape shape_;
  ZUVFloatingButtonMode mode_ = ZUVFloatingButtonMode::Normal;
  std::map<Key, platform::ui::Size> minimumSizes_;
  std::map<Key, platform::ui::Size> maximumSizes_;
  std::map<Key, platform::ui::EdgeInsets> contentInsets_;
  double imageTitleSpace_ = 8;
};
