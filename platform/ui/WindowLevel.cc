#include "platform/ui/WindowLevel.h"

#include <algorithm>

namespace platform::ui {
namespace {

std::vector<Screen*>& extraScreens() {
  static std::vector<Screen*> screens;
  return screens;
}

}  // namespace

std::vector<Screen*> Screens::all() {
  std::vector<Screen*> out{&Screen::main()};
  for (auto* s : extraScreens()) out.push_back(s);
  return out;
}

void Screens::add(Screen& screen) {
  if (&screen == &Screen::main()) return;
  auto& s = extraScreens();
  if (std::find(s.begin(), s.end(), &screen) == s.end()) s.push_back(&screen);
}

void Screens::remove(Screen& screen) {
  auto& s = extraScreens();
  s.erase(std::remove(s.begin(), s.end(), &screen), s.end());
  // A window never points at a screen that is gone.
  for (const auto& window : Window::allWindows()) {
    if (&window->screen() == &screen) window->setScreen(nullptr);
  }
}

std::vector<Window::Ptr> windowsInDisplayOrder(const Screen& screen) {
  std::vector<Window::Ptr> out;
  // allWindows is oldest first, so a stable sort keeps newer windows in front
  // within a level.
  for (const auto& window : Window::allWindows()) {
    if (window->isVisible() && !window->isHidden() && &window->screen() == &screen) out.push_back(window);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Window::Ptr& a, const Window::Ptr& b) { return a->windowLevel() < b->windowLevel(); });
  return out;
}

Window::Ptr windowAtPoint(const Screen& screen, Point point) {
  auto windows = windowsInDisplayOrder(screen);
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    const auto& window = *it;
    if (!window->isUserInteractionEnabled() || window->alpha() <= 0.01) continue;
    if (window->frame().contains(point)) return window;
  }
  return nullptr;
}

Window::Ptr nextKeyWindowCandidate(const Screen& screen) {
  auto windows = windowsInDisplayOrder(screen);
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if ((*it)->windowLevel() == WindowLevel::Normal) return *it;
  }
  return windows.empty() ? nullptr : windows.back();
}

}  // namespace platform::ui
