#pragma once

// The kit button as the brand's elevation-aware background operations see
// it. The adapter only borrows the button: callbacks it installs are kept by
// the button and are handed the button again when they run.

#include "uikit/branding/BrandElevationBackgrounds.h"
#include "uikit/components/Button/ZUVButton.h"

class ZUVButtonElevationBackground : public BrandElevationBackgroundButton {
 public:
  explicit ZUVButtonElevationBackground(ZUVButton& button) : button_(button) {}

  platform::ui::TraitCollection traitCollection() const override { return button_.traitCollection(); }
  uint32_t controlState() const override { return button_.state(); }
  double baseElevation() const override { return button_.baseElevation(); }
  double currentElevation() const override { return button_.currentElevation(); }
  double absoluteElevation() const override { return button_.absoluteElevation(); }
  double elevationForState(uint32_t state) const override { return button_.elevationForState(state); }
  void setBackgroundColor(const platform::ui::Color& color, uint32_t state) override {
    button_.setBackgroundColorForState(color, state);
  }
  void setTraitCollectionDidChangeBlock(TraitChangeBlock block) override;
  void setElevationDidChangeBlock(ElevationChangeBlock block) override;

 private:
  ZUVButton& button_;
};
