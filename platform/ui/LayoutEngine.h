#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/LayoutGuide.h"
#include "platform/ui/solver/Solver.h"

namespace platform::ui {

class View;

// The solver for one tree of views (one per window; a tree outside any
// window gets its own when laid out). Variables are rectangles in the root's
// coordinates. Views that translate their autoresizing mask are pinned to
// their frames (relative to the superview, following the mask); the others
// take their frames from the solution.
class LayoutEngine {
 public:
  explicit LayoutEngine(View& root);
  // An engine that sizes |root| for systemLayoutSizeFitting: the root is not
  // pinned; its size is drawn to |target| at the given priorities.
  LayoutEngine(View& root, Size target, LayoutPriority horizontal, LayoutPriority vertical);

  // Forgets the solver's content: the next update rebuilds it from the tree.
  void invalidate() { dirty_ = true; }

  // Incremental changes of active constraints (ignored until the first build).
  void addConstraint(const LayoutConstraint::Ptr& constraint);
  void removeConstraint(const LayoutConstraint& constraint);
  void updateConstraint(const LayoutConstraint::Ptr& constraint);

  // Brings pins, intrinsic sizes and guide insets up to date and solves.
  // Returns whether anything in the solver changed.
  bool update();
  // Writes solved frames into the views placed by constraints.
  void applyFrames();

  // A solved rectangle in the root's coordinates, edges rounded to pixels.
  static Rect rectOf(const LayoutVariables& variables);
  // Writes this engine's solution into its variables again (another engine,
  // one sizing a subtree, may have written the same variables since).
  void rewriteVariables();
  Size fittingSize() const;

 private:
  struct ViewEntry {
    std::weak_ptr<View> view;
    View* raw = nullptr;
    bool translating = false;
    std::vector<solver::Constraint> pins;
    Rect pinnedFrame;
    Size pinnedSuperSize;
    bool rootEdits = false;
    std::vector<solver::Constraint> buildPins;
    std::vector<solver::Constraint> intrinsic;
    Size intrinsicSize{-1, -1};
    LayoutPriority priorities[4] = {};
    // The first and last baselines, made when a constraint uses them and
    // bound to the view's rectangle by where its text puts them.
    std::optional<solver::Variable> baselines[2];
    BaselinePosition baselinePositions[2];
    std::vector<solver::Constraint> baselineBindings[2];
  };
  struct GuideEntry {
    std::weak_ptr<LayoutGuide> guide;
    EdgeInsets insets;
    std::vector<solver::Constraint> constraints;
  };

  void rebuild();
  ViewEntry* ensureView(View& view);
  bool ensureItem(const LayoutItem& item);
  void install(const LayoutConstraint::Ptr& constraint);
  void remove(std::vector<solver::Constraint>& constraints);
  void add(std::vector<solver::Constraint>& into, const solver::Constraint& constraint);
  void pin(ViewEntry& entry);
  bool refreshPin(ViewEntry& entry);
  void suggestRootSize(ViewEntry& entry);
  bool refreshIntrinsic(ViewEntry& entry);
  bool refreshGuide(GuideEntry& entry);
  // Makes the baseline variable |attribute| of |item| refers to (a view's
  // first or last baseline) and binds it; false for other attributes.
  void ensureBaseline(const LayoutItem& item, LayoutAttribute attribute);
  void refreshBaselines(ViewEntry& entry);
  const LayoutVariables& variablesOf(const LayoutItem& item) const;
  solver::Expression expression(const LayoutItem& item, LayoutAttribute attribute, bool mirrored) const;

  std::weak_ptr<View> root_;
  View* rootRaw_;
  bool fitting_ = false;
  Size target_;
  LayoutPriority fitPriority_[2] = {};
  solver::Solver solver_;
  bool dirty_ = true;
  bool changed_ = true;
  bool building_ = false;
  uint64_t directionGeneration_ = 0;
  std::vector<ViewEntry> views_;
  std::unordered_map<const View*, size_t> viewIndex_;
  std::vector<GuideEntry> guides_;
  std::unordered_map<const LayoutGuide*, size_t> guideIndex_;
  struct Installed {
    LayoutConstraint::Ptr constraint;
    std::optional<solver::Constraint> solverConstraint;
  };
  std::unordered_map<const LayoutConstraint*, Installed> constraints_;
};

}  // namespace platform::ui
