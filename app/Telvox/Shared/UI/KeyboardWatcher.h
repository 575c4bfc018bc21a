#pragma once

// Follows the on-screen keyboard for screens with text input, so they can
// move their content out of its way. Live from creation; its values change
// only on keyboard notices (main thread).
//
// keyboardHeight ("keyboardHeight") and keyboardFrame ("keyboardFrame") are
// observable; both are in the key window's coordinates.

#include <any>
#include <functional>
#include <string>

#include "platform/storage/NotificationCenter.h"
#include "platform/ui/AnimationTiming.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/KeyValueObserving.h"

namespace telvox {

class KeyboardWatcher : public platform::ui::KeyValueObservable {
 public:
  // Animation duration in seconds, and the options that animate along the
  // keyboard's curve.
  using Callback = std::function<void(double duration, platform::ui::AnimationOptions options)>;

  explicit KeyboardWatcher(
      platform::storage::NotificationCenter& center = platform::storage::NotificationCenter::defaultCenter());

  double keyboardHeight() const { return keyboardHeight_; }
  void setKeyboardHeight(double height);
  platform::ui::Rect keyboardFrame() const { return keyboardFrame_; }
  void setKeyboardFrame(platform::ui::Rect frame);
  // True when the keyboard's end frame reaches the bottom of the key window
  // or beyond.
  bool isKeyboardDocked = true;

  Callback keyboardWillShow;
  Callback keyboardWillHide;

  std::any valueForKey(const std::string& key) const override;

 private:
  void updateFrame(const platform::storage::Notification& notice);
  void runCallback(const Callback& callback, const platform::storage::Notification& notice);

  double keyboardHeight_ = 0;
  platform::ui::Rect keyboardFrame_{};
  platform::storage::NotificationObserverToken willShow_, willHide_, willChangeFrame_, didChangeFrame_;
};

}  // namespace telvox
