#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform::ui {

class Window;

// Modifier keys held with a key, with the platform's raw values.
struct KeyModifierFlags {
  static constexpr uint32_t None = 0;
  static constexpr uint32_t AlphaShift = 1u << 16;
  static constexpr uint32_t Shift = 1u << 17;
  static constexpr uint32_t Control = 1u << 18;
  static constexpr uint32_t Alternate = 1u << 19;
  static constexpr uint32_t Command = 1u << 20;
  static constexpr uint32_t NumericPad = 1u << 21;
};

// Inputs of keys that type no character.
inline constexpr char kKeyInputEscape[] = "\x1b";
inline constexpr char kKeyInputUpArrow[] = "UpArrow";
inline constexpr char kKeyInputDownArrow[] = "DownArrow";
inline constexpr char kKeyInputLeftArrow[] = "LeftArrow";
inline constexpr char kKeyInputRightArrow[] = "RightArrow";

// A hardware-keyboard shortcut a responder offers while it is in the
// responder chain.
struct KeyCommand {
  std::string input;
  uint32_t modifierFlags = KeyModifierFlags::None;
  std::function<void()> action;
  std::string discoverabilityTitle;

  // Caps lock and the numeric pad do not change which command a key means.
  bool matches(const std::string& key, uint32_t modifiers) const;
};

// A key press on a hardware keyboard: offered along the responder chain from
// |window|'s first responder (or the window itself without one); the first
// responder with a matching command runs it. Returns whether one ran.
bool dispatchKeyPress(Window& window, const std::string& input, uint32_t modifiers = KeyModifierFlags::None);

}  // namespace platform::ui
