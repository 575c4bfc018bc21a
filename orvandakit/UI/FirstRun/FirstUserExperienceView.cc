#include "orvandakit/UI/FirstRun/FirstUserExperienceView.h"

#include <cmath>

#include "app/Telvox/Shared/UI/TypeScale.h"
#include "orvandakit/Common/Locale/EUKLocale.h"
#include "orvandakit/Common/Log/OrvandaLog.h"
#include "orvandakit/Common/Resources/Images/ImageLoader.h"
#include "orvandakit/Common/Resources/Images/Images.h"
#include "orvandakit/Resources/Strings/Strings.h"
#include "orvandakit/UI/FirstRun/FirstUserExperienceLegalText.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Screen.h"
#include "uikit/branding/BrandButtonFactory.h"

using platform::ui::Label;
using platform::ui::LayoutConstraint;
using platform::ui::TextAlignment;

namespace {

// The picture of the screen, loaded once per process; the placeholder when
// the asset is missing (logged once).
platform::ui::Image::Ptr permissionsImage() {
  static const platform::ui::Image::Ptr image = [] {
    if (auto loaded = ImageLoader::image(FirstUserExperienceView::kImageName)) return loaded;
    orvandakit::Log::error("FirstUserExperienceView: No image named permissions; the screen shows none.");
    return Images::placeholder();
  }();
  return image;
}

std::shared_ptr<Label> makeLabel(const ColorScheme& scheme, const platform::ui::Font& font, std::string text) {
  auto label = std::make_shared<Label>();
  label->setTranslatesAutoresizingMaskIntoConstraints(false);
  label->setNumberOfLines(0);
  label->setTextAlignment(TextAlignment::Center);
  label->setTextColor(*scheme.primaryTextColor());
  label->setFont(font);
  label->setText(std::move(text));
  label->setAdjustsFontForContentSizeCategory(true);
  return label;
}

}  // namespace

std::shared_ptr<FirstUserExperienceView> FirstUserExperienceView::create(
    EUKAccountIDRef accountID, std::shared_ptr<ColorScheme> colorScheme,
    std::shared_ptr<VisualElementLoggingService> logging, std::weak_ptr<FirstUserExperienceViewDelegate> delegate) {
  auto view = std::make_shared<FirstUserExperienceView>(std::move(accountID), std::move(colorScheme),
                                                        std::move(logging), std::move(delegate));
  view->setUpViews();
  view->applyLayout(true);
  return view;
}

FirstUserExperienceView::FirstUserExperienceView(EUKAccountIDRef accountID, std::shared_ptr<ColorScheme> colorScheme,
                                                 std::shared_ptr<VisualElementLoggingService> logging,
                                                 std::weak_ptr<FirstUserExperienceViewDelegate> delegate)
    : View(platform::ui::Rect{}),
      accountID_(std::move(accountID)),
      colorScheme_(std::move(colorScheme)),
      visualElementLoggingService_(std::move(logging)),
      delegate_(std::move(delegate)) {}

std::weak_ptr<FirstUserExperienceView> FirstUserExperienceView::weakSelf() {
  return std::static_pointer_cast<FirstUserExperienceView>(shared_from_this());
}

void FirstUserExperienceView::setUpViews() {
  addSubview(scrollView());
  scrollView()->setContentSize(platform::ui::Screen::main().bounds().size);
  if (visualElementLoggingService_) {
    visualElementLoggingService_->logVisualElement(kRootElement, scrollView(), accountID_);
  }
}

// --- Members ---

const std::shared_ptr<platform::ui::ImageView>& FirstUserExperienceView::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<platform::ui::ImageView>(permissionsImage());
    imageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    imageView_->sizeToFit();
  }
  return imageView_;
}

const std::shared_ptr<Label>& FirstUserExperienceView::welcomeLabel() {
  if (!welcomeLabel_) {
    welcomeLabel_ = makeLabel(*colorScheme_, UIFont::headlineSmall(), Strings::FirstUserExperience::welcomeLabel());
    welcomeLabel_->setAdjustsFontSizeToFitWidth(true);
    welcomeLabel_->setAccessibilityTraits(welcomeLabel_->accessibilityTraits() |
                                          platform::ui::AccessibilityTraits::Header);
    welcomeLabel_->sizeToFit();
  }
  return welcomeLabel_;
}

const std::shared_ptr<Label>& FirstUserExperienceView::getStartedLabel() {
  if (!getStartedLabel_) {
    getStartedLabel_ =
        makeLabel(*colorScheme_, UIFont::titleMedium(), Strings::FirstUserExperience::getStartedLabel());
    getStartedLabel_->sizeToFit();
  }
  return getStartedLabel_;
}

const std::shared_ptr<ZUVButton>& FirstUserExperienceView::continueButton() {
  if (!continueButton_) {
    auto weak = weakSelf();
    continueButton_ = ZUVButtonMakeFilledButton(*colorScheme_, Strings::FirstUserExperience::continueButton(), [weak] {
      if (auto self = weak.lock()) self->didTapContinueButton();
    });
    continueButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
    continueButton_->setInkColor(*colorScheme_->whiteInkColor());
    continueButton_->titleLabel()->setAdjustsFontForContentSizeCategory(true);
    if (visualElementLoggingService_) {
      visualElementLoggingService_->logVisualElement(kContinueButtonElement, continueButton_);
    }
    continueButton_->sizeToFit();
  }
  return continueButton_;
}

const std::shared_ptr<FirstUserExperienceLegalTextView>& FirstUserExperienceView::legalTextView() {
  if (!legalTextView_) legalTextView_ = makeLegalTextView();
  return legalTextView_;
}

std::shared_ptr<FirstUserExperienceLegalTextView> FirstUserExperienceView::makeLegalTextView() {
  const auto links = FirstUserExperienceMakeLegalLinks(
      FirstUserExperienceLegalHostsSetting(),
      EUKLocale::legalDocsLanguageForPreferences(FirstUserExperiencePreferredLanguages()));
  auto text = FirstUserExperienceMakeLegalText(FirstUserExperienceLocalizedLegalTexts(), links, UIFont::bodySmall(),
                                               *colorScheme_->primaryTextColor());
  auto view = std::make_shared<FirstUserExperienceLegalTextView>();
  view->setTextAlignment(TextAlignment::Center);
  view->setBackgroundColor(platform::ui::Color::clear());
  auto self = std::static_pointer_cast<FirstUserExperienceView>(shared_from_this());
  view->setDelegate(std::shared_ptr<platform::ui::TextViewDelegate>(self, static_cast<TextViewDelegate*>(self.get())));
  auto weak = weakSelf();
  view->setShouldInteractWithURL([weak](const std::string& url) {
    auto strong = weak.lock();
    return strong && strong->textViewShouldInteractWithURL(url);
  });
  view->setSelectable(true);
  view->setIsAccessibilityElement(true);
  view->setAccessibilityTraits(view->accessibilityTraits() | platform::ui::AccessibilityTraits::StaticText);
  view->setEditable(true);
  view->setScrollEnabled(false);
  view->setAttributedText(text);
  view->setTranslatesAutoresizingMaskIntoConstraints(false);
  view->sizeToFit();
  return view;
}

const std::shared_ptr<LabeledSwitch>& FirstUserExperienceView::emailSubscriptionView() {
  if (!emailSubscriptionView_) {
    emailSubscriptionView_ = LabeledSwitch::create(colorScheme_, /*switchFirst=*/false);
    emailSubscriptionView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    const std::string title = Strings::FirstUserExperience::emailSubscriptionLabel();
    emailSubscriptionView_->titleLabel()->setText(title);
    emailSubscriptionView_->setAccessibilityLabel(title);
    emailSubscriptionView_->titleLabel()->setNumberOfLines(0);
    auto weak = weakSelf();
    emailSubscriptionView_->setOnValueChanged([weak](bool) {
      if (auto self = weak.lock()) self->emailSwitchStateDidChange();
    });
    if (visualElementLoggingService_) {
      visualElementLoggingService_->logVisualElement(kEmailOptInRowElement, emailSubscriptionView_);
      visualElementLoggingService_->logVisualElement(kEmailOptInSwitchOffElement,
                                                     emailSubscriptionView_->toggleSwitch());
    }
  }
  return emailSubscriptionView_;
}

const platform::ui::View::Ptr& FirstUserExperienceView::containerView() {
  if (!containerView_) {
    containerView_ = platform::ui::View::create();
    containerView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    containerView_->addSubview(imageView());
    containerView_->addSubview(welcomeLabel());
    containerView_->addSubview(getStartedLabel());
    containerView_->addSubview(continueButton());
    containerView_->addSubview(legalTextView());
    if (isEmailOptInVisible_) containerView_->addSubview(emailSubscriptionView());
  }
  return containerView_;
}

const std::shared_ptr<platform::ui::ScrollView>& FirstUserExperienceView::scrollView() {
  if (!scrollView_) {
    scrollView_ = std::make_shared<platform::ui::ScrollView>();
    scrollView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    scrollView_->addSubview(containerView());
  }
  return scrollView_;
}

const std::shared_ptr<platform::ui::LayoutGuide>& FirstUserExperienceView::contentGuide() {
  if (!contentGuide_) {
    contentGuide_ = platform::ui::LayoutGuide::create("FirstUserExperienceView.content");
    scrollView()->addLayoutGuide(contentGuide_);
    LayoutConstraint::activate({contentGuide_->topAnchor().constraintEqualTo(scrollView()->topAnchor()),
                                contentGuide_->leadingAnchor().constraintEqualTo(scrollView()->leadingAnchor())});
  }
  return contentGuide_;
}

// --- Layout ---

bool FirstUserExperienceView::wantsPortraitLayout() const {
  const auto traits = traitCollection();
  return traits.verticalSizeClass == platform::ui::UserInterfaceSizeClass::Regular ||
         traits.userInterfaceIdiom == platform::ui::UserInterfaceIdiom::Pad;
}

void FirstUserExperienceView::layoutSubviews() {
  View::layoutSubviews();
  const bool portrait = wantsPortraitLayout();
  if (portrait != isPortraitLayoutEnabled_) applyLayout(portrait);
  // Labels of several lines wrap at the width the layout gave them; the next
  // pass sizes them for that width.
  for (platform::ui::Label* label : {welcomeLabel_.get(), getStartedLabel_.get()}) {
    const double width = label ? label->frame().size.width : 0;
    if (width > 0 && std::abs(label->preferredMaxLayoutWidth() - width) > 0.5) {
      label->setPreferredMaxLayoutWidth(width);
      setNeedsLayout();
    }
  }
  // The content area is what the container needs, so the screen scrolls
  // when it does not fit.
  if (containerView_ && containerView_->superview() == scrollView_) {
    const auto size = containerView_->frame().size;
    if (size.width > 0 && size.height > 0) scrollView_->setContentSize(size);
  }
}

void FirstUserExperienceView::setIsEmailOptInVisible(bool visible) {
  if (visible == isEmailOptInVisible_) return;
  isEmailOptInVisible_ = visible;
  if (visible) {
    orvandakit::Log::info("FirstUserExperienceView isEmailOptInPromoVisible = true");
  } else {
    orvandakit::Log::info("FirstUserExperienceView isEmailOptInPromoVisible = false");
  }
  applyLayout(wantsPortraitLayout());
}

void FirstUserExperienceView::placeImageView(bool portrait) {
  imageView()->removeFromSuperview();
  if (portrait) {
    containerView()->addSubview(imageView());
  } else {
    addSubview(imageView());
  }
  emailSubscriptionView()->removeFromSuperview();
  if (isEmailOptInVisible_) containerView()->addSubview(emailSubscriptionView());
}

void FirstUserExperienceView::applyLayout(bool portrait) {
  auto setTextAlignment = [this](TextAlignment alignment) {
    welcomeLabel()->setTextAlignment(alignment);
    getStartedLabel()->setTextAlignment(alignment);
    legalTextView()->setTextAlignment(alignment);
  };
  if (portrait) {
    LayoutConstraint::deactivate(emailOptInEnabledLandscapeConstraints());
    LayoutConstraint::deactivate(emailOptInDisabledLandscapeConstraints());
    placeImageView(true);
    LayoutConstraint::deactivate(landscapeConstraints());
    LayoutConstraint::activate(portraitConstraints());
    if (isEmailOptInVisible_) {
      LayoutConstraint::deactivate(emailOptInDisabledPortraitConstraints());
      LayoutConstraint::activate(emailOptInEnabledPortraitConstraints());
    } else {
      LayoutConstraint::deactivate(emailOptInEnabledPortraitConstraints());
      LayoutConstraint::activate(emailOptInDisabledPortraitConstraints());
    }
    setTextAlignment(TextAlignment::Center);
    if (isEmailOptInVisible_) emailSubscriptionView()->titleLabel()->setTextAlignment(TextAlignment::Left);
  } else {
    LayoutConstraint::deactivate(emailOptInEnabledPortraitConstraints());
    LayoutConstraint::deactivate(emailOptInDisabledPortraitConstraints());
    placeImageView(false);
    LayoutConstraint::deactivate(portraitConstraints());
    LayoutConstraint::activate(landscapeConstraints());
    setTextAlignment(TextAlignment::Left);
    if (isEmailOptInVisible_) {
      LayoutConstraint::deactivate(emailOptInDisabledLandscapeConstraints());
      LayoutConstraint::activate(emailOptInEnabledLandscapeConstraints());
      emailSubscriptionView()->titleLabel()->setTextAlignment(TextAlignment::Center);
    } else {
      LayoutConstraint::deactivate(emailOptInEnabledLandscapeConstraints());
      LayoutConstraint::activate(emailOptInDisabledLandscapeConstraints());
    }
  }
  isPortraitLayoutEnabled_ = portrait;
}

FirstUserExperienceView::Constraints FirstUserExperienceView::legalConstraints() {
  return {
      welcomeLabel()->widthAnchor().constraintEqualTo(legalTextView()->widthAnchor()),
      welcomeLabel()->centerXAnchor().constraintEqualTo(legalTextView()->centerXAnchor()),
      legalTextView()->topAnchor().constraintEqualTo(continueButton()->bottomAnchor(), 26),
      containerView()->bottomAnchor().constraintEqualTo(legalTextView()->bottomAnchor(), 24),
  };
}

const FirstUserExperienceView::Constraints& FirstUserExperienceView::portraitConstraints() {
  if (!portraitConstraints_) {
    const auto& scroll = scrollView();
    const auto& container = containerView();
    const auto& guide = contentGuide();
    Constraints c = {
        scroll->topAnchor().constraintEqualTo(topAnchor()),
        scroll->leadingAnchor().constraintEqualTo(leadingAnchor()),
        scroll->bottomAnchor().constraintEqualTo(bottomAnchor()),
        scroll->trailingAnchor().constraintEqualTo(trailingAnchor()),
        container->widthAnchor().constraintEqualTo(scroll->widthAnchor()),
        container->topAnchor().constraintEqualTo(guide->topAnchor()),
        container->bottomAnchor().constraintEqualTo(guide->bottomAnchor()),
        container->leadingAnchor().constraintEqualTo(guide->leadingAnchor()),
        container->trailingAnchor().constraintEqualTo(guide->trailingAnchor()),
        imageView()->centerXAnchor().constraintEqualTo(guide->centerXAnchor()),
        welcomeLabel()->topAnchor().constraintEqualTo(imageView()->bottomAnchor(), 30),
        guide->widthAnchor().constraintEqualTo(welcomeLabel()->widthAnchor(), 1, 50),
        welcomeLabel()->centerXAnchor().constraintEqualTo(guide->centerXAnchor()),
        getStartedLabel()->topAnchor().constraintEqualTo(welcomeLabel()->bottomAnchor(), 8),
        guide->widthAnchor().constraintEqualTo(getStartedLabel()->widthAnchor(), 1, 72),
        getStartedLabel()->centerXAnchor().constraintEqualTo(guide->centerXAnchor()),
        continueButton()->centerXAnchor().constraintEqualTo(guide->centerXAnchor()),
    };
    for (auto& legal : legalConstraints()) c.push_back(std::move(legal));
    portraitConstraints_ = std::move(c);
  }
  return *portraitConstraints_;
}

const FirstUserExperienceView::Constraints& FirstUserExperienceView::landscapeConstraints() {
  if (!landscapeConstraints_) {
    const auto& scroll = scrollView();
    const auto& container = containerView();
    const auto& image = imageView();
    Constraints c = {
        centerXAnchor().constraintEqualTo(image->trailingAnchor(), 30),
        centerYAnchor().constraintEqualTo(image->centerYAnchor()),
        scroll->topAnchor().constraintEqualTo(image->topAnchor(), -16),
        scroll->trailingAnchor().constraintEqualTo(trailingAnchor()),
        scroll->bottomAnchor().constraintEqualTo(bottomAnchor()),
        image->trailingAnchor().constraintEqualTo(scroll->leadingAnchor(), -30),
        container->topAnchor().constraintEqualTo(scroll->topAnchor()),
        container->bottomAnchor().constraintEqualTo(scroll->bottomAnchor()),
        container->leadingAnchor().constraintEqualTo(scroll->leadingAnchor()),
        container->trailingAnchor().constraintEqualTo(scroll->trailingAnchor()),
        container->widthAnchor().constraintEqualTo(scroll->widthAnchor()),
        welcomeLabel()->topAnchor().constraintEqualTo(container->topAnchor()),
        scroll->widthAnchor().constraintEqualTo(welcomeLabel()->widthAnchor(), 1, 50),
        scroll->centerXAnchor().constraintEqualTo(welcomeLabel()->centerXAnchor()),
        getStartedLabel()->topAnchor().constraintEqualTo(welcomeLabel()->bottomAnchor(), 8),
        scroll->widthAnchor().constraintEqualTo(getStartedLabel()->widthAnchor(), 1, 72),
        scroll->centerXAnchor().constraintEqualTo(getStartedLabel()->centerXAnchor()),
        scroll->centerXAnchor().constraintEqualTo(continueButton()->centerXAnchor()),
    };
    for (auto& legal : legalConstraints()) c.push_back(std::move(legal));
    landscapeConstraints_ = std::move(c);
  }
  return *landscapeConstraints_;
}

FirstUserExperienceView::Constraints FirstUserExperienceView::emailOptInConstraints(bool portrait) {
  const auto& row = emailSubscriptionView();
  const auto& container = containerView();
  Constraints c = {
      row->widthAnchor().constraintLessThanOrEqualTo(container->widthAnchor()),
      row->centerXAnchor().constraintEqualTo(container->centerXAnchor()),
      row->topAnchor().constraintEqualTo(getStartedLabel()->bottomAnchor(), 25),
      row->leadingAnchor().constraintGreaterThanOrEqualTo(scrollView()->leadingAnchor(), 45),
  };
  if (portrait && traitCollection().userInterfaceIdiom != platform::ui::UserInterfaceIdiom::Pad) {
    // Both phone-only edges conflict with required constraints: the row
    // keeps its switch 12 points inside its own edge, and a centred row 36
    // points from the trailing edge starts 36 points from the leading one,
    // short of the 45 it must keep. They stay as strong wishes, so the
    // required ones decide and the layout never breaks at random.
    for (auto& edge : {row->toggleSwitch()->trailingAnchor().constraintEqualTo(container->trailingAnchor(), -36),
                       row->trailingAnchor().constraintEqualTo(container->trailingAnchor(), -36)}) {
      edge->setPriority(platform::ui::LayoutPriorities::DefaultHigh);
      c.push_back(edge);
    }
  }
  return c;
}

const FirstUserExperienceView::Constraints& FirstUserExperienceView::emailOptInEnabledPortraitConstraints() {
  if (!emailOptInEnabledPortraitConstraints_) {
    Constraints c = {
        scrollView()->centerYAnchor().constraintEqualTo(imageView()->centerYAnchor(), 161),
        continueButton()->topAnchor().constraintEqualTo(emailSubscriptionView()->bottomAnchor(), 80),
    };
    for (auto& more : emailOptInConstraints(true)) c.push_back(std::move(more));
    emailOptInEnabledPortraitConstraints_ = std::move(c);
  }
  return *emailOptInEnabledPortraitConstraints_;
}

const FirstUserExperienceView::Constraints& FirstUserExperienceView::emailOptInDisabledPortraitConstraints() {
  if (!emailOptInDisabledPortraitConstraints_) {
    emailOptInDisabledPortraitConstraints_ = Constraints{
        scrollView()->centerYAnchor().constraintEqualTo(imageView()->centerYAnchor(), 122),
        continueButton()->topAnchor().constraintEqualTo(getStartedLabel()->bottomAnchor(), 80),
    };
  }
  return *emailOptInDisabledPortraitConstraints_;
}

const FirstUserExperienceView::Constraints& FirstUserExperienceView::emailOptInEnabledLandscapeConstraints() {
  if (!emailOptInEnabledLandscapeConstraints_) {
    Constraints c = {continueButton()->topAnchor().constraintEqualTo(emailSubscriptionView()->bottomAnchor(), 32)};
    for (auto& more : emailOptInConstraints(false)) c.push_back(std::move(more));
    emailOptInEnabledLandscapeConstraints_ = std::move(c);
  }
  return *emailOptInEnabledLandscapeConstraints_;
}

const FirstUserExperienceView::Constraints& FirstUserExperienceView::emailOptInDisabledLandscapeConstraints() {
  if (!emailOptInDisabledLandscapeConstraints_) {
    emailOptInDisabledLandscapeConstraints_ =
        Constraints{continueButton()->topAnchor().constraintEqualTo(getStartedLabel()->bottomAnchor(), 32)};
  }
  return *emailOptInDisabledLandscapeConstraints_;
}

// --- Actions ---

void FirstUserExperienceView::didTapContinueButton() {
  auto delegate = delegate_.lock();
  if (isEmailOptInVisible_ && delegate) {
    delegate->firstUserExperienceViewDidChooseEmailOptIn(*this, emailSubscriptionView()->isOn());
  }
  if (visualElementLoggingService_) {
    visualElementLoggingService_->logEvent(VisualElementLog::interaction(VisualElementLog::Interaction::tap),
                                           continueButton());
  }
  if (delegate) delegate->firstUserExperienceViewDidTapContinue(*this);
  setNeedsLayout();
}

void FirstUserExperienceView::emailSwitchStateDidChange() {
  const bool isOn = emailSubscriptionView()->isOn();
  if (isOn) {
    orvandakit::Log::info("FirstUserExperienceView: email opt in toggle tapped, isOn = true");
  } else {
    orvandakit::Log::info("FirstUserExperienceView: email opt in toggle tapped, isOn = false");
  }
  if (!visualElementLoggingService_) return;
  const auto& toggle = emailSubscriptionView()->toggleSwitch();
  visualElementLoggingService_->logEvent(
      VisualElementLog::interaction(isOn ? VisualElementLog::Interaction::toggleOn
                                         : VisualElementLog::Interaction::toggleOff),
      toggle);
  visualElementLoggingService_->logVisualElement(isOn ? kEmailOptInSwitchOnElement : kEmailOptInSwitchOffElement,
                                                 toggle);
}
