#pragma once

#include <optional>

#include "platform/ui/Color.h"
#include "platform/ui/Control.h"

namespace platform::ui {

// An on/off control. A tap (touch up inside) flips it and sends
// ValueChanged, then PrimaryActionTriggered; setting it in code sends
// nothing. Its size is fixed at 51 x 31 points.
class Switch : public Control {
 public:
  static constexpr Size kSize{51, 31};

  Switch() : Control(Rect{{}, kSize}) {}
  explicit Switch(Rect frame);
  const char* typeName() const override { return "Switch"; }

  bool isOn() const { return on_; }
  void setOn(bool on, bool animated = false);

  const std::optional<Color>& onTintColor() const { return onTintColor_; }
  void setOnTintColor(std::optional<Color> color) { onTintColor_ = std::move(color); }
  const std::optional<Color>& thumbTintColor() const { return thumbTintColor_; }
  void setThumbTintColor(std::optional<Color> color) { thumbTintColor_ = std::move(color); }

  Size intrinsicContentSize() const override { return kSize; }
  Size sizeThatFits(Size) const override { return kSize; }
  void endTracking(const Touch& touch, bool inside) override;

 private:
  bool on_ = false;
  std::optional<Color> onTintColor_;
  std::optional<Color> thumbTintColor_;
};

}  // namespace platform::ui
