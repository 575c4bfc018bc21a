#pragma once

#include <string>

#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform::ui::render {

// The controller the user looks at in |window|: the top presented one,
// followed into navigation stacks and selected tabs.
ViewController::Ptr visibleController(const Window& window);

// A text description of the screen to read beside its image: per shown
// window, every visible view with its frame in window coordinates, its text
// and its accessibility identifier, label and value.
std::string describeScreen(const Screen& screen);

}  // namespace platform::ui::render
