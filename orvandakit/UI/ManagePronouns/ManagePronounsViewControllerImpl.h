#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Common/UI/ColorScheme/ColorScheme.h"
#include "orvandakit/Common/UI/Util/ExpandedTouchTargetButton.h"
#include "orvandakit/Services/PronounsManager/PronounsManager.h"
#include "orvandakit/Services/VisualElementLoggingService/API/VisualElementLoggingService.h"
#include "orvandakit/UI/ManagePronouns/ManagePronounsViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StackView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/text/TextRange.h"
#include "qem/Services/AppRouter/QEMAppRouterNeighbourServices.h"
#include "uikit/branding/LabeledSwitch.h"

class SRLBindingsModuleBuilder;

// What the account screen is opened with: the identity and which screen.
struct ASMAccountUIParams {
  qem_router_deps::SSOIdentityRef identity;
  int64_t screenIdentifier = 0;
};

// The sheet's buttons: an expanded touch target whose title sits centred in
// the content insets (the platform button leaves its title unplaced).
class ManagePronounsButton final : public ExpandedTouchTargetUIButton {
 public:
  using ExpandedTouchTargetUIButton::ExpandedTouchTargetUIButton;
  const char* typeName() const override { return "ManagePronounsButton"; }
  void layoutSubviews() override;
};

class ManagePronounsViewControllerImpl final : public platform::ui::ViewController,
                                               public ManagePronounsViewController {
 public:
  // Opens the account screen from |presenter|, animated.
  using AccountScreenPresenter =
      std::function<void(const ASMAccountUIParams& params, platform::ui::ViewController& presenter)>;

  static constexpr double kButtonBottomMargin = 40;
  static constexpr double kButtonMargin = 24;
  static constexpr double kButtonSpacing = 10;
  static constexpr double kCompactButtonSpacing = 15;
  static constexpr double kCancelLeadingMargin = 27;
  static constexpr double kContentHorizontalMargin = 24;
  static constexpr double kTitleToContentSpacing = 16;
  static constexpr double kContentBottomMargin = 24;
  static constexpr double kDoneCornerRadius = 10;
  static constexpr double kDoneTrailingMargin = 17;
  static constexpr double kSpacingAfterSwitch = 33;
  static constexpr double kSpacingAfterManagingTitle = 8;
  static constexpr double kTitleHorizontalMargin = 28;
  static constexpr double kTitleTopMargin = 24;
  static constexpr int64_t kAccountScreenIdentifier = 10732;

  ManagePronounsViewControllerImpl(EUKAccountIDRef accountID, std::shared_ptr<ColorScheme> colorScheme,
                                   std::shared_ptr<PronounsManager> pronounsManager,
                                   std::shared_ptr<qem_router_deps::SSOService> ssoService,
                                   std::shared_ptr<VisualElementLoggingService> visualElementLoggingService,
                                   AccountScreenPresenter accountScreenPresenter = nullptr);
  const char* typeName() const override { return "ManagePronounsViewControllerImpl"; }

  const std::shared_ptr<TapEvent>& didTapDone() const override { return didTapDone_; }
  const std::shared_ptr<TapEvent>& didTapCancel() const override { return didTapCancel_; }
  const std::shared_ptr<TapEvent>& didTapGotIt() const override { return didTapGotIt_; }
  void update(std::shared_ptr<const ParticipantProperties> localParticipant) override;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  // Actions.
  void didTapCancelButton();
  void didTapDoneButton();
  void didTapGotItButton();
  void showPronounsSwitchStateDidChange();
  // |characterIndex|: the tapped character of the link label (UTF-16), none
  // when the tap fell outside its text.
  void didTapZintraAccount(std::optional<size_t> characterIndex);

  // The views, built on first use.
  const std::shared_ptr<platform::ui::Label>& pronounsTitleLabel();
  const std::shared_ptr<platform::ui::Label>& pronounsInVoskLabel();
  const std::shared_ptr<platform::ui::Label>& managingYourPronounsLabel();
  const std::shared_ptr<platform::ui::Label>& managePronounsInSettingsLabel();
  const std::shared_ptr<platform::ui::Label>& setPronounsToShowToAnyoneLabel();
  const std::shared_ptr<platform::ui::Label>& pronounsChangesLabel();
  const std::shared_ptr<LabeledSwitch>& showPronounsSwitch();
  const std::shared_ptr<platform::ui::StackView>& managingYourPronounsStackView();
  const std::shared_ptr<platform::ui::StackView>& contentStackView();
  const std::shared_ptr<platform::ui::ScrollView>& scrollView();
  const platform::ui::View::Ptr& containerView();
  const platform::ui::View::Ptr& bottomView();
  const std::shared_ptr<ManagePronounsButton>& cancelButton();
  const std::shared_ptr<ManagePronounsButton>& doneButton();
  const std::shared_ptr<ManagePronounsButton>& gotItButton();

  const std::optional<platform::ui::TextRange>& linkRange() const { return linkRange_; }
  const EUKAccountIDRef& accountID() const { return accountID_; }

 private:
  bool hasPronouns() const;
  std::shared_ptr<platform::ui::Label> makeBodyLabel(const std::string& text);
  std::shared_ptr<platform::ui::Label> makeHeadingLabel(const std::string& text);
  std::shared_ptr<ManagePronounsButton> makeButton(const std::string& title, platform::ui::EdgeInsets touchInsets,
                                                          std::optional<platform::ui::Color> titleColor,
                                                          void (ManagePronounsViewControllerImpl::*action)());
  void setUpConstraints();
  // Multi-line labels wrap at the width their stack gives them.
  bool updatePreferredLabelWidths(double contentWidth);
  const std::vector<std::shared_ptr<platform::ui::LayoutConstraint>>& cancelDoneConstraints();
  const std::vector<std::shared_ptr<platform::ui::LayoutConstraint>>& cancelDoneCompactConstraints();
  const std::vector<std::shared_ptr<platform::ui::LayoutConstraint>>& gotItConstraints();
  void logTap(const platform::ui::View::Ptr& view);
  double applicationWindowWidth() const;

  std::shared_ptr<TapEvent> didTapDone_, didTapCancel_, didTapGotIt_;
  std::shared_ptr<const ParticipantProperties> localParticipant_;
  std::shared_ptr<ColorScheme> colorScheme_;
  EUKAccountIDRef accountID_;
  std::shared_ptr<qem_router_deps::SSOService> ssoService_;
  std::shared_ptr<PronounsManager> pronounsManager_;
  std::shared_ptr<VisualElementLoggingService> visualElementLoggingService_;
  AccountScreenPresenter accountScreenPresenter_;
  std::optional<platform::ui::TextRange> linkRange_;

  std::shared_ptr<platform::ui::Label> pronounsTitleLabel_, pronounsInVoskLabel_, managingYourPronounsLabel_,
      managePronounsInSettingsLabel_, setPronounsToShowToAnyoneLabel_, pronounsChangesLabel_;
  std::shared_ptr<LabeledSwitch> showPronounsSwitch_;
  std::shared_ptr<platform::ui::StackView> managingYourPronounsStackView_, contentStackView_;
  platform::ui::View::Ptr containerView_, bottomView_;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::shared_ptr<ManagePronounsButton> cancelButton_, doneButton_, gotItButton_;
  std::optional<std::vector<std::shared_ptr<platform::ui::LayoutConstraint>>> cancelDoneConstraints_,
      cancelDoneCompactConstraints_, gotItConstraints_;
  std::shared_ptr<platform::ui::LayoutConstraint> scrollHeightConstraint_;
};

// For the registry: the first scope tag must be an account.
std::shared_ptr<ManagePronounsViewControllerImpl> ManagePronounsViewControllerImplMakeForScope(
    SRLRegistry& registry, const SRLScopeTagSet& scopeTags);

SRL_IMPLEMENTATION(ManagePronounsViewControllerImpl, SRLScopeTypeAccount, SRLLifetimeDirect,
                   ManagePronounsViewController) {
  return ManagePronounsViewControllerImplMakeForScope(context.registry(), context.tags());
}

void TUOAddManagePronounsBindings(SRLBindingsModuleBuilder& builder);
