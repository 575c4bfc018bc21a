#include "platform/ui/KeyCommand.h"

#include <utility>
#include <vector>

#include "platform/ui/Responder.h"
#include "platform/ui/Window.h"

namespace platform::ui {

bool KeyCommand::matches(const std::string& key, uint32_t modifiers) const {
  constexpr uint32_t kIgnored = KeyModifierFlags::AlphaShift | KeyModifierFlags::NumericPad;
  return input == key && (modifierFlags & ~kIgnored) == (modifiers & ~kIgnored);
}

bool dispatchKeyPress(Window& window, const std::string& input, uint32_t modifiers) {
  auto keepWindow = window.shared_from_this();
  View::Ptr start = window.firstResponder();
  // Views of the chain stay alive while it is walked.
  auto keepStart = start;
  Responder* responder = start ? static_cast<Responder*>(start.get()) : &window;
  for (; responder; responder = responder->nextResponder()) {
    for (const auto& command : responder->keyCommands()) {
      if (!command.action || !command.matches(input, modifiers)) continue;
      auto action = command.action;
      action();
      return true;
    }
  }
  return false;
}

}  // namespace platform::ui
