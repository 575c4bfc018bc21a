#pragma once

// The kit's ripple (touch feedback) view and the touch controller that owns
// one for a view; only the ripple colour is kept here.

#include <memory>
#include <optional>

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

class ZUVRippleView : public platform::ui::View {
 public:
  const char* typeName() const override { return "ZUVRippleView"; }
  std::optional<platform::ui::Color> rippleColor;
};

class ZUVRippleTouchController {
 public:
  ZUVRippleTouchController() : rippleView_(std::make_shared<ZUVRippleView>()) {}
  const std::shared_ptr<ZUVRippleView>& rippleView() const { return rippleView_; }

 private:
  std::shared_ptr<ZUVRippleView> rippleView_;
};
