#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The unread badge drawn over a tab's item view: a rounded pill with a
// border in the bar's background colour and the count in the brand font.
class QEMTabBarItemBadge : public platform::ui::View {
 public:
  static constexpr double kHeight = 18;
  static constexpr double kLabelInset = 6;

  static std::shared_ptr<QEMTabBarItemBadge> initWithBackgroundColor(const platform::ui::Color& backgroundColor,
                                                                     const platform::ui::Color& borderColor);
  const char* typeName() const override { return "QEMTabBarItemBadge"; }

  const std::shared_ptr<platform::ui::Label>& label() const { return label_; }
  const platform::ui::Color& borderColor() const { return borderColor_; }
  const std::shared_ptr<platform::ui::View>& innerView() const { return inner_; }
  const std::optional<std::string>& value() const { return value_; }
  // No value hides the badge; a value shows it as the label's text.
  void setValue(std::optional<std::string> value);

  void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;
  void layoutSubviews() override;

 private:
  void resolveBorderColor();
  void resize();

  std::shared_ptr<platform::ui::Label> label_;
  std::shared_ptr<platform::ui::View> inner_;
  platform::ui::Color borderColor_;
  std::optional<std::string> value_;
};

// Places |badge| over |tabView|: its leading edge at the view's horizontal
// centre + 2, its vertical centre 8 points above the view's.
void QEMAttachBadgeToTabView(const std::shared_ptr<QEMTabBarItemBadge>& badge,
                             const std::shared_ptr<platform::ui::View>& tabView);
// Shows |count| (capped at "99" and the capped format above 99) or hides the
// badge for counts of 0 and below; the tab view's accessibility value reads
// the unread items.
void UpdateBadgeAndTabView(const std::shared_ptr<QEMTabBarItemBadge>& badge,
                           const std::shared_ptr<platform::ui::View>& tabView, int64_t count);

// The count as the locale's decimal style writes it.
std::string QEMFormattedBadgeNumber(int64_t count);
// The unread-items text of |count| (an ICU plural message).
std::string QEMUnreadItemsAccessibilityValue(int64_t count);
