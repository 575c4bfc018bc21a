#pragma once

#include <cstdint>
#include <functional>

namespace platform::ui {

// Tells whoever watches the screen (a snapshot writer) that what windows
// show may have changed: a root controller set, a transition ended, a window
// shown or resized. Main thread only; observers must not add or remove
// observers while being told.
class ScreenChanges {
 public:
  using Observer = std::function<void()>;
  static uint64_t addObserver(Observer observer);
  static void removeObserver(uint64_t id);
  static void notify();
};

}  // namespace platform::ui
