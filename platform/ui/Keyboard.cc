#include "platform/ui/Keyboard.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <map>
#include <string>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/storage/NotificationCenter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using KeyboardUserInfo = std::map<std::string, std::any>;

void postKeyboardNotice(const char* name, const KeyboardUserInfo& info) {
  platform::storage::NotificationCenter::defaultCenter().post(name, nullptr, info);
}

bool takesTypedText(const View* view) { return dynamic_cast<const KeyInput*>(view) != nullptr; }

}  // namespace

Rect convertKeyboardFrame(Rect screenFrame, const View& view) {
  const View* root = &view;
  while (auto sup = root->superview()) root = sup.get();
  // A window's frame is its place on the screen; a view outside any window
  // is taken to be at the screen's origin.
  Point rootOnScreen = dynamic_cast<const Window*>(root) ? root->frame().origin : Point{};
  Point viewInRoot = view.convertPoint(Point{}, nullptr);
  return Rect{{screenFrame.origin.x - rootOnScreen.x - viewInRoot.x, screenFrame.origin.y - rootOnScreen.y - viewInRoot.y},
              screenFrame.size};
}

Keyboard& Keyboard::shared() {
  static Keyboard* keyboard = new Keyboard();
  return *keyboard;
}

std::shared_ptr<View> Keyboard::input() const {
  auto view = input_.lock();
  return view && view->isFirstResponder() ? view : nullptr;
}

bool Keyboard::isVisible() const { return visible_ && !input_.expired(); }

double Keyboard::height() const {
  if (height_) return *height_;
  Rect screen = Screen::main().bounds();
  bool landscape = screen.width() > screen.height();
  if (Device::isPad()) return landscape ? 398 : 313;
  return landscape ? 209 : 336;
}

Rect Keyboard::frame() const {
  Rect screen = Screen::main().bounds();
  double h = height();
  double y = isVisible() ? screen.maxY() - h : screen.maxY();
  return Rect::make(screen.minX(), y, screen.width(), h);
}

void Keyboard::setHeight(std::optional<double> height) {
  if (height && !(*height >= 0 && *height <= Screen::main().bounds().height())) {
    height = std::clamp(std::isfinite(*height) ? *height : 0.0, 0.0, Screen::main().bounds().height());
  }
  Rect begin = frame();
  height_ = height;
  Rect end = frame();
  if (isVisible() && begin != end) postFrameChange(begin, end, nullptr, nullptr);
}

void Keyboard::firstResponderDidChange(View& view) {
  if (input_.expired()) visible_ = false;  // its input went away with it shown
  auto w = view.window();
  auto current = w ? w->firstResponder() : nullptr;
  if (current && takesTypedText(current.get())) {
    input_ = current;
    if (!visible_) slide(true);
    return;
  }
  if (visible_ && !input()) slide(false);
}

void Keyboard::slide(bool show) {
  Rect begin = frame();
  visible_ = show;
  if (!show) input_.reset();
  // Hidden, the frame is computed as if hidden even though input_ is gone.
  Rect screen = Screen::main().bounds();
  double h = height();
  Rect end = Rect::make(screen.minX(), show ? screen.maxY() - h : screen.maxY(), screen.width(), h);
  if (show) {
    postFrameChange(begin, end, kKeyboardWillShowNotification, kKeyboardDidShowNotification);
  } else {
    postFrameChange(begin, end, kKeyboardWillHideNotification, kKeyboardDidHideNotification);
  }
}

void Keyboard::postFrameChange(Rect begin, Rect end, const char* willName, const char* didName) {
  KeyboardUserInfo info{
      {kKeyboardFrameBeginUserInfoKey, begin},
      {kKeyboardFrameEndUserInfoKey, end},
      {kKeyboardAnimationDurationUserInfoKey, kKeyboardAnimationDuration},
      {kKeyboardAnimationCurveUserInfoKey, kKeyboardAnimationCurve},
      {kKeyboardIsLocalUserInfoKey, true},
  };
  postKeyboardNotice(kKeyboardWillChangeFrameNotification, info);
  if (willName) postKeyboardNotice(willName, info);
  std::string did = didName ? didName : "";
  platform::dispatch::DispatchQueue::main()->async([info, did] {
    postKeyboardNotice(kKeyboardDidChangeFrameNotification, info);
    if (!did.empty()) postKeyboardNotice(did.c_str(), info);
  });
}

bool Keyboard::type(const std::string& text) {
  auto view = input();
  auto* target = dynamic_cast<KeyInput*>(view.get());
  if (!target) return false;
  for (const auto& character : splitCodePoints(text)) {
    // Typing may end editing (return) or move the view.
    if (input() != view) break;
    target->insertText(character);
  }
  return true;
}

bool Keyboard::pressDelete() {
  auto view = input();
  auto* target = dynamic_cast<KeyInput*>(view.get());
  if (!target) return false;
  target->deleteBackward();
  return true;
}

}  // namespace platform::ui
