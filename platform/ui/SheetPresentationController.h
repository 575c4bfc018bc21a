#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/PresentationController.h"

namespace platform::ui {

class SheetPresentationController;

// A sheet's delegate (set with setDelegate) may also hear of the sheet's own
// changes by deriving from this.
class SheetPresentationControllerDelegate : public AdaptivePresentationControllerDelegate {
 public:
  // The user moved the sheet to another detent (a drag, scrolling at the
  // edge); changes made in code are not reported.
  virtual void sheetPresentationControllerDidChangeSelectedDetentIdentifier(SheetPresentationController& controller) {
    (void)controller;
  }
};

// What a detent's resolver may look at.
struct SheetDetentResolutionContext {
  // The height of the tallest sheet (the large detent).
  double maximumDetentValue = 0;
  TraitCollection traits;
};

// A height a sheet rests at. Medium is half the container's height, large
// the full sheet height; custom detents compute theirs (nullopt switches the
// detent off for the current context).
struct SheetDetent {
  std::string identifier;
  std::function<std::optional<double>(const SheetDetentResolutionContext&)> resolver;

  static inline const std::string MediumIdentifier = "com.platform.sheet.medium";
  static inline const std::string LargeIdentifier = "com.platform.sheet.large";
  static SheetDetent medium();
  static SheetDetent large();
  static SheetDetent custom(std::string identifier,
                            std::function<std::optional<double>(const SheetDetentResolutionContext&)> resolver);
};

// The presentation of page and form sheets. In compact width (and for page
// sheets always on phones) the sheet spans the width and rises from the
// bottom to the selected detent; in regular width a form sheet is a centred
// card of the presented controller's preferred size.
class SheetPresentationController : public PresentationController {
 public:
  using PresentationController::PresentationController;
  const char* typeName() const override { return "SheetPresentationController"; }

  // Never empty: an empty list is refused.
  const std::vector<SheetDetent>& detents() const { return detents_; }
  void setDetents(std::vector<SheetDetent> detents);
  // Nullopt rests on the smallest detent. Unknown identifiers are refused.
  const std::optional<std::string>& selectedDetentIdentifier() const { return selectedDetentIdentifier_; }
  void setSelectedDetentIdentifier(std::optional<std::string> identifier);
  // Detents up to this one leave the presenter undimmed (and usable);
  // nullopt dims at every detent.
  const std::optional<std::string>& largestUndimmedDetentIdentifier() const { return largestUndimmed_; }
  void setLargestUndimmedDetentIdentifier(std::optional<std::string> identifier) { largestUndimmed_ = std::move(identifier); }
  bool prefersGrabberVisible() const { return prefersGrabberVisible_; }
  void setPrefersGrabberVisible(bool visible) { prefersGrabberVisible_ = visible; }
  bool prefersScrollingExpandsWhenScrolledToEdge() const { return scrollingExpands_; }
  void setPrefersScrollingExpandsWhenScrolledToEdge(bool expands) { scrollingExpands_ = expands; }
  double preferredCornerRadius() const { return cornerRadius_; }
  void setPreferredCornerRadius(double radius) { cornerRadius_ = radius; }

  // Changes made in |changes| (detents, selection) re-place the sheet.
  void animateChanges(const std::function<void()>& changes);

  // The detents active now with their heights, smallest first.
  std::vector<std::pair<std::string, double>> resolvedDetents() const;
  // The identifier of the detent the sheet rests at.
  std::string currentDetentIdentifier() const;
  // Whether the presenter behind is dimmed (and cut off from touches).
  bool isDimmed() const;
  // What scrolling the sheet's content to its top edge does when allowed:
  // the sheet moves to the next larger detent. Returns whether it moved.
  bool expandForScrollAtEdge();
  // The dimming view behind the sheet while presented.
  View::Ptr dimmingView() const { return dimmingView_; }

  Rect frameOfPresentedViewInContainerView() const override;
  void presentationTransitionWillBegin() override;
  void containerViewWillLayoutSubviews() override;
  void presentationTransitionDidEnd(bool completed) override;
  void dismissalTransitionDidEnd(bool completed) override;

  // Dragging (SheetDrag.cc): a pan on the presented view moves the sheet's
  // top edge with the finger, between no height and the largest detent.
  // Released slower than DetentSwitchVelocity, it rests on the nearest
  // detent (or is dismissed as by the user when nearer to nothing than to
  // the smallest); faster, on the next detent in the fling's direction
  // (dismissed when flung down from the smallest). A refused dismissal rests
  // on the smallest detent. Touches on scroll views and controls inside the
  // sheet are theirs (scrolling at the edge has expandForScrollAtEdge).
  static constexpr double DetentSwitchVelocity = 500;  // points per second
  std::shared_ptr<PanGestureRecognizer> dragGestureRecognizer() const { return dragRecognizer_; }
  // The height the finger holds the sheet at during a drag.
  std::optional<double> dragHeight() const { return dragHeight_; }

 private:
  SheetDetentResolutionContext resolutionContext() const;
  // The sheet spans the container's width from the bottom (rather than a
  // centred form card).
  bool isEdgeAttached() const;
  void relayout();
  void installDragRecognizer();
  // Once the sheet is gone (dismissed, or its presentation cancelled).
  void removeDragRecognizer();
  void handleDrag(PanGestureRecognizer& pan);
  void settleDrag(double height, double velocity);
  // Selects |identifier| for the user and tells the delegate when it changed.
  void selectDetentByUser(const std::string& identifier);

  std::vector<SheetDetent> detents_{SheetDetent::large()};
  std::optional<std::string> selectedDetentIdentifier_;
  std::optional<std::string> largestUndimmed_;
  bool prefersGrabberVisible_ = false;
  bool scrollingExpands_ = true;
  double cornerRadius_ = 10;
  View::Ptr dimmingView_;
  std::shared_ptr<PanGestureRecognizer> dragRecognizer_;
  std::shared_ptr<GestureRecognizerDelegate> dragDelegate_;
  std::optional<double> dragHeight_;
  double dragStartHeight_ = 0;
};

}  // namespace platform::ui
