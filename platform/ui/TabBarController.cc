#include "platform/ui/TabBarController.h"

#include <algorithm>
#include <string>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/Screen.h"

namespace platform::ui {
namespace {

constexpr double kTabBarHeight = 56;


}  // namespace

TabBarController::Ptr TabBarController::create() {
  return std::make_shared<TabBarController>();
}

void TabBarController::loadView() {
  Rect bounds = Screen::main().bounds();
  auto root = View::create(bounds);
  setView(root);
  tabBar_->setFrame(Rect::make(0, bounds.height() - kTabBarHeight, bounds.width(), kTabBarHeight));
  root->addSubview(tabBar_);
  rebuildItems();
  if (selected_) {
    auto v = selected_->view();
    v->setFrame(root->bounds());
    root->insertSubview(v, 0);
  }
}

void TabBarController::setViewControllers(std::vector<ViewController::Ptr> controllers) {
  auto self = shared_from_this();
  std::vector<ViewController::Ptr> next;
  for (const auto& vc : controllers) {
    if (!vc) continue;
    if (std::find(next.begin(), next.end(), vc) != next.end()) {
      warn(std::string("Dropping a second copy of ") + vc->typeName() + " from the tabs");
      continue;
    }
    if (vc->parent() && vc->parent() != self) {
      warn(std::string("Cannot use ") + vc->typeName() + ", a child of another controller, as a tab");
      continue;
    }
    next.push_back(vc);
  }
  // Drop the tabs that go; the selected one disappears first.
  bool keepSelected = selected_ && std::find(next.begin(), next.end(), selected_) != next.end();
  if (!keepSelected && selected_) select(nullptr);
  for (const auto& vc : std::vector<ViewController::Ptr>(children())) {
    if (std::find(next.begin(), next.end(), vc) != next.end()) continue;
    vc->willMoveToParent(nullptr);
    vc->removeFromParent();
  }
  for (const auto& vc : next) {
    if (vc->parent() != self) {
      addChild(vc);
      vc->didMoveToParent(this);
    }
  }
  rebuildItems();
  if (!keepSelected && !next.empty()) select(next.front());
}

void TabBarController::rebuildItems() {
  std::vector<TabBarItem::Ptr> items;
  for (const auto& vc : children()) items.push_back(vc->tabBarItem());
  tabBar_->setItems(std::move(items));
  tabBar_->setSelectedItem(selected_ ? selected_->tabBarItem() : nullptr);
}

void TabBarController::didRemoveChild(const ViewController::Ptr& child) {
  if (child == selected_) {
    selected_ = nullptr;
    if (!children().empty()) select(children().front());
  }
  rebuildItems();
}

size_t TabBarController::selectedIndex() const {
  const auto& tabs = children();
  auto it = std::find(tabs.begin(), tabs.end(), selected_);
  return selected_ && it != tabs.end() ? static_cast<size_t>(it - tabs.begin()) : kNotFound;
}

void TabBarController::setSelectedIndex(size_t index) {
  if (index >= children().size()) {
    warn("Tab index out of range: " + std::to_string(index));
    return;
  }
  select(children()[index]);
}

void TabBarController::setSelectedViewController(const ViewController::Ptr& controller) {
  const auto& tabs = children();
  if (!controller || std::find(tabs.begin(), tabs.end(), controller) == tabs.end()) {
    warn("Only a tab of the tab bar controller can be selected");
    return;
  }
  select(controller);
}

void TabBarController::select(const ViewController::Ptr& controller) {
  if (controller == selected_) return;
  auto self = shared_from_this();
  bool engaged = isVisibleOrAppearing();
  auto old = selected_;
  if (old && engaged) old->beginAppearanceTransition(false, false);
  if (controller && engaged) controller->beginAppearanceTransition(true, false);
  selected_ = controller;
  if (auto root = viewIfLoaded()) {
    if (old) {
      if (auto v = old->viewIfLoaded(); v && v->superview() == root) v->removeFromSuperview();
    }
    if (controller) {
      auto v = controller->view();
      v->setFrame(root->bounds());
      root->insertSubview(v, 0);
    }
  }
  tabBar_->setSelectedItem(controller ? controller->tabBarItem() : nullptr);
  if (old && engaged) old->endAppearanceTransition();
  if (controller && engaged) controller->endAppearanceTransition();
}

bool TabBarController::userDidSelectTab(size_t index) {
  if (index >= children().size()) return false;
  auto self = shared_from_this();
  auto controller = children()[index];
  auto d = delegate();
  if (d && !d->shouldSelectViewController(*this, controller)) return false;
  select(controller);
  if (d) d->didSelectViewController(*this, controller);
  return true;
}

void TabBarController::setTabBarHidden(bool hidden, bool animated, Completion completion) {
  tabBar_->setHidden(hidden);
  if (!completion) return;
  if (animated) {
    platform::dispatch::DispatchQueue::main()->async(std::move(completion));
  } else {
    completion();
  }
}

uint32_t TabBarController::supportedInterfaceOrientations() const {
  if (selected_) return selected_->supportedInterfaceOrientations();
  return ViewController::supportedInterfaceOrientations();
}

std::vector<ViewController::Ptr> TabBarController::childrenForAppearanceForwarding() const {
  if (selected_) return {selected_};
  return {};
}

}  // namespace platform::ui
