#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <string>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Transitioning.h"

namespace platform::ui {

using platform::dispatch::DispatchQueue;

namespace {

constexpr double kNavigationBarHeight = 44;
constexpr double kToolbarHeight = 44;

bool contains(const std::vector<ViewController::Ptr>& list, const ViewController::Ptr& vc) {
  return std::find(list.begin(), list.end(), vc) != list.end();
}


}  // namespace

struct NavigationController::Transition {
  uint64_t id = 0;
  ViewController::Ptr from;
  ViewController::Ptr to;
  bool animated = false;
  bool engaged = false;  // the navigation controller is on screen: appearance runs
  std::vector<ViewController::Ptr> removed;
  std::vector<ViewController::Ptr> added;
  Completion completion;
  std::shared_ptr<AnimatedTransitioning> animator;
  std::shared_ptr<InteractiveTransitioning> interaction;
};

const NavigationItem* NavigationBar::topItem() const {
  if (!owner_ || owner_->viewControllers().empty()) return nullptr;
  return &owner_->viewControllers().back()->navigationItem();
}

std::vector<const NavigationItem*> NavigationBar::items() const {
  std::vector<const NavigationItem*> out;
  if (!owner_) return out;
  for (const auto& vc : owner_->viewControllers()) out.push_back(&vc->navigationItem());
  return out;
}

NavigationController::Ptr NavigationController::create(const ViewController::Ptr& root) {
  auto nav = std::make_shared<NavigationController>();
  if (root) nav->setViewControllers({root}, false);
  return nav;
}

NavigationController::NavigationController()
    : navigationBar_(std::make_shared<NavigationBar>()), toolbar_(std::make_shared<Toolbar>()) {
  navigationBar_->owner_ = this;
  toolbar_->setHidden(true);
}

NavigationController::~NavigationController() { navigationBar_->owner_ = nullptr; }

ViewController::Ptr NavigationController::topViewController() const {
  return stack_.empty() ? nullptr : stack_.back();
}

ViewController::Ptr NavigationController::visibleViewController() const {
  if (auto presented = presentedViewController()) return presented;
  return topViewController();
}

void NavigationController::loadView() {
  Rect bounds = Screen::main().bounds();
  auto root = View::create(bounds);
  setView(root);
  navigationBar_->setFrame(Rect::make(0, 0, bounds.width(), kNavigationBarHeight));
  toolbar_->setFrame(Rect::make(0, bounds.height() - kToolbarHeight, bounds.width(), kToolbarHeight));
  if (auto top = topViewController()) {
    auto v = top->view();
    v->setFrame(root->bounds());
    root->addSubview(v);
  }
  root->addSubview(navigationBar_);
  root->addSubview(toolbar_);

  std::weak_ptr<NavigationController> weakSelf =
      std::static_pointer_cast<NavigationController>(weak_from_this().lock());
  interactivePopGesture_ = std::make_shared<ScreenEdgePanGestureRecognizer>([weakSelf](GestureRecognizer&) {
    auto self = weakSelf.lock();
    if (self && self->stack_.size() > 1) self->popViewController(true);
  });
  root->addGestureRecognizer(interactivePopGesture_);
}

std::vector<ViewController::Ptr> NavigationController::childrenForAppearanceForwarding() const {
  if (auto top = topViewController()) return {top};
  return {};
}

void NavigationController::didRemoveChild(const ViewController::Ptr& child) {
  auto it = std::find(stack_.begin(), stack_.end(), child);
  if (it == stack_.end()) return;
  stack_.erase(it);
  if (auto v = child->viewIfLoaded(); v && viewIfLoaded() && v->superview() == viewIfLoaded()) v->removeFromSuperview();
}

bool NavigationController::isTransitioning() const { return static_cast<bool>(transition_); }

std::shared_ptr<InteractiveTransitioning> NavigationController::currentInteractionController() const {
  return transition_ ? transition_->interaction : nullptr;
}

void NavigationController::completeLater(Completion completion) {
  if (completion) DispatchQueue::main()->async(std::move(completion));
}

void NavigationController::setViewControllers(std::vector<ViewController::Ptr> controllers, bool animated,
                                              Completion completion) {
  finishRunningTransition();
  std::vector<ViewController::Ptr> stack;
  for (const auto& vc : controllers) {
    if (!vc) continue;
    if (contains(stack, vc)) {
      warn(std::string("Dropping a second copy of ") + vc->typeName() + " from the navigation stack");
      continue;
    }
    if (dynamic_cast<NavigationController*>(vc.get())) {
      warn("Navigation controllers cannot be put on a navigation stack");
      continue;
    }
    if (!vc->parent() && vc->presentingViewController()) {
      warn(std::string("Cannot put the presented ") + vc->typeName() + " on a navigation stack");
      continue;
    }
    stack.push_back(vc);
  }
  auto oldTop = topViewController();
  auto newTop = stack.empty() ? nullptr : stack.back();
  NavigationOperation operation = NavigationOperation::None;
  if (newTop != oldTop) operation = contains(stack_, newTop) ? NavigationOperation::Pop : NavigationOperation::Push;
  replaceStack(std::move(stack), operation, animated, std::move(completion));
}

void NavigationController::pushViewController(const ViewController::Ptr& controller, bool animated,
                                              Completion completion) {
  finishRunningTransition();
  std::string refusal;
  if (!controller) {
    refusal = "Cannot push a null view controller";
  } else if (dynamic_cast<NavigationController*>(controller.get())) {
    refusal = "Pushing a navigation controller is not supported";
  } else if (contains(stack_, controller)) {
    refusal = std::string("Pushing the same view controller instance (") + controller->typeName() +
              ") more than once is not supported";
  } else if (controller->parent() && controller->parent().get() != this) {
    refusal = std::string("Cannot push ") + controller->typeName() + ", which is a child of another controller";
  } else if (!controller->parent() && controller->presentingViewController()) {
    refusal = std::string("Cannot push the presented ") + controller->typeName();
  }
  if (!refusal.empty()) {
    warn(refusal);
    completeLater(std::move(completion));
    return;
  }
  auto stack = stack_;
  stack.push_back(controller);
  replaceStack(std::move(stack), NavigationOperation::Push, animated, std::move(completion));
}

ViewController::Ptr NavigationController::popViewController(bool animated, Completion completion) {
  finishRunningTransition();
  if (stack_.size() < 2) {
    completeLater(std::move(completion));
    return nullptr;
  }
  auto popped = stack_.back();
  auto stack = stack_;
  stack.pop_back();
  replaceStack(std::move(stack), NavigationOperation::Pop, animated, std::move(completion));
  return popped;
}

std::vector<ViewController::Ptr> NavigationController::popToRootViewController(bool animated, Completion completion) {
  finishRunningTransition();
  if (stack_.size() < 2) {
    completeLater(std::move(completion));
    return {};
  }
  return popToViewController(stack_.front(), animated, std::move(completion));
}

std::vector<ViewController::Ptr> NavigationController::popToViewController(const ViewController::Ptr& controller,
                                                                           bool animated, Completion completion) {
  finishRunningTransition();
  auto it = std::find(stack_.begin(), stack_.end(), controller);
  if (!controller || it == stack_.end() || controller == stack_.back()) {
    completeLater(std::move(completion));
    return {};
  }
  std::vector<ViewController::Ptr> popped(it + 1, stack_.end());
  std::vector<ViewController::Ptr> stack(stack_.begin(), it + 1);
  replaceStack(std::move(stack), NavigationOperation::Pop, animated, std::move(completion));
  return popped;
}

void NavigationController::showViewController(const ViewController::Ptr& controller, ViewController*) {
  pushViewController(controller, true);
}

void NavigationController::setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) {
  delegate_ = std::move(delegate);
}

void NavigationController::setNavigationBarHidden(bool hidden) { navigationBar_->setHidden(hidden); }

void NavigationController::setNavigationBarHidden(bool hidden, bool) { navigationBar_->setHidden(hidden); }

void NavigationController::setToolbarHidden(bool hidden) { toolbar_->setHidden(hidden); }

void NavigationController::setToolbarHidden(bool hidden, bool) { toolbar_->setHidden(hidden); }

uint32_t NavigationController::supportedInterfaceOrientations() const {
  if (auto d = delegate()) {
    if (auto answer = d->supportedInterfaceOrientations(const_cast<NavigationController&>(*this))) return *answer;
  }
  if (auto visible = visibleViewController()) return visible->supportedInterfaceOrientations();
  return ViewController::supportedInterfaceOrientations();
}

void NavigationController::replaceStack(std::vector<ViewController::Ptr> stack, NavigationOperation operation,
                                        bool animated, Completion completion) {
  auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
  auto t = std::make_unique<Transition>();
  t->id = nextTransitionId_++;
  t->from = topViewController();
  t->to = stack.empty() ? nullptr : stack.back();
  t->animated = animated;
  t->completion = std::move(completion);
  for (const auto& vc : stack_) {
    if (!contains(stack, vc)) t->removed.push_back(vc);
  }
  for (const auto& vc : stack) {
    if (!contains(stack_, vc)) t->added.push_back(vc);
  }
  stack_ = std::move(stack);
  for (const auto& vc : t->removed) vc->willMoveToParent(nullptr);
  for (const auto& vc : t->added) addChild(vc);

  bool topChanges = t->from != t->to;
  t->engaged = topChanges && isVisibleOrAppearing();
  if (t->engaged) {
    if (t->from) t->from->beginAppearanceTransition(false, animated);
    if (t->to) t->to->beginAppearanceTransition(true, animated);
  }
  if (auto root = viewIfLoaded(); root && t->to) {
    auto v = t->to->view();
    if (v->superview() != root) {
      v->setFrame(root->bounds());
      root->insertSubview(v, 0);
    }
  }

  auto delegate = this->delegate();
  if (delegate && t->to) delegate->willShowViewController(*this, t->to, animated);
  if (animated && delegate && topChanges && t->from && t->to) {
    t->animator = delegate->animationControllerForOperation(*this, operation, t->from, t->to);
    if (t->animator) t->interaction = delegate->interactionControllerForAnimationController(*this, t->animator);
  }

  uint64_t id = t->id;
  std::weak_ptr<NavigationController> weakSelf = self;
  auto finishLater = [weakSelf, id] {
    DispatchQueue::main()->async([weakSelf, id] {
      if (auto nav = weakSelf.lock()) nav->finishTransition(id);
    });
  };
  auto animator = t->animator;
  auto from = t->from;
  auto to = t->to;
  transition_ = std::move(t);
  if (!animator) {
    finishLater();
    return;
  }
  auto context = std::make_shared<TransitionContext>(view(), from, to, animated,
                                                     [finishLater](bool) { finishLater(); });
  animator->animateTransition(context);
}

void NavigationController::finishTransition(uint64_t id) {
  if (transition_ && transition_->id == id) finishRunningTransition();
}

void NavigationController::finishRunningTransition() {
  if (!transition_) return;
  auto self = shared_from_this();
  std::unique_ptr<Transition> t = std::move(transition_);
  transition_.reset();

  if (auto root = viewIfLoaded()) {
    for (const auto& vc : t->removed) {
      if (auto v = vc->viewIfLoaded(); v && v->superview() == root) v->removeFromSuperview();
    }
    if (t->from && t->from != t->to && contains(stack_, t->from)) {
      if (auto v = t->from->viewIfLoaded(); v && v->superview() == root) v->removeFromSuperview();
    }
  }
  if (t->engaged) {
    if (t->from) t->from->endAppearanceTransition();
    if (t->to) t->to->endAppearanceTransition();
  }
  for (const auto& vc : t->removed) {
    if (vc->parent() == self && !contains(stack_, vc)) vc->removeFromParent();
  }
  for (const auto& vc : t->added) {
    if (vc->parent() == self) vc->didMoveToParent(this);
  }
  if (t->animator) t->animator->animationEnded(true);
  if (t->to) {
    if (auto d = delegate()) d->didShowViewController(*this, t->to, t->animated);
  }
  if (t->completion) t->completion();
}

}  // namespace platform::ui
