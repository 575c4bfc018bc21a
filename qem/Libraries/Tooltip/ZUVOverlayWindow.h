#pragma once

#include <memory>
#include <vector>

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

// A window that shows overlay views above its content, ordered by window
// level (higher in front; equal levels in the order activated). An overlay
// fills the window and follows its size.
class ZUVOverlayWindow : public platform::ui::Window {
 public:
  explicit ZUVOverlayWindow(platform::ui::Rect frame) : Window(frame) {}
  static std::shared_ptr<ZUVOverlayWindow> create(platform::ui::Rect frame) {
    return std::make_shared<ZUVOverlayWindow>(frame);
  }
  const char* typeName() const override { return "ZUVOverlayWindow"; }

  void activateOverlay(const platform::ui::View::Ptr& overlay, double level);
  // Removes |overlay| when it is one of this window's; otherwise nothing.
  void deactivateOverlay(const platform::ui::View* overlay);
  bool hasActiveOverlay(const platform::ui::View* overlay) const;

 private:
  struct Entry {
    std::weak_ptr<platform::ui::View> view;
    double level;
  };
  std::vector<Entry> overlays_;
};
