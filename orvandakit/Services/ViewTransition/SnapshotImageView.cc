#include "orvandakit/Services/ViewTransition/SnapshotImageView.h"

namespace view_transition {

SnapshotImageView::SnapshotImageView(platform::ui::Image::Ptr image) : image_(std::move(image)) {
  setTranslatesAutoresizingMaskIntoConstraints(false);
}

void SnapshotImageView::pinEdgesToSuperview(platform::ui::EdgeInsets insets) {
  edgePins_ = insets;
  applyPins();
}

void SnapshotImageView::didMoveToSuperview() { applyPins(); }

void SnapshotImageView::layoutSubviews() { applyPins(); }

void SnapshotImageView::applyPins() {
  auto parent = superview();
  if (!edgePins_ || !parent) return;
  setFrame(parent->bounds().insetBy(*edgePins_));
}

}  // namespace view_transition
