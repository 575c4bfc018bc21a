#pragma once

// The first-run screen's root view: picture, welcome, the permission
// announcement, the optional e-mail opt-in row, Continue and the legal line.
// Two layout families: portrait (everything in the scroll view) and
// landscape (the picture on the left, outside the scroll view). Each family
// is a set of constraint arrays, built once and (de)activated as the family
// or the e-mail row's visibility changes.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/Util/EUKAccountID.h"
#include "orvandakit/Common/UI/ColorScheme/ColorScheme.h"
#include "orvandakit/Services/VisualElementLoggingService/API/VisualElementLoggingService.h"
#include "orvandakit/UI/FirstRun/FirstUserExperienceLegalTextView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/LayoutGuide.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "uikit/branding/LabeledSwitch.h"
#include "uikit/components/Button/ZUVButton.h"

class FirstUserExperienceView;

class FirstUserExperienceViewDelegate {
 public:
  virtual ~FirstUserExperienceViewDelegate() = default;
  virtual void firstUserExperienceViewDidTapContinue(FirstUserExperienceView& view) = 0;
  // The e-mail switch's state at the moment of Continue.
  virtual void firstUserExperienceViewDidChooseEmailOptIn(FirstUserExperienceView& view, bool isOn) = 0;
};

class FirstUserExperienceView : public platform::ui::View, public platform::ui::TextViewDelegate {
 public:
  enum VisualElement : int32_t {
    kRootElement = 118719,
    kEmailOptInRowElement = 118720,
    kEmailOptInSwitchOnElement = 118721,
    kEmailOptInSwitchOffElement = 118722,
    kContinueButtonElement = 156726,
  };
  static constexpr char kImageName[] = "permissions";
  using Constraints = std::vector<std::shared_ptr<platform::ui::LayoutConstraint>>;

  static std::shared_ptr<FirstUserExperienceView> create(EUKAccountIDRef accountID,
                                                         std::shared_ptr<ColorScheme> colorScheme,
                                                         std::shared_ptr<VisualElementLoggingService> logging,
                                                         std::weak_ptr<FirstUserExperienceViewDelegate> delegate);
  const char* typeName() const override { return "FirstUserExperienceView"; }

  bool isEmailOptInVisible() const { return isEmailOptInVisible_; }
  // A change logs the new value and lays the view out again in the wanted
  // family; the same value again does nothing.
  void setIsEmailOptInVisible(bool visible);
  bool isPortraitLayoutEnabled() const { return isPortraitLayoutEnabled_; }
  // Portrait when the vertical size class is regular, or on a pad.
  bool wantsPortraitLayout() const;

  void layoutSubviews() override;
  void didTapContinueButton();
  void emailSwitchStateDidChange();
  bool textViewShouldBeginEditing(platform::ui::TextView&) override { return false; }
  // Every link may be opened.
  bool textViewShouldInteractWithURL(const std::string&) const { return true; }

  // The members, each built on first use.
  const std::shared_ptr<platform::ui::ImageView>& imageView();
  const std::shared_ptr<ZUVButton>& continueButton();
  const std::shared_ptr<platform::ui::Label>& welcomeLabel();
  const std::shared_ptr<platform::ui::Label>& getStartedLabel();
  const std::shared_ptr<FirstUserExperienceLegalTextView>& legalTextView();
  const std::shared_ptr<LabeledSwitch>& emailSubscriptionView();
  const platform::ui::View::Ptr& containerView();
  const std::shared_ptr<platform::ui::ScrollView>& scrollView();
  // Stands in for the scroll view's content area: its top-leading corner is
  // the content's origin and the container fills it.
  const std::shared_ptr<platform::ui::LayoutGuide>& contentGuide();

  const Constraints& emailOptInEnabledLandscapeConstraints();
  const Constraints& emailOptInDisabledLandscapeConstraints();
  const Constraints& landscapeConstraints();
  const Constraints& emailOptInEnabledPortraitConstraints();
  const Constraints& emailOptInDisabledPortraitConstraints();
  const Constraints& portraitConstraints();

  // Use create().
  FirstUserExperienceView(EUKAccountIDRef accountID, std::shared_ptr<ColorScheme> colorScheme,
                          std::shared_ptr<VisualElementLoggingService> logging,
                          std::weak_ptr<FirstUserExperienceViewDelegate> delegate);

 private:
  std::weak_ptr<FirstUserExperienceView> weakSelf();
  void setUpViews();
  void applyLayout(bool portrait);
  void placeImageView(bool portrait);
  Constraints legalConstraints();
  Constraints emailOptInConstraints(bool portrait);
  std::shared_ptr<FirstUserExperienceLegalTextView> makeLegalTextView();

  const EUKAccountIDRef accountID_;
  const std::shared_ptr<ColorScheme> colorScheme_;
  const std::shared_ptr<VisualElementLoggingService> visualElementLoggingService_;
  const std::weak_ptr<FirstUserExperienceViewDelegate> delegate_;

  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<ZUVButton> continueButton_;
  std::shared_ptr<platform::ui::Label> welcomeLabel_;
  std::shared_ptr<platform::ui::Label> getStartedLabel_;
  std::shared_ptr<FirstUserExperienceLegalTextView> legalTextView_;
  std::shared_ptr<LabeledSwitch> emailSubscriptionView_;
  platform::ui::View::Ptr containerView_;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::shared_ptr<platform::ui::LayoutGuide> contentGuide_;

  std::optional<Constraints> emailOptInEnabledLandscapeConstraints_;
  std::optional<Constraints> emailOptInDisabledLandscapeConstraints_;
  std::optional<Constraints> landscapeConstraints_;
  std::optional<Constraints> emailOptInEnabledPortraitConstraints_;
  std::optional<Constraints> emailOptInDisabledPortraitConstraints_;
  std::optional<Constraints> portraitConstraints_;

  bool isPortraitLayoutEnabled_ = true;
  bool isEmailOptInVisible_ = false;
};
