#include "qem/Libraries/Tooltip/ZUVOverlayWindow.h"

#include <algorithm>

using platform::ui::AutoresizingMask;
using platform::ui::View;

void ZUVOverlayWindow::activateOverlay(const View::Ptr& overlay, double level) {
  if (!overlay) return;
  deactivateOverlay(overlay.get());
  std::erase_if(overlays_, [](const Entry& e) { return e.view.expired(); });
  // In front of every overlay of the same or a lower level.
  View::Ptr above;
  for (const Entry& e : overlays_) {
    auto view = e.view.lock();
    if (e.level > level && view && view->superview().get() == this) {
      above = view;
      break;
    }
  }
  overlay->setTranslatesAutoresizingMaskIntoConstraints(true);
  overlay->setFrame(bounds());
  overlay->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
  if (above) {
    insertSubviewBelow(overlay, above);
  } else {
    addSubview(overlay);
  }
  overlays_.push_back({overlay, level});
  std::stable_sort(overlays_.begin(), overlays_.end(), [](const Entry& a, const Entry& b) { return a.level < b.level; });
}

void ZUVOverlayWindow::deactivateOverlay(const View* overlay) {
  auto it = std::find_if(overlays_.begin(), overlays_.end(),
                         [overlay](const Entry& e) { return e.view.lock().get() == overlay; });
  if (it == overlays_.end()) return;
  if (auto view = it->view.lock(); view && view->superview().get() == this) view->removeFromSuperview();
  overlays_.erase(it);
}

bool ZUVOverlayWindow::hasActiveOverlay(const View* overlay) const {
  return std::any_of(overlays_.begin(), overlays_.end(),
                     [overlay](const Entry& e) { return e.view.lock().get() == overlay; });
}
