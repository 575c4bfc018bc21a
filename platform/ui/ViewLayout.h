#pragma once

// Glue between View and the layout code: hooks View calls when its tree or
// size changes, and the helpers the engine, guides and constraints share.
// Internal to platform/ui.

#include <cstdint>
#include <memory>

#include "platform/ui/Geometry.h"
#include "platform/ui/LayoutGuide.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewLayoutState.h"

namespace platform::ui {

class LayoutEngine;

class ViewLayout {
 public:
  static ViewLayoutState& state(const View& view) { return view.layoutState(); }
  static ViewLayoutState* stateIfAny(const View& view) { return view.layoutState_.get(); }
  static View& root(View& view);

  // Hooks from View.
  static void sizeDidChange(View& view, Size oldSize);
  static void didAttach(View& view);
  static void willDetach(View& view);
  static EdgeInsets safeAreaInsets(const View& view);
  static void layoutSubtree(View& view) { view.layoutSubtreeIfNeeded(); }
  // Point conversion through frames, bounds origins and transforms.
  static Point pointToSuperview(const View& view, Point point);
  static Point pointFromSuperview(const View& view, Point point);
  static Point convertPoint(const View& from, Point point, const View* to);

  // The engine of |view|'s tree, created when |create| is set.
  static LayoutEngine* engineOf(View& view, bool create);
  // A layout pass at the end of the current main-queue turn.
  static void requestLayoutPass();
  // Bumped when the application's layout direction changes; engines rebuild.
  static uint64_t directionGeneration();
  static void bumpDirectionGeneration();

  // Insets of a system guide from its owning view's bounds (physical edges).
  static EdgeInsets guideInsets(const LayoutGuide& guide);
  // The effective margins: own margins (at least the controller's system
  // minimum for a root view), the safe area added when insetting from it, and
  // the superview's margins where the view reaches into them when preserving.
  static EdgeInsets effectiveMargins(const View& view);

  // A frame resized from |oldSuper| to |newSuper| by |mask|: flexible parts
  // share the change in proportion to their current sizes.
  static Rect autoresized(Rect frame, Size oldSuper, Size newSuper, uint32_t mask);

  static void setGuideOwner(LayoutGuide& guide, View& owner, LayoutGuide::Kind kind) {
    guide.owner_ = owner.weak_from_this();
    guide.kind_ = kind;
  }
};

}  // namespace platform::ui
