#include "platform/ui/render/ScreenSnapshot.h"

#include <algorithm>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/LayoutTypes.h"
#include "platform/ui/render/Renderer.h"

namespace platform::ui::render {

std::vector<Window::Ptr> windowsOnScreen(const Screen& screen) {
  std::vector<Window::Ptr> windows;
  for (const auto& window : Window::allWindows()) {
    // A window that was never shown is hidden, as on the platform.
    if (&window->screen() == &screen && window->isVisible()) windows.push_back(window);
  }
  std::stable_sort(windows.begin(), windows.end(),
                   [](const Window::Ptr& a, const Window::Ptr& b) { return a->windowLevel() < b->windowLevel(); });
  return windows;
}

Image::Ptr ScreenSnapshotImage(const Screen& screen) { return ScreenSnapshotImageWithScale(screen, 0); }

Image::Ptr ScreenSnapshotImageWithScale(const Screen& screen, double scale) {
  const auto windows = windowsOnScreen(screen);
  ImageRenderer renderer(screen.bounds().size, scale);
  return renderer.image([&](GraphicsContext& context) {
    context.setRightToLeft(applicationLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft);
    // Each window at its centre, turned by its transform about its anchor
    // point: drawView places a view that way.
    for (const auto& window : windows) {
      window->layoutIfNeeded();
      drawView(context, *window);
    }
  });
}

}  // namespace platform::ui::render
