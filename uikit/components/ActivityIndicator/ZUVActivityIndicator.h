#pragma once

// The kit's activity indicator: a circular stroke shown while animating, in
// the first of its cycle colours. Unlike the platform spinner it does not
// hide itself when stopped; it draws nothing then. The turning itself is
// not modelled (a headless tree has no frames to turn through): tests and
// snapshots see a still stroke while it animates.

#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

class ZUVActivityIndicator : public platform::ui::View {
 public:
  ZUVActivityIndicator();
  const char* typeName() const override { return "ZUVActivityIndicator"; }

  const std::vector<platform::ui::Color>& cycleColors() const { return cycleColors_; }
  // An empty list restores the default (the view's tint colour).
  void setCycleColors(std::vector<platform::ui::Color> colors) { cycleColors_ = std::move(colors); }

  double radius() const { return radius_; }
  // Kept within 5...72 points.
  void setRadius(double radius);
  double strokeWidth() const { return strokeWidth_; }
  void setStrokeWidth(double width);

  void startAnimating() { animating_ = true; }
  void stopAnimating() { animating_ = false; }
  bool isAnimating() const { return animating_; }

  // The circle and its stroke.
  platform::ui::Size intrinsicContentSize() const override;
  void draw(platform::ui::GraphicsContext& context) const override;

 private:
  std::vector<platform::ui::Color> cycleColors_;
  double radius_ = 12;
  double strokeWidth_ = 2.5;
  bool animating_ = false;
};
