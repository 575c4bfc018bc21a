#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform::ui {

class SplitViewController;

// Raw values follow the platform's.
enum class SplitViewDisplayMode : int {
  Automatic = 0,
  SecondaryOnly = 1,
  OneBesideSecondary = 2,
  OneOverSecondary = 3,
  TwoBesideSecondary = 4,
  TwoOverSecondary = 5,
  TwoDisplaceSecondary = 6,
};

// Customises showing, collapsing and expanding; every method is optional and
// the defaults ("not handled") let the split view controller act itself.
// Held weakly.
class SplitViewControllerDelegate {
 public:
  virtual ~SplitViewControllerDelegate() = default;
  // True: the delegate showed the controller.
  virtual bool showViewController(SplitViewController& split, const ViewController::Ptr& controller,
                                  ViewController* sender) {
    (void)split, (void)controller, (void)sender;
    return false;
  }
  virtual bool showDetailViewController(SplitViewController& split, const ViewController::Ptr& controller,
                                        ViewController* sender) {
    (void)split, (void)controller, (void)sender;
    return false;
  }
  // The controller to use as the single column when collapsing; null: the primary.
  virtual ViewController::Ptr primaryViewControllerForCollapsing(SplitViewController& split) {
    (void)split;
    return nullptr;
  }
  // The primary after expanding; null: the primary.
  virtual ViewController::Ptr primaryViewControllerForExpanding(SplitViewController& split) {
    (void)split;
    return nullptr;
  }
  // True: the delegate merged the secondary into the primary itself.
  virtual bool collapseSecondaryViewController(SplitViewController& split, const ViewController::Ptr& secondary,
                                               const ViewController::Ptr& primary) {
    (void)split, (void)secondary, (void)primary;
    return false;
  }
  // The secondary to show after expanding; null: the one shown before collapsing.
  virtual ViewController::Ptr separateSecondaryViewController(SplitViewController& split,
                                                              const ViewController::Ptr& primary) {
    (void)split, (void)primary;
    return nullptr;
  }
};

// Two columns side by side (primary, secondary) while expanded; one column
// when collapsed. It collapses when its horizontal size class becomes compact
// and expands when it becomes regular (collapse()/expand() do the same
// directly). Collapsing without a delegate that handles it keeps only the
// primary; expanding without one restores the secondary shown before.
class SplitViewController : public ViewController {
 public:
  using Ptr = std::shared_ptr<SplitViewController>;

  static Ptr create();
  const char* typeName() const override { return "SplitViewController"; }

  // [primary] while collapsed, [primary, secondary] while expanded.
  std::vector<ViewController::Ptr> viewControllers() const;
  void setViewControllers(std::vector<ViewController::Ptr> controllers);
  ViewController::Ptr primaryViewController() const { return primary_; }
  ViewController::Ptr secondaryViewController() const { return secondary_; }

  std::shared_ptr<SplitViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SplitViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  SplitViewDisplayMode preferredDisplayMode() const { return preferredDisplayMode_; }
  void setPreferredDisplayMode(SplitViewDisplayMode mode) { preferredDisplayMode_ = mode; }
  // SecondaryOnly while collapsed; the preferred mode (Automatic counting as
  // OneBesideSecondary) while expanded.
  SplitViewDisplayMode displayMode() const;
  bool presentsWithGesture() const { return presentsWithGesture_; }
  void setPresentsWithGesture(bool presents) { presentsWithGesture_ = presents; }

  bool isCollapsed() const { return collapsed_; }
  void collapse();
  void expand();

  // Asks the delegate first; otherwise shows |controller| in the primary
  // column (pushed onto it when it is a navigation controller).
  void showViewController(const ViewController::Ptr& controller, ViewController* sender) override;
  // Asks the delegate first; otherwise the controller becomes the secondary
  // (expanded) or is shown in the single column (collapsed).
  void showDetailViewController(const ViewController::Ptr& controller, ViewController* sender) override;

  void traitCollectionDidChange(const TraitCollection& previous) override;
  bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }

 protected:
  void loadView() override;
  void viewDidLoad() override;
  std::vector<ViewController::Ptr> childrenForAppearanceForwarding() const override;
  // A column taken by another container leaves the split view.
  void didRemoveChild(const ViewController::Ptr& child) override;

 private:
  void setColumns(ViewController::Ptr primary, ViewController::Ptr secondary);
  void updateCollapsedForTraits();

  ViewController::Ptr primary_;
  ViewController::Ptr secondary_;
  // The secondary while collapsed, kept for expanding again.
  ViewController::Ptr collapsedSecondary_;
  std::weak_ptr<SplitViewControllerDelegate> delegate_;
  SplitViewDisplayMode preferredDisplayMode_ = SplitViewDisplayMode::Automatic;
  bool presentsWithGesture_ = true;
  bool collapsed_ = false;
};

}  // namespace platform::ui
