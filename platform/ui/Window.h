#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

class Screen;

// The root of a view tree on screen. Its root controller's view fills it;
// views of presented controllers are laid over it while presented.
class Window : public View {
 public:
  using Ptr = std::shared_ptr<Window>;

  // A window the size of the main screen.
  static Ptr create();
  static Ptr create(Rect frame);
  explicit Window(Rect frame);
  ~Window() override;
  const char* typeName() const override { return "Window"; }

  ViewController::Ptr rootViewController() const { return root_; }
  // Replaces the root; while the window is visible the old root disappears
  // and the new one appears (at once: there is no transition).
  void setRootViewController(const ViewController::Ptr& controller);

  // Makes this the key window and shows it; the root controller appears.
  void makeKeyAndVisible();
  void makeKey();
  bool isKeyWindow() const;
  bool isVisible() const { return visible_; }
  // Hides the window; the root controller disappears.
  void hide();
  // The key window, if any is alive.
  static Ptr keyWindow();
  // Every live window, oldest first.
  static std::vector<Ptr> allWindows();

  // The window's own safe-area insets (status bar, home indicator...).
  EdgeInsets windowSafeAreaInsets() const { return safeArea_; }
  void setWindowSafeAreaInsets(EdgeInsets insets) { safeArea_ = insets; }

  // Resizes the window (rotation, split screen): the root controller and what
  // it presents hear viewWillTransitionToSize first.
  void transitionToSize(Size size);

  // The controller on top: the last in the chain of controllers presented
  // over the root (not being dismissed), or the root.
  ViewController::Ptr topViewController() const;

  // Windows stack by level (normal 0, alerts above), then by age. The
  // screen shows the window; the main screen unless set.
  double windowLevel() const { return windowLevel_; }
  void setWindowLevel(double level) { windowLevel_ = level; }
  Screen& screen() const;
  void setScreen(Screen* screen) { screen_ = screen; }

  // The view that receives typed text and key commands first, while it is
  // still inside this window.
  View::Ptr firstResponder() const;

 private:
  friend class View;
  std::weak_ptr<View> firstResponder_;
  ViewController::Ptr root_;
  bool visible_ = false;
  EdgeInsets safeArea_;
  double windowLevel_ = 0;
  Screen* screen_ = nullptr;
};

}  // namespace platform::ui
