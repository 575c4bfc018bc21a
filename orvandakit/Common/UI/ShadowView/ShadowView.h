#pragma once

// A plain view that casts the brand's elevation shadow around its bounds:
// screens put one behind a card or a preview and choose how high it floats.
// Main thread only.

#include <memory>

#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

class ShadowView : public platform::ui::View {
 public:
  explicit ShadowView(platform::ui::Rect frame = {});
  const char* typeName() const override { return "ShadowView"; }

  // The view's own layer, which carries the shadow.
  platform::ui::Layer& shadowLayer() { return layer(); }
  double shadowElevation() const { return shadowElevation_; }
  // Only a new value reaches the layer; a new view's layer casts nothing.
  void setShadowElevation(double elevation);

  void layoutSubviews() override;

 private:
  void applyShadow();

  double shadowElevation_ = 0;
};
