#include "platform/ui/ViewController.h"

#include <algorithm>
#include <utility>

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenChanges.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Transitioning.h"

namespace platform::ui {

ViewController::ViewController() = default;

ViewController::~ViewController() {
  if (view_) view_->owner_.reset();
}

View::Ptr ViewController::view() {
  if (view_ || loadingView_) return view_;
  loadingView_ = true;
  loadView();
  if (!view_) setView(View::create(Screen::main().bounds()));
  loadingView_ = false;
  viewDidLoad();
  view_->propagateTraitChanges();
  return view_;
}

void ViewController::loadView() { setView(View::create(Screen::main().bounds())); }

void ViewController::setView(View::Ptr view) {
  if (view_ == view) return;
  if (view_) view_->owner_.reset();
  view_ = std::move(view);
  if (view_) view_->owner_ = weak_from_this();
}

void ViewController::setTitle(std::string title) {
  std::string old = std::exchange(title_, std::move(title));
  navigationItem_.setTitle(title_);
  if (tabBarItem_) tabBarItem_->setTitle(title_);
  didChangeValue("title", old, title_);
}

std::any ViewController::valueForKey(const std::string& key) const {
  if (key == "title") return title_;
  return {};
}

TabBarItem::Ptr ViewController::tabBarItem() {
  if (!tabBarItem_) tabBarItem_ = TabBarItem::create(title_);
  return tabBarItem_;
}

void ViewController::addChild(const Ptr& child) {
  if (!child || child.get() == this || child->parent().get() == this) return;
  if (child->parent()) {
    child->willMoveToParent(nullptr);
    child->removeFromParent();
  }
  child->willMoveToParent(this);
  children_.push_back(child);
  child->parent_ = weak_from_this();
  child->propagateTraitChanges();
}

void ViewController::removeFromParent() {
  auto parent = parent_.lock();
  if (!parent) return;
  Ptr keep = shared_from_this();
  auto& siblings = parent->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
  parent_.reset();
  parent->didRemoveChild(keep);
  didMoveToParent(nullptr);
  propagateTraitChanges();
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
  for (auto p = parent(); p; p = p->parent()) {
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
  }
  return nullptr;
}

std::shared_ptr<SplitViewController> ViewController::splitViewController() const {
  for (auto p = parent(); p; p = p->parent()) {
    if (auto split = std::dynamic_pointer_cast<SplitViewController>(p)) return split;
  }
  return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
  for (auto p = parent(); p; p = p->parent()) {
    if (auto tabs = std::dynamic_pointer_cast<TabBarController>(p)) return tabs;
  }
  return nullptr;
}

void ViewController::showViewController(const Ptr& controller, ViewController* sender) {
  for (auto p = parent(); p; p = p->parent()) {
    if (dynamic_cast<NavigationController*>(p.get()) || dynamic_cast<SplitViewController*>(p.get())) {
      p->showViewController(controller, sender);
      return;
    }
  }
  present(controller, true);
}

void ViewController::showDetailViewController(const Ptr& controller, ViewController* sender) {
  if (auto split = splitViewController()) {
    split->showDetailViewController(controller, sender);
    return;
  }
  showViewController(controller, sender);
}

void ViewController::viewWillTransitionToSize(Size size, TransitionCoordinator& coordinator) {
  for (const auto& child : std::vector<Ptr>(children_)) child->viewWillTransitionToSize(size, coordinator);
  if (presented_) presented_->viewWillTransitionToSize(size, coordinator);
}

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
  Ptr keep = weak_from_this().lock();
  if (isAppearing) {
    if (appearanceState_ == AppearanceState::Appeared || appearanceState_ == AppearanceState::Appearing) return;
    loadViewIfNeeded();
    appearanceState_ = AppearanceState::Appearing;
    appearanceAnimated_ = animated;
    viewWillAppear(animated);
  } else {
    if (appearanceState_ == AppearanceState::Disappeared || appearanceState_ == AppearanceState::Disappearing) return;
    appearanceState_ = AppearanceState::Disappearing;
    appearanceAnimated_ = animated;
    viewWillDisappear(animated);
  }
  for (const auto& child : childrenForAppearanceForwarding()) child->beginAppearanceTransition(isAppearing, animated);
}

void ViewController::endAppearanceTransition() {
  Ptr keep = weak_from_this().lock();
  if (appearanceState_ == AppearanceState::Appearing) {
    appearanceState_ = AppearanceState::Appeared;
    viewDidAppear(appearanceAnimated_);
  } else if (appearanceState_ == AppearanceState::Disappearing) {
    appearanceState_ = AppearanceState::Disappeared;
    viewDidDisappear(appearanceAnimated_);
  } else {
    return;
  }
  for (const auto& child : childrenForAppearanceForwarding()) child->endAppearanceTransition();
  ScreenChanges::notify();
}

std::vector<ViewController::Ptr> ViewController::childrenForAppearanceForwarding() const {
  std::vector<Ptr> out;
  if (!view_) return out;
  for (const auto& child : children_) {
    auto v = child->viewIfLoaded();
    if (v && v != view_ && v->isDescendantOf(*view_)) out.push_back(child);
  }
  return out;
}

StatusBarStyle ViewController::effectiveStatusBarStyle() const {
  if (auto child = childViewControllerForStatusBarStyle()) return child->effectiveStatusBarStyle();
  return preferredStatusBarStyle();
}

uint32_t ViewController::supportedInterfaceOrientations() const {
  return traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad ? InterfaceOrientationMask::All
                                                                         : InterfaceOrientationMask::AllButUpsideDown;
}

TraitCollection ViewController::traitCollection() const {
  if (view_) return view_->traitCollection();
  return inheritedTraitCollection().overriddenBy(traitOverrides_);
}

TraitCollection ViewController::inheritedTraitCollection() const {
  if (auto p = parent()) return p->traitCollection();
  if (auto presenter = presenting_.lock()) return presenter->traitCollection();
  return Screen::main().traitCollection();
}

void ViewController::setTraitOverrides(const TraitCollection& overrides) {
  traitOverrides_ = overrides;
  propagateTraitChanges();
}

void ViewController::setOverrideUserInterfaceStyle(UserInterfaceStyle style) {
  TraitCollection o = traitOverrides_;
  o.userInterfaceStyle = style;
  setTraitOverrides(o);
}

void ViewController::propagateTraitChanges() {
  if (view_) {
    view_->propagateTraitChanges();  // reaches this controller and its detached children too
    return;
  }
  deliverTraitChangeIfNeeded();
  propagateTraitChangesToDetached();
}

void ViewController::propagateTraitChangesToDetached() {
  for (const auto& child : std::vector<Ptr>(children_)) {
    auto v = child->viewIfLoaded();
    if (!v || !view_ || !v->isDescendantOf(*view_)) child->propagateTraitChanges();
  }
  if (presented_) {
    auto v = presented_->viewIfLoaded();
    if (!v || !v->superview()) presented_->propagateTraitChanges();
  }
}

void ViewController::deliverTraitChangeIfNeeded() {
  TraitCollection now = traitCollection();
  if (deliveredTraits_ && *deliveredTraits_ != now) {
    TraitCollection previous = *deliveredTraits_;
    deliveredTraits_ = now;
    traitCollectionDidChange(previous);
  } else {
    deliveredTraits_ = now;
  }
}

}  // namespace platform::ui
