#pragma once

#include <memory>
#include <optional>

#include "platform/ui/Geometry.h"
#include "platform/ui/TraitCollection.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

class PresentationController;

// Hears about a presentation's adaptivity and about dismissals the user
// starts (a swipe down on a sheet, a tap outside a popover).
class AdaptivePresentationControllerDelegate {
 public:
  virtual ~AdaptivePresentationControllerDelegate() = default;
  // The style to use in |traits|; nullopt leaves the choice to the system and
  // None keeps the requested style.
  virtual std::optional<ModalPresentationStyle> adaptivePresentationStyle(PresentationController& controller,
                                                                          const TraitCollection& traits) {
    (void)controller, (void)traits;
    return std::nullopt;
  }
  virtual bool presentationControllerShouldDismiss(PresentationController& controller) {
    (void)controller;
    return true;
  }
  virtual void presentationControllerWillDismiss(PresentationController& controller) { (void)controller; }
  virtual void presentationControllerDidDismiss(PresentationController& controller) { (void)controller; }
  // The user tried to dismiss but the controller is modal in presentation or
  // the delegate refused.
  virtual void presentationControllerDidAttemptToDismiss(PresentationController& controller) { (void)controller; }
};

// The view presented controllers are laid out in: it fills the window and
// asks its presentation controller where the presented view goes.
class PresentationContainerView : public View {
 public:
  explicit PresentationContainerView(Rect frame) : View(frame) {}
  const char* typeName() const override { return "TransitionView"; }
  void layoutSubviews() override;
  // Touches that reach no view inside go to the windows' views behind.
  Ptr hitTest(Point point) override;

 private:
  friend class PresentationController;
  std::weak_ptr<PresentationController> controller_;
};

// Places a presented controller's view and the views around it (dimming,
// chrome) for the life of one presentation. Subclass it for custom
// presentations (returned by the transitioning delegate for the Custom
// style); the presentation transition calls the hooks below in order.
class PresentationController : public std::enable_shared_from_this<PresentationController> {
 public:
  PresentationController(const ViewController::Ptr& presented, const ViewController::Ptr& presenting);
  virtual ~PresentationController();
  PresentationController(const PresentationController&) = delete;
  PresentationController& operator=(const PresentationController&) = delete;

  virtual const char* typeName() const { return "PresentationController"; }

  ViewController::Ptr presentedViewController() const { return presented_.lock(); }
  ViewController::Ptr presentingViewController() const { return presenting_.lock(); }
  // Set while presented: the view filling the window that holds the
  // presented view.
  View::Ptr containerView() const { return container_; }
  // The view that is animated and placed; the presented controller's view by
  // default.
  virtual View::Ptr presentedView() const;

  // Where the presented view goes in the container; the container's bounds by
  // default.
  virtual Rect frameOfPresentedViewInContainerView() const;
  virtual Size sizeForChildContentContainer(Size parentSize) const { return parentSize; }
  virtual void containerViewWillLayoutSubviews() {}
  virtual void containerViewDidLayoutSubviews() {}
  virtual void presentationTransitionWillBegin() {}
  virtual void presentationTransitionDidEnd(bool completed) { (void)completed; }
  virtual void dismissalTransitionWillBegin() {}
  virtual void dismissalTransitionDidEnd(bool completed) { (void)completed; }
  // True: the presenting controller's view leaves the window once the
  // presentation ends and comes back when the dismissal begins.
  // The default does so for the full-screen and current-context styles.
  virtual bool shouldRemovePresentersView() const;
  virtual bool shouldPresentInFullscreen() const { return true; }

  // The style requested by the presented controller (Automatic resolved).
  ModalPresentationStyle presentationStyle() const { return style_; }
  // The style in effect for the current traits: the delegate's choice, else
  // the system's (popovers and form sheets become sheets in compact width).
  ModalPresentationStyle adaptivePresentationStyle() const;
  ModalPresentationStyle adaptivePresentationStyle(const TraitCollection& traits) const;

  // Held weakly, as on the platform.
  std::shared_ptr<AdaptivePresentationControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<AdaptivePresentationControllerDelegate> d) { delegate_ = std::move(d); }

  // What a user's dismissal gesture does: refused (the delegate hears of the
  // attempt) while the presented controller is modal in presentation or the
  // delegate says no; otherwise willDismiss, the dismissal, and didDismiss
  // once it has ended. Returns whether the dismissal started.
  bool dismissByUser();

  // The traits the presented controller sees.
  TraitCollection traitCollection() const;

 protected:
  // Called when the container is made, before presentationTransitionWillBegin.
  virtual void containerViewDidLoad() {}
  // Sheets leave this much room below the container's safe-area top.
  static constexpr double SheetTopGap = 10;
  // A sheet spanning the container's width at the full (large) height.
  Rect largeSheetFrame() const;
  // Where the adapted |style| places the presented view, for the styles that
  // do not depend on the controller's own settings.
  Rect frameForStyle(ModalPresentationStyle style) const;

 private:
  friend class PresentationTransition;
  friend class PresentationContainerView;
  void setPresentationStyle(ModalPresentationStyle style) { style_ = style; }
  // Makes the container in |window| and places the presented view in it.
  void installContainer(const View::Ptr& host);
  void removeContainer();
  void layoutContainer();

  std::weak_ptr<ViewController> presented_;
  std::weak_ptr<ViewController> presenting_;
  std::shared_ptr<PresentationContainerView> container_;
  ModalPresentationStyle style_ = ModalPresentationStyle::FullScreen;
  std::weak_ptr<AdaptivePresentationControllerDelegate> delegate_;
  // Where the presenter's view was before a full-screen presentation took it
  // out of the window.
  std::weak_ptr<View> removedPresenterSuperview_;
  size_t removedPresenterIndex_ = 0;
};

// The Automatic style as the platform resolves it: a page sheet.
ModalPresentationStyle resolvedPresentationStyle(ModalPresentationStyle style);

}  // namespace platform::ui
