#include "platform/ui/VisualEffectView.h"

namespace platform::ui {
namespace {

enum class BlurTone { Light, Dark, FollowsStyle };

BlurTone blurToneOf(BlurEffectStyle style) {
  int raw = static_cast<int>(style);
  if (style == BlurEffectStyle::Dark || (raw >= 16 && raw <= 20)) return BlurTone::Dark;
  if (style == BlurEffectStyle::ExtraLight || style == BlurEffectStyle::Light || (raw >= 11 && raw <= 15)) {
    return BlurTone::Light;
  }
  return BlurTone::FollowsStyle;
}

// Thinner materials let more of the backdrop through.
double blurOpacityOf(BlurEffectStyle style) {
  int raw = static_cast<int>(style);
  int thickness = raw >= 6 ? (raw - 6) % 5 : 2;  // 0 ultra thin ... 4 chrome
  return 0.55 + 0.08 * thickness;
}

}  // namespace

VisualEffectView::VisualEffectView(std::optional<BlurEffectStyle> effect)
    : effect_(effect), contentView_(View::create()) {
  addSubview(contentView_);
}

std::optional<Color> VisualEffectView::effectTint() const {
  if (!effect_) return std::nullopt;
  BlurTone tone = blurToneOf(*effect_);
  if (tone == BlurTone::FollowsStyle) {
    tone = traitCollection().userInterfaceStyle == UserInterfaceStyle::Dark ? BlurTone::Dark : BlurTone::Light;
  }
  double alpha = blurOpacityOf(*effect_);
  return tone == BlurTone::Dark ? Color::white(0.11, alpha) : Color::white(0.97, alpha);
}

void VisualEffectView::layoutSubviews() { contentView_->setFrame(bounds()); }

}  // namespace platform::ui
