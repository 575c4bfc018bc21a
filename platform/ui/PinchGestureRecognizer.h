#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform::ui {

// Two fingers moving apart or together: begins once their distance has
// changed by 8 points; scale is the distance now over the distance at the
// start (or at setScale), velocity the change of scale per second.
class PinchGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr double kHysteresis = 8;

  using GestureRecognizer::GestureRecognizer;
  const char* typeName() const override { return "PinchGestureRecognizer"; }

  double scale() const { return scale_; }
  void setScale(double scale);
  double velocity() const { return velocity_; }

  void touchesBegan(const std::vector<Touch>& touches) override;
  void touchesMoved(const std::vector<Touch>& touches) override;
  void touchesEnded(const std::vector<Touch>& touches) override;
  void reset() override;

 private:
  double spread() const;
  double startSpread_ = 0;
  double baseScale_ = 1;
  double scale_ = 1;
  double velocity_ = 0;
  double lastTime_ = 0;
};

}  // namespace platform::ui
