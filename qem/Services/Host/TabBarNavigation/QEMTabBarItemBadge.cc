#include "qem/Services/Host/TabBarNavigation/QEMTabBarItemBadge.h"

#include <algorithm>

#include "app/Logging/EUKLog.h"
#include "i18n/ICUMessageFormat.h"
#include "qem/Libraries/UI/QEMBrandFonts.h"
#include "qem/Libraries/UI/QEMHostTabBarLocalizedString.h"
#include "qem/QEMHostLogMetadata.h"

using platform::ui::Color;
using platform::ui::Rect;

#define QEM_TAB_FAULT(format, ...) \
  EUK_LOG_WITH_METADATA(EUKLogLevelFault, QEMHostLogMetadata(), format __VA_OPT__(, ) __VA_ARGS__)

std::shared_ptr<QEMTabBarItemBadge> QEMTabBarItemBadge::initWithBackgroundColor(const Color& backgroundColor,
                                                                                const Color& borderColor) {
  auto badge = std::make_shared<QEMTabBarItemBadge>();
  badge->borderColor_ = borderColor;
  badge->setTranslatesAutoresizingMaskIntoConstraints(false);
  badge->setUserInteractionEnabled(false);
  badge->setClipsToBounds(true);
  badge->layer().cornerRadius = 9;
  badge->layer().borderWidth = 2;

  badge->inner_ = platform::ui::View::create();
  badge->inner_->setBackgroundColor(backgroundColor);
  badge->inner_->layer().cornerRadius = 8;
  badge->inner_->setClipsToBounds(true);
  badge->addSubview(badge->inner_);

  badge->label_ = std::make_shared<platform::ui::Label>();
  badge->label_->setFont(ZintraSansMedium::fontOfSize(11));
  badge->label_->setAdjustsFontForContentSizeCategory(true);
  badge->label_->setTextColor(borderColor);
  badge->label_->setTextAlignment(platform::ui::TextAlignment::Center);
  badge->label_->setIsAccessibilityElement(false);
  badge->addSubview(badge->label_);

  badge->resolveBorderColor();
  badge->setValue(std::nullopt);
  return badge;
}

void QEMTabBarItemBadge::setValue(std::optional<std::string> value) {
  value_ = std::move(value);
  setHidden(!value_.has_value());
  if (value_) label_->setText(*value_);
  resize();
}

void QEMTabBarItemBadge::resolveBorderColor() { layer().borderColor = borderColor_.resolved(traitCollection()); }

void QEMTabBarItemBadge::traitCollectionDidChange(const platform::ui::TraitCollection& previous) {
  View::traitCollectionDidChange(previous);
  resolveBorderColor();
}

void QEMTabBarItemBadge::resize() {
  // Height 18; at least as wide as high, growing with the label.
  double labelWidth = std::max(0.0, label_->intrinsicContentSize().width);
  double width = std::max(kHeight, labelWidth + 2 * kLabelInset);
  auto frame = this->frame();
  frame.size = {width, kHeight};
  setFrame(frame);
  layoutSubviews();
}

void QEMTabBarItemBadge::layoutSubviews() {
  auto b = bounds();
  inner_->setFrame(Rect::make(1, 1, std::max(0.0, b.width() - 2), std::max(0.0, b.height() - 2)));
  double labelHeight = std::max(0.0, label_->intrinsicContentSize().height);
  label_->setFrame(Rect::make(kLabelInset, (b.height() - labelHeight) / 2, std::max(0.0, b.width() - 2 * kLabelInset),
                              labelHeight));
}

void QEMAttachBadgeToTabView(const std::shared_ptr<QEMTabBarItemBadge>& badge,
                             const std::shared_ptr<platform::ui::View>& tabView) {
  if (!badge || !tabView) {
    QEM_TAB_FAULT("Badge and tab view must be present in order to be attached together.");
    return;
  }
  tabView->addSubview(badge);
  auto bounds = tabView->bounds();
  auto frame = badge->frame();
  frame.origin = {bounds.midX() + 2, bounds.midY() - 8 - frame.height() / 2};
  badge->setFrame(frame);
}

std::string QEMFormattedBadgeNumber(int64_t count) {
  // Kept per thread: the badge formats on every update.
  thread_local const i18n::ICUMessageFormat format("{0,number}");
  std::string out = format.localizedStringWithArguments({count});
  return out.empty() ? std::to_string(count) : out;
}

std::string QEMUnreadItemsAccessibilityValue(int64_t count) {
  std::string pattern = QEMHostTabBarLocalizedString(QEMHostTabBarStringUnreadItems);
  std::string out = i18n::ICUMessageFormat(pattern).localizedStringWithArguments({count});
  return out.empty() ? pattern : out;
}

namespace {

// The capped format takes one string where "%@" stands.
std::string applyCappedFormat(const std::string& number) {
  std::string format = QEMHostTabBarLocalizedString(QEMHostTabBarStringCappedBadgeCount);
  auto at = format.find("%@");
  if (at == std::string::npos) return number;
  return format.substr(0, at) + number + format.substr(at + 2);
}

}  // namespace

void UpdateBadgeAndTabView(const std::shared_ptr<QEMTabBarItemBadge>& badge,
                           const std::shared_ptr<platform::ui::View>& tabView, int64_t count) {
  if (!badge || !tabView) {
    QEM_TAB_FAULT("Badge and tab view must be present in order to update their count.");
    return;
  }
  if (count <= 0) {
    badge->setValue(std::nullopt);
    tabView->setAccessibilityValue(std::nullopt);
    return;
  }
  std::string text = QEMFormattedBadgeNumber(std::min<int64_t>(count, 99));
  if (count >= 100) text = applyCappedFormat(text);
  badge->setValue(text);
  tabView->setAccessibilityValue(QEMUnreadItemsAccessibilityValue(count));
}
