#pragma once

// The alert spinner dialog's card: a close button in the top trailing
// corner, a title beside it, and below them either the spinner over the
// loading text or the content view inside a scroll view. At least 280 x 200
// points, at most 560 wide; a shadow of the brand's elevation 6.

#include <memory>
#include <optional>
#include <vector>

#include "orvandakit/Common/UI/ColorScheme/ColorScheme.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "uikit/components/ActivityIndicator/ZUVActivityIndicator.h"
#include "uikit/components/Button/ZUVButton.h"
#include "uikit/components/Shadow/ZUVShadow.h"

class AlertSpinnerView : public platform::ui::View {
 public:
  static constexpr platform::ui::Rect kInitialFrame{0, 0, 280, 200};
  static constexpr double kCloseButtonSpacing = 11;
  static constexpr double kSpinnerToLabelGap = 8;
  static constexpr double kCloseButtonSide = 44;
  static constexpr double kCloseButtonInset = 8;
  static constexpr double kMinimumWidth = 280;
  static constexpr double kMaximumWidth = 560;
  static constexpr double kMinimumHeight = 200;
  static constexpr platform::ui::LayoutPriority kContentHeightPriority = 250;

  // Builds the card with its subviews and constraints.
  static std::shared_ptr<AlertSpinnerView> create(std::shared_ptr<ColorScheme> colorScheme);
  // Use create(); the view needs its shared owner before it can build itself.
  explicit AlertSpinnerView(std::shared_ptr<ColorScheme> colorScheme);
  const char* typeName() const override { return "AlertSpinnerView"; }

  const std::shared_ptr<ZUVButton>& closeButton();
  const std::shared_ptr<platform::ui::Label>& loadingLabel();
  const std::shared_ptr<ZUVActivityIndicator>& spinner();
  const std::shared_ptr<platform::ui::ScrollView>& contentScrollView();
  // The spinner and the loading label.
  const std::vector<platform::ui::View::Ptr>& loadingViews();
  const std::shared_ptr<platform::ui::Label>& titleLabel();
  const ZUVShadow& shadow();

  const platform::ui::View::Ptr& contentView() const { return contentView_; }
  // Replaces the content: a view hides the loading views and stops the
  // spinner, none brings them back and starts it.
  void setContentView(platform::ui::View::Ptr contentView);

  // Starts the spinner when the card is in a window and the spinner shows;
  // stops it otherwise.
  void didMoveToWindow();
  void didMoveToSuperview() override;
  void layoutSubviews() override;
  // The platform's answer for at most 560 wide, raised to 280 x 200.
  platform::ui::Size sizeThatFits(platform::ui::Size size) const override;

 private:
  void build();
  void applyContentRule(const platform::ui::View::Ptr& previous);

  const std::shared_ptr<ColorScheme> colorScheme_;
  std::shared_ptr<ZUVButton> closeButton_;
  std::shared_ptr<platform::ui::Label> loadingLabel_;
  std::shared_ptr<ZUVActivityIndicator> spinner_;
  std::shared_ptr<platform::ui::ScrollView> contentScrollView_;
  std::vector<platform::ui::View::Ptr> loadingViews_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::optional<ZUVShadow> shadow_;
  platform::ui::View::Ptr contentView_;
  bool wasInWindow_ = false;
};
