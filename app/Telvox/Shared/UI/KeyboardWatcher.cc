#include "app/Telvox/Shared/UI/KeyboardWatcher.h"

#include <algorithm>
#include <cstdint>

#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

namespace telvox {
namespace {

using platform::storage::Notification;
using platform::ui::Rect;

template <typename T>
const T* entry(const Notification& notice, const char* key) {
  auto it = notice.userInfo.find(key);
  return it == notice.userInfo.end() ? nullptr : std::any_cast<T>(&it->second);
}

// The overlap of two rectangles; empty (zero) when they do not overlap.
Rect intersectionOf(const Rect& a, const Rect& b) {
  const double x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
  const double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
  if (x1 <= x0 || y1 <= y0) return Rect{};
  return Rect::make(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

KeyboardWatcher::KeyboardWatcher(platform::storage::NotificationCenter& center) {
  // The tokens end the observations when the watcher goes.
  willShow_ = center.addObserver(platform::ui::kKeyboardWillShowNotification, nullptr, nullptr,
                                 [this](const Notification& n) {
                                   updateFrame(n);
                                   runCallback(keyboardWillShow, n);
                                 });
  willHide_ = center.addObserver(platform::ui::kKeyboardWillHideNotification, nullptr, nullptr,
                                 [this](const Notification& n) { runCallback(keyboardWillHide, n); });
  willChangeFrame_ = center.addObserver(platform::ui::kKeyboardWillChangeFrameNotification, nullptr, nullptr,
                                        [this](const Notification& n) { updateFrame(n); });
  didChangeFrame_ = center.addObserver(platform::ui::kKeyboardDidChangeFrameNotification, nullptr, nullptr,
                                       [this](const Notification& n) { updateFrame(n); });
}

void KeyboardWatcher::setKeyboardHeight(double height) {
  const double old = keyboardHeight_;
  keyboardHeight_ = height;
  didChangeValue("keyboardHeight", old, height);
}

void KeyboardWatcher::setKeyboardFrame(Rect frame) {
  const Rect old = keyboardFrame_;
  keyboardFrame_ = frame;
  didChangeValue("keyboardFrame", old, frame);
}

std::any KeyboardWatcher::valueForKey(const std::string& key) const {
  if (key == "keyboardHeight") return keyboardHeight_;
  if (key == "keyboardFrame") return keyboardFrame_;
  return {};
}

void KeyboardWatcher::updateFrame(const Notification& notice) {
  const Rect* screenEnd = entry<Rect>(notice, platform::ui::kKeyboardFrameEndUserInfoKey);
  if (!screenEnd) return;
  auto window = platform::ui::Window::keyWindow();
  if (!window) return;
  // The notice's frame is on the screen; the window may not start at the
  // screen's origin.
  const Rect end = platform::ui::convertKeyboardFrame(*screenEnd, *window);
  const Rect bounds = window->bounds();
  Rect covered = intersectionOf(bounds, end);
  isKeyboardDocked = bounds.maxY() <= end.maxY();
  if (!isKeyboardDocked || covered.isEmpty()) covered = Rect{};
  setKeyboardFrame(end);
  setKeyboardHeight(covered.height());
}

void KeyboardWatcher::runCallback(const Callback& callback, const Notification& notice) {
  if (!callback) return;
  const double* duration = entry<double>(notice, platform::ui::kKeyboardAnimationDurationUserInfoKey);
  const uint64_t* curve = entry<uint64_t>(notice, platform::ui::kKeyboardAnimationCurveUserInfoKey);
  if (!duration || !curve) return;
  // The curve belongs in the options' curve bits; passed as options itself
  // it would switch on unrelated options.
  callback(*duration, platform::ui::animationOptionsFromCurve(*curve));
}

}  // namespace telvox
