#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/Geometry.h"

namespace platform::ui {

class View;
class Window;

// Raw values follow the platform's.
enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

// One finger on the screen.
struct Touch {
  std::weak_ptr<View> view;  // the view the touch landed in (hit test)
  Point locationInWindow;
  Point previousLocationInWindow;
  TouchPhase phase = TouchPhase::Began;
  // Quick successive taps at about the same place count up (2 for the second
  // tap of a double tap).
  int tapCount = 1;
  // Seconds on the process clock.
  double timestamp = 0;
  // Stays the same for the whole life of one finger.
  uint64_t identifier = 0;

  // The location in |view|'s coordinates.
  Point locationIn(const View& view) const;
  Point previousLocationIn(const View& view) const;
};

}  // namespace platform::ui
