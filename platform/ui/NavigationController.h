#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

class AnimatedTransitioning;
class GestureRecognizer;
class InteractiveTransitioning;
class NavigationController;
class ScreenEdgePanGestureRecognizer;

enum class NavigationOperation : int { None = 0, Push = 1, Pop = 2 };

// Hears about a navigation controller's transitions; every method is
// optional. Held weakly by the navigation controller.
class NavigationControllerDelegate {
 public:
  virtual ~NavigationControllerDelegate() = default;
  // When a transition starts (inside the push/pop/set call).
  virtual void willShowViewController(NavigationController& nav, const ViewController::Ptr& controller,
                                      bool animated) {
    (void)nav, (void)controller, (void)animated;
  }
  // When a transition has ended, on a later turn of the main queue.
  virtual void didShowViewController(NavigationController& nav, const ViewController::Ptr& controller,
                                     bool animated) {
    (void)nav, (void)controller, (void)animated;
  }
  // No value: the navigation controller asks its visible controller.
  virtual std::optional<uint32_t> supportedInterfaceOrientations(NavigationController& nav) {
    (void)nav;
    return std::nullopt;
  }
  // Asked for animated pushes and pops; null keeps the system animation.
  virtual std::shared_ptr<AnimatedTransitioning> animationControllerForOperation(
      NavigationController& nav, NavigationOperation operation, const ViewController::Ptr& from,
      const ViewController::Ptr& to) {
    (void)nav, (void)operation, (void)from, (void)to;
    return nullptr;
  }
  virtual std::shared_ptr<InteractiveTransitioning> interactionControllerForAnimationController(
      NavigationController& nav, const std::shared_ptr<AnimatedTransitioning>& animationController) {
    (void)nav, (void)animationController;
    return nullptr;
  }
};

// A stack of controllers, the top one on screen. The stack changes at once;
// the transition (appearance callbacks, didShowViewController, completion)
// ends on a later turn of the main queue. A transition still running when
// the next one starts is finished first.
//
// Misuse the platform rejects is refused with a warning (Diagnostics.h) and
// changes nothing: pushing a navigation controller, pushing a controller
// already on the stack or owned by another parent, duplicates in
// setViewControllers (the later copies are dropped).
//
// The completions are this layer's addition: each runs once when its
// transition has ended, also when the call changed nothing (then on the next
// turn of the main queue).
class NavigationController : public ViewController {
 public:
  using Ptr = std::shared_ptr<NavigationController>;

  // Children are adopted after construction, so build with create() (or
  // make_shared and setViewControllers).
  static Ptr create(const ViewController::Ptr& root = nullptr);
  NavigationController();
  ~NavigationController() override;
  const char* typeName() const override { return "NavigationController"; }

  const std::vector<ViewController::Ptr>& viewControllers() const { return stack_; }
  ViewController::Ptr topViewController() const;
  // The presented controller when there is one, otherwise the top one.
  ViewController::Ptr visibleViewController() const;

  virtual void setViewControllers(std::vector<ViewController::Ptr> controllers, bool animated,
                                  Completion completion = nullptr);
  virtual void pushViewController(const ViewController::Ptr& controller, bool animated,
                                  Completion completion = nullptr);
  // Null (nothing popped) when the stack holds one controller or none.
  virtual ViewController::Ptr popViewController(bool animated, Completion completion = nullptr);
  virtual std::vector<ViewController::Ptr> popToRootViewController(bool animated, Completion completion = nullptr);
  // Empty when |controller| is not on the stack or already on top.
  virtual std::vector<ViewController::Ptr> popToViewController(const ViewController::Ptr& controller, bool animated,
                                                                Completion completion = nullptr);
  // Pushes (animated).
  void showViewController(const ViewController::Ptr& controller, ViewController* sender) override;

  std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
  virtual void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate);

  const std::shared_ptr<NavigationBar>& navigationBar() const { return navigationBar_; }
  bool isNavigationBarHidden() const { return navigationBar_->isHidden(); }
  virtual void setNavigationBarHidden(bool hidden);
  virtual void setNavigationBarHidden(bool hidden, bool animated);
  const std::shared_ptr<Toolbar>& toolbar() const { return toolbar_; }
  bool isToolbarHidden() const { return toolbar_->isHidden(); }
  virtual void setToolbarHidden(bool hidden);
  virtual void setToolbarHidden(bool hidden, bool animated);
  bool hidesBarsOnSwipe() const { return hidesBarsOnSwipe_; }
  virtual void setHidesBarsOnSwipe(bool hides) { hidesBarsOnSwipe_ = hides; }
  bool hidesBarsOnTap() const { return hidesBarsOnTap_; }
  virtual void setHidesBarsOnTap(bool hides) { hidesBarsOnTap_ = hides; }
  bool hidesBarsWhenKeyboardAppears() const { return hidesBarsWhenKeyboardAppears_; }
  virtual void setHidesBarsWhenKeyboardAppears(bool hides) { hidesBarsWhenKeyboardAppears_ = hides; }
  bool hidesBarsWhenVerticallyCompact() const { return hidesBarsWhenVerticallyCompact_; }
  virtual void setHidesBarsWhenVerticallyCompact(bool hides) { hidesBarsWhenVerticallyCompact_ = hides; }

  // The edge-swipe back gesture; exists once the view is loaded (null
  // before). When it is recognised the stack pops, animated.
  std::shared_ptr<ScreenEdgePanGestureRecognizer> interactivePopGestureRecognizer() const {
    return interactivePopGesture_;
  }

  // Whether a transition has started and not yet ended.
  bool isTransitioning() const;
  // The interaction controller the delegate gave for the running transition.
  std::shared_ptr<InteractiveTransitioning> currentInteractionController() const;

  uint32_t supportedInterfaceOrientations() const override;
  ViewController::Ptr childViewControllerForStatusBarStyle() const override { return topViewController(); }
  bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }

 protected:
  void loadView() override;
  std::vector<ViewController::Ptr> childrenForAppearanceForwarding() const override;
  // A controller taken by another container leaves the stack at once.
  void didRemoveChild(const ViewController::Ptr& child) override;

 private:
  struct Transition;
  void replaceStack(std::vector<ViewController::Ptr> stack, NavigationOperation operation, bool animated,
                    Completion completion);
  void finishTransition(uint64_t id);
  void finishRunningTransition();
  void completeLater(Completion completion);

  std::vector<ViewController::Ptr> stack_;
  std::weak_ptr<NavigationControllerDelegate> delegate_;
  std::shared_ptr<NavigationBar> navigationBar_;
  std::shared_ptr<Toolbar> toolbar_;
  std::shared_ptr<ScreenEdgePanGestureRecognizer> interactivePopGesture_;
  bool hidesBarsOnSwipe_ = false;
  bool hidesBarsOnTap_ = false;
  bool hidesBarsWhenKeyboardAppears_ = false;
  bool hidesBarsWhenVerticallyCompact_ = false;
  std::unique_ptr<Transition> transition_;
  uint64_t nextTransitionId_ = 1;
};

}  // namespace platform::ui
