#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/GestureRecognizer.h"

namespace platform::ui {
class Window;
}

namespace platform::ui::testing {

// A finger (or several) on a window, for tests. Points are in the window's
// coordinates. Time passes on the process clock, which must be a manual
// clock (dispatch::ScopedManualClock): each step moves it and then runs the
// main queue, so timers of recognisers and keyboard notices come due.
class TouchSimulator {
 public:
  // Seconds between two steps of a moving gesture (one frame).
  static constexpr double kStep = 1.0 / 60;

  explicit TouchSimulator(std::shared_ptr<Window> window);
  ~TouchSimulator();

  // Single events. Fingers are named by the ids these return.
  uint64_t down(Point point);
  std::vector<uint64_t> down(const std::vector<Point>& points);
  void move(uint64_t finger, Point point);
  void move(const std::vector<uint64_t>& fingers, const std::vector<Point>& points);
  void up(uint64_t finger);
  void up(const std::vector<uint64_t>& fingers);
  // The system takes the touches away (an alert, a call).
  void cancelAll();

  // Gestures.
  void tap(Point point, int taps = 1, int fingers = 1);
  void longPress(Point point, double seconds = 0.6);
  // Down at the first point, a move to each next one a step apart, up at the
  // last.
  void pan(const std::vector<Point>& path);
  void drag(Point from, Point to, int steps = 10);
  void swipe(Point from, Point to) { drag(from, to, 4); }
  // Two fingers on a horizontal line through |centre|, |fromDistance| apart,
  // moving to |toDistance|.
  void pinch(Point centre, double fromDistance, double toDistance, int steps = 10);
  // A drag that starts 2 points inside |edge| of the window and goes
  // |distance| inwards along the window's middle.
  void edgePan(uint32_t edge, double distance, int steps = 10);

  // Lets |seconds| pass on the manual clock and runs the main queue.
  void wait(double seconds);

 private:
  double now() const;
  std::shared_ptr<Window> window_;
  std::vector<uint64_t> fingers_;
};

}  // namespace platform::ui::testing
