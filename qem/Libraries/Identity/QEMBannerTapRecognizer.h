#pragma once

#include <memory>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

// The tap recogniser the banner UI attaches to each banner: it carries the
// banner, so the tap handler knows which one was tapped.
class QEMBannerTapRecognizer : public platform::ui::TapGestureRecognizer {
 public:
  using TapGestureRecognizer::TapGestureRecognizer;
  const char* typeName() const override { return "QEMBannerTapRecognizer"; }

  // Held strongly; null until set.
  const std::shared_ptr<platform::ui::View>& banner() const { return banner_; }
  void setBanner(std::shared_ptr<platform::ui::View> banner) { banner_ = std::move(banner); }

 private:
  std::shared_ptr<platform::ui::View> banner_;
};
