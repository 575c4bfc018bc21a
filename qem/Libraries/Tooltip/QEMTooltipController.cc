#include "qem/Libraries/Tooltip/QEMTooltipController.h"

#include "app/Dispatch/QEMDispatch.h"
#include "platform/app/ApplicationNotifications.h"
#include "platform/bundle/MainBundle.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/AnimationLayer.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/LayoutTypes.h"
#include "platform/ui/Window.h"
#include "qem/Libraries/Localization/QEMCommonLocalizedString.h"
#include "qem/Libraries/Logging/QEMLog.h"
#include "qem/Libraries/Tooltip/ZUVOverlayWindow.h"

using platform::ui::Rect;
using platform::ui::View;

namespace {

constexpr double kAnimationDuration = 0.3;
constexpr double kAnimationLift = 20;
// The platform's normal window level.
constexpr double kWindowLevelNormal = 0;

void checkMainThread() {
  if (!platform::dispatch::isMainThread()) {
    QEM_LOG(EUKLogLevelFault, LogMessage("Must be called on the main thread."));
  }
}

Rect liftedBy(Rect frame, double dy) {
  frame.origin.y -= dy;
  return frame;
}

}  // namespace

std::shared_ptr<QEMTooltipController> QEMTooltipController::create() {
  return std::make_shared<QEMTooltipController>();
}

QEMTooltipController::~QEMTooltipController() {
  // The observation ends with the controller.
  if (foregroundObserver_) platform::storage::NotificationCenter::defaultCenter().removeObserver(*foregroundObserver_);
}

bool QEMTooltipController::showTooltip(const std::shared_ptr<QEMTooltipView>& tooltip, const View::Ptr& anchorView,
                                       bool passthroughTouches, bool animated, std::function<void()> presentedBlock,
                                       DismissBlock dismissBlock) {
  if (tooltip_) {
    QEM_LOG(EUKLogLevelFault, LogMessage("This controller is already presenting another tooltip."));
    return false;
  }
  auto window = anchorView ? std::dynamic_pointer_cast<ZUVOverlayWindow>(anchorView->window()) : nullptr;
  if (!tooltip || !window) {
    QEM_LOG(EUKLogLevelFault, LogMessage("The anchor view must be in an overlay window to show a tooltip."));
    return false;
  }
  registerNotifications();
  tooltip_ = tooltip;
  completion_ = std::move(dismissBlock);
  anchorView_ = anchorView;
  tooltip->setDelegate(this);
  anchorFrame_ = anchorView->convertRect(anchorView->bounds(), nullptr);

  auto container = std::make_shared<QEMTooltipContainerView>();
  container->setShouldPassthroughTouches(passthroughTouches);
  container->setFrame(window->bounds());
  auto dismissButton = createBackgroundCancelButton();
  dismissButton->setFrame(container->bounds());
  container->addSubview(dismissButton);
  container->addSubview(tooltip);
  container->setAccessibilityViewIsModal(true);
  container->setAccessibilityElements(std::vector<View::Ptr>{tooltip, dismissButton});
  window->activateOverlay(container, kWindowLevelNormal);
  tooltip->prepareToolTipForAnchorView(anchorView, *window);

  if (animated) {
    animateTooltipAppear(std::move(presentedBlock));
  } else if (presentedBlock) {
    presentedBlock();
  }
  return true;
}

std::shared_ptr<QEMTooltipDismissButton> QEMTooltipController::createBackgroundCancelButton() {
  auto button = std::make_shared<QEMTooltipDismissButton>();
  button->setAutoresizingMask(platform::ui::AutoresizingMask::FlexibleWidth |
                              platform::ui::AutoresizingMask::FlexibleHeight);
  button->setAccessibilityLabel(QEMCommonLocalizedString(QEMCommonString::QEMCommonDismiss));
  button->setAccessibilityHint(platform::bundle::localizedString("VelmaricOnboardingDismissHint", "QEMTooltip"));
  std::weak_ptr<QEMTooltipController> weakSelf = weak_from_this();
  button->addTarget(
      [weakSelf](auto&&...) {
        if (auto self = weakSelf.lock()) self->dismiss();
      },
      platform::ui::ControlEvents::TouchUpInside);
  return button;
}

void QEMTooltipController::dismiss() { hideTooltipWithInteractionType(QEMTooltipInteractionTypeDismiss, true); }

void QEMTooltipController::registerNotifications() {
  // Once per controller: every presentation used to add another observer.
  if (foregroundObserver_) return;
  std::weak_ptr<QEMTooltipController> weakSelf = weak_from_this();
  foregroundObserver_ = platform::storage::NotificationCenter::defaultCenter().addObserver(
      platform::storage::kApplicationWillEnterForegroundNotification, nullptr, nullptr,
      [weakSelf](const platform::storage::Notification&) {
        if (auto self = weakSelf.lock()) self->handleEnterForegroundNotification();
      });
}

void QEMTooltipController::handleEnterForegroundNotification() {
  auto anchor = anchorView_.lock();
  if (!tooltip_ || !anchor || !anchor->window()) return;
  if (anchor->convertRect(anchor->bounds(), nullptr) != anchorFrame_) {
    hideTooltipWithInteractionType(QEMTooltipInteractionTypeSystem, false);
  }
}

void QEMTooltipController::hideTooltipWithInteractionType(QEMTooltipInteractionType type, bool animated) {
  std::weak_ptr<QEMTooltipController> weakSelf = weak_from_this();
  QEMDispatch::hostInstance()->mainQueue()->async([weakSelf, type, animated] {
    auto self = weakSelf.lock();
    if (!self || !self->tooltip_) return;
    if (animated) {
      self->animateTooltipDisappear([weakSelf, type] {
        if (auto s = weakSelf.lock()) s->hideCompleteWithInteractionType(type);
      });
    } else {
      self->removeTooltip();
      self->hideCompleteWithInteractionType(type);
    }
  });
}

void QEMTooltipController::hideCompleteWithInteractionType(QEMTooltipInteractionType type) {
  if (!completion_) return;
  // Cleared first: the block runs at most once per presentation.
  auto block = std::move(completion_);
  completion_ = nullptr;
  block(type);
}

void QEMTooltipController::removeTooltip() {
  if (!tooltip_) return;
  auto container = tooltip_->superview();
  if (auto window = std::dynamic_pointer_cast<ZUVOverlayWindow>(tooltip_->window()); window && container) {
    window->deactivateOverlay(container.get());
  }
  platform::ui::removeAllAnimations(tooltip_->layer());
  tooltip_->removeFromSuperview();
  tooltip_->setDelegate(nullptr);
  tooltip_ = nullptr;
}

void QEMTooltipController::animateTooltipAppear(std::function<void()> completion) {
  checkMainThread();
  auto tooltip = tooltip_;
  tooltip->setAlpha(0);
  const Rect frame = tooltip->frame();
  tooltip->setFrame(liftedBy(frame, kAnimationLift));
  View::animate(
      kAnimationDuration,
      [tooltip, frame] {
        tooltip->setAlpha(1);
        tooltip->setFrame(frame);
      },
      [completion = std::move(completion)](bool) {
        if (completion) completion();
      });
}

void QEMTooltipController::animateTooltipDisappear(std::function<void()> completion) {
  checkMainThread();
  auto tooltip = tooltip_;
  std::weak_ptr<QEMTooltipController> weakSelf = weak_from_this();
  View::animate(
      kAnimationDuration,
      [tooltip] {
        tooltip->setAlpha(0);
        tooltip->setFrame(liftedBy(tooltip->frame(), kAnimationLift));
      },
      [weakSelf, tooltip, completion = std::move(completion)](bool) {
        // A second hide may have removed it already.
        if (auto self = weakSelf.lock(); self && self->tooltip_ == tooltip) self->removeTooltip();
        if (completion) completion();
      });
}

void QEMTooltipController::repositionTooltip() {
  auto anchor = anchorView_.lock();
  if (!tooltip_ || !anchor) return;
  auto window = anchor->window();
  if (!window) return;
  const Rect frame = anchor->convertRect(anchor->bounds(), nullptr);
  if (frame == anchorFrame_) return;
  anchorFrame_ = frame;
  tooltip_->prepareToolTipForAnchorView(anchor, *window);
}

void QEMTooltipController::deviceOrientationDidChange() {
  repositionTooltip();
  hideTooltipWithInteractionType(QEMTooltipInteractionTypeSystem, true);
}

void QEMTooltipController::tooltipViewDidReceiveInteractionOfType(QEMTooltipView& view,
                                                                 QEMTooltipInteractionType type) {
  if (&view != tooltip_.get()) return;
  if ((type == QEMTooltipInteractionTypeDismiss || type == QEMTooltipInteractionTypeAnchorTap) &&
      platform::ui::isVoiceOverRunning()) {
    return;
  }
  hideTooltipWithInteractionType(type, true);
}

void QEMTooltipController::tooltipViewDidReceiveAccessibilityEscapeAction(QEMTooltipView& view) {
  if (&view != tooltip_.get()) return;
  hideTooltipWithInteractionType(QEMTooltipInteractionTypeDismiss, true);
  platform::ui::AccessibilityNotifications::post(platform::ui::AccessibilityNotification::LayoutChanged);
}
