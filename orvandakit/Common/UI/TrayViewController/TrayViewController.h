#pragma once

// A panel docked to the bottom of the screen that shows one embedded
// controller: rounded top corners, an optional header (title and close
// button), an optional upward shadow, over a transparent full-screen root
// that by default lets touches outside the panel through. It follows the
// child's preferred height with a short animation, tells its owner the
// visible tray size (so the owner keeps snackbars above it) and asks the
// owner to close it; it never dismisses itself. Main thread only.

#include <functional>
#include <memory>

#include "orvandakit/Common/UI/ColorScheme/ColorScheme.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/StackView.h"
#include "platform/ui/ViewController.h"

class TrayBackgroundView;
class ZUVButton;

class TrayViewController final : public platform::ui::ViewController, public platform::ui::GestureRecognizerDelegate {
 public:
  enum class Style { normal = 0, dark = 1 };

  struct Constants {
    static constexpr double titleLeadingMargin = 20;
    // Top: from the tray's top edge to the stack; bottom: between header and
    // container.
    static constexpr platform::ui::EdgeInsets contentInsets{20, 0, 10, 0};
    static constexpr double cornerRadius = 16;
    static constexpr double maximumTitleFontSize = 25;
    static constexpr double cancelButtonTrailingMargin = 4;
    static constexpr double contentBottomMargin = 8;
    static constexpr double trayShadowElevation = 3;
    static constexpr double announcementDelay = 0.5;
    static constexpr double resizeDuration = 0.2;
  };

  static std::shared_ptr<TrayViewController> create(platform::ui::ViewController::Ptr embeddedViewController,
                                                    std::shared_ptr<ColorScheme> colorScheme);
  TrayViewController(platform::ui::ViewController::Ptr embeddedViewController,
                     std::shared_ptr<ColorScheme> colorScheme);
  ~TrayViewController() override;
  const char* typeName() const override { return "TrayViewController"; }

  // The last visible size reported to the owner (the tray's height less the
  // bottom safe-area inset).
  platform::ui::Size currentTraySize() const { return currentTraySize_; }
  void setDidChangeTraySize(std::function<void(platform::ui::Size)> callback) {
    didChangeTraySize_ = std::move(callback);
  }
  void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }

  bool shouldCloseOnTouchOutside() const { return shouldCloseOnTouchOutside_; }
  void setShouldCloseOnTouchOutside(bool close);
  Style style() const { return style_; }
  void setStyle(Style style);
  bool shouldHideHeaderView() const { return shouldHideHeaderView_; }
  void setShouldHideHeaderView(bool hide);
  bool shouldPassthroughTouchEvents() const { return shouldPassthroughTouchEvents_; }
  void setShouldPassthroughTouchEvents(bool passthrough);

  const platform::ui::ViewController::Ptr& embeddedViewController() const { return embeddedViewController_; }
  const std::shared_ptr<platform::ui::LayoutConstraint>& embeddedViewHeightConstraint() const {
    return embeddedViewHeightConstraint_;
  }

  // Each built on first use and kept.
  const std::shared_ptr<platform::ui::Button>& accessibilityCloseButton();
  const platform::ui::View::Ptr& trayShadowView();
  const platform::ui::View::Ptr& trayView();
  const platform::ui::View::Ptr& containerView();
  const platform::ui::View::Ptr& headerView();
  const std::shared_ptr<platform::ui::Label>& titleLabel();
  const std::shared_ptr<ZUVButton>& cancelButton();
  const std::shared_ptr<platform::ui::StackView>& trayStackView();

  // The title font: |base| capped at maximumTitleFontSize.
  static platform::ui::Font titleFont(const platform::ui::Font& base);

  // The child calls this (through its owner) after changing its preferred
  // content size: the tray follows over resizeDuration.
  void preferredContentSizeDidChangeForChildContentContainer(platform::ui::ViewController& child);

  bool accessibilityPerformEscape() override;
  void didTapBackground();
  void didTapCancel();
  void didTapAccessibilityCloseButton();
  void handleContentSizeCategoryDidChange();
  void handleVoiceoverStatusDidChange();

  bool shouldReceiveTouch(platform::ui::GestureRecognizer& recognizer, const platform::ui::Touch& touch) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewDidAppear(bool animated) override;
  void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;

 private:
  void setCurrentTraySize(platform::ui::Size size);
  platform::ui::Size visibleTraySize();
  void updateAccessibilityCloseButtonVisibility();
  void announceAppearance();

  platform::ui::Size currentTraySize_;
  std::function<void(platform::ui::Size)> didChangeTraySize_;
  std::function<void()> onClose_;
  bool shouldCloseOnTouchOutside_ = false;
  Style style_ = Style::normal;
  bool shouldHideHeaderView_ = false;
  bool shouldPassthroughTouchEvents_ = true;
  const std::shared_ptr<ColorScheme> colorScheme_;
  const platform::ui::ViewController::Ptr embeddedViewController_;
  std::shared_ptr<platform::ui::LayoutConstraint> embeddedViewHeightConstraint_;

  std::shared_ptr<platform::ui::Button> accessibilityCloseButton_;
  platform::ui::View::Ptr trayShadowView_;
  platform::ui::View::Ptr trayView_;
  platform::ui::View::Ptr containerView_;
  platform::ui::View::Ptr headerView_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<ZUVButton> cancelButton_;
  std::shared_ptr<platform::ui::StackView> trayStackView_;
  std::shared_ptr<platform::ui::TapGestureRecognizer> backgroundTapRecognizer_;
  int voiceOverObserver_ = 0;
};
