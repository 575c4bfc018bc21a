#pragma once

#include <optional>

#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/View.h"

namespace platform::ui {

// Platform raw values.
enum class ActivityIndicatorViewStyle : int { Medium = 100, Large = 101 };

// A spinner. Stopped, it hides itself unless told not to.
class ActivityIndicatorView : public View {
 public:
  explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::Medium);
  const char* typeName() const override { return "ActivityIndicatorView"; }

  ActivityIndicatorViewStyle style() const { return style_; }
  void setStyle(ActivityIndicatorViewStyle style) { style_ = style; }
  const std::optional<Color>& color() const { return color_; }
  void setColor(std::optional<Color> color) { color_ = std::move(color); }
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }

  // 20 points a side (medium) or 37 (large).
  Size intrinsicContentSize() const override;

 private:
  ActivityIndicatorViewStyle style_;
  std::optional<Color> color_;
  bool hidesWhenStopped_ = true;
  bool animating_ = false;
};

enum class ProgressViewStyle : int { Default = 0, Bar = 1 };

// A bar filled to a fraction; the fraction stays within 0...1.
class ProgressView : public View {
 public:
  explicit ProgressView(ProgressViewStyle style = ProgressViewStyle::Default) : style_(style) {}
  const char* typeName() const override { return "ProgressView"; }

  ProgressViewStyle progressViewStyle() const { return style_; }
  float progress() const { return progress_; }
  void setProgress(float progress, bool animated = false);
  const std::optional<Color>& progressTintColor() const { return progressTint_; }
  void setProgressTintColor(std::optional<Color> color) { progressTint_ = std::move(color); }
  const std::optional<Color>& trackTintColor() const { return trackTint_; }
  void setTrackTintColor(std::optional<Color> color) { trackTint_ = std::move(color); }

  Size intrinsicContentSize() const override { return {-1, style_ == ProgressViewStyle::Bar ? 2.5 : 4}; }

 private:
  ProgressViewStyle style_;
  float progress_ = 0;
  std::optional<Color> progressTint_;
  std::optional<Color> trackTint_;
};

// A row of dots, one per page. A tap on the left or right half moves one
// page back or on and sends ValueChanged.
class PageControl : public Control {
 public:
  const char* typeName() const override { return "PageControl"; }

  int numberOfPages() const { return numberOfPages_; }
  void setNumberOfPages(int pages);
  // Kept within 0...numberOfPages - 1.
  int currentPage() const { return currentPage_; }
  void setCurrentPage(int page);
  bool hidesForSinglePage() const { return hidesForSinglePage_; }
  void setHidesForSinglePage(bool hides) { hidesForSinglePage_ = hides; }

  void endTracking(const Touch& touch, bool inside) override;

 private:
  int numberOfPages_ = 0;
  int currentPage_ = 0;
  bool hidesForSinglePage_ = false;
};

// A thumb on a track between a minimum and a maximum. Dragging the thumb
// sends ValueChanged on every change (continuous) or once at touch up.
class Slider : public Control {
 public:
  const char* typeName() const override { return "Slider"; }

  float value() const { return value_; }
  // Clamped to minimumValue...maximumValue.
  void setValue(float value, bool animated = false);
  float minimumValue() const { return minimum_; }
  void setMinimumValue(float minimum);
  float maximumValue() const { return maximum_; }
  void setMaximumValue(float maximum);
  bool isContinuous() const { return continuous_; }
  void setContinuous(bool continuous) { continuous_ = continuous; }

  bool beginTracking(const Touch& touch) override;
  bool continueTracking(const Touch& touch) override;
  void endTracking(const Touch& touch, bool inside) override;

 private:
  void trackTo(const Touch& touch);
  float value_ = 0;
  float minimum_ = 0;
  float maximum_ = 1;
  bool continuous_ = true;
  bool changedWhileTracking_ = false;
};

}  // namespace platform::ui
