#pragma once

// An alert that hangs from the top edge of the screen: a full-width panel
// with rounded bottom corners holding a title, a message with at most one
// underlined link, and up to two text buttons at the trailing end of its
// bottom row. Presented modally (it is its own transitioning delegate) at
// the screen's origin over the kit's scrim. A button without an action
// closes the alert; one with an action leaves closing to the action. Main
// thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "orvandakit/Common/UI/ColorScheme/ColorScheme.h"
#include "orvandakit/Common/UI/TopScreenAlertController/TopScreenAlertPresentationController.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StackView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Transitioning.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/text/AttributedString.h"

class ZUVButton;

class TopScreenAlertController final : public platform::ui::ViewController,
                                       public platform::ui::ViewControllerTransitioningDelegate,
                                       public TopScreenAlertPresentationControllerDelegate {
 public:
  struct Constants {
    static constexpr double cornerRadius = 12;
    static constexpr double titleSpacing = 10;
    static constexpr double messageSpacing = 16;
    static constexpr double buttonSpacing = 24;
    static constexpr double contentInset = 16;
  };

  // |colorScheme| none: the registry's ("ColorScheme_API").
  static std::shared_ptr<TopScreenAlertController> create(std::optional<std::string> title, const std::string& message,
                                                          std::optional<std::string> linkText,
                                                          std::optional<std::string> link,
                                                          std::shared_ptr<ColorScheme> colorScheme = nullptr);
  TopScreenAlertController(std::optional<std::string> title, const std::string& message,
                           std::optional<std::string> linkText, std::optional<std::string> link,
                           std::shared_ptr<ColorScheme> colorScheme);
  const char* typeName() const override { return "TopScreenAlertController"; }

  void setPrimaryAction(const std::string& title, std::function<void()> handler);
  void setSecondaryAction(const std::string& title, std::function<void()> handler);
  const std::function<void()>& dismissCompletionHandler() const { return dismissCompletionHandler_; }
  void setDismissCompletionHandler(std::function<void()> handler) { dismissCompletionHandler_ = std::move(handler); }
  void updateFonts();

  const std::optional<std::string>& alertTitle() const { return alertTitle_; }
  const platform::ui::MutableAttributedString& alertMessage() const { return alertMessage_; }
  const std::shared_ptr<platform::ui::LayoutConstraint>& contentViewHeightConstraint() const {
    return contentViewHeightConstraint_;
  }
  const std::shared_ptr<platform::ui::LayoutConstraint>& contentViewWidthConstraint() const {
    return contentViewWidthConstraint_;
  }

  // Each built on first use and kept.
  const std::shared_ptr<platform::ui::Label>& titleLabel();
  const std::shared_ptr<platform::ui::TextView>& messageTextView();
  const std::shared_ptr<ZUVButton>& primaryButton();
  const std::shared_ptr<ZUVButton>& secondaryButton();
  const std::shared_ptr<platform::ui::ScrollView>& scrollView();
  const platform::ui::View::Ptr& contentView();
  const std::shared_ptr<platform::ui::StackView>& contentStackView();
  const platform::ui::View::Ptr& buttonView();

  void didTapPrimaryButton();
  void didTapSecondaryButton();
  void handleContentSizeCategoryDidChange() { updateFonts(); }
  bool accessibilityPerformEscape() override;
  platform::ui::StatusBarStyle preferredStatusBarStyle() const override { return platform::ui::StatusBarStyle::Default; }

  std::shared_ptr<platform::ui::PresentationController> presentationControllerForPresented(
      const std::shared_ptr<platform::ui::ViewController>& presented,
      const std::shared_ptr<platform::ui::ViewController>& presenting,
      const std::shared_ptr<platform::ui::ViewController>& source) override;
  void dialogPresentationControllerDidDismiss(TopScreenAlertPresentationController& controller) override;

  void viewWillTransitionToSize(platform::ui::Size size, platform::ui::TransitionCoordinator& coordinator) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  void viewDidLayoutSubviews() override;
  void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;

 private:
  void applyScreenSize();
  void contentDidLayout();
  void updatePreferredContentSize(platform::ui::Size size);

  std::function<void()> dismissCompletionHandler_;
  std::optional<std::string> alertTitle_;
  platform::ui::MutableAttributedString alertMessage_;
  std::function<void()> primaryAction_;
  std::function<void()> secondaryAction_;
  std::shared_ptr<platform::ui::LayoutConstraint> contentViewHeightConstraint_;
  std::shared_ptr<platform::ui::LayoutConstraint> contentViewWidthConstraint_;
  const std::shared_ptr<ColorScheme> colorScheme_;

  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::TextView> messageTextView_;
  std::shared_ptr<ZUVButton> primaryButton_;
  std::shared_ptr<ZUVButton> secondaryButton_;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  platform::ui::View::Ptr contentView_;
  std::shared_ptr<platform::ui::StackView> contentStackView_;
  platform::ui::View::Ptr buttonView_;
  std::weak_ptr<TopScreenAlertPresentationController> presentation_;
};
