#include "orvandakit/UI/ManagePronouns/ManagePronounsViewControllerImpl.h"

#include <algorithm>

#include "app/Concurrency/ProgrammingError.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/Telvox/Shared/UI/TypeScale.h"
#include "i18n/StringFormat.h"
#include "orvandakit/Common/Resources/AccessibilityIDs/AccessibilityIDs.h"
#include "orvandakit/Resources/Strings/Strings.h"
#include "orvandakit/UI/ManagePronouns/ManagePronounsTexts.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Window.h"
#include "platform/ui/text/TextLayout.h"

using platform::ui::EdgeInsets;
using platform::ui::Label;
using platform::ui::LayoutConstraint;
using platform::ui::View;

namespace {

// Visual elements of the sheet.
constexpr int32_t kRootElement = 163839;
constexpr int32_t kCancelElement = 163840;
constexpr int32_t kDoneElement = 163841;
constexpr int32_t kGotItElement = 163842;
constexpr int32_t kSwitchRowElement = 163843;
constexpr int32_t kSettingsLinkElement = 166421;
constexpr int32_t kManagingStackElement = 166422;
constexpr int32_t kToggleOnElement = 169915;
constexpr int32_t kToggleOffElement = 169916;

constexpr EdgeInsets kCancelDoneTouchInsets{-3.5, -10, -3.5, -10};
constexpr EdgeInsets kGotItTouchInsets{-7.5, -10, -7.5, -10};
constexpr EdgeInsets kDoneContentInsets{10, 24, 10, 24};

const platform::ui::Font& bodyFont() { return UIFont::bodyMedium(); }

}  // namespace

void ManagePronounsButton::layoutSubviews() {
  ExpandedTouchTargetUIButton::layoutSubviews();
  const auto insets = contentEdgeInsets();
  const platform::ui::Size title = titleLabel()->intrinsicContentSize();
  const double areaWidth = std::max(0.0, bounds().size.width - insets.left - insets.right);
  const double areaHeight = std::max(0.0, bounds().size.height - insets.top - insets.bottom);
  const double width = std::min(std::max(0.0, title.width), areaWidth);
  const double height = std::min(std::max(0.0, title.height), areaHeight);
  titleLabel()->setFrame({{insets.left + (areaWidth - width) / 2, insets.top + (areaHeight - height) / 2}, {width, height}});
}

ManagePronounsViewControllerImpl::ManagePronounsViewControllerImpl(
    EUKAccountIDRef accountID, std::shared_ptr<ColorScheme> colorScheme,
    std::shared_ptr<PronounsManager> pronounsManager, std::shared_ptr<qem_router_deps::SSOService> ssoService,
    std::shared_ptr<VisualElementLoggingService> visualElementLoggingService,
    AccountScreenPresenter accountScreenPresenter)
    : didTapDone_(std::make_shared<TapEvent>()),
      didTapCancel_(std::make_shared<TapEvent>()),
      didTapGotIt_(std::make_shared<TapEvent>()),
      colorScheme_(std::move(colorScheme)),
      accountID_(std::move(accountID)),
      ssoService_(std::move(ssoService)),
      pronounsManager_(std::move(pronounsManager)),
      visualElementLoggingService_(std::move(visualElementLoggingService)),
      accountScreenPresenter_(std::move(accountScreenPresenter)) {}

bool ManagePronounsViewControllerImpl::hasPronouns() const {
  return localParticipant_ && localParticipant_->hasPronouns();
}

// --- Views ---

std::shared_ptr<Label> ManagePronounsViewControllerImpl::makeHeadingLabel(const std::string& text) {
  auto label = std::make_shared<Label>(text);
  label->setAccessibilityTraits(label->accessibilityTraits() | platform::ui::AccessibilityTraits::Header);
  label->setNumberOfLines(0);
  label->setTextColor(*colorScheme_->managePronounsSheetHeadingsText());
  label->setFont(UIFont::titleSmall());
  label->setAdjustsFontForContentSizeCategory(true);
  label->setTranslatesAutoresizingMaskIntoConstraints(false);
  return label;
}

std::shared_ptr<Label> ManagePronounsViewControllerImpl::makeBodyLabel(const std::string& text) {
  auto label = std::make_shared<Label>();
  label->setAttributedText(
      manage_pronouns::bulletedText(text, bodyFont(), *colorScheme_->managePronounsSheetItemsText()));
  label->setNumberOfLines(0);
  label->setFont(bodyFont());
  label->setAdjustsFontForContentSizeCategory(true);
  label->setTranslatesAutoresizingMaskIntoConstraints(false);
  return label;
}

const std::shared_ptr<Label>& ManagePronounsViewControllerImpl::pronounsTitleLabel() {
  if (!pronounsTitleLabel_) {
    pronounsTitleLabel_ = makeHeadingLabel(Strings::GreenRoom::ManagePronouns::pronounsTitle());
    pronounsTitleLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    pronounsTitleLabel_->setFont(UIFont::Deprecated::scaledSubheadline18());
  }
  return pronounsTitleLabel_;
}

const std::shared_ptr<Label>& ManagePronounsViewControllerImpl::pronounsInVoskLabel() {
  if (!pronounsInVoskLabel_) pronounsInVoskLabel_ = makeHeadingLabel(Strings::GreenRoom::ManagePronouns::pronounsInVosk());
  return pronounsInVoskLabel_;
}

const std::shared_ptr<Label>& ManagePronounsViewControllerImpl::managingYourPronounsLabel() {
  if (!managingYourPronounsLabel_) {
    managingYourPronounsLabel_ = makeHeadingLabel(Strings::GreenRoom::ManagePronouns::managingYourPronouns());
  }
  return managingYourPronounsLabel_;
}

const std::shared_ptr<LabeledSwitch>& ManagePronounsViewControllerImpl::showPronounsSwitch() {
  if (!showPronounsSwitch_) {
    const std::string title = Strings::GreenRoom::ManagePronouns::showPronounsInCalls();
    showPronounsSwitch_ = LabeledSwitch::create(colorScheme_, /*switchFirst=*/true);
    showPronounsSwitch_->titleLabel()->setText(title);
    showPronounsSwitch_->titleLabel()->setFont(UIFont::bodyMedium());
    showPronounsSwitch_->titleLabel()->setTextColor(*colorScheme_->managePronounsSheetItemsText());
    showPronounsSwitch_->titleLabel()->setNumberOfLines(0);
    showPronounsSwitch_->setAccessibilityLabel(title);
    showPronounsSwitch_->setIsOn(pronounsManager_->arePronounsOn());
    showPronounsSwitch_->setTranslatesAutoresizingMaskIntoConstraints(false);
    std::weak_ptr<ManagePronounsViewControllerImpl> weakSelf =
        std::static_pointer_cast<ManagePronounsViewControllerImpl>(shared_from_this());
    showPronounsSwitch_->setOnValueChanged([weakSelf](bool) {
      if (auto self = weakSelf.lock()) self->showPronounsSwitchStateDidChange();
    });
    visualElementLoggingService_->attach(kSwitchRowElement, showPronounsSwitch_, nullptr);
    visualElementLoggingService_->attach(showPronounsSwitch_->isOn() ? kToggleOnElement : kToggleOffElement,
                                         showPronounsSwitch_->toggleSwitch(), nullptr);
  }
  return showPronounsSwitch_;
}

const std::shared_ptr<Label>& ManagePronounsViewControllerImpl::managePronounsInSettingsLabel() {
  if (!managePronounsInSettingsLabel_) {
    const std::string link = Strings::GreenRoom::ManagePronouns::zintraAccount();
    const std::string sentence =
        i18n::stringWithFormat(Strings::GreenRoom::ManagePronouns::managePronounsInSettings(), link);
    auto label = makeBodyLabel(sentence);
    auto text = manage_pronouns::bulletedText(sentence, bodyFont(), *colorScheme_->managePronounsSheetItemsText());
    linkRange_ = manage_pronouns::linkRange(text.string(), link);
    if (linkRange_) {
      platform::ui::TextAttributes linkColour;
      linkColour.foregroundColor = *colorScheme_->primaryElement();
      text.addAttributes(linkColour, *linkRange_);
    }
    label->setAttributedText(text);
    label->setUserInteractionEnabled(true);
    std::weak_ptr<ManagePronounsViewControllerImpl> weakSelf =
        std::static_pointer_cast<ManagePronounsViewControllerImpl>(shared_from_this());
    std::weak_ptr<Label> weakLabel = label;
    label->addGestureRecognizer(std::make_shared<platform::ui::TapGestureRecognizer>(
        [weakSelf, weakLabel](platform::ui::GestureRecognizer& recognizer) {
          auto self = weakSelf.lock();
          auto l = weakLabel.lock();
          if (!self || !l || !l->attributedText()) return;
          // The character under the tap, when the tap is on the text.
          platform::ui::text::TextContainer container;
          container.size = {l->bounds().size.width, 0};
          container.defaultFont = l->font();
          const auto layout = platform::ui::text::layoutText(*l->attributedText(), container);
          const auto point = recognizer.locationIn(*l);
          std::optional<size_t> index;
          if (layout.usedRect().contains(point)) index = layout.characterIndex(point);
          self->didTapZintraAccount(index);
        }));
    visualElementLoggingService_->attach(kSettingsLinkElement, label, nullptr);
    managePronounsInSettingsLabel_ = label;
  }
  return managePronounsInSettingsLabel_;
}

const std::shared_ptr<Label>& ManagePronounsViewControllerImpl::setPronounsToShowToAnyoneLabel() {
  if (!setPronounsToShowToAnyoneLabel_) {
    setPronounsToShowToAnyoneLabel_ =
        makeBodyLabel(Strings::GreenRoom::ManagePronouns::setPronounsToShowToAnyone());
  }
  return setPronounsToShowToAnyoneLabel_;
}

const std::shared_ptr<Label>& ManagePronounsViewControllerImpl::pronounsChangesLabel() {
  if (!pronounsChangesLabel_) pronounsChangesLabel_ = makeBodyLabel(Strings::GreenRoom::ManagePronouns::pronounsChanges());
  return pronounsChangesLabel_;
}

const std::shared_ptr<platform::ui::StackView>& ManagePronounsViewControllerImpl::managingYourPronounsStackView() {
  if (!managingYourPronounsStackView_) {
    auto stack = platform::ui::StackView::create(
        {managePronounsInSettingsLabel(), setPronounsToShowToAnyoneLabel(), pronounsChangesLabel()});
    stack->setAxis(platform::ui::LayoutConstraintAxis::Vertical);
    stack->setDistribution(platform::ui::StackViewDistribution::Fill);
    stack->setAlignment(platform::ui::StackViewAlignment::Leading);
    stack->setLayoutMarginsRelativeArrangement(true);
    stack->setSpacing(2);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    visualElementLoggingService_->attach(kManagingStackElement, stack, nullptr);
    managingYourPronounsStackView_ = stack;
  }
  return managingYourPronounsStackView_;
}

const std::shared_ptr<platform::ui::StackView>& ManagePronounsViewControllerImpl::contentStackView() {
  if (!contentStackView_) {
    // Decided once, by what is known when the sheet is built.
    std::shared_ptr<platform::ui::StackView> stack;
    if (hasPronouns()) {
      stack = platform::ui::StackView::create(
          {pronounsInVoskLabel(), showPronounsSwitch(), managingYourPronounsLabel(), managingYourPronounsStackView()});
      stack->setCustomSpacing(kSpacingAfterSwitch, showPronounsSwitch());
      stack->setCustomSpacing(kSpacingAfterManagingTitle, managingYourPronounsLabel());
    } else {
      stack = platform::ui::StackView::create({managingYourPronounsLabel(), managingYourPronounsStackView()});
    }
    stack->setAxis(platform::ui::LayoutConstraintAxis::Vertical);
    stack->setDistribution(platform::ui::StackViewDistribution::Fill);
    stack->setAlignment(platform::ui::StackViewAlignment::Leading);
    stack->setLayoutMarginsRelativeArrangement(true);
    stack->setSpacing(16);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentStackView_ = stack;
  }
  return contentStackView_;
}

const View::Ptr& ManagePronounsViewControllerImpl::containerView() {
  if (!containerView_) {
    containerView_ = View::create();
    containerView_->addSubview(pronounsTitleLabel());
    containerView_->addSubview(contentStackView());
  }
  return containerView_;
}

const std::shared_ptr<platform::ui::ScrollView>& ManagePronounsViewControllerImpl::scrollView() {
  if (!scrollView_) {
    scrollView_ = std::make_shared<platform::ui::ScrollView>();
    scrollView_->setBackgroundColor(*colorScheme_->backgroundColor());
    scrollView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    scrollView_->addSubview(containerView());
  }
  return scrollView_;
}

const View::Ptr& ManagePronounsViewControllerImpl::bottomView() {
  if (!bottomView_) {
    bottomView_ = View::create();
    bottomView_->setBackgroundColor(*colorScheme_->backgroundColor());
    bottomView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    bottomView_->addSubview(cancelButton());
    bottomView_->addSubview(doneButton());
    bottomView_->addSubview(gotItButton());
  }
  return bottomView_;
}

std::shared_ptr<ManagePronounsButton> ManagePronounsViewControllerImpl::makeButton(
    const std::string& title, EdgeInsets touchInsets, std::optional<platform::ui::Color> titleColor,
    void (ManagePronounsViewControllerImpl::*action)()) {
  auto button = std::make_shared<ManagePronounsButton>(touchInsets);
  button->setTitle(title, platform::ui::ControlState::Normal);
  button->setTitleColor(std::move(titleColor), platform::ui::ControlState::Normal);
  button->titleLabel()->setFont(UIFont::titleSmall());
  button->titleLabel()->setAdjustsFontForContentSizeCategory(true);
  button->setTranslatesAutoresizingMaskIntoConstraints(false);
  std::weak_ptr<ManagePronounsViewControllerImpl> weakSelf =
      std::static_pointer_cast<ManagePronounsViewControllerImpl>(shared_from_this());
  button->addTarget(
      [weakSelf, action](platform::ui::Control&) {
        if (auto self = weakSelf.lock()) ((*self).*action)();
      },
      platform::ui::ControlEvents::TouchUpInside);
  return button;
}

const std::shared_ptr<ManagePronounsButton>& ManagePronounsViewControllerImpl::cancelButton() {
  if (!cancelButton_) {
    cancelButton_ = makeButton(Strings::cancel(), kCancelDoneTouchInsets,
                               *colorScheme_->managePronounsSheetCancelButton(),
                               &ManagePronounsViewControllerImpl::didTapCancelButton);
    cancelButton_->setAccessibilityIdentifier(std::string(AccessibilityIDs::GreenRoom::ManagePronouns::cancelButton));
    cancelButton_->setHidden(!hasPronouns());
    visualElementLoggingService_->attach(kCancelElement, cancelButton_, nullptr);
  }
  return cancelButton_;
}

const std::shared_ptr<ManagePronounsButton>& ManagePronounsViewControllerImpl::doneButton() {
  if (!doneButton_) {
    doneButton_ = makeButton(Strings::done(), kCancelDoneTouchInsets, *colorScheme_->managePronounsSheetDoneButton(),
                             &ManagePronounsViewControllerImpl::didTapDoneButton);
    doneButton_->setBackgroundColor(*colorScheme_->managePronounsSheetDoneButtonBackground());
    doneButton_->layer().cornerRadius = kDoneCornerRadius;
    doneButton_->setContentEdgeInsets(kDoneContentInsets);
    doneButton_->setAccessibilityIdentifier(std::string(AccessibilityIDs::GreenRoom::ManagePronouns::doneButton));
    doneButton_->setHidden(!hasPronouns());
    visualElementLoggingService_->attach(kDoneElement, doneButton_, nullptr);
  }
  return doneButton_;
}

const std::shared_ptr<ManagePronounsButton>& ManagePronounsViewControllerImpl::gotItButton() {
  if (!gotItButton_) {
    gotItButton_ = makeButton(Strings::gotIt(), kGotItTouchInsets, *colorScheme_->managePronounsSheetGotItButton(),
                              &ManagePronounsViewControllerImpl::didTapGotItButton);
    gotItButton_->setAccessibilityIdentifier(std::string(AccessibilityIDs::GreenRoom::ManagePronouns::gotItButton));
    gotItButton_->setHidden(hasPronouns());
    visualElementLoggingService_->attach(kGotItElement, gotItButton_, nullptr);
  }
  return gotItButton_;
}

// --- Layout ---

void ManagePronounsViewControllerImpl::viewDidLoad() {
  ViewController::viewDidLoad();
  auto root = view();
  root->setBackgroundColor(*colorScheme_->backgroundColor());
  root->addSubview(scrollView());
  root->addSubview(bottomView());
  root->setAccessibilityIdentifier(std::string(AccessibilityIDs::GreenRoom::ManagePronouns::rootView));
  visualElementLoggingService_->attachRoot(kRootElement, root, accountID_, nullptr);
  setUpConstraints();
}

void ManagePronounsViewControllerImpl::setUpConstraints() {
  auto root = view();
  auto safe = root->safeAreaLayoutGuide();
  auto bar = bottomView();
  auto scroll = scrollView();
  auto title = pronounsTitleLabel();
  auto content = contentStackView();
  auto container = containerView();
  bar->setContentHuggingPriority(1000, platform::ui::LayoutConstraintAxis::Vertical);
  bar->setContentCompressionResistancePriority(1000, platform::ui::LayoutConstraintAxis::Vertical);
  // The scroll view is as tall as its content when there is room; the
  // container's frame follows the scroll view (viewDidLayoutSubviews).
  scrollHeightConstraint_ = scroll->heightAnchor().constraintEqualToConstant(0);
  scrollHeightConstraint_->setPriority(250);
  LayoutConstraint::activate({
      scroll->topAnchor().constraintEqualTo(safe->topAnchor()),
      scroll->leadingAnchor().constraintEqualTo(safe->leadingAnchor()),
      scroll->bottomAnchor().constraintLessThanOrEqualTo(bar->topAnchor()),
      scroll->trailingAnchor().constraintEqualTo(safe->trailingAnchor()),
      scrollHeightConstraint_,
      title->leadingAnchor().constraintEqualTo(container->leadingAnchor(), kTitleHorizontalMargin),
      title->trailingAnchor().constraintEqualTo(container->trailingAnchor(), -kTitleHorizontalMargin),
      title->topAnchor().constraintEqualTo(container->topAnchor(), kTitleTopMargin),
      content->topAnchor().constraintEqualTo(title->bottomAnchor(), kTitleToContentSpacing),
      content->leadingAnchor().constraintEqualTo(container->leadingAnchor(), kContentHorizontalMargin),
      content->trailingAnchor().constraintEqualTo(container->trailingAnchor(), -kContentHorizontalMargin),
      bar->bottomAnchor().constraintEqualTo(safe->bottomAnchor()),
      bar->leadingAnchor().constraintEqualTo(safe->leadingAnchor()),
      bar->trailingAnchor().constraintEqualTo(safe->trailingAnchor()),
      bar->widthAnchor().constraintEqualTo(safe->widthAnchor()),
  });
  title->setTranslatesAutoresizingMaskIntoConstraints(false);
}

bool ManagePronounsViewControllerImpl::updatePreferredLabelWidths(double contentWidth) {
  const auto outer = contentStackView()->layoutMargins();
  const auto inner = managingYourPronounsStackView()->layoutMargins();
  const double headingWidth = std::max(0.0, contentWidth - outer.left - outer.right);
  const double bulletWidth = std::max(0.0, headingWidth - inner.left - inner.right);
  const double switchTitleWidth = std::max(
      0.0, headingWidth - showPronounsSwitch()->toggleSwitch()->intrinsicContentSize().width - LabeledSwitch::kHorizontalSpacing);
  bool changed = false;
  auto set = [&changed](const std::shared_ptr<Label>& label, double width) {
    if (label->preferredMaxLayoutWidth() == width) return;
    label->setPreferredMaxLayoutWidth(width);
    changed = true;
  };
  set(pronounsInVoskLabel(), headingWidth);
  set(managingYourPronounsLabel(), headingWidth);
  set(showPronounsSwitch()->titleLabel(), switchTitleWidth);
  for (const auto& label : {managePronounsInSettingsLabel(), setPronounsToShowToAnyoneLabel(), pronounsChangesLabel()}) {
    set(label, bulletWidth);
  }
  return changed;
}

void ManagePronounsViewControllerImpl::viewDidLayoutSubviews() {
  ViewController::viewDidLayoutSubviews();
  // The container spans the scroll view's width; its height is the title,
  // the content and the margins.
  auto scroll = scrollView();
  const double width = scroll->bounds().size.width;
  if (updatePreferredLabelWidths(width - 2 * kContentHorizontalMargin)) view()->setNeedsLayout();
  const double contentHeight =
      contentStackView()->systemLayoutSizeFitting({width - 2 * kContentHorizontalMargin, 0},
                                                  platform::ui::LayoutPriorities::Required,
                                                  platform::ui::LayoutPriorities::FittingSizeLevel)
          .height;
  const double titleHeight =
      pronounsTitleLabel()->sizeThatFits({width - 2 * kTitleHorizontalMargin, 1e6}).height;
  const double height = kTitleTopMargin + titleHeight + kTitleToContentSpacing + contentHeight + kContentBottomMargin;
  containerView()->setFrame({{0, 0}, {width, height}});
  scroll->setContentSize({width, height});
  if (scrollHeightConstraint_ && scrollHeightConstraint_->constant() != height) {
    scrollHeightConstraint_->setConstant(height);
  }
}

const std::vector<std::shared_ptr<LayoutConstraint>>& ManagePronounsViewControllerImpl::cancelDoneConstraints() {
  if (!cancelDoneConstraints_) {
    auto bar = bottomView();
    cancelDoneConstraints_ = std::vector<std::shared_ptr<LayoutConstraint>>{
        cancelButton()->topAnchor().constraintEqualTo(bar->topAnchor(), kButtonMargin),
        cancelButton()->leadingAnchor().constraintEqualTo(bar->leadingAnchor(), kCancelLeadingMargin),
        cancelButton()->bottomAnchor().constraintEqualTo(bar->bottomAnchor(), -kButtonBottomMargin),
        doneButton()->trailingAnchor().constraintEqualTo(bar->trailingAnchor(), -kDoneTrailingMargin),
        doneButton()->bottomAnchor().constraintEqualTo(bar->bottomAnchor(), -kButtonBottomMargin),
        doneButton()->topAnchor().constraintEqualTo(bar->topAnchor(), kButtonMargin),
    };
  }
  return *cancelDoneConstraints_;
}

const std::vector<std::shared_ptr<LayoutConstraint>>&
ManagePronounsViewControllerImpl::cancelDoneCompactConstraints() {
  if (!cancelDoneCompactConstraints_) {
    auto bar = bottomView();
    cancelDoneCompactConstraints_ = std::vector<std::shared_ptr<LayoutConstraint>>{
        cancelButton()->topAnchor().constraintEqualTo(bar->topAnchor(), kButtonMargin),
        cancelButton()->centerXAnchor().constraintEqualTo(bar->centerXAnchor()),
        cancelButton()->bottomAnchor().constraintEqualTo(doneButton()->topAnchor(), -kCompactButtonSpacing),
        doneButton()->centerXAnchor().constraintEqualTo(bar->centerXAnchor()),
        doneButton()->bottomAnchor().constraintEqualTo(bar->bottomAnchor(), -kButtonBottomMargin),
    };
  }
  return *cancelDoneCompactConstraints_;
}

const std::vector<std::shared_ptr<LayoutConstraint>>& ManagePronounsViewControllerImpl::gotItConstraints() {
  if (!gotItConstraints_) {
    auto bar = bottomView();
    gotItConstraints_ = std::vector<std::shared_ptr<LayoutConstraint>>{
        gotItButton()->centerXAnchor().constraintEqualTo(bar->centerXAnchor()),
        gotItButton()->bottomAnchor().constraintEqualTo(bar->bottomAnchor(), -kButtonBottomMargin),
        gotItButton()->topAnchor().constraintEqualTo(bar->topAnchor(), kButtonMargin),
    };
  }
  return *gotItConstraints_;
}

double ManagePronounsViewControllerImpl::applicationWindowWidth() const {
  if (auto key = platform::ui::Window::keyWindow()) return key->bounds().size.width;
  auto own = const_cast<ManagePronounsViewControllerImpl*>(this)->view()->window();
  return own ? own->bounds().size.width : 0;
}

void ManagePronounsViewControllerImpl::update(std::shared_ptr<const ParticipantProperties> localParticipant) {
  localParticipant_ = std::move(localParticipant);
  const bool pronouns = hasPronouns();
  doneButton()->setHidden(!pronouns);
  cancelButton()->setHidden(!pronouns);
  gotItButton()->setHidden(pronouns);
  if (pronouns) {
    LayoutConstraint::deactivate(gotItConstraints());
    cancelButton()->sizeToFit();
    doneButton()->sizeToFit();
    const double needed = cancelButton()->frame().size.width + doneButton()->frame().size.width + kButtonSpacing +
                          2 * kButtonMargin;
    // An exact fit keeps the side-by-side layout.
    if (needed > applicationWindowWidth()) {
      LayoutConstraint::deactivate(cancelDoneConstraints());
      LayoutConstraint::activate(cancelDoneCompactConstraints());
    } else {
      LayoutConstraint::deactivate(cancelDoneCompactConstraints());
      LayoutConstraint::activate(cancelDoneConstraints());
    }
  } else {
    LayoutConstraint::deactivate(cancelDoneConstraints());
    LayoutConstraint::deactivate(cancelDoneCompactConstraints());
    LayoutConstraint::activate(gotItConstraints());
  }
}

// --- Actions ---

void ManagePronounsViewControllerImpl::logTap(const View::Ptr& view) {
  visualElementLoggingService_->logEvent(VisualElementLog::interaction(VisualElementLog::Interaction::tap), view);
}

void ManagePronounsViewControllerImpl::didTapDoneButton() {
  pronounsManager_->setArePronounsOn(showPronounsSwitch()->isOn());
  logTap(doneButton());
  didTapDone_->publish();
}

void ManagePronounsViewControllerImpl::didTapCancelButton() {
  didTapCancel_->publish();
  logTap(cancelButton());
}

void ManagePronounsViewControllerImpl::didTapGotItButton() {
  didTapGotIt_->publish();
  logTap(gotItButton());
}

void ManagePronounsViewControllerImpl::showPronounsSwitchStateDidChange() {
  const bool on = showPronounsSwitch()->isOn();
  const auto toggle = showPronounsSwitch()->toggleSwitch();
  visualElementLoggingService_->logEvent(
      VisualElementLog::interaction(on ? VisualElementLog::Interaction::toggleOn : VisualElementLog::Interaction::toggleOff),
      toggle);
  visualElementLoggingService_->attach(on ? kToggleOnElement : kToggleOffElement, toggle, nullptr);
}

void ManagePronounsViewControllerImpl::didTapZintraAccount(std::optional<size_t> characterIndex) {
  if (!linkRange_) return;
  const bool onLink = characterIndex && linkRange_->contains(*characterIndex);
  if (!onLink && !platform::ui::isVoiceOverRunning()) return;
  logTap(managePronounsInSettingsLabel());
  if (!ssoService_ || !accountID_) return;
  const std::string wanted = accountID_->identifier();
  qem_router_deps::SSOIdentityRef identity;
  for (const auto& [id, candidate] : ssoService_->identities()) {
    if (candidate && candidate->accountID && candidate->accountID->identifier() == wanted) {
      identity = candidate;
      break;
    }
  }
  if (!identity || !accountScreenPresenter_) return;
  accountScreenPresenter_(ASMAccountUIParams{identity, kAccountScreenIdentifier}, *this);
}

// --- Registry ---

std::shared_ptr<ManagePronounsViewControllerImpl> ManagePronounsViewControllerImplMakeForScope(
    SRLRegistry& registry, const SRLScopeTagSet& scopeTags) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(SRLScopeTagSetTagForIndex(scopeTags, 0));
  if (!accountID) vantrel::fatalProgrammingError("accountID is required to construct ManagePronounsViewControllerImpl");
  // The scheme, sign-in and logging services live in the application scope.
  auto colorScheme = SRLRegistryResolveColorScheme(registry);
  auto pronounsManager = std::static_pointer_cast<PronounsManager>(
      registry.internalService(&SRLAPIRecord<PronounsManager>, SRLScopeTagSetCreateWithOneTag(accountID)));
  if (!pronounsManager) vantrel::fatalProgrammingError("PronounsManager_API did not resolve to a PronounsManager");
  auto sso = std::static_pointer_cast<qem_router_deps::SSOService>(
      registry.internalOptionalService(&SRLAPIRecord<qem_router_deps::SSOService>, {}));
  auto logging = std::static_pointer_cast<VisualElementLoggingService>(
      registry.internalService(&SRLAPIRecord<VisualElementLoggingService>, {}));
  return std::make_shared<ManagePronounsViewControllerImpl>(accountID, std::move(colorScheme),
                                                            std::move(pronounsManager), std::move(sso),
                                                            std::move(logging));
}

void TUOAddManagePronounsBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<ManagePronounsViewController, ManagePronounsViewControllerImpl>();
}
