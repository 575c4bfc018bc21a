#include "uikit/branding/LabeledSwitch.h"

#include <cmath>

#include "app/Telvox/Shared/UI/TypeScale.h"
#include "orvandakit/Common/UI/Util/ViewUtil.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/LayoutConstraint.h"

using platform::ui::ControlEvents;
using platform::ui::LayoutConstraint;

std::shared_ptr<LabeledSwitch> LabeledSwitch::create(std::shared_ptr<ColorScheme> colorScheme, bool switchFirst) {
  auto row = std::make_shared<LabeledSwitch>(std::move(colorScheme), switchFirst);
  row->setUp();
  return row;
}

LabeledSwitch::LabeledSwitch(std::shared_ptr<ColorScheme> colorScheme, bool switchFirst)
    : View(platform::ui::Rect{}), colorScheme_(std::move(colorScheme)), switchFirst_(switchFirst) {
  View::setIsAccessibilityElement(true);

  toggleSwitch_ = std::make_shared<platform::ui::Switch>();
  toggleSwitch_->setTranslatesAutoresizingMaskIntoConstraints(false);
  if (colorScheme_) toggleSwitch_->setOnTintColor(*colorScheme_->primaryBlueColor());
  toggleSwitch_->setIsAccessibilityElement(false);
  toggleSwitch_->setContentCompressionResistancePriority(layout_priority::almostRequired,
                                                         platform::ui::LayoutConstraintAxis::Horizontal);
  // The switch keeps its own size; the title takes the rest of the row.
  toggleSwitch_->setContentHuggingPriority(platform::ui::LayoutPriorities::DefaultHigh,
                                           platform::ui::LayoutConstraintAxis::Horizontal);

  titleLabel_ = std::make_shared<platform::ui::Label>();
  titleLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
  if (colorScheme_) titleLabel_->setTextColor(*colorScheme_->primaryTextColor());
  titleLabel_->setFont(UIFont::bodyMedium());
  titleLabel_->setAdjustsFontForContentSizeCategory(true);
  titleLabel_->setIsAccessibilityElement(false);
  titleLabel_->setUserInteractionEnabled(true);
}

// Actions need a weak handle on the row, so they are wired once it is owned.
void LabeledSwitch::setUp() {
  std::weak_ptr<LabeledSwitch> weakSelf = std::static_pointer_cast<LabeledSwitch>(shared_from_this());
  toggleSwitch_->addTarget(
      [weakSelf](platform::ui::Control&) {
        if (auto self = weakSelf.lock()) self->didToggleSwitch();
      },
      ControlEvents::ValueChanged);
  titleLabel_->addGestureRecognizer(std::make_shared<platform::ui::TapGestureRecognizer>(
      [weakSelf](platform::ui::GestureRecognizer&) {
        if (auto self = weakSelf.lock()) self->didTapLabel();
      }));

  addSubview(titleLabel_);
  addSubview(toggleSwitch_);

  std::vector<std::shared_ptr<LayoutConstraint>> constraints = {
      heightAnchor().constraintGreaterThanOrEqualTo(toggleSwitch_->heightAnchor(), 1, kVerticalMargin * 2),
      toggleSwitch_->centerYAnchor().constraintEqualTo(centerYAnchor()),
      titleLabel_->topAnchor().constraintEqualTo(topAnchor()),
      titleLabel_->bottomAnchor().constraintEqualTo(bottomAnchor()),
  };
  if (switchFirst_) {
    constraints.push_back(toggleSwitch_->leadingAnchor().constraintEqualTo(leadingAnchor(), kHorizontalSpacing));
    constraints.push_back(
        titleLabel_->leadingAnchor().constraintEqualTo(toggleSwitch_->trailingAnchor(), kHorizontalSpacing));
    constraints.push_back(titleLabel_->trailingAnchor().constraintEqualTo(trailingAnchor()));
  } else {
    constraints.push_back(toggleSwitch_->trailingAnchor().constraintEqualTo(trailingAnchor(), -kHorizontalSpacing));
    constraints.push_back(titleLabel_->leadingAnchor().constraintEqualTo(leadingAnchor()));
    constraints.push_back(
        titleLabel_->trailingAnchor().constraintEqualTo(toggleSwitch_->leadingAnchor(), -kHorizontalSpacing));
    constraints.push_back(titleLabel_->centerYAnchor().constraintEqualTo(centerYAnchor()));
  }
  LayoutConstraint::activate(constraints);
}

void LabeledSwitch::layoutSubviews() {
  View::layoutSubviews();
  const double width = titleLabel_->frame().size.width;
  if (titleLabel_->numberOfLines() != 1 && width > 0 && std::abs(titleLabel_->preferredMaxLayoutWidth() - width) > 0.5) {
    titleLabel_->setPreferredMaxLayoutWidth(width);
    setNeedsLayout();
  }
}

void LabeledSwitch::didToggleSwitch() {
  if (onValueChanged_) onValueChanged_(toggleSwitch_->isOn());
}

bool LabeledSwitch::toggleIfEnabled() {
  if (!toggleSwitch_->isEnabled()) return false;
  toggleSwitch_->setOn(!toggleSwitch_->isOn(), true);
  if (onValueChanged_) onValueChanged_(toggleSwitch_->isOn());
  return true;
}

void LabeledSwitch::didTapLabel() { toggleIfEnabled(); }

bool LabeledSwitch::accessibilityActivate() { return toggleIfEnabled(); }
