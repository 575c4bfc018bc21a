#include "uikit/components/FloatingButton/ZUVFloatingButton.h"

#include <gtest/gtest.h>

namespace zuv_floating_button_test {

using platform::ui::EdgeInsets;
using platform::ui::Size;
using Shape = ZUVFloatingButtonShape;
using Mode = ZUVFloatingButtonMode;

TEST(ZUVFloatingButtonTest, ShapeAndModeChooseInsetsAndSizeBounds) {
  auto button = ZUVFloatingButton::create(Shape::Mini);
  button->setContentEdgeInsets({1, 2, 3, 4}, Shape::Mini, Mode::Expanded);
  button->setContentEdgeInsets({9, 9, 9, 9}, Shape::Default, Mode::Expanded);
  button->setMinimumSize({120, 48}, Shape::Mini, Mode::Expanded);
  button->setMaximumSize({236, 0}, Shape::Mini, Mode::Expanded);
  EXPECT_EQ(button->contentEdgeInsets(), EdgeInsets{});  // normal mode has none set

  button->setMode(Mode::Expanded);
  EXPECT_EQ(button->contentEdgeInsets(), (EdgeInsets{1, 2, 3, 4}));
  EXPECT_EQ(button->minimumSize(), (Size{120, 48}));
  const Size empty = button->intrinsicContentSize();
  EXPECT_GE(empty.width, 120);
  EXPECT_GE(empty.height, 48);
  button->setTitle(std::string(400, 'W'));
  EXPECT_DOUBLE_EQ(button->intrinsicContentSize().width, 236);  // a zero maximum height leaves it free
}

}  // namespace zuv_floating_button_test
