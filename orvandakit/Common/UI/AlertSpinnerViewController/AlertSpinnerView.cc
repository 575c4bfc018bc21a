#include "orvandakit/Common/UI/AlertSpinnerViewController/AlertSpinnerView.h"

#include <algorithm>

#include "app/Telvox/Shared/UI/TypeScale.h"
#include "orvandakit/Common/Resources/Images/Images.h"
#include "orvandakit/Resources/Strings/Strings.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/LayoutGuide.h"
#include "platform/ui/Transaction.h"
#include "platform/ui/Window.h"
#include "uikit/components/BrandStyles/ZUVActivityIndicatorBrandStyle.h"
#include "uikit/components/BrandStyles/ZUVButtonBrandStyles.h"
#include "uikit/components/BrandStyles/BrandShadows.h"

using platform::ui::ControlState;
using platform::ui::Label;
using platform::ui::LayoutConstraint;
using platform::ui::Path;
using platform::ui::Size;
using platform::ui::View;

AlertSpinnerView::AlertSpinnerView(std::shared_ptr<ColorScheme> colorScheme)
    : View(kInitialFrame), colorScheme_(std::move(colorScheme)) {}

std::shared_ptr<AlertSpinnerView> AlertSpinnerView::create(std::shared_ptr<ColorScheme> colorScheme) {
  auto view = std::make_shared<AlertSpinnerView>(std::move(colorScheme));
  view->build();
  return view;
}

const std::shared_ptr<ZUVButton>& AlertSpinnerView::closeButton() {
  if (!closeButton_) {
    auto button = ZUVButton::create();
    button->setImage(Images::close24pt(), ControlState::Normal);
    button->setAccessibilityLabel(Strings::close());
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    vqdc_applyBrandWithGreyTextStyleV052(*button);
    button->setContentEdgeInsets(
        {kCloseButtonInset, kCloseButtonInset, kCloseButtonInset, kCloseButtonInset});
    closeButton_ = std::move(button);
  }
  return closeButton_;
}

const std::shared_ptr<Label>& AlertSpinnerView::loadingLabel() {
  if (!loadingLabel_) {
    auto label = std::make_shared<Label>();
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setText("");
    label->setTextColor(*colorScheme_->loadingText());
    label->setFont(UIFont::bodyMedium());
    label->setUserInteractionEnabled(false);
    label->sizeToFit();
    label->setNumberOfLines(2);
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextAlignment(platform::ui::TextAlignment::Center);
    loadingLabel_ = std::move(label);
  }
  return loadingLabel_;
}

const std::shared_ptr<ZUVActivityIndicator>& AlertSpinnerView::spinner() {
  if (!spinner_) {
    spinner_ = std::make_shared<ZUVActivityIndicator>();
    vqdc_applyBrandMonochromaticStyle(*spinner_);
    spinner_->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  return spinner_;
}

const std::shared_ptr<platform::ui::ScrollView>& AlertSpinnerView::contentScrollView() {
  if (!contentScrollView_) {
    contentScrollView_ = std::make_shared<platform::ui::ScrollView>();
    contentScrollView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  return contentScrollView_;
}

const std::vector<View::Ptr>& AlertSpinnerView::loadingViews() {
  if (loadingViews_.empty()) loadingViews_ = {spinner(), loadingLabel()};
  return loadingViews_;
}

const std::shared_ptr<Label>& AlertSpinnerView::titleLabel() {
  if (!titleLabel_) {
    auto label = std::make_shared<Label>();
    label->setFont(UIFont::titleMedium());
    label->setAdjustsFontForContentSizeCategory(true);
    label->setNumberOfLines(2);
    label->setAccessibilityTraits(label->accessibilityTraits() | platform::ui::AccessibilityTraits::Header);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    titleLabel_ = std::move(label);
  }
  return titleLabel_;
}

const ZUVShadow& AlertSpinnerView::shadow() {
  if (!shadow_) shadow_ = BrandShadowsCollection().shadowForElevation(BrandElevation6());
  return *shadow_;
}

void AlertSpinnerView::build() {
  setBackgroundColor(*colorScheme_->backgroundColor());
  addSubview(contentScrollView());
  addSubview(loadingLabel());
  addSubview(spinner());
  addSubview(closeButton());
  addSubview(titleLabel());

  const auto safe = safeAreaLayoutGuide();
  const auto& scroll = contentScrollView();
  const auto& spin = spinner();
  const auto& loading = loadingLabel();
  const auto& close = closeButton();
  const auto& title = titleLabel();
  LayoutConstraint::activate({
      close->bottomAnchor().constraintEqualTo(scroll->topAnchor(), -kCloseButtonSpacing),
      safe->bottomAnchor().constraintEqualTo(scroll->bottomAnchor()),
      safe->leadingAnchor().constraintEqualTo(scroll->leadingAnchor()),
      safe->trailingAnchor().constraintEqualTo(scroll->trailingAnchor()),
      spin->centerXAnchor().constraintEqualTo(centerXAnchor()),
      spin->centerYAnchor().constraintEqualTo(centerYAnchor()),
      loading->trailingAnchor().constraintEqualTo(safe->trailingAnchor()),
      loading->leadingAnchor().constraintEqualTo(safe->leadingAnchor()),
      loading->bottomAnchor().constraintLessThanOrEqualTo(safe->bottomAnchor()),
      loading->topAnchor().constraintEqualTo(spin->bottomAnchor(), kSpinnerToLabelGap),
      close->trailingAnchor().constraintEqualTo(trailingAnchor(), -kCloseButtonSpacing),
      close->topAnchor().constraintEqualTo(topAnchor(), kCloseButtonSpacing),
      close->widthAnchor().constraintEqualToConstant(kCloseButtonSide),
      close->heightAnchor().constraintEqualToConstant(kCloseButtonSide),
      title->topAnchor().constraintEqualTo(close->topAnchor()),
      title->leadingAnchor().constraintEqualTo(safe->leadingAnchor()),
      title->trailingAnchor().constraintEqualTo(close->leadingAnchor(), -kCloseButtonSpacing),
      title->bottomAnchor().constraintEqualTo(close->bottomAnchor()),
      widthAnchor().constraintGreaterThanOrEqualToConstant(kMinimumWidth),
      heightAnchor().constraintGreaterThanOrEqualToConstant(kMinimumHeight),
      widthAnchor().constraintLessThanOrEqualToConstant(kMaximumWidth),
  });
  ZUVApplyShadow(*this, shadow());
}

void AlertSpinnerView::setContentView(View::Ptr contentView) {
  auto previous = std::move(contentView_);
  contentView_ = std::move(contentView);
  applyContentRule(previous);
}

void AlertSpinnerView::applyContentRule(const View::Ptr& previous) {
  if (previous) previous->removeFromSuperview();
  if (contentView_) {
    const auto& scroll = contentScrollView();
    contentView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    scroll->addSubview(contentView_);
    auto height = scroll->heightAnchor().constraintEqualTo(contentView_->heightAnchor());
    height->setPriority(kContentHeightPriority);
    LayoutConstraint::activate({
        scroll->bottomAnchor().constraintEqualTo(contentView_->bottomAnchor()),
        scroll->topAnchor().constraintEqualTo(contentView_->topAnchor()),
        scroll->leadingAnchor().constraintEqualTo(contentView_->leadingAnchor()),
        scroll->trailingAnchor().constraintEqualTo(contentView_->trailingAnchor()),
        scroll->widthAnchor().constraintEqualTo(contentView_->widthAnchor()),
        height,
    });
    for (const auto& view : loadingViews()) view->setHidden(true);
    spinner()->stopAnimating();
  } else {
    for (const auto& view : loadingViews()) view->setHidden(false);
    spinner()->startAnimating();
  }
}

// The platform tells a view only that its superview changed; the card
// checks its window then.
void AlertSpinnerView::didMoveToSuperview() {
  View::didMoveToSuperview();
  didMoveToWindow();
}

void AlertSpinnerView::didMoveToWindow() {
  if (window() && !spinner()->isHidden()) {
    spinner()->startAnimating();
  } else {
    spinner()->stopAnimating();
  }
}

void AlertSpinnerView::layoutSubviews() {
  View::layoutSubviews();
  platform::ui::Transaction::begin();
  platform::ui::Transaction::setDisableActions(true);
  layer().shadowPath = Path::roundedRect(bounds(), layer().cornerRadius);
  platform::ui::Transaction::commit();
}

Size AlertSpinnerView::sizeThatFits(Size size) const {
  const Size fitted = View::sizeThatFits({std::min(size.width, kMaximumWidth), size.height});
  return {std::max(fitted.width, kMinimumWidth), std::max(fitted.height, kMinimumHeight)};
}
