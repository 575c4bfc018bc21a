#include "uikit/components/OpenSearch/VQDCOpenSearchBarView.h"

void VQDCOpenSearchBarView::setElevation(double elevation) {
  if (elevation == elevation_) return;
  elevation_ = elevation;
  elevationDidChange();
}

void VQDCOpenSearchBarView::setBaseElevation(double elevation) {
  if (elevation == baseElevation_) return;
  baseElevation_ = elevation;
  elevationDidChange();
}

void VQDCOpenSearchBarView::elevationDidChange() {
  if (!elevationBlock_) return;
  auto block = elevationBlock_;  // the block may replace itself
  block(*this, absoluteElevation());
}
