#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/AnimationTiming.h"
#include "platform/ui/Geometry.h"

namespace platform::ui {

class View;

// Keyboard notices, posted on the default notification centre with no
// object. Their user information carries the keys below.
inline constexpr char kKeyboardWillShowNotification[] = "KeyboardWillShowNotification";
inline constexpr char kKeyboardDidShowNotification[] = "KeyboardDidShowNotification";
inline constexpr char kKeyboardWillHideNotification[] = "KeyboardWillHideNotification";
inline constexpr char kKeyboardDidHideNotification[] = "KeyboardDidHideNotification";
inline constexpr char kKeyboardWillChangeFrameNotification[] = "KeyboardWillChangeFrameNotification";
inline constexpr char kKeyboardDidChangeFrameNotification[] = "KeyboardDidChangeFrameNotification";

// Rect, in screen coordinates: convert with convertKeyboardFrame before
// comparing with a view.
inline constexpr char kKeyboardFrameBeginUserInfoKey[] = "KeyboardFrameBeginUserInfoKey";
inline constexpr char kKeyboardFrameEndUserInfoKey[] = "KeyboardFrameEndUserInfoKey";
// double, seconds.
inline constexpr char kKeyboardAnimationDurationUserInfoKey[] = "KeyboardAnimationDurationUserInfoKey";
// uint64_t, an animation curve: turn it into animation options with
// animationOptionsFromCurve, never pass it as options itself.
inline constexpr char kKeyboardAnimationCurveUserInfoKey[] = "KeyboardAnimationCurveUserInfoKey";
// bool: the keyboard belongs to this process.
inline constexpr char kKeyboardIsLocalUserInfoKey[] = "KeyboardIsLocalUserInfoKey";

// The keyboard animates with a curve of its own (7) that has no named value.
inline constexpr uint64_t kKeyboardAnimationCurve = 7;
inline constexpr double kKeyboardAnimationDuration = 0.25;

// The animation options that run an animation on |curve| (a notice's curve
// value): the curve moves into the option bits 16 to 19.
inline AnimationOptions animationOptionsFromCurve(uint64_t curve) { return (curve & 0xF) << 16; }

// A keyboard frame from a notice (screen coordinates) in |view|'s
// coordinates, through the view's window (whose frame is its place on the
// screen).
Rect convertKeyboardFrame(Rect screenFrame, const View& view);

// A responder that takes typed text: the keyboard shows while one is first
// responder.
class KeyInput {
 public:
  virtual ~KeyInput() = default;
  virtual bool hasText() const = 0;
  virtual void insertText(const std::string& text) = 0;
  virtual void deleteBackward() = 0;
};

// The on-screen keyboard. It follows the first responder: it slides up when
// a text input becomes first responder and down when none is left, posting
// the will-notices at once and the did-notices on a later turn of the main
// queue (the end of its animation). Keys typed on it go to the input.
class Keyboard {
 public:
  static Keyboard& shared();

  bool isVisible() const;
  // Where the keyboard is on the screen; just below it while hidden.
  Rect frame() const;
  // The height for the main screen's size and idiom, unless overridden.
  double height() const;
  // Overrides the height (a taller keyboard with a bar above it, a smaller
  // one); a visible keyboard moves and posts change-frame notices. nullopt
  // restores the default.
  void setHeight(std::optional<double> height);

  // Typing: each character is inserted on its own, as the user types them.
  // Return is typed as "\n". Refused (false) while no text input is first
  // responder.
  bool type(const std::string& text);
  bool pressDelete();
  bool pressReturn() { return type("\n"); }

  // Called by views when they become or stop being first responder.
  void firstResponderDidChange(View& view);

 private:
  Keyboard() = default;
  void slide(bool show);
  void postFrameChange(Rect begin, Rect end, const char* willName, const char* didName);
  std::shared_ptr<View> input() const;

  std::weak_ptr<View> input_;
  bool visible_ = false;
  std::optional<double> height_;
};

}  // namespace platform::ui
