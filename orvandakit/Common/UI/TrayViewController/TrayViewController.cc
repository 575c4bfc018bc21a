#include "orvandakit/Common/UI/TrayViewController/TrayViewController.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/Telvox/Shared/UI/TypeScale.h"
#include "orvandakit/Common/Dispatcher/Dispatcher.h"
#include "orvandakit/Common/Resources/AccessibilityIDs/AccessibilityIDs.h"
#include "orvandakit/Common/Resources/Images/Images.h"
#include "orvandakit/Common/UI/TrayViewController/TrayBackgroundView.h"
#include "orvandakit/Common/UI/Util/ViewFactories.h"
#include "orvandakit/Common/UI/Util/ViewTransitions.h"
#include "orvandakit/Resources/Strings/Strings.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/LayoutGuide.h"
#include "platform/ui/Path.h"
#include "platform/ui/Transaction.h"
#include "uikit/components/BrandStyles/BrandShadows.h"
#include "uikit/components/Button/ZUVButton.h"

using platform::ui::AccessibilityNotification;
using platform::ui::AccessibilityNotifications;
using platform::ui::AccessibilityTraits;
using platform::ui::Color;
using platform::ui::ControlEvents;
using platform::ui::LayoutConstraint;
using platform::ui::Size;
using platform::ui::View;

namespace {

constexpr unsigned kTopCorners = platform::ui::MinXMinYCorner | platform::ui::MaxXMinYCorner;

// A clear view laid out by constraints only.
View::Ptr makeConstrainedView() {
  auto view = std::make_shared<View>();
  view->setTranslatesAutoresizingMaskIntoConstraints(false);
  view->setBackgroundColor(Color::clear());
  return view;
}

}  // namespace

std::shared_ptr<TrayViewController> TrayViewController::create(platform::ui::ViewController::Ptr embeddedViewController,
                                                               std::shared_ptr<ColorScheme> colorScheme) {
  auto tray = std::make_shared<TrayViewController>(std::move(embeddedViewController), std::move(colorScheme));
  std::weak_ptr<TrayViewController> weakTray = tray;
  tray->voiceOverObserver_ = AccessibilityNotifications::addObserver([weakTray](const platform::ui::AccessibilityNotice& n) {
    if (n.notification != AccessibilityNotification::VoiceOverStatusDidChange) return;
    if (auto self = weakTray.lock()) self->handleVoiceoverStatusDidChange();
  });
  return tray;
}

TrayViewController::TrayViewController(platform::ui::ViewController::Ptr embeddedViewController,
                                       std::shared_ptr<ColorScheme> colorScheme)
    : colorScheme_(std::move(colorScheme)), embeddedViewController_(std::move(embeddedViewController)) {
  titleLabel()->setText("");
}

TrayViewController::~TrayViewController() {
  if (voiceOverObserver_) AccessibilityNotifications::removeObserver(voiceOverObserver_);
}

void TrayViewController::setCurrentTraySize(Size size) {
  if (size == currentTraySize_) return;
  currentTraySize_ = size;
  if (didChangeTraySize_) didChangeTraySize_(size);
}

void TrayViewController::setShouldCloseOnTouchOutside(bool close) {
  if (close == shouldCloseOnTouchOutside_) return;
  shouldCloseOnTouchOutside_ = close;
  updateAccessibilityCloseButtonVisibility();
}

void TrayViewController::setStyle(Style style) {
  if (style == style_) return;
  style_ = style;
  // The background colour was chosen when the tray was built; only the
  // shadow follows later changes.
  trayShadowView()->setHidden(style_ != Style::dark);
}

void TrayViewController::setShouldHideHeaderView(bool hide) {
  if (hide == shouldHideHeaderView_) return;
  shouldHideHeaderView_ = hide;
  headerView()->setHidden(hide);
}

void TrayViewController::setShouldPassthroughTouchEvents(bool passthrough) {
  shouldPassthroughTouchEvents_ = passthrough;
  if (auto root = std::dynamic_pointer_cast<TrayBackgroundView>(viewIfLoaded())) {
    if (root->shouldPassthroughTouchEvents() != passthrough) root->setShouldPassthroughTouchEvents(passthrough);
  }
}

const std::shared_ptr<platform::ui::Button>& TrayViewController::accessibilityCloseButton() {
  if (!accessibilityCloseButton_) {
    auto button = std::make_shared<platform::ui::Button>();
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    button->setBackgroundColor(Color::clear());
    std::weak_ptr<platform::ui::ViewController> weakSelf = weak_from_this();
    button->addTarget(
        [weakSelf](platform::ui::Control&) {
          if (auto self = std::static_pointer_cast<TrayViewController>(weakSelf.lock())) {
            self->didTapAccessibilityCloseButton();
          }
        },
        ControlEvents::TouchUpInside);
    button->setIsAccessibilityElement(true);
    button->setAccessibilityTraits(button->accessibilityTraits() | AccessibilityTraits::Button);
    button->setAccessibilityLabel(Strings::Reactions::closeButtonA11yLabel());
    accessibilityCloseButton_ = std::move(button);
  }
  return accessibilityCloseButton_;
}

const View::Ptr& TrayViewController::trayShadowView() {
  if (!trayShadowView_) {
    auto view = makeConstrainedView();
    auto& layer = view->layer();
    layer.cornerRadius = Constants::cornerRadius;
    const ZUVShadow shadow = BrandShadowsCollection().shadowForElevation(Constants::trayShadowElevation);
    layer.shadowColor = Color::black();
    layer.shadowRadius = shadow.radius;
    layer.shadowOpacity = shadow.opacity;
    // Upwards: the tray sits on the bottom edge.
    layer.shadowOffset = {shadow.offset.width, -shadow.offset.height};
    trayShadowView_ = std::move(view);
  }
  return trayShadowView_;
}

const View::Ptr& TrayViewController::trayView() {
  if (!trayView_) {
    auto view = makeConstrainedView();
    const auto& color = style_ == Style::dark ? colorScheme_->reactionsTrayViewBackgroundColorDark()
                                              : colorScheme_->reactionsTrayViewBackgroundColor();
    view->setBackgroundColor(*color);
    view->layer().cornerRadius = Constants::cornerRadius;
    view->layer().maskedCorners = kTopCorners;
    view->setClipsToBounds(true);
    view->setIsAccessibilityElement(false);
    view->setAccessibilityIdentifier(std::string(AccessibilityIDs::TrayViewController::trayView));
    trayView_ = std::move(view);
  }
  return trayView_;
}

const View::Ptr& TrayViewController::containerView() {
  if (!containerView_) {
    containerView_ = makeConstrainedView();
    containerView_->setClipsToBounds(true);
  }
  return containerView_;
}

platform::ui::Font TrayViewController::titleFont(const platform::ui::Font& base) {
  return base.withSize(std::min(base.pointSize, Constants::maximumTitleFontSize));
}

const std::shared_ptr<platform::ui::Label>& TrayViewController::titleLabel() {
  if (!titleLabel_) {
    auto label = LabelMake(std::nullopt, Color::white(), titleFont(UIFont::bodyLarge()), true);
    label->setAccessibilityIdentifier(std::string(AccessibilityIDs::TrayViewController::titleLabel));
    titleLabel_ = std::move(label);
  }
  return titleLabel_;
}

const std::shared_ptr<ZUVButton>& TrayViewController::cancelButton() {
  if (!cancelButton_) {
    auto button = ZUVButton::create();
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    button->setBackgroundColor(Color::clear());
    button->setImage(Images::close24pt(), platform::ui::ControlState::Normal);
    button->setTintColor(Color::white());
    std::weak_ptr<platform::ui::ViewController> weakSelf = weak_from_this();
    button->addTarget(
        [weakSelf](platform::ui::Control&) {
          if (auto self = std::static_pointer_cast<TrayViewController>(weakSelf.lock())) self->didTapCancel();
        },
        ControlEvents::TouchUpInside);
    button->setAccessibilityLabel(Strings::Reactions::closeButtonA11yLabel());
    button->setAccessibilityIdentifier(std::string(AccessibilityIDs::TrayViewController::closeButton));
    cancelButton_ = std::move(button);
  }
  return cancelButton_;
}

const View::Ptr& TrayViewController::headerView() {
  if (!headerView_) {
    auto header = makeConstrainedView();
    using platform::ui::LayoutConstraintAxis;
    header->setContentHuggingPriority(1000, LayoutConstraintAxis::Vertical);
    header->setContentCompressionResistancePriority(1000, LayoutConstraintAxis::Vertical);
    header->setContentHuggingPriority(750, LayoutConstraintAxis::Horizontal);
    header->setContentCompressionResistancePriority(750, LayoutConstraintAxis::Horizontal);
    const auto& title = titleLabel();
    const auto& cancel = cancelButton();
    header->addSubview(title);
    header->addSubview(cancel);
    auto cancelTop = cancel->topAnchor().constraintEqualTo(header->topAnchor());
    cancelTop->setPriority(999);
    auto cancelBottom = cancel->bottomAnchor().constraintEqualTo(header->bottomAnchor());
    cancelBottom->setPriority(999);
    LayoutConstraint::activate({
        title->topAnchor().constraintEqualTo(header->topAnchor()),
        title->leadingAnchor().constraintEqualTo(header->leadingAnchor(), Constants::titleLeadingMargin),
        title->bottomAnchor().constraintEqualTo(header->bottomAnchor()),
        cancel->trailingAnchor().constraintEqualTo(header->trailingAnchor(), -Constants::cancelButtonTrailingMargin),
        cancel->centerYAnchor().constraintEqualTo(header->centerYAnchor()),
        cancelTop,
        cancelBottom,
    });
    headerView_ = std::move(header);
  }
  return headerView_;
}

const std::shared_ptr<platform::ui::StackView>& TrayViewController::trayStackView() {
  if (!trayStackView_) {
    auto stack = platform::ui::StackView::create({headerView(), containerView()});
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    stack->setAxis(platform::ui::LayoutConstraintAxis::Vertical);
    stack->setAlignment(platform::ui::StackViewAlignment::Fill);
    stack->setSpacing(Constants::contentInsets.bottom);
    trayStackView_ = std::move(stack);
  }
  return trayStackView_;
}

void TrayViewController::loadView() {
  auto root = std::make_shared<TrayBackgroundView>();
  root->setShouldPassthroughTouchEvents(shouldPassthroughTouchEvents_);
  root->setAccessibilityIdentifier(std::string(AccessibilityIDs::TrayViewController::backgroundView));

  std::weak_ptr<platform::ui::ViewController> weakSelf = weak_from_this();
  backgroundTapRecognizer_ = std::make_shared<platform::ui::TapGestureRecognizer>([weakSelf](platform::ui::GestureRecognizer& r) {
    if (r.state() != platform::ui::GestureRecognizerState::Recognized) return;
    if (auto self = std::static_pointer_cast<TrayViewController>(weakSelf.lock())) self->didTapBackground();
  });
  backgroundTapRecognizer_->setDelegate(std::static_pointer_cast<TrayViewController>(shared_from_this()));
  backgroundTapRecognizer_->setCancelsTouchesInView(false);
  root->addGestureRecognizer(backgroundTapRecognizer_);
  setView(root);

  const auto embedded = embeddedViewController_->view();
  embedded->setTranslatesAutoresizingMaskIntoConstraints(false);
  trayShadowView()->setHidden(style_ != Style::dark);

  const auto& close = accessibilityCloseButton();
  const auto& shadow = trayShadowView();
  const auto& tray = trayView();
  const auto& container = containerView();
  const auto& stack = trayStackView();
  root->addSubview(close);
  root->addSubview(shadow);
  root->addSubview(tray);
  container->addSubview(embedded);
  tray->addSubview(stack);

  embeddedViewHeightConstraint_ =
      embedded->heightAnchor().constraintEqualToConstant(embeddedViewController_->preferredContentSize().height);

  auto closeBottom = close->bottomAnchor().constraintEqualTo(tray->topAnchor());
  closeBottom->setPriority(999);
  const auto safe = root->safeAreaLayoutGuide();
  LayoutConstraint::activate({
      shadow->topAnchor().constraintEqualTo(tray->topAnchor()),
      shadow->leadingAnchor().constraintEqualTo(tray->leadingAnchor()),
      shadow->bottomAnchor().constraintEqualTo(tray->bottomAnchor()),
      shadow->trailingAnchor().constraintEqualTo(tray->trailingAnchor()),
      tray->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
      tray->leadingAnchor().constraintEqualTo(safe->leadingAnchor()),
      tray->trailingAnchor().constraintEqualTo(safe->trailingAnchor()),
      close->topAnchor().constraintEqualTo(root->topAnchor()),
      close->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
      closeBottom,
      close->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
      stack->topAnchor().constraintEqualTo(tray->topAnchor(), Constants::contentInsets.top),
      stack->leadingAnchor().constraintEqualTo(tray->leadingAnchor()),
      stack->trailingAnchor().constraintEqualTo(tray->trailingAnchor()),
      stack->bottomAnchor().constraintEqualTo(safe->bottomAnchor()),
      embedded->leadingAnchor().constraintEqualTo(container->leadingAnchor()),
      embedded->topAnchor().constraintEqualTo(container->topAnchor()),
      embedded->trailingAnchor().constraintEqualTo(container->trailingAnchor()),
      embedded->bottomAnchor().constraintEqualTo(container->bottomAnchor(), -Constants::contentBottomMargin),
      embeddedViewHeightConstraint_,
  });
  headerView()->setHidden(shouldHideHeaderView_);
  updateAccessibilityCloseButtonVisibility();
}

void TrayViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  addChild(embeddedViewController_);
  embeddedViewController_->didMoveToParent(this);
  setTitle(embeddedViewController_->title());
  titleLabel()->setText(embeddedViewController_->title());
}

// Both layout paths report what the owner can see of the tray: its height
// less the bottom safe-area inset, which the tray only paints behind.
Size TrayViewController::visibleTraySize() {
  const auto& tray = trayView();
  const double inset = view()->safeAreaInsets().bottom;
  return {tray->bounds().size.width, std::max(0.0, tray->bounds().size.height - inset)};
}

void TrayViewController::viewDidLayoutSubviews() {
  ViewController::viewDidLayoutSubviews();
  const Size size = visibleTraySize();
  if (size == currentTraySize_) return;
  setCurrentTraySize(size);
  platform::ui::Transaction::begin();
  platform::ui::Transaction::setDisableActions(true);
  trayShadowView()->layer().shadowPath =
      platform::ui::Path::roundedRect({{0, 0}, size}, Constants::cornerRadius, kTopCorners);
  platform::ui::Transaction::commit();
}

void TrayViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  updateAccessibilityCloseButtonVisibility();
  std::weak_ptr<platform::ui::ViewController> weakSelf = weak_from_this();
  Dispatcher::asyncOnMain(Constants::announcementDelay, [weakSelf] {
    if (auto self = std::static_pointer_cast<TrayViewController>(weakSelf.lock())) self->announceAppearance();
  });
}

void TrayViewController::announceAppearance() {
  std::vector<std::string> parts;
  if (!title().empty()) parts.push_back(title());
  const auto& close = accessibilityCloseButton();
  const auto& label = titleLabel();
  const auto& cancel = cancelButton();
  if (!close->isHidden()) {
    parts.push_back(close->accessibilityLabel().value_or(""));
  } else if (!label->isHidden() && !label->text().empty()) {
    parts.push_back(label->text());
  } else if (!cancel->isHidden()) {
    parts.push_back(cancel->accessibilityLabel().value_or(""));
  }
  std::string announcement;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    if (!announcement.empty()) announcement += ", ";
    announcement += part;
  }
  if (!announcement.empty()) AccessibilityNotifications::post(AccessibilityNotification::Announcement, announcement);
}

void TrayViewController::preferredContentSizeDidChangeForChildContentContainer(platform::ui::ViewController& child) {
  (void)child;
  if (embeddedViewHeightConstraint_) {
    embeddedViewHeightConstraint_->setConstant(embeddedViewController_->preferredContentSize().height);
  }
  auto root = viewIfLoaded();
  if (!root) return;
  root->setNeedsLayout();
  std::weak_ptr<platform::ui::ViewController> weakSelf = weak_from_this();
  View::animate(Constants::resizeDuration, 0, ViewAnimationDefaults::options, [weakSelf] {
    auto self = std::static_pointer_cast<TrayViewController>(weakSelf.lock());
    if (!self) return;
    self->view()->layoutIfNeeded();
    self->setCurrentTraySize(self->visibleTraySize());
  });
}

void TrayViewController::traitCollectionDidChange(const platform::ui::TraitCollection& previous) {
  ViewController::traitCollectionDidChange(previous);
  if (traitCollection().preferredContentSizeCategory != previous.preferredContentSizeCategory) {
    handleContentSizeCategoryDidChange();
  }
}

void TrayViewController::handleContentSizeCategoryDidChange() {
  const auto& label = titleLabel();
  label->setFont(titleFont(UIFont::bodyLarge()));
}

void TrayViewController::updateAccessibilityCloseButtonVisibility() {
  accessibilityCloseButton()->setHidden(!(shouldCloseOnTouchOutside_ && platform::ui::isVoiceOverRunning()));
}

void TrayViewController::handleVoiceoverStatusDidChange() {
  updateAccessibilityCloseButtonVisibility();
  AccessibilityNotifications::post(AccessibilityNotification::LayoutChanged,
                                   platform::ui::AccessibilityArgument(View::Ptr(accessibilityCloseButton())));
}

void TrayViewController::didTapBackground() {
  if (shouldPassthroughTouchEvents_ || !shouldCloseOnTouchOutside_) return;
  if (onClose_) onClose_();
}

// The button only shows while outside taps may close the tray and a screen
// reader runs; shown, it closes whether or not touches pass through.
void TrayViewController::didTapAccessibilityCloseButton() {
  if (accessibilityCloseButton()->isHidden() || !shouldCloseOnTouchOutside_) return;
  if (onClose_) onClose_();
}

void TrayViewController::didTapCancel() {
  if (onClose_) onClose_();
}

bool TrayViewController::accessibilityPerformEscape() {
  if (presentedViewController()) return false;
  if (onClose_) onClose_();
  return true;
}

bool TrayViewController::shouldReceiveTouch(platform::ui::GestureRecognizer& recognizer,
                                            const platform::ui::Touch& touch) {
  (void)recognizer;
  return touch.view.lock() == viewIfLoaded();
}
