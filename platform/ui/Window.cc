#include "platform/ui/Window.h"

#include <algorithm>
#include <mutex>

#include "platform/ui/Screen.h"
#include "platform/ui/SizeClass.h"
#include "platform/ui/ScreenChanges.h"
#include "platform/ui/Transitioning.h"
#include "platform/ui/WindowLevel.h"

namespace platform::ui {
namespace {

struct Registry {
  std::vector<std::weak_ptr<Window>> windows;
  std::weak_ptr<Window> key;
};

Registry& registry() {
  static Registry r;
  return r;
}

void registerWindow(const std::shared_ptr<Window>& window) {
  for (const auto& w : registry().windows) {
    if (w.lock() == window) return;
  }
  registry().windows.push_back(window);
}

void prune() {
  auto& w = registry().windows;
  w.erase(std::remove_if(w.begin(), w.end(), [](const auto& p) { return p.expired(); }), w.end());
}

}  // namespace

Window::Ptr Window::create() { return create(Screen::main().bounds()); }

Window::Ptr Window::create(Rect frame) {
  auto window = std::make_shared<Window>(frame);
  prune();
  registerWindow(window);
  return window;
}

Window::Window(Rect frame) : View(frame) {}

Window::~Window() = default;

void Window::setRootViewController(const ViewController::Ptr& controller) {
  if (controller == root_) return;
  auto self = std::static_pointer_cast<Window>(shared_from_this());
  registerWindow(self);
  auto old = root_;
  if (old && visible_) old->beginAppearanceTransition(false, false);
  if (old) {
    if (auto v = old->viewIfLoaded(); v && v->superview().get() == this) v->removeFromSuperview();
  }
  root_ = controller;
  if (root_) {
    auto v = root_->view();
    v->setFrame(bounds());
    insertSubview(v, 0);
    if (visible_) root_->beginAppearanceTransition(true, false);
  }
  if (old && visible_) old->endAppearanceTransition();
  if (root_ && visible_) root_->endAppearanceTransition();
  ScreenChanges::notify();
}

void Window::makeKeyAndVisible() {
  makeKey();
  if (visible_) return;
  visible_ = true;
  setHidden(false);
  if (root_) {
    root_->beginAppearanceTransition(true, false);
    root_->endAppearanceTransition();
  }
}

void Window::makeKey() {
  auto self = std::static_pointer_cast<Window>(shared_from_this());
  registerWindow(self);
  registry().key = self;
}

bool Window::isKeyWindow() const { return registry().key.lock().get() == this; }

void Window::hide() {
  if (!visible_) return;
  visible_ = false;
  setHidden(true);
  if (root_) {
    root_->beginAppearanceTransition(false, false);
    root_->endAppearanceTransition();
  }
  if (isKeyWindow()) {
    // The key status passes to the front-most window still shown.
    registry().key.reset();
    if (auto next = nextKeyWindowCandidate(screen())) registry().key = next;
  }
}

Window::Ptr Window::keyWindow() { return registry().key.lock(); }

std::vector<Window::Ptr> Window::allWindows() {
  prune();
  std::vector<Ptr> out;
  for (const auto& w : registry().windows) {
    if (auto p = w.lock()) out.push_back(p);
  }
  return out;
}

void Window::transitionToSize(Size size) {
  TransitionCoordinator coordinator;
  if (root_) root_->viewWillTransitionToSize(size, coordinator);
  setFrame(Rect{frame().origin, size});
  for (const auto& sub : subviews()) {
    if (sub->owningViewController()) sub->setFrame(bounds());
  }
  applyWindowSizeClasses(*this);
  setNeedsLayout();
  layoutIfNeeded();
  ScreenChanges::notify();
}

Screen& Window::screen() const { return screen_ ? *screen_ : Screen::main(); }

ViewController::Ptr Window::topViewController() const {
  auto top = root_;
  while (top) {
    auto next = top->presentedViewController();
    if (!next || next->isBeingDismissed()) break;
    top = next;
  }
  return top;
}

}  // namespace platform::ui
