#include "platform/ui/SplitViewController.h"

#include <algorithm>

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace platform::ui {
namespace {

constexpr double kPrimaryColumnWidth = 320;


}  // namespace

SplitViewController::Ptr SplitViewController::create() { return std::make_shared<SplitViewController>(); }

std::vector<ViewController::Ptr> SplitViewController::viewControllers() const {
  std::vector<ViewController::Ptr> out;
  if (primary_) out.push_back(primary_);
  if (secondary_) out.push_back(secondary_);
  return out;
}

void SplitViewController::setViewControllers(std::vector<ViewController::Ptr> controllers) {
  ViewController::Ptr primary = controllers.size() > 0 ? controllers[0] : nullptr;
  ViewController::Ptr secondary = controllers.size() > 1 ? controllers[1] : nullptr;
  if (primary == secondary) secondary = nullptr;
  if (collapsed_) {
    // While collapsed only the primary is on screen; the secondary waits
    // for the next expansion.
    collapsedSecondary_ = secondary;
    setColumns(primary, nullptr);
  } else {
    setColumns(primary, secondary);
  }
}

void SplitViewController::setColumns(ViewController::Ptr primary, ViewController::Ptr secondary) {
  auto self = shared_from_this();
  bool engaged = isVisibleOrAppearing();
  std::vector<ViewController::Ptr> next;
  if (primary) next.push_back(primary);
  if (secondary) next.push_back(secondary);
  for (const auto& old : {primary_, secondary_}) {
    if (!old || std::find(next.begin(), next.end(), old) != next.end()) continue;
    old->willMoveToParent(nullptr);
    if (engaged) old->beginAppearanceTransition(false, false);
    if (auto v = old->viewIfLoaded()) v->removeFromSuperview();
    if (engaged) old->endAppearanceTransition();
    old->removeFromParent();
  }
  std::vector<ViewController::Ptr> added;
  for (const auto& vc : next) {
    if (vc->parent() != self) {
      addChild(vc);
      added.push_back(vc);
    }
  }
  primary_ = std::move(primary);
  secondary_ = std::move(secondary);
  if (auto root = viewIfLoaded()) {
    Rect b = root->bounds();
    bool both = primary_ && secondary_;
    double split = both ? std::min(kPrimaryColumnWidth, b.width()) : b.width();
    if (primary_) {
      auto v = primary_->view();
      v->setFrame(Rect::make(0, 0, split, b.height()));
      if (v->superview() != root) root->addSubview(v);
    }
    if (secondary_) {
      auto v = secondary_->view();
      v->setFrame(Rect::make(split, 0, b.width() - split, b.height()));
      if (v->superview() != root) root->addSubview(v);
    }
  }
  for (const auto& vc : added) {
    if (engaged) {
      vc->beginAppearanceTransition(true, false);
      vc->endAppearanceTransition();
    }
    vc->didMoveToParent(this);
  }
}

void SplitViewController::didRemoveChild(const ViewController::Ptr& child) {
  if (child == primary_) primary_ = nullptr;
  if (child == secondary_) secondary_ = nullptr;
}

SplitViewDisplayMode SplitViewController::displayMode() const {
  if (collapsed_) return SplitViewDisplayMode::SecondaryOnly;
  return preferredDisplayMode_ == SplitViewDisplayMode::Automatic ? SplitViewDisplayMode::OneBesideSecondary
                                                                  : preferredDisplayMode_;
}

void SplitViewController::collapse() {
  if (collapsed_) return;
  auto self = shared_from_this();
  collapsed_ = true;
  auto d = delegate();
  ViewController::Ptr primary = d ? d->primaryViewControllerForCollapsing(*this) : nullptr;
  if (!primary) primary = primary_;
  bool merged = d && secondary_ && primary && d->collapseSecondaryViewController(*this, secondary_, primary);
  collapsedSecondary_ = merged ? nullptr : secondary_;
  setColumns(primary, nullptr);
}

void SplitViewController::expand() {
  if (!collapsed_) return;
  auto self = shared_from_this();
  collapsed_ = false;
  auto d = delegate();
  ViewController::Ptr primary = d ? d->primaryViewControllerForExpanding(*this) : nullptr;
  if (!primary) primary = primary_;
  ViewController::Ptr secondary = d && primary ? d->separateSecondaryViewController(*this, primary) : nullptr;
  if (!secondary) secondary = collapsedSecondary_;
  collapsedSecondary_ = nullptr;
  if (secondary == primary) secondary = nullptr;
  setColumns(primary, secondary);
}

void SplitViewController::showViewController(const ViewController::Ptr& controller, ViewController* sender) {
  if (auto d = delegate(); d && d->showViewController(*this, controller, sender)) return;
  if (auto nav = std::dynamic_pointer_cast<NavigationController>(primary_)) {
    nav->pushViewController(controller, true);
    return;
  }
  present(controller, true);
}

void SplitViewController::showDetailViewController(const ViewController::Ptr& controller, ViewController* sender) {
  if (auto d = delegate(); d && d->showDetailViewController(*this, controller, sender)) return;
  if (collapsed_) {
    showViewController(controller, sender);
    return;
  }
  setColumns(primary_, controller);
}

void SplitViewController::updateCollapsedForTraits() {
  switch (traitCollection().horizontalSizeClass) {
    case UserInterfaceSizeClass::Compact:
      collapse();
      break;
    case UserInterfaceSizeClass::Regular:
      expand();
      break;
    case UserInterfaceSizeClass::Unspecified:
      break;
  }
}

void SplitViewController::traitCollectionDidChange(const TraitCollection& previous) {
  ViewController::traitCollectionDidChange(previous);
  if (previous.horizontalSizeClass != traitCollection().horizontalSizeClass) updateCollapsedForTraits();
}

void SplitViewController::loadView() { setView(View::create(Screen::main().bounds())); }

void SplitViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setColumns(primary_, secondary_);
  updateCollapsedForTraits();
}

std::vector<ViewController::Ptr> SplitViewController::childrenForAppearanceForwarding() const {
  return viewControllers();
}

}  // namespace platform::ui
