// Presentation and dismissal of modal controllers.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/PresentationController.h"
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

 private:
  static std::shared_ptr<PresentationController> makePresentationController(const ViewController::Ptr& presenter,
                                                                            const ViewController::Ptr& presented,
                                                                            const ViewController::Ptr& source);
  static void takePresenterViewOut(PresentationController& pc, const ViewController::Ptr& presenter);
  static void putPresenterViewBack(PresentationController& pc, const ViewController::Ptr& presenter);
  // Runs the animator (through the interaction controller when there is
  // one); |finish| hears the outcome on a later turn of the main queue.
  static void run(const std::shared_ptr<AnimatedTransitioning>& animator,
                  const std::shared_ptr<InteractiveTransitioning>& interaction,
                  const std::shared_ptr<TransitionContext>& context);
};

namespace {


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
  Ptr context = presentingContextFor(*controller);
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
  if (resolvedPresentationStyle(controller->modalPresentationStyle()) == ModalPresentationStyle::Popover &&
      !controller->popoverPresentationController()->hasAnchor()) {
    // Nothing to point at: the platform would throw here.
    warn(std::string("Attempt to present ") + controller->typeName() +
         " as a popover without a sourceView or barButtonItem");
    return;
  }
  PresentationTransition::present(context, controller, shared_from_this(), animated, std::move(completion));
}

void ViewController::dismiss(bool animated, Completion completion) {
  // The nearest controller up the containment chain that presents something
  // (a context-defining ancestor may present below the root).
  for (Ptr c = shared_from_this(); c; c = c->parent()) {
    if (c->presented_) return PresentationTransition::dismiss(c, animated, std::move(completion));
  }
  Ptr context = presentationContext();
  if (auto presenter = context->presenting_.lock()) {
    PresentationTransition::dismiss(presenter, animated, std::move(completion));
  } else if (completion) {
    // Nothing to dismiss; the caller still hears back, as after a dismissal.
    DispatchQueue::main()->async(std::move(completion));
  }
}

std::shared_ptr<PresentationController> PresentationTransition::makePresentationController(
    const ViewController::Ptr& presenter, const ViewController::Ptr& presented, const ViewController::Ptr& source) {
  if (resolvedPresentationStyle(presented->modalPresentationStyle()) == ModalPresentationStyle::Custom) {
    if (auto delegate = presented->transitioningDelegate()) {
      if (auto custom = delegate->presentationControllerForPresented(presented, presenter, source)) {
        presented->presentationController_ = custom;
      }
    }
  }
  auto pc = presented->presentationController();
  pc->presenting_ = presenter;
  return pc;
}

void PresentationTransition::takePresenterViewOut(PresentationController& pc, const ViewController::Ptr& presenter) {
  auto view = presenter->viewIfLoaded();
  auto superview = view ? view->superview() : nullptr;
  if (!superview) return;
  const auto& siblings = superview->subviews();
  pc.removedPresenterIndex_ = static_cast<size_t>(std::find(siblings.begin(), siblings.end(), view) - siblings.begin());
  pc.removedPresenterSuperview_ = superview;
  view->removeFromSuperview();
}

void PresentationTransition::putPresenterViewBack(PresentationController& pc, const ViewController::Ptr& presenter) {
  auto superview = pc.removedPresenterSuperview_.lock();
  pc.removedPresenterSuperview_.reset();
  auto view = presenter->viewIfLoaded();
  if (superview && view && !view->superview()) superview->insertSubview(view, pc.removedPresenterIndex_);
}

void PresentationTransition::run(const std::shared_ptr<AnimatedTransitioning>& animator,
                                 const std::shared_ptr<InteractiveTransitioning>& interaction,
                                 const std::shared_ptr<TransitionContext>& context) {
  if (interaction) {
    interaction->startInteractiveTransition(context, animator);
  } else {
    animator->animateTransition(context);
  }
}

void PresentationTransition::present(const ViewController::Ptr& presenter, const ViewController::Ptr& presented,
                                     const ViewController::Ptr& source, bool animated,
                                     ViewController::Completion completion) {
  presenter->presented_ = presented;
  presented->presenting_ = presenter;
  presented->beingPresented_ = true;
  presented->beingDismissed_ = false;
  auto pc = makePresentationController(presenter, presented, source);

  auto view = presented->view();
  auto presenterView = presenter->viewIfLoaded();
  auto window = presenterView ? presenterView->window() : nullptr;
  if (window) {
    pc->installContainer(window);
    auto placed = pc->presentedView();
    pc->container_->addSubview(placed);
    if (placed->translatesAutoresizingMaskIntoConstraints()) placed->setFrame(pc->frameOfPresentedViewInContainerView());
  }
  presented->propagateTraitChanges();
  pc->presentationTransitionWillBegin();

  bool engaged = presenter->isVisibleOrAppearing();
  presented->hidPresenter_ = engaged && pc->shouldRemovePresentersView();
  if (engaged) presented->beginAppearanceTransition(true, animated);
  if (presented->hidPresenter_) presenter->beginAppearanceTransition(false, animated);

  std::weak_ptr<ViewController> weakPresenter = presenter;
  auto finish = [weakPresenter, presented, pc, engaged, completion = std::move(completion)](bool didComplete) mutable {
    auto presenter = weakPresenter.lock();
    presented->beingPresented_ = false;
    if (!didComplete) {
      // A cancelled (interactive) presentation is undone: the tree and the
      // appearance go back to where they were.
      if (engaged) presented->beginAppearanceTransition(false, false);
      if (presented->hidPresenter_ && presenter) presenter->beginAppearanceTransition(true, false);
      pc->removeContainer();
      if (auto v = presented->viewIfLoaded()) v->removeFromSuperview();
      if (presenter && presenter->presented_ == presented) presenter->presented_ = nullptr;
      presented->presenting_.reset();
      if (engaged) presented->endAppearanceTransition();
      if (presented->hidPresenter_ && presenter) presenter->endAppearanceTransition();
      presented->hidPresenter_ = false;
      presented->propagateTraitChanges();
      pc->presentationTransitionDidEnd(false);
      presented->presentationController_.reset();
      return;
    }
    if (engaged) presented->endAppearanceTransition();
    if (presented->hidPresenter_ && presenter) {
      presenter->endAppearanceTransition();
      takePresenterViewOut(*pc, presenter);
    }
    pc->presentationTransitionDidEnd(true);
    if (completion) completion();
  };

  std::shared_ptr<AnimatedTransitioning> animator;
  std::shared_ptr<InteractiveTransitioning> interaction;
  if (animated) {
    if (auto delegate = presented->transitioningDelegate()) {
      animator = delegate->animationControllerForPresented(presented, presenter, source);
      if (animator) interaction = delegate->interactionControllerForPresentation(animator);
    }
  }
  if (!animator) {
    DispatchQueue::main()->async([finish = std::move(finish)]() mutable { finish(true); });
    return;
  }
  View::Ptr container = pc->containerView() ? pc->containerView() : presenter->view();
  auto context = std::make_shared<TransitionContext>(
      container, presenter, presented, animated,
      [animator, finish = std::move(finish)](bool didComplete) mutable {
        // The context may complete inside animateTransition; the end of a
        // transition always comes on a later turn of the main queue.
        DispatchQueue::main()->async([animator, didComplete, finish = std::move(finish)]() mutable {
          finish(didComplete);
          animator->animationEnded(didComplete);
        });
      });
  context->setPresentedFrames(std::nullopt, pc->frameOfPresentedViewInContainerView());
  run(animator, interaction, context);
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
  auto pc = target->presentationController();
  pc->dismissalTransitionWillBegin();

  std::vector<ViewController::Ptr> disappearing;
  for (const auto& c : chain) {
    if (c->isVisibleOrAppearing()) {
      c->beginAppearanceTransition(false, animated);
      disappearing.push_back(c);
    }
  }
  bool restorePresenter = target->hidPresenter_;
  if (restorePresenter) {
    putPresenterViewBack(*pc, presenter);
    presenter->beginAppearanceTransition(true, animated);
  }

  auto finish = [presenter, chain, pc, disappearing, restorePresenter,
                 completion = std::move(completion)](bool didComplete) mutable {
    if (!didComplete) {
      // A cancelled dismissal leaves the presentation as it was.
      for (const auto& c : disappearing) c->beginAppearanceTransition(true, false);
      if (restorePresenter) presenter->beginAppearanceTransition(false, false);
      for (const auto& c : chain) c->beingDismissed_ = false;
      for (const auto& c : disappearing) c->endAppearanceTransition();
      if (restorePresenter) {
        presenter->endAppearanceTransition();
        takePresenterViewOut(*pc, presenter);
      }
      pc->dismissalTransitionDidEnd(false);
      std::vector<ViewController::Completion> waiters;
      for (const auto& c : chain) {
        for (auto& w : c->dismissalWaiters_) waiters.push_back(std::move(w));
        c->dismissalWaiters_.clear();
      }
      runAll(std::move(waiters));
      return;
    }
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
      if (auto own = c->presentationController_) {
        if (auto v = c->viewIfLoaded(); v && own->container_ && v->superview() == own->container_) {
          v->removeFromSuperview();
        }
        own->removeContainer();
        if (own != pc) own->dismissalTransitionDidEnd(true);
      }
      if (auto v = c->viewIfLoaded()) {
        if (std::dynamic_pointer_cast<Window>(v->superview())) v->removeFromSuperview();
      }
      for (auto& w : c->dismissalWaiters_) waiters.push_back(std::move(w));
      c->dismissalWaiters_.clear();
    }
    for (const auto& c : disappearing) c->endAppearanceTransition();
    if (restorePresenter) presenter->endAppearanceTransition();
    for (const auto& c : chain) c->propagateTraitChanges();
    pc->dismissalTransitionDidEnd(true);
    for (const auto& c : chain) c->presentationController_.reset();
    if (completion) completion();
    runAll(std::move(waiters));
  };

  std::shared_ptr<AnimatedTransitioning> animator;
  std::shared_ptr<InteractiveTransitioning> interaction;
  if (animated) {
    if (auto delegate = target->transitioningDelegate()) {
      animator = delegate->animationControllerForDismissed(target);
      if (animator) interaction = delegate->interactionControllerForDismissal(animator);
    }
  }
  if (!animator) {
    DispatchQueue::main()->async([finish = std::move(finish)]() mutable { finish(true); });
    return;
  }
  View::Ptr container = pc->containerView() ? pc->containerView() : target->view();
  auto context = std::make_shared<TransitionContext>(
      container, target, presenter, animated, [animator, finish = std::move(finish)](bool didComplete) mutable {
        DispatchQueue::main()->async([animator, didComplete, finish = std::move(finish)]() mutable {
          finish(didComplete);
          animator->animationEnded(didComplete);
        });
      });
  context->setPresentedFrames(pc->frameOfPresentedViewInContainerView(), std::nullopt);
  run(animator, interaction, context);
}

}  // namespace platform::ui
