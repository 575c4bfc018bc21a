#include "platform/ui/Indicators.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style) : style_(style) {
  setHidden(true);
  setUserInteractionEnabled(false);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  if (!animating_) setHidden(hides);
}

void ActivityIndicatorView::startAnimating() {
  animating_ = true;
  setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
}

Size ActivityIndicatorView::intrinsicContentSize() const {
  double side = style_ == ActivityIndicatorViewStyle::Large ? 37 : 20;
  return {side, side};
}

void ProgressView::setProgress(float progress, bool animated) {
  (void)animated;
  progress_ = std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 0.0f;
}

void PageControl::setNumberOfPages(int pages) {
  numberOfPages_ = std::max(0, pages);
  setCurrentPage(currentPage_);
  if (hidesForSinglePage_) setHidden(numberOfPages_ <= 1);
}

void PageControl::setCurrentPage(int page) { currentPage_ = std::clamp(page, 0, std::max(0, numberOfPages_ - 1)); }

void PageControl::endTracking(const Touch& touch, bool inside) {
  if (!inside || numberOfPages_ == 0) return;
  int before = currentPage_;
  setCurrentPage(touch.locationIn(*this).x < bounds().midX() ? currentPage_ - 1 : currentPage_ + 1);
  if (currentPage_ != before) sendActions(ControlEvents::ValueChanged);
}

void Slider::setValue(float value, bool animated) {
  (void)animated;
  value_ = std::isfinite(value) ? std::clamp(value, minimum_, maximum_) : minimum_;
}

void Slider::setMinimumValue(float minimum) {
  minimum_ = minimum;
  if (maximum_ < minimum_) maximum_ = minimum_;
  setValue(value_);
}

void Slider::setMaximumValue(float maximum) {
  maximum_ = maximum;
  if (minimum_ > maximum_) minimum_ = maximum_;
  setValue(value_);
}

void Slider::trackTo(const Touch& touch) {
  double width = bounds().width();
  if (width <= 0) return;
  double fraction = std::clamp(touch.locationIn(*this).x / width, 0.0, 1.0);
  float before = value_;
  setValue(minimum_ + static_cast<float>(fraction) * (maximum_ - minimum_));
  if (value_ == before) return;
  if (continuous_) {
    sendActions(ControlEvents::ValueChanged);
  } else {
    changedWhileTracking_ = true;
  }
}

bool Slider::beginTracking(const Touch& touch) {
  changedWhileTracking_ = false;
  trackTo(touch);
  return true;
}

bool Slider::continueTracking(const Touch& touch) {
  trackTo(touch);
  return true;
}

void Slider::endTracking(const Touch& touch, bool inside) {
  (void)inside;
  trackTo(touch);
  if (changedWhileTracking_) sendActions(ControlEvents::ValueChanged);
  changedWhileTracking_ = false;
}

}  // namespace platform::ui
