#include "uikit/components/BrandStyles/ZUVButtonElevationBackground.h"

void ZUVButtonElevationBackground::setTraitCollectionDidChangeBlock(TraitChangeBlock block) {
  if (!block) {
    button_.setTraitCollectionDidChangeBlock(nullptr);
    return;
  }
  button_.setTraitCollectionDidChangeBlock(
      [block = std::move(block)](ZUVButton& button, const platform::ui::TraitCollection& previous) {
        ZUVButtonElevationBackground adapter(button);
        block(adapter, previous);
      });
}

void ZUVButtonElevationBackground::setElevationDidChangeBlock(ElevationChangeBlock block) {
  if (!block) {
    button_.setElevationDidChangeBlock(nullptr);
    return;
  }
  button_.setElevationDidChangeBlock([block = std::move(block)](ZUVButton& button) {
    ZUVButtonElevationBackground adapter(button);
    block(adapter);
  });
}
