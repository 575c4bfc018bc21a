#include "orvandakit/Common/UI/TopScreenAlertController/TopScreenAlertController.h"

#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/Telvox/Shared/UI/TypeScale.h"
#include "orvandakit/Common/Resources/AccessibilityIDs/AccessibilityIDs.h"
#include "orvandakit/Common/UI/Util/ScreenUtil.h"
#include "orvandakit/Common/UI/Util/ViewFactories.h"
#include "orvandakit/Common/UI/Util/ViewUtil.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/LayoutGuide.h"
#include "platform/ui/Path.h"
#include "platform/ui/render/LayoutDrawing.h"
#include "platform/ui/text/Utf16.h"
#include "uikit/components/BrandStyles/ZUVButtonBrandStyles.h"
#include "uikit/components/Button/ZUVButton.h"

using platform::ui::Color;
using platform::ui::ControlEvents;
using platform::ui::LayoutConstraint;
using platform::ui::Size;
using platform::ui::TextAttributes;
using platform::ui::TextRange;
using platform::ui::View;

namespace {

// The visible panel; tells the controller after each of its layout passes,
// as a change inside it (the message wrapping to its width) lays it out
// again without a pass of the controller's view.
class TopScreenAlertContentView final : public View {
 public:
  explicit TopScreenAlertContentView(std::function<void()> didLayout) : didLayout_(std::move(didLayout)) {}
  const char* typeName() const override { return "TopScreenAlertContentView"; }
  void layoutSubviews() override {
    View::layoutSubviews();
    if (didLayout_) didLayout_();
  }

 private:
  std::function<void()> didLayout_;
};

// The message: the platform's renderer draws labels but not text views, so
// the message draws its own text where its layout measured it.
class TopScreenAlertMessageView final : public platform::ui::TextView {
 public:
  const char* typeName() const override { return "TopScreenAlertMessageView"; }
  void draw(platform::ui::GraphicsContext& context) const override {
    platform::ui::render::LayoutDrawingStyle style;
    style.font = font();
    style.color = textColor().value_or(Color::black());
    style.traits = traitCollection();
    const auto inset = textContainerInset();
    context.saveState();
    context.clip(platform::ui::Path::rect(bounds()));
    platform::ui::render::drawTextLayout(context, attributedText(), textLayout(),
                                         {inset.left + lineFragmentPadding, inset.top}, style);
    context.restoreState();
  }
};

constexpr unsigned kBottomCorners = platform::ui::MinXMaxYCorner | platform::ui::MaxXMaxYCorner;

std::shared_ptr<ColorScheme> schemeOrRegistry(std::shared_ptr<ColorScheme> colorScheme) {
  if (colorScheme) return colorScheme;
  return SRLRegistryResolveColorScheme(*SRLRegistrySharedInstanceForProviders());
}

// The message in the body font and primary text colour; the first
// occurrence of |linkText| becomes an underlined link to |link| when both
// are given.
platform::ui::MutableAttributedString makeMessage(const std::string& message, const std::optional<std::string>& linkText,
                                                  const std::optional<std::string>& link, const ColorScheme& scheme) {
  TextAttributes base;
  base.font = UIFont::bodyMedium();
  base.foregroundColor = *scheme.primaryTextColor();
  platform::ui::MutableAttributedString text(message, base);
  if (!linkText || linkText->empty() || !link) return text;
  const size_t at = message.find(*linkText);
  if (at == std::string::npos) return text;
  TextAttributes linkAttributes;
  linkAttributes.link = *link;
  linkAttributes.underlineStyle = platform::ui::UnderlineStyle::Single;
  const size_t start = platform::ui::text::utf16Length(std::string_view(message).substr(0, at));
  text.addAttributes(linkAttributes, TextRange{start, platform::ui::text::utf16Length(*linkText)});
  return text;
}

}  // namespace

std::shared_ptr<TopScreenAlertController> TopScreenAlertController::create(std::optional<std::string> title,
                                                                           const std::string& message,
                                                                           std::optional<std::string> linkText,
                                                                           std::optional<std::string> link,
                                                                           std::shared_ptr<ColorScheme> colorScheme) {
  auto alert = std::make_shared<TopScreenAlertController>(std::move(title), message, std::move(linkText),
                                                          std::move(link), std::move(colorScheme));
  alert->setTransitioningDelegate(std::static_pointer_cast<platform::ui::ViewControllerTransitioningDelegate>(alert));
  return alert;
}

TopScreenAlertController::TopScreenAlertController(std::optional<std::string> title, const std::string& message,
                                                   std::optional<std::string> linkText, std::optional<std::string> link,
                                                   std::shared_ptr<ColorScheme> colorScheme)
    : alertTitle_(std::move(title)), colorScheme_(schemeOrRegistry(std::move(colorScheme))) {
  alertMessage_ = makeMessage(message, linkText, link, *colorScheme_);
  setModalPresentationStyle(platform::ui::ModalPresentationStyle::Custom);
}

void TopScreenAlertController::loadView() {
  auto root = std::make_shared<View>();
  root->setBackgroundColor(*colorScheme_->backgroundColor());
  root->setClipsToBounds(true);
  root->layer().cornerRadius = Constants::cornerRadius;
  root->layer().maskedCorners = kBottomCorners;
  root->setAccessibilityIdentifier(std::string(AccessibilityIDs::TopScreenAlert::rootView));
  setView(root);
}

const std::shared_ptr<platform::ui::Label>& TopScreenAlertController::titleLabel() {
  if (!titleLabel_) {
    auto label = LabelMake(alertTitle_, *colorScheme_->primaryTextColor(), UIFont::Deprecated::scaledSubheadline18(),
                           true);
    label->setNumberOfLines(0);
    label->setTextAlignment(platform::ui::TextAlignment::Natural);
    label->setAccessibilityIdentifier(std::string(AccessibilityIDs::TopScreenAlert::titleLabel));
    label->setAdjustsFontForContentSizeCategory(true);
    titleLabel_ = std::move(label);
  }
  return titleLabel_;
}

const std::shared_ptr<platform::ui::TextView>& TopScreenAlertController::messageTextView() {
  if (!messageTextView_) {
    std::shared_ptr<platform::ui::TextView> view = std::make_shared<TopScreenAlertMessageView>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    view->setTextAlignment(platform::ui::TextAlignment::Natural);
    view->setEditable(false);
    view->setSelectable(true);
    view->setAccessibilityTraits(0);
    view->setIsAccessibilityElement(true);
    view->setScrollEnabled(false);
    // Links take the primary blue; the rest keeps the message's colour.
    platform::ui::MutableAttributedString shown(alertMessage_);
    TextAttributes linkColor;
    linkColor.foregroundColor = *colorScheme_->primaryBlueColor();
    alertMessage_.enumerateAttributes(alertMessage_.fullRange(), [&](const TextAttributes& attributes, TextRange range) {
      if (attributes.link) shown.addAttributes(linkColor, range);
    });
    view->setAttributedText(shown);
    // The text starts at the view's edges, as labels do (the platform keeps
    // a fixed line fragment padding, taken back here).
    const double padding = platform::ui::TextView::lineFragmentPadding;
    view->setTextContainerInset({0, -padding, 0, -padding});
    view->setBackgroundColor(*colorScheme_->backgroundColor());
    view->sizeToFit();
    view->setAccessibilityIdentifier(std::string(AccessibilityIDs::TopScreenAlert::messageTextView));
    messageTextView_ = std::move(view);
  }
  return messageTextView_;
}

namespace {

std::shared_ptr<ZUVButton> makeTextButton(const ColorScheme& scheme, std::string_view identifier,
                                          std::function<void()> action) {
  auto button = ZUVButton::create();
  applyBrandTextButtonStyle(*button);
  button->setTranslatesAutoresizingMaskIntoConstraints(false);
  button->setAccessibilityIdentifier(std::string(identifier));
  button->addTarget([action = std::move(action)](platform::ui::Control&) { action(); }, ControlEvents::TouchUpInside);
  button->setTitleColor(*scheme.primaryBlueColor(), platform::ui::ControlState::Normal);
  button->setTitleFontForState(UIFont::titleSmall(), platform::ui::ControlState::Normal);
  button->setHidden(true);
  return button;
}

}  // namespace

const std::shared_ptr<ZUVButton>& TopScreenAlertController::primaryButton() {
  if (!primaryButton_) {
    std::weak_ptr<platform::ui::ViewController> weakSelf = weak_from_this();
    primaryButton_ = makeTextButton(*colorScheme_, AccessibilityIDs::TopScreenAlert::primaryButton, [weakSelf] {
      if (auto self = std::static_pointer_cast<TopScreenAlertController>(weakSelf.lock())) self->didTapPrimaryButton();
    });
  }
  return primaryButton_;
}

const std::shared_ptr<ZUVButton>& TopScreenAlertController::secondaryButton() {
  if (!secondaryButton_) {
    std::weak_ptr<platform::ui::ViewController> weakSelf = weak_from_this();
    secondaryButton_ = makeTextButton(*colorScheme_, AccessibilityIDs::TopScreenAlert::secondaryButton, [weakSelf] {
      if (auto self = std::static_pointer_cast<TopScreenAlertController>(weakSelf.lock())) {
        self->didTapSecondaryButton();
      }
    });
  }
  return secondaryButton_;
}

const std::shared_ptr<platform::ui::ScrollView>& TopScreenAlertController::scrollView() {
  if (!scrollView_) {
    scrollView_ = std::make_shared<platform::ui::ScrollView>();
    scrollView_->setScrollEnabled(true);
    scrollView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  return scrollView_;
}

const View::Ptr& TopScreenAlertController::contentView() {
  if (!contentView_) {
    std::weak_ptr<platform::ui::ViewController> weakSelf = weak_from_this();
    contentView_ = std::make_shared<TopScreenAlertContentView>([weakSelf] {
      if (auto self = std::static_pointer_cast<TopScreenAlertController>(weakSelf.lock())) self->contentDidLayout();
    });
    contentView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView_->setBackgroundColor(*colorScheme_->backgroundColor());
    contentView_->layer().cornerRadius = Constants::cornerRadius;
    contentView_->setClipsToBounds(true);
  }
  return contentView_;
}

const std::shared_ptr<platform::ui::StackView>& TopScreenAlertController::contentStackView() {
  if (!contentStackView_) {
    auto stack = platform::ui::StackView::create({titleLabel(), messageTextView(), buttonView()});
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    stack->setAxis(platform::ui::LayoutConstraintAxis::Vertical);
    stack->setDistribution(platform::ui::StackViewDistribution::Fill);
    stack->setAlignment(platform::ui::StackViewAlignment::Fill);
    contentStackView_ = std::move(stack);
  }
  return contentStackView_;
}

const View::Ptr& TopScreenAlertController::buttonView() {
  if (!buttonView_) {
    buttonView_ = std::make_shared<View>();
    buttonView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  return buttonView_;
}

void TopScreenAlertController::viewDidLoad() {
  ViewController::viewDidLoad();
  const auto root = view();
  const auto& content = contentView();
  const auto& scroll = scrollView();
  const auto& stack = contentStackView();
  const auto& buttons = buttonView();
  const auto& primary = primaryButton();
  const auto& secondary = secondaryButton();
  root->addSubview(content);
  content->addSubview(scroll);
  scroll->addSubview(stack);
  buttons->addSubview(primary);
  buttons->addSubview(secondary);

  stack->setCustomSpacing(Constants::titleSpacing, titleLabel());
  stack->setCustomSpacing(Constants::messageSpacing, messageTextView());

  const Size screen = ScreenUtil::screenSize();
  contentViewHeightConstraint_ = content->heightAnchor().constraintLessThanOrEqualToConstant(screen.height);
  contentViewWidthConstraint_ = content->widthAnchor().constraintEqualToConstant(screen.width);

  // The panel grows with its content up to the height limit, then scrolls:
  // the stack keeps its own height and is the scroll view's content.
  auto scrollHeight = scroll->heightAnchor().constraintEqualTo(stack->heightAnchor());
  scrollHeight->setPriority(platform::ui::LayoutPriorities::DefaultLow);
  std::vector<std::shared_ptr<LayoutConstraint>> constraints{
      content->topAnchor().constraintEqualTo(root->topAnchor()),
      content->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
      contentViewHeightConstraint_,
      contentViewWidthConstraint_,
      scrollHeight,
      stack->leadingAnchor().constraintEqualTo(scroll->leadingAnchor()),
      stack->trailingAnchor().constraintEqualTo(scroll->trailingAnchor()),
      stack->topAnchor().constraintEqualTo(scroll->topAnchor()),
      stack->widthAnchor().constraintEqualTo(scroll->widthAnchor()),
      primary->topAnchor().constraintEqualTo(buttons->topAnchor()),
      primary->bottomAnchor().constraintEqualTo(buttons->bottomAnchor()),
      primary->trailingAnchor().constraintEqualTo(buttons->trailingAnchor()),
      secondary->topAnchor().constraintEqualTo(buttons->topAnchor()),
      secondary->bottomAnchor().constraintEqualTo(buttons->bottomAnchor()),
      secondary->leadingAnchor().constraintGreaterThanOrEqualTo(buttons->leadingAnchor()),
      secondary->trailingAnchor().constraintEqualTo(primary->leadingAnchor(), -Constants::buttonSpacing),
  };
  const double inset = Constants::contentInset;
  const auto safe = content->safeAreaLayoutGuide();
  constraints.push_back(scroll->leadingAnchor().constraintEqualTo(safe->leadingAnchor(), inset));
  constraints.push_back(scroll->trailingAnchor().constraintEqualTo(safe->trailingAnchor(), -inset));
  constraints.push_back(scroll->topAnchor().constraintEqualTo(safe->topAnchor(), inset));
  constraints.push_back(scroll->bottomAnchor().constraintEqualTo(safe->bottomAnchor(), -inset));
  LayoutConstraint::activate(constraints);

  setModalPresentationCapturesStatusBarAppearance(true);
  setNeedsStatusBarAppearanceUpdate();
  updatePreferredContentSize(content->systemLayoutSizeFitting(
      {screen.width, platform::ui::layoutFittingCompressedSize.height}, platform::ui::LayoutPriorities::Required,
      platform::ui::LayoutPriorities::FittingSizeLevel));
}

void TopScreenAlertController::applyScreenSize() {
  if (!contentViewHeightConstraint_ || !contentViewWidthConstraint_) return;
  const Size screen = ScreenUtil::screenSize();
  contentViewHeightConstraint_->setConstant(screen.height);
  contentViewWidthConstraint_->setConstant(screen.width);
}

void TopScreenAlertController::updatePreferredContentSize(Size size) {
  if (size == preferredContentSize()) return;
  setPreferredContentSize(size);
  if (auto presentation = presentation_.lock()) presentation->preferredContentSizeDidChangeForChildContentContainer(*this);
}

void TopScreenAlertController::viewWillLayoutSubviews() {
  ViewController::viewWillLayoutSubviews();
  applyScreenSize();
}

void TopScreenAlertController::viewDidLayoutSubviews() {
  ViewController::viewDidLayoutSubviews();
  contentDidLayout();
}

void TopScreenAlertController::contentDidLayout() {
  // The message's height depends on its width, known only after a pass:
  // ask for another pass when it no longer fits.
  const auto& message = messageTextView();
  const double width = message->bounds().size.width;
  if (width > 0 && message->sizeThatFits({width, 0}).height != message->bounds().size.height) {
    message->invalidateIntrinsicContentSize();
  }
  scrollView()->setContentSize(contentStackView()->frame().size);
  updatePreferredContentSize(contentView()->frame().size);
}

void TopScreenAlertController::viewWillTransitionToSize(Size size, platform::ui::TransitionCoordinator& coordinator) {
  ViewController::viewWillTransitionToSize(size, coordinator);
  std::weak_ptr<platform::ui::ViewController> weakSelf = weak_from_this();
  coordinator.animateAlongsideTransition(nullptr, [weakSelf] {
    auto self = std::static_pointer_cast<TopScreenAlertController>(weakSelf.lock());
    if (!self || !self->isViewLoaded()) return;
    self->applyScreenSize();
    self->view()->setNeedsLayout();
    self->view()->layoutIfNeeded();
    self->updatePreferredContentSize(self->contentView()->frame().size);
  });
}

void TopScreenAlertController::traitCollectionDidChange(const platform::ui::TraitCollection& previous) {
  ViewController::traitCollectionDidChange(previous);
  if (traitCollection().preferredContentSizeCategory != previous.preferredContentSizeCategory) {
    handleContentSizeCategoryDidChange();
  }
}

void TopScreenAlertController::updateFonts() { titleLabel()->setFont(UIFont::Deprecated::scaledSubheadline18()); }

void TopScreenAlertController::setPrimaryAction(const std::string& title, std::function<void()> handler) {
  primaryButton()->setTitle(title, platform::ui::ControlState::Normal);
  primaryAction_ = std::move(handler);
  primaryButton()->setHidden(false);
}

void TopScreenAlertController::setSecondaryAction(const std::string& title, std::function<void()> handler) {
  secondaryButton()->setTitle(title, platform::ui::ControlState::Normal);
  secondaryAction_ = std::move(handler);
  secondaryButton()->setHidden(false);
}

void TopScreenAlertController::didTapPrimaryButton() {
  if (primaryAction_) {
    primaryAction_();
  } else {
    dismiss(true);
  }
}

void TopScreenAlertController::didTapSecondaryButton() {
  if (secondaryAction_) {
    secondaryAction_();
  } else {
    dismiss(true);
  }
}

bool TopScreenAlertController::accessibilityPerformEscape() {
  if (dismissCompletionHandler_) dismissCompletionHandler_();
  dismiss(true);
  return true;
}

std::shared_ptr<platform::ui::PresentationController> TopScreenAlertController::presentationControllerForPresented(
    const std::shared_ptr<platform::ui::ViewController>& presented,
    const std::shared_ptr<platform::ui::ViewController>& presenting,
    const std::shared_ptr<platform::ui::ViewController>& source) {
  (void)source;
  auto controller = std::make_shared<TopScreenAlertPresentationController>(presented, presenting);
  controller->setDialogCornerRadius(Constants::cornerRadius);
  controller->setScrimColor(*colorScheme_->scrim());
  controller->setDelegate(std::static_pointer_cast<TopScreenAlertController>(shared_from_this()));
  presentation_ = controller;
  return controller;
}

void TopScreenAlertController::dialogPresentationControllerDidDismiss(TopScreenAlertPresentationController& controller) {
  (void)controller;
  if (dismissCompletionHandler_) dismissCompletionHandler_();
}
