#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace platform::ui {

// Levels windows stack by (higher in front), with the platform's values.
struct WindowLevel {
  static constexpr double Normal = 0;
  static constexpr double StatusBar = 1000;
  static constexpr double Alert = 2000;
};

// The screens attached: the main screen first, then added ones in the order
// they were connected. Screens are owned by whoever adds them and must be
// removed before they go away; their windows move to the main screen.
class Screens {
 public:
  static std::vector<Screen*> all();
  static void add(Screen& screen);
  static void remove(Screen& screen);
};

// The visible windows of |screen| from back to front: by level, and within
// a level by age (the newest window in front).
std::vector<Window::Ptr> windowsInDisplayOrder(const Screen& screen);
// The front-most visible, interactive window of |screen| that contains
// |point| (in the screen's coordinates).
Window::Ptr windowAtPoint(const Screen& screen, Point point);
// The window that should become key after the key window went away: the
// front-most visible window of the normal level on the same screen, else of
// any level; null when none is shown.
Window::Ptr nextKeyWindowCandidate(const Screen& screen);

}  // namespace platform::ui
