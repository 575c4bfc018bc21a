#include "platform/ui/Layer.h"

#include <algorithm>

#include "platform/ui/Animation.h"
#include "platform/ui/Diagnostics.h"

namespace platform::ui {

Layer::~Layer() {
  forgetAnimationsOf(this);
  for (const auto& sub : sublayers_) sub->superlayer_ = nullptr;
}

Rect Layer::frame() const {
  return Rect::make(position.x - anchorPoint.x * bounds.width(), position.y - anchorPoint.y * bounds.height(),
                    bounds.width(), bounds.height());
}

void Layer::setFrame(Rect frame) {
  bounds.size = frame.size;
  position = {frame.minX() + anchorPoint.x * frame.width(), frame.minY() + anchorPoint.y * frame.height()};
}

Path Layer::boundsPath() const { return Path::roundedRect(bounds, cornerRadius, maskedCorners); }

void Layer::addSublayer(const Ptr& layer) { insertSublayer(layer, sublayers_.size()); }

void Layer::insertSublayer(const Ptr& layer, size_t index) {
  if (!layer) return;
  for (const Layer* up = this; up; up = up->superlayer_) {
    if (up == layer.get()) {
      warn("Layer: refusing to add a layer to itself or to one of its sublayers");
      return;
    }
  }
  const Ptr keep = layer;
  keep->removeFromSuperlayer();
  index = std::min(index, sublayers_.size());
  sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), keep);
  keep->superlayer_ = this;
}

void Layer::removeFromSuperlayer() {
  Layer* parent = superlayer_;
  if (!parent) return;
  superlayer_ = nullptr;
  auto& siblings = parent->sublayers_;
  siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [this](const Ptr& p) { return p.get() == this; }),
                 siblings.end());
}

}  // namespace platform::ui
