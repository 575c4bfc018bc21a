#pragma once

#include <cstdint>

#include "platform/ui/GestureRecognizer.h"

namespace platform::ui {

// Directions, with the platform's raw values.
struct SwipeDirection {
  static constexpr uint32_t Right = 1u << 0;
  static constexpr uint32_t Left = 1u << 1;
  static constexpr uint32_t Up = 1u << 2;
  static constexpr uint32_t Down = 1u << 3;
};

// A quick stroke: recognised once the fingers have moved 50 points in one
// of its directions while straying less than half that across it. A stroke
// that goes as far in another way, or lifts short, fails.
class SwipeGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr double kMinimumDistance = 50;

  using GestureRecognizer::GestureRecognizer;
  const char* typeName() const override { return "SwipeGestureRecognizer"; }

  uint32_t direction() const { return direction_; }
  void setDirection(uint32_t direction) { direction_ = direction; }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(int n) { touchesRequired_ = n < 1 ? 1 : n; }

  void touchesBegan(const std::vector<Touch>& touches) override;
  void touchesMoved(const std::vector<Touch>& touches) override;
  void touchesEnded(const std::vector<Touch>& touches) override;
  void reset() override { started_ = false; }

 private:
  uint32_t direction_ = SwipeDirection::Right;
  int touchesRequired_ = 1;
  bool started_ = false;
  Point start_;
};

}  // namespace platform::ui
