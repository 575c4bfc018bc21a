#pragma once

#include <optional>

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace view_transition {

// An image view whose frame follows its superview's bounds through edge
// pins (no autoresizing-mask constraints).
class SnapshotImageView : public platform::ui::View {
 public:
  explicit SnapshotImageView(platform::ui::Image::Ptr image);
  const char* typeName() const override { return "SnapshotImageView"; }

  const platform::ui::Image::Ptr& image() const { return image_; }
  // The four edges held to the superview's edges with these insets.
  const std::optional<platform::ui::EdgeInsets>& edgePins() const { return edgePins_; }
  void pinEdgesToSuperview(platform::ui::EdgeInsets insets);

  void didMoveToSuperview() override;
  void layoutSubviews() override;

 private:
  void applyPins();

  platform::ui::Image::Ptr image_;
  std::optional<platform::ui::EdgeInsets> edgePins_;
};

}  // namespace view_transition
