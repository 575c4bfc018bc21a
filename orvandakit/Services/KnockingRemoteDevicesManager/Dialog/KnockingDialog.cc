#include "orvandakit/Services/KnockingRemoteDevicesManager/Dialog/KnockingDialog.h"

#include <algorithm>

#include "app/Logging/EUKLog.h"
#include "app/Telvox/Shared/UI/TypeScale.h"
#include "orvandakit/Common/Localization/LocalizedString.h"
#include "orvandakit/Common/UI/ColorScheme/ColorScheme.h"
#include "orvandakit/Common/UI/Util/ViewFactories.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/StackView.h"
#include "uikit/components/BrandStyles/ZUVButtonBrandStyles.h"
#include "uikit/components/Button/ZUVButton.h"

using platform::ui::ControlEvents;
using platform::ui::LayoutConstraint;
using platform::ui::View;

namespace {

constexpr double kTitleTop = 28;
constexpr double kAvatarGap = 12;
constexpr double kAvatarSize = 40;
constexpr double kNameGap = 6;
constexpr double kLabelMargin = 12;
constexpr double kTrailingInset = 24;
constexpr double kDenyTopGap = 20;
constexpr double kBottomInset = 20;
constexpr double kStackedGap = 12;
constexpr double kCornerRadius = 8;

std::shared_ptr<platform::ui::Label> centredLabel(const std::string& text, const platform::ui::Color& color,
                                                  const platform::ui::Font& font, bool isHeader = false) {
  auto label = LabelMake(text, color, font, isHeader);
  label->setNumberOfLines(0);
  label->setTextAlignment(platform::ui::TextAlignment::Center);
  label->setAdjustsFontForContentSizeCategory(true);
  return label;
}

std::shared_ptr<ZUVButton> textButton(const std::string& title, const ColorScheme& scheme, const char* identifier,
                                      std::function<void()> action) {
  auto button = ZUVButton::create();
  applyBrandTextButtonStyle(*button);
  button->setTranslatesAutoresizingMaskIntoConstraints(false);
  button->setTitle(title);
  button->setAccessibilityIdentifier(identifier);
  button->setTitleColor(*scheme.primaryBlueColor(), platform::ui::ControlState::Normal);
  button->setTitleFontForState(UIFont::titleSmall(), platform::ui::ControlState::Normal);
  button->setTitleFontForState(UIFont::titleSmall(), platform::ui::ControlState::Disabled);
  button->addTarget([action = std::move(action)](platform::ui::Control&) { action(); }, ControlEvents::TouchUpInside);
  return button;
}

}  // namespace

std::shared_ptr<KnockingDialog> KnockingDialog::create(KnockingDialogContent content,
                                                       std::shared_ptr<ColorScheme> colorScheme,
                                                       std::weak_ptr<KnockingDialogDelegate> delegate) {
  return std::make_shared<KnockingDialog>(std::move(content), std::move(colorScheme), std::move(delegate));
}

KnockingDialog::KnockingDialog(KnockingDialogContent content, std::shared_ptr<ColorScheme> colorScheme,
                               std::weak_ptr<KnockingDialogDelegate> delegate)
    : content_(std::move(content)), colorScheme_(std::move(colorScheme)), delegate_(std::move(delegate)) {
  setModalPresentationStyle(platform::ui::ModalPresentationStyle::Custom);
  if (content_.warningState == KnockingWarningState::noKnockingWarning) {
    setPreferredContentSize({kKnockingDialogWidth, kKnockingDialogCompactHeight});
  }
  if (content_.isOnTheGo) setOverrideUserInterfaceStyle(platform::ui::UserInterfaceStyle::Dark);
}

void KnockingDialog::loadView() {
  auto root = std::make_shared<View>();
  root->layer().cornerRadius = kCornerRadius;
  root->setClipsToBounds(true);
  root->setAccessibilityIdentifier("KnockingDialog.rootView");
  setView(root);
}

void KnockingDialog::buildViews() {
  const ColorScheme& scheme = *colorScheme_;
  scrollView_ = std::make_shared<platform::ui::ScrollView>();
  scrollView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  scrollView_->setBackgroundColor(*scheme.backgroundColor());
  contentView_ = std::make_shared<View>();
  contentView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  contentView_->setBackgroundColor(*scheme.backgroundColor());
  titleLabel_ = centredLabel(content_.title, *scheme.primaryTextColor(), UIFont::titleMedium(), true);
  nameLabel_ = centredLabel(content_.displayName, *scheme.primaryTextColor(), UIFont::titleMedium());
  emailLabel_ = centredLabel(content_.emailText(), *scheme.secondaryTextColor(), UIFont::bodyMedium());
  emailLabel_->setHidden(!content_.showsEmail());
  avatarView_ = std::make_shared<View>();
  avatarView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  auto tap = [weak](void (KnockingDialog::*handler)()) {
    return [weak, handler] {
      if (auto self = std::static_pointer_cast<KnockingDialog>(weak.lock())) ((*self).*handler)();
    };
  };
  admitButton_ = textButton(orvandakit::localizedString("Knocking_admit", "Admit"), scheme,
                            "KnockingDialog.admitButton", tap(&KnockingDialog::didTapAdmit));
  denyButton_ = textButton(orvandakit::localizedString("Knocking_denyEntry", "Deny entry"), scheme,
                           "KnockingDialog.denyButton", tap(&KnockingDialog::didTapDeny));
  if (content_.warningState == KnockingWarningState::noKnockingWarning) return;

  warningBanner_ = std::make_shared<View>();
  warningBanner_->setTranslatesAutoresizingMaskIntoConstraints(false);
  warningBanner_->setAccessibilityIdentifier("KnockingDialog.warningBanner");
  warningBanner_->setBackgroundColor(content_.warningState == KnockingWarningState::anonymousUserWarning
                                         ? *scheme.anonymousBannerBackground()
                                         : *scheme.suspiciousBannerBackground());
  auto icon = std::make_shared<platform::ui::ImageView>(platform::ui::Image::named("system_icons/warning_amber_24pt"));
  icon->setTintColor(platform::ui::Color::black());
  auto bannerTitle =
      centredLabel(content_.bannerTitle().value_or(""), platform::ui::Color::black(), UIFont::bodyMedium(), true);
  auto bannerText =
      centredLabel(content_.bannerText().value_or(""), platform::ui::Color::black(), UIFont::bodySmall());
  auto stack = platform::ui::StackView::create({icon, bannerTitle, bannerText});
  stack->setTranslatesAutoresizingMaskIntoConstraints(false);
  stack->setAxis(platform::ui::LayoutConstraintAxis::Vertical);
  stack->setAlignment(platform::ui::StackViewAlignment::Center);
  stack->setSpacing(12);
  stack->setLayoutMargins({16, 20, 16, 20});
  stack->setLayoutMarginsRelativeArrangement(true);
  warningBanner_->addSubview(stack);
  LayoutConstraint::activate({
      stack->topAnchor().constraintEqualTo(warningBanner_->topAnchor()),
      stack->bottomAnchor().constraintEqualTo(warningBanner_->bottomAnchor()),
      stack->leadingAnchor().constraintEqualTo(warningBanner_->leadingAnchor()),
      stack->trailingAnchor().constraintEqualTo(warningBanner_->trailingAnchor()),
  });
}

void KnockingDialog::viewDidLoad() {
  ViewController::viewDidLoad();
  buildViews();
  const auto root = view();
  root->addSubview(scrollView_);
  scrollView_->addSubview(contentView_);
  for (const View::Ptr& v : std::vector<View::Ptr>{titleLabel_, nameLabel_, emailLabel_, avatarView_, admitButton_,
                                                   denyButton_}) {
    contentView_->addSubview(v);
  }
  const auto safe = contentView_->safeAreaLayoutGuide();
  Constraints constraints{
      scrollView_->topAnchor().constraintEqualTo(root->topAnchor()),
      scrollView_->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
      scrollView_->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
      scrollView_->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
      contentView_->widthAnchor().constraintEqualTo(root->widthAnchor()),
      contentView_->topAnchor().constraintEqualTo(scrollView_->topAnchor()),
      contentView_->bottomAnchor().constraintEqualTo(scrollView_->bottomAnchor()),
      contentView_->leadingAnchor().constraintEqualTo(scrollView_->leadingAnchor()),
      contentView_->trailingAnchor().constraintEqualTo(scrollView_->trailingAnchor()),
      avatarView_->widthAnchor().constraintEqualToConstant(kAvatarSize),
      avatarView_->heightAnchor().constraintEqualToConstant(kAvatarSize),
      avatarView_->centerXAnchor().constraintEqualTo(contentView_->centerXAnchor()),
      avatarView_->topAnchor().constraintEqualTo(titleLabel_->bottomAnchor(), kAvatarGap),
      nameLabel_->topAnchor().constraintEqualTo(avatarView_->bottomAnchor(), kNameGap),
      emailLabel_->topAnchor().constraintEqualTo(nameLabel_->bottomAnchor()),
      denyButton_->topAnchor().constraintEqualTo(emailLabel_->bottomAnchor(), kDenyTopGap),
      admitButton_->trailingAnchor().constraintEqualTo(safe->trailingAnchor(), -kTrailingInset),
      admitButton_->bottomAnchor().constraintEqualTo(contentView_->bottomAnchor(), -kBottomInset),
  };
  for (const auto& label : {titleLabel_, nameLabel_, emailLabel_}) {
    constraints.push_back(label->centerXAnchor().constraintEqualTo(contentView_->centerXAnchor()));
    constraints.push_back(label->leadingAnchor().constraintGreaterThanOrEqualTo(contentView_->leadingAnchor(),
                                                                                 kLabelMargin));
    constraints.push_back(label->trailingAnchor().constraintLessThanOrEqualTo(contentView_->trailingAnchor(),
                                                                               -kLabelMargin));
  }
  if (warningBanner_) {
    contentView_->addSubview(warningBanner_);
    constraints.push_back(warningBanner_->topAnchor().constraintEqualTo(safe->topAnchor()));
    constraints.push_back(warningBanner_->leadingAnchor().constraintEqualTo(contentView_->leadingAnchor()));
    constraints.push_back(warningBanner_->trailingAnchor().constraintEqualTo(contentView_->trailingAnchor()));
    constraints.push_back(titleLabel_->topAnchor().constraintEqualTo(warningBanner_->bottomAnchor(), kTitleTop));
  } else {
    constraints.push_back(titleLabel_->topAnchor().constraintEqualTo(safe->topAnchor(), kTitleTop));
  }
  LayoutConstraint::activate(constraints);
  horizontalButtonConstraints_ = {
      admitButton_->topAnchor().constraintEqualTo(denyButton_->topAnchor()),
      denyButton_->trailingAnchor().constraintEqualTo(admitButton_->leadingAnchor(), -kKnockingDialogButtonGap),
      admitButton_->bottomAnchor().constraintEqualTo(denyButton_->bottomAnchor()),
  };
  stackedButtonConstraints_ = {
      denyButton_->trailingAnchor().constraintEqualTo(safe->trailingAnchor(), -kTrailingInset),
      admitButton_->topAnchor().constraintEqualTo(denyButton_->bottomAnchor(), kStackedGap),
  };
  updateButtonLayout();
}

void KnockingDialog::updateButtonLayout() {
  view()->layoutIfNeeded();
  sideBySide_ = KnockingDialogButtonsFitSideBySide(admitButton_->intrinsicContentSize().width,
                                                   denyButton_->intrinsicContentSize().width);
  LayoutConstraint::deactivate(sideBySide_ ? stackedButtonConstraints_ : horizontalButtonConstraints_);
  LayoutConstraint::activate(sideBySide_ ? horizontalButtonConstraints_ : stackedButtonConstraints_);
}

void KnockingDialog::viewDidLayoutSubviews() {
  ViewController::viewDidLayoutSubviews();
  if (content_.warningState == KnockingWarningState::noKnockingWarning || !contentView_) return;
  const auto fitted = contentView_->systemLayoutSizeFitting({kKnockingDialogWidth, 0},
                                                            platform::ui::LayoutPriorities::Required,
                                                            platform::ui::LayoutPriorities::FittingSizeLevel);
  setPreferredContentSize({fitted.width, KnockingDialogPreferredHeight(content_.warningState, fitted.height)});
}

void KnockingDialog::didTapAdmit() {
  EUK_LOG_INFO("KnockingDialog: admit tapped.");
  if (auto delegate = delegate_.lock()) delegate->knockingDialogAdmitDevice();
}

void KnockingDialog::didTapDeny() {
  EUK_LOG_INFO("KnockingDialog: deny tapped.");
  if (auto delegate = delegate_.lock()) delegate->knockingDialogDenyDevice();
}
