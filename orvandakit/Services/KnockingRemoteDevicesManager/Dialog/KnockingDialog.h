#pragma once

#include <memory>
#include <vector>

#include "orvandakit/Services/KnockingRemoteDevicesManager/KnockingDialogModel.h"
#include "orvandakit/Services/KnockingRemoteDevicesManager/KnockingRemoteDevicesManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

class ColorScheme;
class ZUVButton;

// The full knocking dialog: title, the knocker's avatar, name and e-mail
// line, an optional warning banner, and "Admit" and "Deny entry". 312 wide;
// 218 high without a warning, else as high as its content up to 568. The
// buttons sit side by side when both titles and three 24-point gaps fit in
// 312, else they stack.
class KnockingDialog final : public platform::ui::ViewController {
 public:
  static std::shared_ptr<KnockingDialog> create(KnockingDialogContent content, std::shared_ptr<ColorScheme> colorScheme,
                                                std::weak_ptr<KnockingDialogDelegate> delegate);
  KnockingDialog(KnockingDialogContent content, std::shared_ptr<ColorScheme> colorScheme,
                 std::weak_ptr<KnockingDialogDelegate> delegate);
  const char* typeName() const override { return "KnockingDialog"; }

  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void updateButtonLayout();
  bool areButtonsSideBySide() const { return sideBySide_; }

  const std::shared_ptr<platform::ui::Label>& emailLabel() const { return emailLabel_; }
  const std::shared_ptr<ZUVButton>& admitButton() const { return admitButton_; }
  const std::shared_ptr<ZUVButton>& denyButton() const { return denyButton_; }
  const platform::ui::View::Ptr& warningBanner() const { return warningBanner_; }

  void didTapAdmit();
  void didTapDeny();

 private:
  using Constraints = std::vector<std::shared_ptr<platform::ui::LayoutConstraint>>;
  void buildViews();

  const KnockingDialogContent content_;
  const std::shared_ptr<ColorScheme> colorScheme_;
  const std::weak_ptr<KnockingDialogDelegate> delegate_;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  platform::ui::View::Ptr contentView_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::Label> nameLabel_;
  std::shared_ptr<platform::ui::Label> emailLabel_;
  platform::ui::View::Ptr avatarView_;
  std::shared_ptr<ZUVButton> admitButton_;
  std::shared_ptr<ZUVButton> denyButton_;
  platform::ui::View::Ptr warningBanner_;
  Constraints horizontalButtonConstraints_;
  Constraints stackedButtonConstraints_;
  bool sideBySide_ = true;
};
