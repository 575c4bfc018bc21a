#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/BarItem.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/KeyValueObserving.h"
#include "platform/ui/TraitCollection.h"
#include "platform/ui/View.h"

namespace platform::ui {

class NavigationController;
class PopoverPresentationController;
class PresentationController;
class SheetPresentationController;
class SplitViewController;
class TabBarController;
class TransitionCoordinator;
class ViewControllerTransitioningDelegate;

// Raw values follow the platform's.
enum class ModalPresentationStyle : int {
  Automatic = -2,
  None = -1,
  FullScreen = 0,
  PageSheet = 1,
  FormSheet = 2,
  CurrentContext = 3,
  Custom = 4,
  OverFullScreen = 5,
  OverCurrentContext = 6,
  Popover = 7,
};

enum class StatusBarStyle : int { Default = 0, LightContent = 1, DarkContent = 3 };

// Bit masks of supported interface orientations.
struct InterfaceOrientationMask {
  static constexpr uint32_t Portrait = 1u << 1;
  static constexpr uint32_t PortraitUpsideDown = 1u << 2;
  static constexpr uint32_t LandscapeRight = 1u << 3;
  static constexpr uint32_t LandscapeLeft = 1u << 4;
  static constexpr uint32_t Landscape = LandscapeLeft | LandscapeRight;
  static constexpr uint32_t All = Portrait | PortraitUpsideDown | Landscape;  // 30
  static constexpr uint32_t AllButUpsideDown = Portrait | Landscape;         // 26
};

enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

// Manages one screen's view and its place among other controllers: children
// (containment), presented controllers (modal screens) and appearance.
//
// Controllers are always owned by shared_ptr (std::make_shared or a class's
// create()); parents own children, presenters own what they present, and the
// back references are weak.
//
// Transitions (presentations, dismissals and the containers' pushes and
// tab switches) change the tree at once and finish on a later turn of the
// main queue: appearance ends, delegates hear of it and completions run
// there. Tests drive them with MainRunLoop::runUntilIdle().
class ViewController : public Responder,
                       public KeyValueObservable,
                       public std::enable_shared_from_this<ViewController> {
 public:
  using Ptr = std::shared_ptr<ViewController>;
  using Completion = std::function<void()>;

  ViewController();
  virtual ~ViewController();
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  // The class name, for log lines ("%@" of a controller).
  virtual const char* typeName() const { return "ViewController"; }
  // Observable keys: "title" (std::string).
  std::any valueForKey(const std::string& key) const override;

  // Responder chain: on to the superview of the controller's view, else to
  // the presenting controller, else to the parent.
  Responder* nextResponder() const override;

  // The root view, loaded on first use (loadView, then viewDidLoad).
  View::Ptr view();
  View::Ptr viewIfLoaded() const { return view_; }
  bool isViewLoaded() const { return static_cast<bool>(view_); }
  void loadViewIfNeeded() { (void)view(); }
  // Installs a view as if loadView had made it (viewDidLoad is not called).
  void setView(View::Ptr view);

  // Title shown by navigation bars; setting it also titles the navigation
  // item and, when it has none, the tab bar item.
  const std::string& title() const { return title_; }
  virtual void setTitle(std::string title);

  // Containment. addChild only links the controllers (the parent places the
  // child's view); it calls willMoveToParent, the parent calls didMoveToParent
  // when the child is in place. removeFromParent calls didMoveToParent(nullptr);
  // call willMoveToParent(nullptr) before it.
  const std::vector<Ptr>& children() const { return children_; }
  Ptr parent() const { return parent_.lock(); }
  void addChild(const Ptr& child);
  void removeFromParent();
  virtual void willMoveToParent(ViewController* parent) { (void)parent; }
  virtual void didMoveToParent(ViewController* parent) { (void)parent; }
  // The nearest ancestor (not this controller) of each container kind.
  std::shared_ptr<NavigationController> navigationController() const;
  std::shared_ptr<SplitViewController> splitViewController() const;
  std::shared_ptr<TabBarController> tabBarController() const;

  // Presentation. A controller inside a container presents from the
  // outermost ancestor, as on the platform; presentedViewController and
  // presentingViewController answer for the whole ancestry.
  Ptr presentedViewController() const;
  Ptr presentingViewController() const;
  // Presents |controller|. Refused with a warning (and no completion) when the
  // presenting context already presents a controller (even one being
  // dismissed), or when |controller| already has a parent or a presenter.
  void present(const Ptr& controller, bool animated, Completion completion = nullptr);
  // Dismisses what this controller presents (with everything above it) or,
  // when it presents nothing, this controller itself. The completion always
  // runs, on a later turn of the main queue, also when there was nothing to
  // dismiss.
  void dismiss(bool animated, Completion completion = nullptr);
  bool isBeingPresented() const { return beingPresented_; }
  bool isBeingDismissed() const { return beingDismissed_; }
  ModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
  void setModalPresentationStyle(ModalPresentationStyle style) { modalPresentationStyle_ = style; }
  bool modalPresentationCapturesStatusBarAppearance() const { return capturesStatusBarAppearance_; }
  void setModalPresentationCapturesStatusBarAppearance(bool c) { capturesStatusBarAppearance_ = c; }
  bool isModalInPresentation() const { return modalInPresentation_; }
  void setModalInPresentation(bool modal) { modalInPresentation_ = modal; }
  // Presentations over the current context (CurrentContext,
  // OverCurrentContext) made by this controller or its descendants cover
  // this controller's view and are presented by it; without such an
  // ancestor they go to the root of the containment tree
  // (PresentationContext.cc).
  bool definesPresentationContext() const { return definesPresentationContext_; }
  void setDefinesPresentationContext(bool defines) { definesPresentationContext_ = defines; }
  // Held weakly, as on the platform: keep the delegate alive elsewhere.
  std::shared_ptr<ViewControllerTransitioningDelegate> transitioningDelegate() const {
    return transitioningDelegate_.lock();
  }
  void setTransitioningDelegate(std::weak_ptr<ViewControllerTransitioningDelegate> d) {
    transitioningDelegate_ = std::move(d);
  }

  // The controller that places this one while presented (PresentationController.cc):
  // made on first use for the current style (the transitioning delegate's for
  // Custom), kept until the dismissal ends. The popover and sheet forms answer
  // null for other styles.
  std::shared_ptr<PresentationController> presentationController();
  std::shared_ptr<PopoverPresentationController> popoverPresentationController();
  std::shared_ptr<SheetPresentationController> sheetPresentationController();

  // Shows |controller| the way the enclosing container prefers: pushed by a
  // navigation controller, otherwise presented.
  virtual void showViewController(const Ptr& controller, ViewController* sender);
  // Shows |controller| as the detail of an enclosing split view controller,
  // otherwise as showViewController does.
  virtual void showDetailViewController(const Ptr& controller, ViewController* sender);

  // Items shown by the bars of enclosing containers.
  NavigationItem& navigationItem() { return navigationItem_; }
  const NavigationItem& navigationItem() const { return navigationItem_; }
  // Created on first use.
  TabBarItem::Ptr tabBarItem();
  void setTabBarItem(TabBarItem::Ptr item) { tabBarItem_ = std::move(item); }

  // Appearance callbacks; subclasses override and call through.
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool animated) { (void)animated; }
  virtual void viewDidAppear(bool animated) { (void)animated; }
  virtual void viewWillDisappear(bool animated) { (void)animated; }
  virtual void viewDidDisappear(bool animated) { (void)animated; }
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}
  // Layout (LayoutMargins.cc): called in layout passes when the view's safe
  // area or margins changed; updateViewConstraints runs for the root view in
  // place of its updateConstraints.
  virtual void viewSafeAreaInsetsDidChange() {}
  virtual void viewLayoutMarginsDidChange() {}
  virtual void updateViewConstraints();
  // Added to the safe area the view inherits (room for the controller's own bars).
  const EdgeInsets& additionalSafeAreaInsets() const { return additionalSafeAreaInsets_; }
  void setAdditionalSafeAreaInsets(const EdgeInsets& insets);
  // The least margins of the root view (16 points a side in compact width, 20
  // in regular) unless set, honoured while the view respects them.
  DirectionalEdgeInsets systemMinimumLayoutMargins() const;
  void setSystemMinimumLayoutMargins(const DirectionalEdgeInsets& margins);
  bool viewRespectsSystemMinimumLayoutMargins() const { return viewRespectsSystemMinimumLayoutMargins_; }
  void setViewRespectsSystemMinimumLayoutMargins(bool respects);
  // The view is about to change to |size| (rotation, window resize).
  // Forwarded to children and the presented controller by default.
  virtual void viewWillTransitionToSize(Size size, TransitionCoordinator& coordinator);
  virtual void traitCollectionDidChange(const TraitCollection& previous) { (void)previous; }

  AppearanceState appearanceState() const { return appearanceState_; }
  bool isVisible() const { return appearanceState_ == AppearanceState::Appeared; }
  bool isVisibleOrAppearing() const {
    return appearanceState_ == AppearanceState::Appeared || appearanceState_ == AppearanceState::Appearing;
  }
  // Containers (and tests) drive their children's appearance with these. A
  // begin without a change of direction is ignored, as is an unmatched end.
  void beginAppearanceTransition(bool isAppearing, bool animated);
  void endAppearanceTransition();
  // False for containers that drive their children's appearance themselves.
  // True: a child appears or disappears with its view entering or leaving a
  // visible parent's view.
  virtual bool shouldAutomaticallyForwardAppearanceMethods() const { return true; }

  // Status bar and orientation.
  virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
  virtual bool prefersStatusBarHidden() const { return false; }
  virtual Ptr childViewControllerForStatusBarStyle() const { return nullptr; }
  // The style in effect: asks the child named by childViewControllerForStatusBarStyle.
  StatusBarStyle effectiveStatusBarStyle() const;
  void setNeedsStatusBarAppearanceUpdate() { ++statusBarUpdates_; }
  int statusBarAppearanceUpdateCount() const { return statusBarUpdates_; }
  virtual uint32_t supportedInterfaceOrientations() const;

  Size preferredContentSize() const { return preferredContentSize_; }
  void setPreferredContentSize(Size size) { preferredContentSize_ = size; }

  // Traits: the view's when loaded, otherwise the parent's or presenter's
  // (the screen's at the top) with this controller's overrides.
  TraitCollection traitCollection() const;
  const TraitCollection& traitOverrides() const { return traitOverrides_; }
  void setTraitOverrides(const TraitCollection& overrides);
  void setOverrideUserInterfaceStyle(UserInterfaceStyle style);

 protected:
  // Makes the root view; the default is a plain view the size of the screen.
  virtual void loadView();
  // Children that take part in this controller's appearance: by default
  // those whose views are inside this controller's view.
  virtual std::vector<Ptr> childrenForAppearanceForwarding() const;
  // Called on the old parent after |child| left it, whoever removed it
  // (another container adopting the child, or the child itself). Containers
  // drop it from their own lists here.
  virtual void didRemoveChild(const Ptr& child) { (void)child; }
  // The traits this controller inherits when its view is not in a tree.
  TraitCollection inheritedTraitCollection() const;
  // Delivers trait changes to this controller, its view tree and its
  // children not in that tree.
  void propagateTraitChanges();

 private:
  friend class View;
  friend class PresentationTransition;
  friend class PresentationController;
  friend class Window;

  Ptr presentationContext();
  // The controller that presents |controller| for this one: the nearest
  // ancestor defining the context for the current-context styles, else the
  // root of the containment tree.
  Ptr presentingContextFor(const ViewController& controller);
  void deliverTraitChangeIfNeeded();
  // Children whose views are outside this controller's view tree, and a
  // presented controller whose view is not in a window.
  void propagateTraitChangesToDetached();

  View::Ptr view_;
  bool loadingView_ = false;
  std::string title_;
  std::vector<Ptr> children_;
  std::weak_ptr<ViewController> parent_;

  Ptr presented_;
  std::weak_ptr<ViewController> presenting_;
  bool beingPresented_ = false;
  bool beingDismissed_ = false;
  // This presentation made the presenter disappear (full-screen styles).
  bool hidPresenter_ = false;
  // Completions of dismiss calls made while the dismissal was under way.
  std::vector<Completion> dismissalWaiters_;
  ModalPresentationStyle modalPresentationStyle_ = ModalPresentationStyle::Automatic;
  bool capturesStatusBarAppearance_ = false;
  bool modalInPresentation_ = false;
  bool definesPresentationContext_ = false;
  std::weak_ptr<ViewControllerTransitioningDelegate> transitioningDelegate_;
  std::shared_ptr<PresentationController> presentationController_;

  NavigationItem navigationItem_;
  TabBarItem::Ptr tabBarItem_;
  AppearanceState appearanceState_ = AppearanceState::Disappeared;
  bool appearanceAnimated_ = false;
  int statusBarUpdates_ = 0;
  Size preferredContentSize_;
  EdgeInsets additionalSafeAreaInsets_;
  std::optional<DirectionalEdgeInsets> systemMinimumLayoutMargins_;
  bool viewRespectsSystemMinimumLayoutMargins_ = true;
  TraitCollection traitOverrides_;
  std::optional<TraitCollection> deliveredTraits_;
};

}  // namespace platform::ui
