// Presentation and dismissal of modal controllers.
#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/Transitioning.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform::ui {

using platform::dispatch::DispatchQueue;

class PresentationTransition {
 public:
  static void present(const ViewController::Ptr& presenter, const ViewController::Ptr& presented,
                      const ViewController::Ptr& source, bool animated, ViewController::Completion completion);
  static void dismiss(const ViewController::Ptr& presenter, bool animated, ViewController::Completion completion);
};

namespace {


// Full-screen presentations take the presenter off screen; sheets and
// overlays leave it visible behind them.
bool removesPresenter(ModalPresentationStyle style) {
  return style == ModalPresentationStyle::FullScreen || style == ModalPresentationStyle::CurrentContext;
}

void runAll(std::vector<ViewController::Completion> completions) {
  for (auto& c : completions) {
    if (c) c();
  }
}

}  // namespace

ViewController::Ptr ViewController::presentationContext() {
  Ptr context = shared_from_this();
  while (auto p = context->parent()) context = p;
  return context;
}

ViewController::Ptr ViewController::presentedViewController() const {
  if (presented_) return presented_;
  if (auto p = parent()) return p->presentedViewController();
  return nullptr;
}

ViewController::Ptr ViewController::presentingViewController() const {
  if (auto presenter = presenting_.lock()) return presenter;
  if (auto p = parent()) return p->presentingViewController();
  return nullptr;
}

void ViewController::present(const Ptr& controller, bool animated, Completion completion) {
  if (!controller) {
    warn("Attempt to present a null view controller");
    return;
  }
  Ptr context = presentationContext();
  if (context->presented_) {
    warn(std::string("Attempt to present ") + controller->typeName() + " on " + context->typeName() +
         " which is already presenting " + context->presented_->typeName());
    return;
  }
  if (controller == context || controller->parent() || controller->presenting_.lock()) {
    warn(std::string("Attempt to present ") + controller->typeName() +
         " which is already presented or is a child of another controller");
    return;
  }
  PresentationTransition::present(context, controller, shared_from_this(), animated, std::move(completion));
}

void ViewController::dismiss(bool animated, Completion completion) {
  Ptr context = presentationContext();
  if (context->presented_) {
    PresentationTransition::dismiss(context, animated, std::move(completion));
  } else if (auto presenter = context->presenting_.lock()) {
    PresentationTransition::dismiss(presenter, animated, std::move(completion));
  } else if (completion) {
    // Nothing to dismiss; the caller still hears back, as after a dismissal.
    DispatchQueue::main()->async(std::move(completion));
  }
}

void PresentationTransition::present(const ViewController::Ptr& presenter, const ViewController::Ptr& presented,
                                     const ViewController::Ptr& source, bool animated,
                                     ViewController::Completion completion) {
  presenter->presented_ = presented;
  presented->presenting_ = presenter;
  presented->beingPresented_ = true;
  presented->beingDismissed_ = false;

  auto view = presented->view();
  auto presenterView = presenter->viewIfLoaded();
  auto window = presenterView ? presenterView->window() : nullptr;
  if (window) {
    view->setFrame(window->bounds());
    window->addSubview(view);
  }
  presented->propagateTraitChanges();

  bool engaged = presenter->isVisibleOrAppearing();
  presented->hidPresenter_ = engaged && removesPresenter(presented->modalPresentationStyle());
  if (engaged) presented->beginAppearanceTransition(true, animated);
  if (presented->hidPresenter_) presenter->beginAppearanceTransition(false, animated);

  std::weak_ptr<ViewController> weakPresenter = presenter;
  auto finish = [weakPresenter, presented, engaged, completion = std::move(completion)]() mutable {
    presented->beingPresented_ = false;
    if (engaged) presented->endAppearanceTransition();
    if (presented->hidPresenter_) {
      if (auto p = weakPresenter.lock()) p->endAppearanceTransition();
    }
    if (completion) completion();
  };

  std::shared_ptr<AnimatedTransitioning> animator;
  if (animated) {
    if (auto delegate = presented->transitioningDelegate()) {
      animator = delegate->animationControllerForPresented(presented, presenter, source);
    }
  }
  if (!animator) {
    DispatchQueue::main()->async(std::move(finish));
    return;
  }
  auto container = window ? std::static_pointer_cast<View>(window) : presenter->view();
  auto context = std::make_shared<TransitionContext>(
      container, presenter, presented, animated,
      [animator, finish = std::move(finish)](bool didComplete) mutable {
        // The context may complete inside animateTransition; the end of a
        // transition always comes on a later turn of the main queue.
        DispatchQueue::main()->async([animator, didComplete, finish = std::move(finish)]() mutable {
          finish();
          animator->animationEnded(didComplete);
        });
      });
  animator->animateTransition(context);
}

void PresentationTransition::dismiss(const ViewController::Ptr& presenter, bool animated,
                                     ViewController::Completion completion) {
  ViewController::Ptr target = presenter->presented_;
  if (target->beingDismissed_) {
    if (completion) target->dismissalWaiters_.push_back(std::move(completion));
    return;
  }
  // Everything presented above the target goes with it.
  std::vector<ViewController::Ptr> chain;
  for (auto c = target; c; c = c->presented_) chain.push_back(c);
  for (const auto& c : chain) c->beingDismissed_ = true;

  std::vector<ViewController::Ptr> disappearing;
  for (const auto& c : chain) {
    if (c->isVisibleOrAppearing()) {
      c->beginAppearanceTransition(false, animated);
      disappearing.push_back(c);
    }
  }
  bool restorePresenter = target->hidPresenter_;
  if (restorePresenter) presenter->beginAppearanceTransition(true, animated);

  auto finish = [presenter, chain, disappearing, restorePresenter, completion = std::move(completion)]() mutable {
    std::vector<ViewController::Completion> waiters;
    // Unlink from the top down.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const auto& c = *it;
      if (auto above = c->presenting_.lock()) {
        if (above->presented_ == c) above->presented_ = nullptr;
      }
      c->presenting_.reset();
      c->beingDismissed_ = false;
      c->hidPresenter_ = false;
      if (auto v = c->viewIfLoaded()) {
        if (std::dynamic_pointer_cast<Window>(v->superview())) v->removeFromSuperview();
      }
      for (auto& w : c->dismissalWaiters_) waiters.push_back(std::move(w));
      c->dismissalWaiters_.clear();
    }
    for (const auto& c : disappearing) c->endAppearanceTransition();
    if (restorePresenter) presenter->endAppearanceTransition();
    for (const auto& c : chain) c->propagateTraitChanges();
    if (completion) completion();
    runAll(std::move(waiters));
  };

  std::shared_ptr<AnimatedTransitioning> animator;
  if (animated) {
    if (auto delegate = target->transitioningDelegate()) animator = delegate->animationControllerForDismissed(target);
  }
  if (!animator) {
    DispatchQueue::main()->async(std::move(finish));
    return;
  }
  auto targetView = target->viewIfLoaded();
  auto window = targetView ? targetView->window() : nullptr;
  auto container = window ? std::static_pointer_cast<View>(window) : target->view();
  auto context = std::make_shared<TransitionContext>(
      container, target, presenter, animated, [animator, finish = std::move(finish)](bool didComplete) mutable {
        DispatchQueue::main()->async([animator, didComplete, finish = std::move(finish)]() mutable {
          finish();
          animator->animationEnded(didComplete);
        });
      });
  animator->animateTransition(context);
}

}  // namespace platform::ui
