#include "orvandakit/UI/Trampoline/TrampolineViewControllerImpl.h"

#include <cmath>

#include "app/Concurrency/ProgrammingError.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/Telvox/Shared/UI/TypeScale.h"
#include "orvandakit/Common/Log/OrvandaLog.h"
#include "orvandakit/Common/Resources/Images/ImageLoader.h"
#include "orvandakit/Common/Resources/Images/Images.h"
#include "orvandakit/Resources/Strings/Strings.h"
#include "orvandakit/UI/Trampoline/TrampolineStoreLink.h"
#include "orvandakit/UI/Trampoline/TrampolineTexts.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/LayoutGuide.h"
#include "uikit/components/BrandStyles/ZUVButtonBrandStyles.h"

using platform::ui::ControlEvents;
using platform::ui::Label;
using platform::ui::LayoutConstraint;
using platform::ui::LayoutConstraintAxis;
using platform::ui::StackView;
using platform::ui::StackViewAlignment;
using platform::ui::StackViewDistribution;
using platform::ui::TextAlignment;
using platform::ui::View;

namespace {

constexpr double kStackSideInset = 24;
constexpr double kStackBottomInset = 28;
constexpr double kInfoAndButtonsHeight = 300;
constexpr double kButtonVerticalInset = 6;
constexpr double kButtonHorizontalInset = 28;

// The promotion picture, once per process; an empty image when the asset is
// missing (logged once).
platform::ui::Image::Ptr trampolineImage() {
  static const platform::ui::Image::Ptr image = [] {
    auto loaded = ImageLoader::image(TrampolineViewControllerImpl::kImageName);
    if (loaded) return loaded;
    orvandakit::Log::error("Trampoline: No image named qav_trampoline; the promotion shows none.");
    return Images::placeholder();
  }();
  return image;
}

std::shared_ptr<StackView> makeVerticalStack(double spacing) {
  auto stack = std::make_shared<StackView>();
  stack->setTranslatesAutoresizingMaskIntoConstraints(false);
  stack->setAxis(LayoutConstraintAxis::Vertical);
  stack->setDistribution(StackViewDistribution::EqualSpacing);
  stack->setAlignment(StackViewAlignment::Center);
  stack->setSpacing(spacing);
  return stack;
}

std::shared_ptr<Label> makeCentredLabel(const ColorScheme::ColorRef& color, const platform::ui::Font& font) {
  auto label = std::make_shared<Label>();
  label->setTranslatesAutoresizingMaskIntoConstraints(false);
  label->setNumberOfLines(0);
  label->setTextAlignment(TextAlignment::Center);
  label->setTextColor(*color);
  label->setFont(font);
  label->setAdjustsFontForContentSizeCategory(true);
  return label;
}

}  // namespace

TrampolineViewControllerImpl::TrampolineViewControllerImpl(
    EUKAccountIDRef accountID, std::shared_ptr<ColorScheme> colorScheme,
    std::shared_ptr<TUOExperimentsService> experimentsService, std::shared_ptr<ImpressionService> impressionService,
    std::shared_ptr<VisualElementLoggingService> visualElementLoggingService, std::shared_ptr<LinkOpener> linkOpener)
    : accountID_(std::move(accountID)),
      colorScheme_(std::move(colorScheme)),
      visualElementLoggingService_(std::move(visualElementLoggingService)),
      experimentsService_(std::move(experimentsService)),
      impressionReporter_(impressionService ? impressionService->impressionReporter() : nullptr),
      linkOpener_(std::move(linkOpener)) {}

bool TrampolineViewControllerImpl::isForced() const {
  return experimentsService_ && experimentsService_->isTrampolineForced();
}

const std::optional<std::string>& TrampolineViewControllerImpl::appName() {
  if (!appName_) appName_ = TrampolineAppName();
  return *appName_;
}

const std::shared_ptr<platform::ui::ImageView>& TrampolineViewControllerImpl::trampolinePromo() {
  if (!trampolinePromo_) {
    trampolinePromo_ = std::make_shared<platform::ui::ImageView>();
    trampolinePromo_->setTranslatesAutoresizingMaskIntoConstraints(false);
    trampolinePromo_->setImage(trampolineImage());
    trampolinePromo_->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
  }
  return trampolinePromo_;
}

const std::shared_ptr<Label>& TrampolineViewControllerImpl::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = makeCentredLabel(colorScheme_->primaryTextColor(), UIFont::titleLarge());
    titleLabel_->setAccessibilityTraits(titleLabel_->accessibilityTraits() | platform::ui::AccessibilityTraits::Header);
    titleLabel_->setText(isForced() ? Strings::Trampoline::unskippableTitle() : Strings::Trampoline::title());
  }
  return titleLabel_;
}

const std::shared_ptr<Label>& TrampolineViewControllerImpl::descriptionLabel() {
  if (!descriptionLabel_) {
    descriptionLabel_ = makeCentredLabel(colorScheme_->secondaryTextColor(), UIFont::bodyMedium());
    if (isForced()) {
      descriptionLabel_->setText(Strings::Trampoline::unskippableText());
    } else if (const auto& name = appName()) {
      descriptionLabel_->setAttributedText(
          TrampolineTextWithBoldAppName(Strings::Trampoline::text(), *name, UIFont::Bold::bodySmall()));
    }
  }
  return descriptionLabel_;
}

const std::shared_ptr<StackView>& TrampolineViewControllerImpl::infoView() {
  if (!infoView_) {
    infoView_ = makeVerticalStack(12);
    infoView_->addArrangedSubview(titleLabel());
    infoView_->addArrangedSubview(descriptionLabel());
  }
  return infoView_;
}

const View::Ptr& TrampolineViewControllerImpl::contentView() {
  if (!contentView_) {
    contentView_ = std::make_shared<View>();
    contentView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView_->addSubview(infoView());
  }
  return contentView_;
}

const std::shared_ptr<platform::ui::ScrollView>& TrampolineViewControllerImpl::scrollView() {
  if (!scrollView_) {
    scrollView_ = std::make_shared<platform::ui::ScrollView>();
    scrollView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->addSubview(contentView());
  }
  return scrollView_;
}

std::shared_ptr<ZUVButton> TrampolineViewControllerImpl::makeButton(const std::string& title) {
  auto button = ZUVButton::create();
  button->setTranslatesAutoresizingMaskIntoConstraints(false);
  button->setTitle(title);
  button->setContentEdgeInsets(
      {kButtonVerticalInset, kButtonHorizontalInset, kButtonVerticalInset, kButtonHorizontalInset});
  button->setExclusiveTouch(true);
  return button;
}

const std::shared_ptr<ZUVButton>& TrampolineViewControllerImpl::getItNowButton() {
  if (!getItNowButton_) {
    getItNowButton_ = makeButton(Strings::Trampoline::getItNowButton());
    applyBrandFilledButtonStyle(*getItNowButton_);
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    getItNowButton_->addTarget(
        [weakSelf](platform::ui::Control&) {
          if (auto self = std::static_pointer_cast<TrampolineViewControllerImpl>(weakSelf.lock())) {
            self->didTapGetItNowButton();
          }
        },
        ControlEvents::TouchUpInside);
  }
  return getItNowButton_;
}

const std::shared_ptr<ZUVButton>& TrampolineViewControllerImpl::maybeLaterButton() {
  if (!maybeLaterButton_) {
    maybeLaterButton_ = makeButton(Strings::Trampoline::maybeLaterButton());
    applyBrandTextButtonStyle(*maybeLaterButton_);
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    maybeLaterButton_->addTarget(
        [weakSelf](platform::ui::Control&) {
          if (auto self = std::static_pointer_cast<TrampolineViewControllerImpl>(weakSelf.lock())) {
            self->didTapMaybeLaterButton();
          }
        },
        ControlEvents::TouchUpInside);
  }
  return maybeLaterButton_;
}

const std::shared_ptr<Label>& TrampolineViewControllerImpl::footerLabel() {
  if (!footerLabel_) {
    footerLabel_ = makeCentredLabel(colorScheme_->secondaryTextColor(), UIFont::bodySmall());
    if (const auto& name = appName()) {
      footerLabel_->setAttributedText(
          TrampolineTextWithBoldAppName(Strings::Trampoline::unskippableFooter(), *name, UIFont::Bold::bodySmall()));
    }
  }
  return footerLabel_;
}

const View::Ptr& TrampolineViewControllerImpl::footerView() {
  if (!footerView_) {
    footerView_ = isForced() ? View::Ptr(footerLabel()) : View::Ptr(maybeLaterButton());
  }
  return footerView_;
}

const std::shared_ptr<StackView>& TrampolineViewControllerImpl::buttonsView() {
  if (!buttonsView_) {
    buttonsView_ = makeVerticalStack(8);
    buttonsView_->addArrangedSubview(getItNowButton());
    buttonsView_->addArrangedSubview(footerView());
  }
  return buttonsView_;
}

const std::shared_ptr<StackView>& TrampolineViewControllerImpl::infoAndButtonsView() {
  if (!infoAndButtonsView_) {
    infoAndButtonsView_ = makeVerticalStack(28);
    infoAndButtonsView_->addArrangedSubview(scrollView());
    infoAndButtonsView_->addArrangedSubview(buttonsView());
  }
  return infoAndButtonsView_;
}

const std::shared_ptr<StackView>& TrampolineViewControllerImpl::stackView() {
  if (!stackView_) stackView_ = makeVerticalStack(28);
  return stackView_;
}

void TrampolineViewControllerImpl::viewDidLoad() {
  ViewController::viewDidLoad();
  stackView()->addArrangedSubview(trampolinePromo());
  stackView()->addArrangedSubview(infoAndButtonsView());
  view()->addSubview(stackView());
  setUpConstraints();
  updateLayoutForVerticalSizeClass();
  view()->setBackgroundColor(*colorScheme_->backgroundColor());

  if (visualElementLoggingService_) {
    visualElementLoggingService_->logVisualElement(kRootElement, view(), accountID_);
    visualElementLoggingService_->logVisualElement(kGetItNowElement, getItNowButton());
    // Tagged in both variants, shown or not.
    visualElementLoggingService_->logVisualElement(kMaybeLaterElement, maybeLaterButton());
  }
  if (impressionReporter_) impressionReporter_->reportImpression(isForced() ? kShownUnskippable : kShown);
}

void TrampolineViewControllerImpl::activateStackViewConstraints() {
  const auto safe = view()->safeAreaLayoutGuide();
  const auto& stack = stackView();
  stackViewConstraints_ = {
      stack->leadingAnchor().constraintEqualTo(safe->leadingAnchor(), kStackSideInset),
      stack->trailingAnchor().constraintEqualTo(safe->trailingAnchor(), -kStackSideInset),
      stack->bottomAnchor().constraintEqualTo(safe->bottomAnchor(), -kStackBottomInset),
      stack->topAnchor().constraintEqualTo(safe->topAnchor()),
      infoAndButtonsView()->heightAnchor().constraintEqualToConstant(kInfoAndButtonsHeight),
  };
  LayoutConstraint::activate(stackViewConstraints_);
}

void TrampolineViewControllerImpl::setUpConstraints() {
  activateStackViewConstraints();
  const auto& scroll = scrollView();
  const auto& content = contentView();
  const auto& info = infoView();
  const auto& button = getItNowButton();
  const auto& footer = footerView();
  const auto& infoAndButtons = infoAndButtonsView();
  // The scroll view is as tall as its content when there is room.
  auto scrollHeight = scroll->heightAnchor().constraintEqualTo(content->heightAnchor());
  scrollHeight->setPriority(platform::ui::LayoutPriorities::DefaultLow);
  LayoutConstraint::activate({
      infoAndButtons->heightAnchor().constraintEqualToConstant(kInfoAndButtonsHeight),
      button->leadingAnchor().constraintEqualTo(scroll->leadingAnchor()),
      button->trailingAnchor().constraintEqualTo(scroll->trailingAnchor()),
      footer->leadingAnchor().constraintEqualTo(scroll->leadingAnchor()),
      footer->trailingAnchor().constraintEqualTo(scroll->trailingAnchor()),
      footer->topAnchor().constraintEqualTo(button->bottomAnchor(), 12),
      scroll->widthAnchor().constraintEqualTo(infoAndButtons->widthAnchor()),
      scrollHeight,
      content->topAnchor().constraintEqualTo(scroll->topAnchor()),
      content->bottomAnchor().constraintEqualTo(scroll->bottomAnchor()),
      content->leadingAnchor().constraintEqualTo(scroll->leadingAnchor()),
      content->trailingAnchor().constraintEqualTo(scroll->trailingAnchor()),
      content->widthAnchor().constraintEqualTo(infoAndButtons->widthAnchor()),
      info->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
      info->trailingAnchor().constraintEqualTo(content->trailingAnchor()),
      info->topAnchor().constraintEqualTo(content->topAnchor()),
      info->bottomAnchor().constraintEqualTo(content->bottomAnchor()),
  });
}

void TrampolineViewControllerImpl::updateLayoutForVerticalSizeClass() {
  const auto& stack = stackView();
  if (traitCollection().verticalSizeClass == platform::ui::UserInterfaceSizeClass::Compact) {
    stack->setAxis(LayoutConstraintAxis::Horizontal);
    stack->setAlignment(StackViewAlignment::Center);
    stack->setDistribution(StackViewDistribution::FillEqually);
  } else {
    stack->setAxis(LayoutConstraintAxis::Vertical);
    stack->setAlignment(StackViewAlignment::Fill);
    stack->setDistribution(StackViewDistribution::EqualSpacing);
  }
  // The constraints that place the stack go and come back; the stack's own
  // arrangement follows its new axis by itself.
  LayoutConstraint::deactivate(stackViewConstraints_);
  activateStackViewConstraints();
}

void TrampolineViewControllerImpl::traitCollectionDidChange(const platform::ui::TraitCollection& previous) {
  ViewController::traitCollectionDidChange(previous);
  if (!isViewLoaded() || !stackView_ || !stackView_->superview()) return;
  if (previous.verticalSizeClass != traitCollection().verticalSizeClass) updateLayoutForVerticalSizeClass();
}

// Labels of any number of lines wrap at the width the layout gave them; the
// next pass then sizes them for that width.
void TrampolineViewControllerImpl::viewDidLayoutSubviews() {
  ViewController::viewDidLayoutSubviews();
  for (Label* label : {titleLabel_.get(), descriptionLabel_.get(), footerLabel_.get()}) {
    if (!label || label->frame().size.width <= 0) continue;
    if (std::abs(label->preferredMaxLayoutWidth() - label->frame().size.width) > 0.5) {
      label->setPreferredMaxLayoutWidth(label->frame().size.width);
      view()->setNeedsLayout();
    }
  }
}

void TrampolineViewControllerImpl::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  if (auto d = delegate()) d->trampolineViewControllerWillDisappear(*this);
  if (impressionReporter_) impressionReporter_->reportImpression(kWillDisappear);
}

void TrampolineViewControllerImpl::didTapGetItNowButton() { openStorePage(); }

void TrampolineViewControllerImpl::didTapMaybeLaterButton() { dismissPromotion(); }

void TrampolineViewControllerImpl::openStorePage() {
  if (visualElementLoggingService_) {
    visualElementLoggingService_->logEvent(VisualElementLog::interaction(VisualElementLog::Interaction::tap),
                                           getItNowButton());
  }
  // Only an absolute https link leaves the program; an invalid setting was
  // logged once when it was converted, and the tap then opens nothing.
  const auto& link = TrampolineStoreLink();
  if (!link) return;
  if (linkOpener_) linkOpener_->open(*link, std::nullopt, nullptr);
  if (impressionReporter_) {
    impressionReporter_->reportImpression(isForced() ? kGetItNowTappedUnskippable : kGetItNowTapped);
  }
}

void TrampolineViewControllerImpl::dismissPromotion() {
  if (visualElementLoggingService_) {
    visualElementLoggingService_->logEvent(VisualElementLog::interaction(VisualElementLog::Interaction::tap),
                                           maybeLaterButton());
  }
  dismiss(true);
}

std::shared_ptr<TrampolineViewControllerImpl> SRLImplementationDeclaration<TrampolineViewControllerImpl>::make(
    const SRLFactoryContext<TrampolineViewControllerImpl>& context) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(context.tag(0));
  if (!accountID) vantrel::fatalProgrammingError("accountID is required to construct TrampolineViewControllerImpl");
  auto& registry = context.registry();
  auto inApplication = [&registry](const _SRLAPIRegistrationData* api) { return registry.internalService(api, {}); };
  auto inAccount = [&registry, &context](const _SRLAPIRegistrationData* api) {
    return registry.internalService(api, context.tags());
  };
  return std::make_shared<TrampolineViewControllerImpl>(
      accountID, SRLRegistryResolveColorScheme(registry),
      std::static_pointer_cast<TUOExperimentsService>(inAccount(&SRLAPIRecord<TUOExperimentsService>)),
      std::static_pointer_cast<ImpressionService>(inAccount(&SRLAPIRecord<ImpressionService>)),
      std::static_pointer_cast<VisualElementLoggingService>(inApplication(&SRLAPIRecord<VisualElementLoggingService>)),
      std::static_pointer_cast<LinkOpener>(inApplication(&SRLAPIRecord<LinkOpener>)));
}

void TrampolineViewControllerAddBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<TrampolineViewController, TrampolineViewControllerImpl>();
}
