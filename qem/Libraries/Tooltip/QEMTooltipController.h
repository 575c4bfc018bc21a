#pragma once

#include <functional>
#include <memory>

#include "platform/storage/NotificationCenter.h"
#include "platform/ui/View.h"
#include "qem/Libraries/Tooltip/QEMTooltipTypes.h"
#include "qem/Libraries/Tooltip/QEMTooltipView.h"

class QEMTooltipContainerView;

// Presents one bubble at a time over its anchor's window and reports how it
// went away. Main thread only; make it with create() (it hands itself to
// queued work weakly).
class QEMTooltipController : public QEMTooltipLifeCycleDelegate,
                             public std::enable_shared_from_this<QEMTooltipController> {
 public:
  using DismissBlock = std::function<void(QEMTooltipInteractionType)>;

  static std::shared_ptr<QEMTooltipController> create();
  QEMTooltipController() = default;
  ~QEMTooltipController() override;
  QEMTooltipController(const QEMTooltipController&) = delete;
  QEMTooltipController& operator=(const QEMTooltipController&) = delete;

  // Whether the bubble was presented: false (with a log line) while another
  // bubble is presented or when the anchor's window cannot show overlays;
  // then neither block is ever called.
  bool showTooltip(const std::shared_ptr<QEMTooltipView>& tooltip, const platform::ui::View::Ptr& anchorView,
                   bool passthroughTouches, bool animated, std::function<void()> presentedBlock,
                   DismissBlock dismissBlock);
  // Asynchronously, on the host main queue; the dismiss block gets |type|.
  void hideTooltipWithInteractionType(QEMTooltipInteractionType type, bool animated);
  // Places the bubble again when its anchor moved in the window.
  void repositionTooltip();
  // For clients on rotation.
  void deviceOrientationDidChange();

  const std::shared_ptr<QEMTooltipView>& tooltip() const { return tooltip_; }
  bool isPresenting() const { return tooltip_ != nullptr; }
  platform::ui::Rect anchorFrame() const { return anchorFrame_; }

  void tooltipViewDidReceiveInteractionOfType(QEMTooltipView& view, QEMTooltipInteractionType type) override;
  void tooltipViewDidReceiveAccessibilityEscapeAction(QEMTooltipView& view) override;

  void handleEnterForegroundNotification();

 private:
  void hideCompleteWithInteractionType(QEMTooltipInteractionType type);
  void animateTooltipAppear(std::function<void()> completion);
  void animateTooltipDisappear(std::function<void()> completion);
  void removeTooltip();
  std::shared_ptr<QEMTooltipDismissButton> createBackgroundCancelButton();
  void dismiss();
  void registerNotifications();

  std::shared_ptr<QEMTooltipView> tooltip_;
  DismissBlock completion_;
  std::weak_ptr<platform::ui::View> anchorView_;
  platform::ui::Rect anchorFrame_{};
  std::optional<platform::storage::NotificationObserverToken> foregroundObserver_;
};
